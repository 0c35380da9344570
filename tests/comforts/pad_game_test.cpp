// The real game loop on the window backend (SDL's dummy video driver) played with a virtual
// pad: the title menu's edge rules see a held stick or button as one press, Start confirms,
// Back pauses.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kit.h"
#include "platform/kit_backend.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

TEST(PadGame, TitleMenuByPad) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(IDNO);
    ASSERT_EQ(gameStartup(), 0);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(gameFrame());
    };
    frames(5);
    ASSERT_EQ(currentScene, Title);
    ASSERT_EQ(titleSelection, 0);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);  // held: one step
    frames(10);
    EXPECT_EQ(titleSelection, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    frames(10);
    EXPECT_EQ(titleSelection, 2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    frames(2);
    EXPECT_EQ(titleSelection, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    frames(3);
    EXPECT_EQ(paused, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 0);
    frames(2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    frames(2);
    EXPECT_EQ(paused, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 0);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);  // OPTION
    frames(2);
    EXPECT_EQ(currentScene, Options);

    SDL_JoystickClose(pad);
    gameShutdown();
    kitSetStartupAnswer(0);
    kitUseBackend(KitBackend::Recording);
}

}  // namespace
