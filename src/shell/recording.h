// Recording a session as a key script, and the verdict on a replay of one.
#pragma once

#include <cstdio>
#include <string>

// Why a recording may not be written under `path`, "" when it may: the name must be free or
// a regular file, never a folder, a link, a device or a pipe (the finished recording takes
// the name by a rename, which would replace any of these).
std::string recordingTargetProblem(const std::string& path);

// Writes the keys held in each main-loop pass as a key script: a line whenever the held set
// changes, the end line when the game ends. The script goes to a new temporary file beside
// its name (with an existing file's permissions) and takes the name only when complete; each
// line is written to it at once, so that a game killed or crashed leaves a key script of
// every line so far there (named at the next recording to the same name). The
// first failure is reported on standard error and ends the recording; the game never
// notices. A complete recording that cannot take its name stays where it is, and is named.
class KeyRecording {
public:
    ~KeyRecording();
    // Starts the temporary file. False (reported) when it cannot be made.
    bool open(const std::string& path);
    // A comment line, e.g. the game's version and start mode.
    void comment(const std::string& text);
    // The keys held in pass `frame`, as a bit per entry of scriptKeyCodes().
    void pass(long frame, unsigned heldKeys);
    // Writes the end line, closes the file and gives it its name. False (reported) on failure.
    bool finish(long lastPass, unsigned long long checksum);

private:
    std::FILE* file = nullptr;
    std::string path, temporary;
    unsigned held = 0;  // before pass 1 no key is held
    void write(const std::string& line);
    void fail(const std::string& what);
};

// What a replay came to, for standard error: verified or diverged at the recorded end pass,
// or stopped before it. `lastPass` is the last pass run, `endPass` and `recorded` come from
// the script's end line, `checksum` is the state's after the last pass, and `endedByGame`
// says the game itself ended the run (EXIT, or an Escape of the script) rather than the player.
std::string replayVerdict(long lastPass, unsigned long long checksum, long endPass,
                          unsigned long long recorded, bool endedByGame);

// What a replay of a script without an end line came to: played to `lastLine`, its last
// key line, or stopped at `lastPass` before it. `recording`: the game recorded it, so the
// missing end line means the recording was cut short (the game was killed or crashed).
std::string replayWithoutEnd(long lastPass, long lastLine, bool recording);
