// The headless runner: plays the real game code on the offscreen kit from a key script,
// printing state lines, saving screenshots and timing the run.
#pragma once

#include <string>
#include <vector>

#include "shell/checksum.h"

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

// One JSON object, without a newline: the pass number, the game's state fields, the
// numbers of active table entries, the checksum of the whole game state, the screens' own
// counters, and with `withEnemies` the list of active enemy slots.
std::string stateLine(long frame, bool withEnemies = false);
