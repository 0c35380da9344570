// The one place for file, path and process calls that differ between Linux and Windows.
// Every name here is UTF-8 on every platform: on Windows it goes through the wide API, so
// the Japanese data files and a folder such as "C:\ゲーム\Brellimar 2" work whatever the
// system's code page. Files are always opened in binary mode (Windows' text mode ends a
// PNG at its first 0x1A byte and turns "\n" into "\r\n").
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// A UTF-8 name as a filesystem path, and back.
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// The program's arguments as UTF-8 (Windows hands main() the system code page's text):
// argv itself on Linux, otherwise an array kept for the whole run.
char** utf8Arguments(int argc, char** argv);

// fopen with a UTF-8 name; "b" is added to the mode on every platform.
std::FILE* openFile(const std::string& path, const char* mode);

// Renames `from` to `to`, replacing a file already called `to`. False with errno set.
bool replaceFile(const std::string& from, const std::string& to);

// Removes a file; false when it could not (a missing file included).
bool removeFile(const std::string& path);

// Makes `path` the working folder. False when it cannot.
bool enterFolder(const std::string& path);

// The running program's own file, "" when it cannot be told.
std::string executablePath();

// A closed standard output must not hand its number to a file opened later (state lines
// would land in it): when it is closed, a descriptor that refuses writing takes its place,
// so every write to it fails instead.
void holdClosedStandardOutput();

// Windows: a program built for the desktop has no console of its own, so --help, --version
// and error lines would go nowhere when started from a command prompt. This attaches to the
// console of the process that started it, for standard output and error that are not
// already redirected. Nothing elsewhere.
void useParentConsole();

// The folder of the player's settings (the controls file): $XDG_CONFIG_HOME/brellimar2 or
// ~/.config/brellimar2; %APPDATA%\Brellimar2 on Windows. "" when the environment names none.
// Nothing here creates it.
std::string configFolder();

// This process's id, for names of temporary files.
long processId();

// A file opened for reading by the data-file gate: never waits on a FIFO (Linux), and says
// what kind of thing the name is before anything reads it.
enum class FileType {
    Regular,
    Folder,
    Pipe,
    Device,
    Other
};
struct ReadHandle {
    int fd = -1;  // the C runtime's descriptor; -1 when the open failed (errno set)
    FileType type = FileType::Other;
    std::uint64_t size = 0;
};
// Opens for reading; `fd` is -1 with errno set when the name cannot be opened or its type
// and size cannot be told. The descriptor blocks again once open.
ReadHandle openForReading(const std::string& path);
// read() and close() of such a descriptor; readSome retries on EINTR, -1 with errno on failure.
long readSome(int fd, void* buffer, std::size_t size);
void closeHandle(int fd);
// A binary stdio stream reading the descriptor (which it then owns), nullptr on failure.
std::FILE* streamOf(int fd);

}  // namespace kit
