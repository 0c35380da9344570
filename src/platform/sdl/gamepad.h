// The window backend's gamepads and window-mode toggle: SDL's game controllers opened and
// closed as they come and go, their buttons and left stick read as keyboard keys
// (platform/gamepad_map.h), and Alt+Enter switching between the window and full screen.
#pragma once

#include <SDL.h>

namespace kit {

// Start and stop listening for pads (the window backend's init and end). Pads already
// plugged in announce themselves with device-added events at the next message pump.
void openGamepads();
void closeGamepads();

// The pad buttons press the game keys of the player's controls (player_controls.h) from now on.
void followPadControls();

// Called once per ProcessMessage before its events are handled.
void gamepadNewFrame();
// Handles a pad event (added, removed, button, axis); false for any other event.
bool handleGamepadEvent(const SDL_Event& event);
// Whether a pad holds the key with this kit scan code.
bool gamepadHoldsKey(int scanCode);
// How many pads are open.
int gamepadCount();

// Alt+Enter (the key going down, not a repeat), which toggles the window mode.
bool isWindowModeToggle(const SDL_Event& event);
// Between the window and desktop full screen; leaving full screen gives back the window's
// place and size from before (640x480, centred, when the game started in full screen).
void toggleFullScreen(SDL_Window* window);

}  // namespace kit
