// The music test and the sound test against the real data folder on the offscreen kit:
// every tune the music test offers and every effect the sound test numbers actually plays.
#include <fstream>

#include "platform/fs/files.h"
#include "screen_fixture.h"

namespace screentest {
namespace {

bool dataFileExists(const char* path) { return std::ifstream(path).good(); }

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit::enterFolder(BRELLIMAR_BINARY_DIR));
        for (const auto& track : MusicTrackTable)
            if (!dataFileExists(track.file)) GTEST_SKIP() << "data folder not generated";
        kitInstallSdlBackends();
        kitUseBackend(KitBackend::Offscreen);
        kitSetHeldKeys({});
        kitSetNoDraw(true);
        ASSERT_EQ(DxLib_Init(), 0);
        forgetLoadedAssets();  // the kit was started afresh
        resetGame();
        putScreensAtStart();
        currentScene = Options;
        started = true;
    }
    void TearDown() override {
        kitSetHeldKeys({});
        if (started) {
            StopMusic();
            DxLib_End();
        }
        kitSetNoDraw(false);
        kitUseBackend(KitBackend::Recording);
    }
    void press(int key) {
        kitSetHeldKeys({key});
        runOptionScreen();
        kitSetHeldKeys({});
        runOptionScreen();
    }
    bool started = false;
};

TEST_F(DataFolderTest, MusicTestPlaysEveryTune) {
    optionCursor = 6;
    for (int track = 0; track < 7; ++track) {
        StopMusic();
        ASSERT_EQ(CheckMusic(), 0);
        press(KEY_INPUT_Z);
        EXPECT_EQ(CheckMusic(), 1) << MusicTrackTable[track].file;
        press(KEY_INPUT_RIGHT);
    }
}

TEST_F(DataFolderTest, SoundTestPlaysEveryEffect) {
    optionCursor = 7;
    for (int n = 0; n < 8; ++n) {
        ASSERT_EQ(soundTestNumber, n);
        StopSoundMem(soundEffects[n]);
        press(KEY_INPUT_SPACE);
        EXPECT_EQ(CheckSoundMem(soundEffects[n]), 1) << "effect " << n;
        press(KEY_INPUT_RIGHT);
    }
}

}  // namespace
}  // namespace screentest
