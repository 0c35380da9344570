// What a recording and a replay read from the window backend (SDL's dummy video driver, a
// virtual pad): the keys of the last pass, pad buttons as their keys, kept after the kit
// shuts down; and scripted keys that shut out the keyboard and pads but not Escape.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "virtual_pad.h"

namespace {

class RecordedKeys : public ::testing::Test {
protected:
    SDL_Joystick* pad = nullptr;

    void SetUp() override {
        ASSERT_EQ(padtest::startWindowKit(), 0);
        const int index = padtest::plugPad();
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        ASSERT_EQ(ProcessMessage(), 0);
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        DxLib_End();
        kitSetScriptedKeys(false);
        kitSetHeldKeys({});
        kitSetStartupAnswer(0);
        kitUseBackend(KitBackend::Recording);
    }
    // A real Escape key going down, as the keyboard would send it.
    static void pressEscape() {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&down);
    }
};

TEST_F(RecordedKeys, PadButtonsCountAsTheirKeysAndOutliveTheShutdown) {
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_TRUE(kitKeyHeldInLastPass(KEY_INPUT_Z));
    EXPECT_FALSE(kitKeyHeldInLastPass(KEY_INPUT_X));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_FALSE(kitKeyHeldInLastPass(KEY_INPUT_Z));
    EXPECT_TRUE(kitKeyHeldInLastPass(KEY_INPUT_X));
    // The pass that chose EXIT shuts the kit down; its keys are still known.
    DxLib_End();
    EXPECT_EQ(CheckHitKey(KEY_INPUT_X), 0);
    EXPECT_TRUE(kitKeyHeldInLastPass(KEY_INPUT_X));
    ASSERT_EQ(DxLib_Init(), 0);  // for TearDown
}

TEST_F(RecordedKeys, ScriptedKeysShutOutThePadButNotEscape) {
    kitSetScriptedKeys(true);
    kitSetHeldKeys({KEY_INPUT_LEFT});
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 0);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_LEFT), 1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_ESCAPE), 0);
    EXPECT_TRUE(kitKeyHeldInLastPass(KEY_INPUT_LEFT));
    EXPECT_FALSE(kitKeyHeldInLastPass(KEY_INPUT_Z));
    pressEscape();
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_ESCAPE), 1);
    // Without the script the pad is heard again.
    kitSetScriptedKeys(false);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 1);
}

}  // namespace
