// The real game loop on the window backend (SDL's dummy video driver) played with a virtual
// pad: the title menu's edge rules see a held stick or button as one press, Start confirms,
// Back pauses.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "virtual_pad.h"

namespace {

TEST(PadGame, TitleMenuByPad) {
    padtest::useDummyDrivers();
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(IDNO);
    ASSERT_EQ(gameStartup(), 0);

    const int index = padtest::plugPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(gameFrame());
    };
    frames(5);
    ASSERT_EQ(currentScene, Title);
    ASSERT_EQ(titleSelection, 0);

    // A control set for a number of frames, then what the menu shows.
    const struct {
        int control;  // a button, or -1: the left stick's vertical axis
        int value;
        int frames;
        int selection, isPaused, scene;
    } steps[] = {
        {-1, 30000, 10, 1, 0, Title},  // held: one step down
        {-1, 0, 2, 1, 0, Title},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 10, 2, 0, Title},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1, 2, 0, Title},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 1, 2, 1, 0, Title},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 1, 1, 0, Title},
        {SDL_CONTROLLER_BUTTON_BACK, 1, 3, 1, 1, Title},
        {SDL_CONTROLLER_BUTTON_BACK, 0, 2, 1, 1, Title},
        {SDL_CONTROLLER_BUTTON_BACK, 1, 2, 1, 0, Title},
        {SDL_CONTROLLER_BUTTON_BACK, 0, 1, 1, 0, Title},
        {SDL_CONTROLLER_BUTTON_START, 1, 2, 1, 0, Options},  // OPTION
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        if (step.control < 0)
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(step.value));
        else
            SDL_JoystickSetVirtualButton(pad, step.control, static_cast<Uint8>(step.value));
        frames(step.frames);
        EXPECT_EQ(titleSelection, step.selection);
        EXPECT_EQ(paused, step.isPaused);
        EXPECT_EQ(currentScene, step.scene);
    }

    SDL_JoystickClose(pad);
    gameShutdown();
    kitSetStartupAnswer(0);
    kitUseBackend(KitBackend::Recording);
}

}  // namespace
