// Key scripts: which keys are held at which main-loop pass. The headless runner plays them,
// and the game records and replays them in its window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Keys held from main-loop pass `frame` on, until the next entry.
struct KeyScriptLine {
    long frame;
    std::vector<int> scanCodes;
};

// The end of a recorded session, from its last line "# end FRAME checksum HEX": the last
// main-loop pass and the game state's checksum after it. pass 0: the script has none.
struct KeyScriptEnd {
    long pass = 0;
    unsigned long long checksum = 0;
    bool recording = false;  // the script says it was recorded by the game ("# recorded by brellimar2 ...")
};

// Largest key script read: a recording writes a short line per change of the held keys, so
// even hours of play stay far below it.
constexpr std::size_t keyScriptSizeLimit = 16u << 20;

// Reads a key script (a regular file, at most keyScriptSizeLimit bytes): "FRAME [KEY ...]" per line, '#' starts a comment, frames increase.
// A comment of the form "# end FRAME checksum HEX" closes a recording: no key line may
// follow it, and it goes to `end` when given. On failure returns false with a one-line
// reason in `error`.
bool readKeyScript(const std::string& path, std::vector<KeyScriptLine>& lines, std::string& error,
                   KeyScriptEnd* end = nullptr);
// Scan code of a key name (Escape S LShift Z X Space Up Down Left Right), or -1.
int scanCodeForKeyName(const std::string& name);
// Key name of a scan code, or nullptr when scripts cannot name it.
const char* keyNameForScanCode(int scanCode);
// The scan codes scripts can name, in the order a written line lists them.
const std::vector<int>& scriptKeyCodes();
// One key-script line without its newline: the pass and the names of the held keys.
std::string keyScriptLine(long frame, const std::vector<int>& scanCodes);
// The end line without its newline: "# end FRAME checksum HEX".
std::string keyScriptEndLine(long pass, unsigned long long checksum);
// A checksum as the state lines and end lines write it: 16 hex digits.
std::string checksumText(unsigned long long checksum);
// The keys the script holds during pass `frame`.
const std::vector<int>& keysForPass(const std::vector<KeyScriptLine>& lines, long frame);
