// Key scripts: which keys are held at which main-loop pass. The headless runner plays them,
// and the game records and replays them in its window.
#pragma once

#include <string>
#include <vector>

// Keys held from main-loop pass `frame` on, until the next entry.
struct KeyScriptLine {
    long frame;
    std::vector<int> scanCodes;
};

// Reads a key script: "FRAME [KEY ...]" per line, '#' starts a comment, frames increase.
// On failure returns false with a one-line reason in `error`.
bool readKeyScript(const std::string& path, std::vector<KeyScriptLine>& lines, std::string& error);
// Scan code of a key name (Escape S LShift Z X Space Up Down Left Right), or -1.
int scanCodeForKeyName(const std::string& name);
// The keys the script holds during pass `frame`.
const std::vector<int>& keysForPass(const std::vector<KeyScriptLine>& lines, long frame);
