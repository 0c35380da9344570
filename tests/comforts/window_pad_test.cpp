// The window backend with pads: a virtual game controller plugged in and out while the kit
// runs on SDL's dummy video driver, read through ProcessMessage and CheckHitKey; and
// Alt+Enter switching the window to full screen and back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "virtual_pad.h"

namespace {

constexpr int keyEscape = 1, keyZ = 44, keyX = 45, keyLeft = 203, keyDown = 208;

class WindowPads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(padtest::startWindowKit(), 0);
    }
    void TearDown() override {
        DxLib_End();
        kitSetStartupAnswer(0);
        kitUseBackend(KitBackend::Recording);
    }
};

TEST_F(WindowPads, HotPluggedPadsHoldKeysUntilReleasedOrRemoved) {
    const int first = padtest::plugPad();
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(first));
    SDL_Joystick* pad1 = SDL_JoystickOpen(first);
    ASSERT_NE(pad1, nullptr);
    EXPECT_EQ(ProcessMessage(), 0);

    SDL_JoystickSetVirtualButton(pad1, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad1, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(CheckHitKey(keyZ), 1);
    EXPECT_EQ(CheckHitKey(keyLeft), 1);
    EXPECT_EQ(CheckHitKey(keyX), 0);
    EXPECT_EQ(CheckHitKey(keyEscape), 0);

    // a second pad joins; the first lets go of A, the second holds it and the stick down
    const int second = padtest::plugPad();
    ASSERT_GE(second, 0);
    SDL_Joystick* pad2 = SDL_JoystickOpen(second);
    EXPECT_EQ(ProcessMessage(), 0);
    SDL_JoystickSetVirtualButton(pad1, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad2, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad2, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(CheckHitKey(keyZ), 1);
    EXPECT_EQ(CheckHitKey(keyDown), 1);
    EXPECT_EQ(CheckHitKey(keyLeft), 1);

    // unplugging the second pad releases what it held, and only that
    const SDL_JoystickID secondId = SDL_JoystickInstanceID(pad2);
    SDL_JoystickClose(pad2);
    int secondIndex = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == secondId) secondIndex = i;
    ASSERT_EQ(SDL_JoystickDetachVirtual(secondIndex), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(CheckHitKey(keyZ), 0);
    EXPECT_EQ(CheckHitKey(keyDown), 0);
    EXPECT_EQ(CheckHitKey(keyLeft), 1);
    SDL_JoystickClose(pad1);
}

// The dummy driver's window: the kit's only window.
SDL_Window* kitWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

void pushKey(SDL_Scancode key, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

TEST_F(WindowPads, AltEnterTogglesFullScreen) {
    SDL_Window* window = kitWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 600);
    auto fullScreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
    EXPECT_FALSE(fullScreen());

    pushKey(SDL_SCANCODE_RETURN, KMOD_NONE);  // Return alone does nothing
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_FALSE(fullScreen());

    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));

    pushKey(SDL_SCANCODE_RETURN, KMOD_RALT);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_FALSE(fullScreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

}  // namespace

// On a real X server without a window manager (Xvfb: the smoke label runs this there),
// full screen must still cover the screen, and the window must come back as it was.
TEST(WindowModeOnX, AltEnterFillsTheScreenAndComesBack) {
    if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "needs an X display";
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(IDNO);
    ChangeWindowMode(KIT_TRUE);
    ASSERT_EQ(DxLib_Init(), 0);
    SDL_Window* window = kitWindow();
    ASSERT_NE(window, nullptr);
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    // Pumps messages until the window has the size, for up to two seconds.
    auto reaches = [&](int w, int h) {
        int cw = 0, ch = 0;
        for (int i = 0; i < 120; ++i) {
            ProcessMessage();
            SDL_GetWindowSize(window, &cw, &ch);
            if (cw == w && ch == h) return true;
            SDL_Delay(16);
        }
        ADD_FAILURE() << cw << "x" << ch << " instead of " << w << "x" << h;
        return false;
    };
    EXPECT_TRUE(reaches(640, 480));
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(reaches(screen.w, screen.h));
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(reaches(640, 480));
    DxLib_End();
    kitSetStartupAnswer(0);
    kitUseBackend(KitBackend::Recording);
}
