// Key scripts: which keys are held at which main-loop pass.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shell/key_script.h"

#include "platform/kit.h"

namespace {
struct KeyName {
    const char* name;
    int scanCode;
};
constexpr KeyName keyNames[] = {
    {"Escape", KEY_INPUT_ESCAPE}, {"S", KEY_INPUT_S},         {"LShift", KEY_INPUT_LSHIFT},
    {"Z", KEY_INPUT_Z},           {"X", KEY_INPUT_X},         {"Space", KEY_INPUT_SPACE},
    {"Up", KEY_INPUT_UP},         {"Down", KEY_INPUT_DOWN},   {"Left", KEY_INPUT_LEFT},
    {"Right", KEY_INPUT_RIGHT},
};
}  // namespace

int scanCodeForKeyName(const std::string& name) {
    for (const KeyName& k : keyNames)
        if (name == k.name) return k.scanCode;
    return -1;
}

bool readKeyScript(const std::string& path, std::vector<KeyScriptLine>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read key script " + path;
        return false;
    }
    lines.clear();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const auto hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) continue;  // blank or comment only
        char* end = nullptr;
        errno = 0;
        const long frame = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || errno != 0 || frame < 1) {
            error = where + "expected a pass number from 1, got '" + word + "'";
            return false;
        }
        if (!lines.empty() && frame <= lines.back().frame) {
            error = where + "pass " + word + " does not come after pass " +
                    std::to_string(lines.back().frame);
            return false;
        }
        KeyScriptLine line{frame, {}};
        while (words >> word) {
            const int code = scanCodeForKeyName(word);
            if (code < 0) {
                error = where + "unknown key '" + word +
                        "' (keys: Escape S LShift Z X Space Up Down Left Right)";
                return false;
            }
            line.scanCodes.push_back(code);
        }
        lines.push_back(line);
    }
    return true;
}

const std::vector<int>& keysForPass(const std::vector<KeyScriptLine>& lines, long frame) {
    static const std::vector<int> none;
    auto after = std::upper_bound(lines.begin(), lines.end(), frame,
                                  [](long f, const KeyScriptLine& line) { return f < line.frame; });
    return after == lines.begin() ? none : std::prev(after)->scanCodes;
}
