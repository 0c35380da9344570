// Key scripts: which keys are held at which main-loop pass.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "shell/key_script.h"

#include "platform/fs/guarded_io.h"
#include "platform/kit.h"

namespace {
// Pairs a key-script word with its scan code; scriptKeyCodes returns the codes in this table's
// order.
struct KeyName {
    const char* name;
    int scanCode;
};
// clang-format off
constexpr KeyName keyNames[] = {
    {"Escape", KEY_INPUT_ESCAPE}, {"S", KEY_INPUT_S},         {"LShift", KEY_INPUT_LSHIFT},
    {"Z", KEY_INPUT_Z},           {"X", KEY_INPUT_X},         {"Space", KEY_INPUT_SPACE},
    {"Up", KEY_INPUT_UP},         {"Down", KEY_INPUT_DOWN},   {"Left", KEY_INPUT_LEFT},
    {"Right", KEY_INPUT_RIGHT},
};
// clang-format on

// The first comment of a recording the game writes.
const std::string recordedByMark = "# recorded by brellimar2";

// A word of the file as a message quotes it: safe for a terminal, and short.
std::string quoted(const std::string& word) { return "'" + kit::printable(word) + "'"; }

// A comment whose words read "end FRAME checksum HEX" (the third word decides) is a
// recording's end line. Returns 0 for any other comment, 1 for a good end line (into
// `end`), -1 with `error` for a malformed one.
int readEndLine(const std::string& comment, KeyScriptEnd& end, std::string& error) {
    std::istringstream words(comment);
    std::string endWord, pass, checksumWord, hex, extra;
    // A missing word reads as empty, so a comment such as "# end" alone or plain prose returns 0
    // rather than an error.
    words >> endWord >> pass >> checksumWord >> hex;
    if (endWord != "end" || checksumWord != "checksum") return 0;
    char* stop = nullptr;
    errno = 0;
    // stop must reach the end of the word and errno must stay 0, so "12x", an overflowing number
    // and 0 are all rejected.
    end.pass = std::strtol(pass.c_str(), &stop, 10);
    if (pass.empty() || *stop != '\0' || errno != 0 || end.pass < 1) {
        error = "end line: expected a pass number from 1, got " + quoted(pass);
        return -1;
    }
    const bool hexDigits = hex.size() == 16 &&
                           hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    // A fifth word after the checksum also fails, with the same message.
    if (!hexDigits || (words >> extra)) {
        error = "end line: expected 16 hex digits after 'checksum', got " + quoted(hex);
        return -1;
    }
    // Exactly 16 hex digits fill 64 bits, so this cannot overflow.
    end.checksum = std::strtoull(hex.c_str(), nullptr, 16);
    return 1;
}
}  // namespace

// Matching is exact and case-sensitive; -1 marks an unknown word.
int scanCodeForKeyName(const std::string& name) {
    for (const KeyName& k : keyNames)
        if (name == k.name) return k.scanCode;
    return -1;
}

const char* keyNameForScanCode(int scanCode) {
    for (const KeyName& k : keyNames)
        if (scanCode == k.scanCode) return k.name;
    return nullptr;
}

// Built once, on the first call, from the table.
const std::vector<int>& scriptKeyCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> all;
        for (const KeyName& k : keyNames) all.push_back(k.scanCode);
        return all;
    }();
    return codes;
}

// Codes without a name are dropped: frame 12 with Z, an unnamed code and Space gives "12 Z Space".
std::string keyScriptLine(long frame, const std::vector<int>& scanCodes) {
    std::string line = std::to_string(frame);
    for (int code : scanCodes)
        if (const char* name = keyNameForScanCode(code)) line += std::string(" ") + name;
    return line;
}

// %016llx pads with zeros to exactly 16 lowercase digits, the length readEndLine demands; 20 bytes
// hold them and the terminator.
std::string checksumText(unsigned long long checksum) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", checksum);
    return text;
}

std::string keyScriptEndLine(long pass, unsigned long long checksum) {
    return "# end " + std::to_string(pass) + " checksum " + checksumText(checksum);
}

// After a successful read, lines is cleared before parsing; endOut is written only when the whole
// file passes, and each parse error is prefixed with path:line:.
bool readKeyScript(const std::string& path, std::vector<KeyScriptLine>& lines, std::string& error,
                   KeyScriptEnd* endOut) {
    std::string bytes, why;
    if (!kit::readWholeFile(path, keyScriptSizeLimit, bytes, why)) {
        error = "cannot read key script " + path + ": " + why;
        return false;
    }
    std::istringstream in(bytes);
    lines.clear();
    KeyScriptEnd recorded;
    bool recording = false;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const auto hash = text.find('#');
        if (hash != std::string::npos) {
            KeyScriptEnd found;
            // The mark counts only when it begins exactly at the line's first '#'.
            if (text.compare(hash, recordedByMark.size(), recordedByMark) == 0) recording = true;
            const int endLine = readEndLine(text.substr(hash + 1), found, error);
            // A good or malformed end line after an accepted one replaces any message from
            // readEndLine, so a second end line is reported as such.
            if (endLine != 0 && recorded.pass != 0) error = "a second end line";
            if (endLine < 0 || (endLine > 0 && recorded.pass != 0)) {
                error = where + error;
                return false;
            }
            if (endLine > 0) {
                // The end may share the last key line's pass but not precede it: keys at pass 40
                // with end 40 pass, end 39 fails.
                if (!lines.empty() && found.pass < lines.back().frame) {
                    error = where + "the end at pass " + std::to_string(found.pass) +
                            " comes before pass " + std::to_string(lines.back().frame);
                    return false;
                }
                recorded = found;
            }
            text.erase(hash);
        }
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) continue;  // blank or comment only
        // Once an end line is accepted, only blank and comment lines may follow.
        if (recorded.pass != 0) {
            error = where + "a key line after the end line";
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const long frame = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || errno != 0 || frame < 1) {
            error = where + "expected a pass number from 1, got " + quoted(word);
            return false;
        }
        // Passes must rise strictly, so keysForPass can binary search and no pass has two lines.
        if (!lines.empty() && frame <= lines.back().frame) {
            error = where + "pass " + word + " does not come after pass " +
                    std::to_string(lines.back().frame);
            return false;
        }
        KeyScriptLine line{frame, {}};
        while (words >> word) {
            const int code = scanCodeForKeyName(word);
            if (code < 0) {
                error = where + "unknown key " + quoted(word) + " (keys: Escape S LShift Z X Space Up Down Left Right)";
                return false;
            }
            line.scanCodes.push_back(code);
        }
        lines.push_back(line);
    }
    recorded.recording = recording;
    if (endOut) *endOut = recorded;
    return true;
}

// Each line's keys stay held until the next line: with lines at 10 "Z" and 20 with no keys, pass
// 15 gives Z, pass 20 gives nothing, and pass 5, before the first line, gives the static empty
// list.
const std::vector<int>& keysForPass(const std::vector<KeyScriptLine>& lines, long frame) {
    static const std::vector<int> none;
    auto after = std::upper_bound(lines.begin(), lines.end(), frame,
                                  [](long f, const KeyScriptLine& line) { return f < line.frame; });
    return after == lines.begin() ? none : std::prev(after)->scanCodes;
}
