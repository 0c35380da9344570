// The operating-system calls behind the files a user names on the command line (key scripts,
// recordings, screenshots) and behind the runner's stop signals. A hostile or careless user
// can name a device, a folder, a planted link or a path in a folder that is gone; these
// functions refuse such names with a reason instead of following them. Game folders call
// these, never the system directly, so another platform gives them its own forms here.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

// What a name stands for, without following a last link.
enum class NameKind {
    Missing,
    Regular,
    Folder,
    Link,
    Other,   // a device, a FIFO, a socket
    Unknown  // cannot be told (no permission, ...)
};
NameKind kindOfName(const std::string& path);

// Reads a whole regular file (a link to one is fine) of at most `limit` bytes into `bytes`.
// Never waits on a FIFO and never reads past the limit. False with a one-line reason in
// `error` ("a folder, not a file", "a device, not a file", the size, or the system's reason).
bool readWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

// `path` made absolute against the working folder. False with a reason when it is relative
// and the working folder cannot be told (it was deleted), and on Windows when it is a name
// that windowsNameProblem refuses.
bool absoluteName(const std::string& path, std::string& absolute, std::string& error);

// Why Windows would not give `path` a file of exactly that name, "" when it would: a device
// name as its last part (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with an
// extension or trailing spaces: "con.keys", "NUL .txt"), a last part ending in a dot or a
// space (Windows drops them and writes another name), or a "\\?\" or "\\.\" path, which
// skips Windows' own reading of names. Plain string rules, so they are the same everywhere.
std::string windowsNameProblem(const std::string& path);

// Creates a new file beside `target` (in the same folder, named `target` plus ".part" and six
// random characters), exclusively: never an existing name, never through a link planted under
// it. It gets the permissions of `target` when that is a regular file, otherwise those a new
// file gets. Returns it open for writing with its name in `temporary`; nullptr with a reason.
std::FILE* createBeside(const std::string& target, std::string& temporary, std::string& error);

// The files left beside `target` by createBeside in a process that ended without finishing
// them (killed, crashed, the power gone): names `target` plus ".part" and six characters that
// no running process holds open for writing. Sorted by name.
std::vector<std::string> leftBeside(const std::string& target);

// Gives `from` the name `to`, replacing a file of that name. False with a reason.
bool moveOnto(const std::string& from, const std::string& to, std::string& error);

// Deletes a file, quietly.
void discardFile(const std::string& path);

// Makes a hang-up (SIGHUP: the terminal that started the game was closed) end the game as
// SIGTERM does, through SDL's quit event, so that a recording is completed. A hang-up that
// is ignored (nohup) stays ignored. Nothing on Windows, which has no hang-up.
void hangUpEndsLikeTerminate();

// Makes SIGINT and SIGTERM end the process at once, as they end any program that does not
// catch them (the shell sees 128 plus the signal's number). Call before SDL starts: SDL then
// leaves them alone instead of turning them into a quit event.
void endOnStopSignals();

// A file's bytes as a message may quote them: printable ASCII as it is, the backslash as \\,
// every other byte (control characters, NUL, bytes of 128 and up) as \xHH, and at most
// `limit` bytes of the input, followed by "..." when there were more.
std::string printable(const std::string& bytes, std::size_t limit = 40);

}  // namespace kit
