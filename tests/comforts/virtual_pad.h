// Helpers of the pad tests: the window backend on SDL's dummy drivers, and virtual pads.
#pragma once

#include <SDL.h>

#include <cstdlib>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace padtest {

// The window backend without a display or sound device. The dummy driver's window never
// has the input focus, and SDL drops pad input meant for an application in the background.
inline void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

// The window backend started on the dummy drivers, in a window, without the question, and
// its first frame presented (the kit listens to pads from then on).
inline int startWindowKit() {
    useDummyDrivers();
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(IDNO);
    ChangeWindowMode(KIT_TRUE);
    if (DxLib_Init() != 0) return -1;
    return ScreenFlip();
}

// Plugs in a virtual pad with every game-controller button and axis; its device index.
inline int plugPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Brellimar test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace padtest
