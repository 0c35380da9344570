// The window backend, where an X display is at hand (the smoke label runs these under
// Xvfb): 60 frames a second whatever the display does, window messages, keys by scan code.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        kitInstallSdlBackends();
        kitUseBackend(KitBackend::Window);
        kitSetStartupAnswer(IDNO);
        ChangeWindowMode(KIT_TRUE);
        SetMainWindowText("Brellimar2 kit test");
        ASSERT_EQ(DxLib_Init(), 0);
    }
    void TearDown() override {
        DxLib_End();
        kitSetStartupAnswer(0);
        kitUseBackend(KitBackend::Recording);
    }
};

TEST_F(Window, PresentsSixtyFramesASecond) {
    auto frame = [] {
        ProcessMessage();
        ClearDrawScreen();
        DrawBox(200, 80, 440, 400, GetColor(0, 80, 160), KIT_TRUE);
        ScreenFlip();
    };
    for (int i = 0; i < 20; ++i) frame();
    const auto start = std::chrono::steady_clock::now();
    const int frames = 180;
    for (int i = 0; i < frames; ++i) frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = frames / seconds;
    RecordProperty("fps", std::to_string(fps));
    std::printf("window: %d frames in %.3f s, %.2f fps\n", frames, seconds, fps);
    EXPECT_LE(fps, 60.5);  // never faster, whatever vsync does
    EXPECT_GE(fps, 50.0);  // and not far slower on a loaded machine
}

TEST_F(Window, ClosingTheWindowEndsTheMessageLoop) {
    EXPECT_EQ(ProcessMessage(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_NE(ProcessMessage(), 0);
    EXPECT_NE(ProcessMessage(), 0);
}

TEST_F(Window, AKeyTappedWithinOneFrameCountsAsHeldInTheNext) {
    for (SDL_Scancode sc : {SDL_SCANCODE_Z, SDL_SCANCODE_LSHIFT}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    ProcessMessage();
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_LSHIFT), 1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_X), 0);
    ProcessMessage();
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 0);
}

TEST_F(Window, AnAutoRepeatedKeyDownIsNoTap) {
    // A key held past the repeat delay, released in a frame that also got a repeat event.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    SDL_PushEvent(&e);
    ProcessMessage();
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 0);
}

// On a machine without a sound device (as under Xvfb here) the mixer falls back to the
// dummy driver: sounds load and play, silently, in real time.
TEST_F(Window, SoundWorksWithOrWithoutASoundDevice) {
    const std::string wav = BRELLIMAR_DATA_DIR "/gun.wav";
    if (FILE* f = std::fopen(wav.c_str(), "rb")) std::fclose(f);
    else GTEST_SKIP() << "no data folder";
    const int sound = LoadSoundMem(wav.c_str());
    ASSERT_GT(sound, 0);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, KIT_FALSE);
    EXPECT_EQ(CheckSoundMem(sound), 1);
}

}  // namespace
