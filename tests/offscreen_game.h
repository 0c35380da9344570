// Helpers of the tests that play the real game on the offscreen kit with the generated Data
// folder: start-up in the build folder, and menus passed with taps of a key.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/fs/files.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"

namespace offscreengame {

// Starts the game in the build folder, where Data/ is generated. False when Data/ is missing
// or the kit did not start.
inline bool start(bool draw) {
    if (!kit::enterFolder(BRELLIMAR_BINARY_DIR) || !std::filesystem::is_regular_file("Data/MapChip.png")) return false;
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    kitSetStartupAnswer(IDNO);
    kitSetNoDraw(!draw);
    return gameStartup() == 0;
}

// A tap of the key every 20 frames until the scene comes (from the title, Z picks GAME PLAY,
// confirms the ship in front and launches it). False when the game ended or 5000 frames passed.
inline bool tapUntil(Scene scene, int key = KEY_INPUT_Z) {
    const std::vector<int> tap{key}, none;
    for (int pass = 0; pass < 5000; ++pass) {
        if (currentScene == scene) return true;
        kitSetHeldKeys(pass % 20 == 0 ? tap : none);
        if (!gameFrame()) return false;
    }
    return false;
}

}  // namespace offscreengame
