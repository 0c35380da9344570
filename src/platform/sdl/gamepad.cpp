// Game controllers through SDL's GameController API, and the full-screen toggle (see
// gamepad.h). Any pad SDL knows a mapping for is opened when it arrives.
#include "platform/sdl/gamepad.h"

#include <map>

#include "platform/kit/gamepad_map.h"
#include "platform/sdl/player_controls.h"

namespace kit {
namespace {

bool listening = false;
std::map<SDL_JoystickID, SDL_GameController*> controllers;
PadKeys padKeys;

// SDL's buttons that the game uses, and what they are on our side.
bool padButton(Uint8 sdlButton, PadButton& button) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: button = PadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: button = PadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: button = PadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: button = PadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_START: button = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = PadButton::DpadRight; return true;
    default: return false;
    }
}

// A device index from an added event: open it unless it is open already (SDL announces
// pads present at start-up, and a pad may be announced twice).
void addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || controllers.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    controllers[id] = controller;
    padKeys.connect(id);
}

void removeController(SDL_JoystickID id) {
    auto found = controllers.find(id);
    if (found == controllers.end()) return;
    SDL_GameControllerClose(found->second);
    controllers.erase(found);
    padKeys.remove(id);
}

}  // namespace

void openGamepads() {
    if (listening) return;
    listening = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void followPadControls() {
    const Controls& controls = playerControls();
    for (int b = 0; b < padButtonCount; ++b) {
        std::vector<int> keys;
        for (int k = 0; k < gameKeyCount; ++k)
            for (PadButton button : controls.pads[k])
                if (static_cast<int>(button) == b) keys.push_back(gameKeyCode(GameKey(k)));
        padKeys.setButtonKeys(PadButton(b), keys);
    }
}

void closeGamepads() {
    while (!controllers.empty()) removeController(controllers.begin()->first);
    padKeys = PadKeys();
    followPadControls();
    if (listening) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    listening = false;
}

void gamepadNewFrame() { padKeys.newFrame(); }

bool handleGamepadEvent(const SDL_Event& event) {
    if (!listening) return false;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        addController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        removeController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (controllers.count(event.cbutton.which) && padButton(event.cbutton.button, button))
            padKeys.button(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (!controllers.count(event.caxis.which)) return true;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            padKeys.axis(event.caxis.which, PadAxis::LeftX, event.caxis.value);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            padKeys.axis(event.caxis.which, PadAxis::LeftY, event.caxis.value);
        return true;
    default:
        return false;
    }
}

bool gamepadHoldsKey(int scanCode) { return padKeys.holds(scanCode); }

int gamepadCount() { return static_cast<int>(controllers.size()); }

bool isWindowModeToggle(const SDL_Event& event) {
#ifdef __EMSCRIPTEN__
    (void)event;
    return false;  // a web page goes full screen from its own key handler (index.html)
#endif
    return event.type == SDL_KEYDOWN && !event.key.repeat &&
           (event.key.keysym.scancode == SDL_SCANCODE_RETURN ||
            event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
           (event.key.keysym.mod & KMOD_ALT) != 0;
}

// The window first takes the whole desktop, then asks for full screen: where no window
// manager acts on the request (a bare X server) the picture still fills the screen, as it
// does when the game starts in full screen.
void toggleFullScreen(SDL_Window* window) {
    static SDL_Rect windowed{};  // the window's place and size before full screen
    if (!window) return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        if (SDL_SetWindowFullscreen(window, 0) != 0) return;
        if (windowed.w > 0 && windowed.h > 0) {
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        } else {  // started in full screen
            SDL_SetWindowSize(window, 640, 480);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        return;
    }
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) == 0) {
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace kit
