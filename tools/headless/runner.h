// The headless runner: plays the real game code on the offscreen kit from a key script,
// printing state lines, saving screenshots and timing the run.
#pragma once

#include <string>
#include <vector>

#include "shell/checksum.h"
#include "shell/key_script.h"

// One JSON object, without a newline: the pass number, the game's state fields, the
// numbers of active table entries, the checksum of the whole game state, the screens' own
// counters; with `withEnemies` the list of active enemy slots, with `withBullets` the list of
// active enemy bullets, and with `sounds` the effects and tunes started in that pass.
std::string stateLine(long frame, bool withEnemies = false, bool withBullets = false,
                      const std::vector<std::string>* sounds = nullptr);
