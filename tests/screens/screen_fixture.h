// Shared set-up for the screen tests: the recording kit, a fresh game reset, every screen's
// state back at its start value, and helpers to run frames and read the call log.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace screentest {

inline std::string callName(const std::string& line) { return line.substr(0, line.find(' ')); }

// The lines of the call log made by the kit operation `name`.
inline std::vector<std::string> calls(const std::string& name) {
    std::vector<std::string> found;
    for (const auto& line : kitCallLog())
        if (callName(line) == name) found.push_back(line);
    return found;
}

// The lines of the call log made by any of these operations, in call order.
inline std::vector<std::string> calls(std::initializer_list<const char*> names) {
    std::vector<std::string> found;
    for (const auto& line : kitCallLog())
        for (const char* name : names)
            if (callName(line) == name) found.push_back(line);
    return found;
}

inline bool logHas(const std::string& line) {
    for (const auto& l : kitCallLog())
        if (l == line) return true;
    return false;
}

inline std::string quoted(const char* s) { return std::string("\"") + s + "\""; }

// The colour value GetColor gives, as the log prints it.
inline std::string colour(int r, int g, int b) { return std::to_string(GetColor(r, g, b)); }

inline void putScreensAtStart() {
    titleSelection = 0;
    cursorAngles[0] = 0;
    cursorAngles[1] = 120;
    cursorAngles[2] = 240;
    cursorCentreX = 65;
    cursorCentreY = 190;
    fontTypeSet = 0;
    titleUpWasDown = titleDownWasDown = titleZWasDown = titleSpaceWasDown = 0;

    carouselAngle = turningForward = turningBackward = confirmCount = 0;
    selectRightWasDown = selectLeftWasDown = selectZWasDown = selectSpaceWasDown = selectXWasDown = 0;

    launchCounter = 224;
    launchLift = launchFlameTimer = launchFlameFrame = 0;

    optionCursor = musicTestTrack = soundTestNumber = trackInfoTimer = 0;
    optionUpWasDown = optionDownWasDown = optionZWasDown = optionSpaceWasDown = 0;
    optionRightWasDown = optionLeftWasDown = 0;

    curtainStep = curtainPhase = curtainCounter = 0;
    defeatGrey = 255;
    defeatFadeStep = 5;
    defeatLeaving = defeatMusicStopped = 0;
    defeatZWasDown = defeatSpaceWasDown = 1;  // as at program start: a visit needs a new press
    clearColourLimit = 255;
    clearFadeStep = 5;
    clearLeaving = 0;
    clearZWasDown = clearSpaceWasDown = 1;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        kitSetInitFails(false);
        kitSetHeldKeys({});
        ASSERT_EQ(DxLib_Init(), 0);
        kitSetMusicPlaying(false);
        forgetLoadedAssets();  // the kit was started afresh
        resetGame();
        putScreensAtStart();
        kitClearCallLog();
    }
    void TearDown() override {
        kitSetHeldKeys({});
        DxLib_End();
    }

    // One frame of `step` with exactly these keys held; the log then holds that frame only.
    template <class Step>
    void frame(Step step, std::initializer_list<int> keys = {}) {
        kitSetHeldKeys(std::vector<int>(keys));
        kitClearCallLog();
        step();
    }
};

}  // namespace screentest
