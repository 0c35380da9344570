// The recording double and the kit rules every backend shares: log lines, handles,
// the sound buffers' rotation, colour clamping, messages and start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "platform/kit/kit_logic.h"

namespace {

class Recording : public ::testing::Test {
protected:
    // Clearing the log after start-up leaves only each test's own calls in it.
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        kitSetHeldKeys({});
        ASSERT_EQ(DxLib_Init(), 0);
        kitClearCallLog();
    }
};

TEST_F(Recording, LogsEachCallAsOneLineWithItsArguments) {
    int g = LoadGraph("./Data/ship.png");
    ASSERT_GT(g, 0);
    KitColor white = GetColor(255, 255, 255);
    DrawRectGraph(200, 80, 64, 0, 32, 32, g, KIT_TRUE, KIT_FALSE);
    DrawRotaGraph2(10, 20, 16, 16, 1.0, 1.5707963, g, KIT_TRUE);
    DrawFormatString(232, 100, white, "x%d", 7);
    DrawString(300, 240, "PAUSE", white, 0);
    CreateFontToHandle(nullptr, 30, 2, DX_FONTTYPE_ANTIALIASING_EDGE);
    PlayMusic("./Data/タイトル-01.mp3", DX_PLAYTYPE_BACK);
    // Doubles are logged shortened (1.5707963 as 1.5708), formatted text already expanded, colours
    // in decimal (16777215 is 0xFFFFFF), and GetColor appears as a call of its own.
    std::vector<std::string> expected = {
        "LoadGraph \"./Data/ship.png\" 0",
        "GetColor 255 255 255",
        "DrawRectGraph 200 80 64 0 32 32 " + std::to_string(g) + " 1 0",
        "DrawRotaGraph2 10 20 16 16 1 1.5708 " + std::to_string(g) + " 1 0",
        "DrawFormatString 232 100 16777215 \"x7\"",
        "DrawString 300 240 \"PAUSE\" 16777215 0",
        "CreateFontToHandle NULL 30 2 1 -1 -1 0 -1 -1",
        "PlayMusic \"./Data/タイトル-01.mp3\" 1",
    };
    EXPECT_EQ(kitCallLog(), expected);
    kitClearCallLog();
    EXPECT_TRUE(kitCallLog().empty());
}

TEST_F(Recording, LoadsHandOutDistinctHandlesThatStayValidAcrossRestarts) {
    // The recording backend hands out a handle even for a file that does not exist.
    int a = LoadGraph("missing-is-fine.png");
    int sheet[4];
    ASSERT_EQ(LoadDivGraph("sheet.png", 4, 2, 2, 16, 16, sheet), 0);
    int s = LoadSoundMem("shot.wav");
    std::vector<int> all = {a, sheet[0], sheet[1], sheet[2], sheet[3], s};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GT(all[i], 0);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]);
    }
    // Index 1, since the LoadGraph call is logged first.
    EXPECT_EQ(kitCallLog()[1], "LoadDivGraph \"sheet.png\" 4 2 2 16 16 0");
    DxLib_End();
    ASSERT_EQ(DxLib_Init(), 0);
    // A handle from before DxLib_End still draws after a fresh DxLib_Init, while -1 still fails.
    EXPECT_EQ(DrawGraph(0, 0, a, KIT_TRUE), 0);
    EXPECT_EQ(DrawGraph(0, 0, -1, KIT_TRUE), -1);
}

// Buffers play until a test ends them; the cursor moves on with every call, also with the
// calls that do nothing.
TEST_F(Recording, SoundBuffersFollowTheRotationRule) {
    int s = LoadSoundMem("./Data/shot.wav", 3);
    EXPECT_EQ(CheckSoundMem(s), 0);
    // Three plays rotate over buffers 0, 1 and 2 and leave the cursor on 2.
    for (int i = 0; i < 3; ++i) PlaySoundMem(s, DX_PLAYTYPE_BACK, KIT_FALSE);
    for (int b = 0; b < 3; ++b) EXPECT_TRUE(kitSoundBufferPlaying(s, b)) << b;
    EXPECT_EQ(CheckSoundMem(s), 1);

    kitSetSoundBufferPlaying(s, 1, false);
    // The call moves the cursor to 0, which still plays, so nothing starts.
    PlaySoundMem(s, DX_PLAYTYPE_BACK, KIT_FALSE);  // moves to buffer 0, which plays: nothing
    EXPECT_FALSE(kitSoundBufferPlaying(s, 1));
    PlaySoundMem(s, DX_PLAYTYPE_BACK, KIT_FALSE);  // moves to buffer 1, which is free
    EXPECT_TRUE(kitSoundBufferPlaying(s, 1));

    StopSoundMem(s);
    EXPECT_EQ(CheckSoundMem(s), 0);
    kitSetSoundBufferPlaying(s, 0, true);
    EXPECT_EQ(CheckSoundMem(s), 1);  // any one buffer is enough
    kitSetSoundPlaying(s, false);
    EXPECT_EQ(CheckSoundMem(s), 0);
}

// Every buffer of a handle counts, the last one too, whatever the handle's buffer count.
TEST_F(Recording, SoundPlayingOnlyInItsLastBufferIsPlaying) {
    for (int buffers : {1, 3, 5, 8}) {
        const int s = LoadSoundMem("./Data/hit.wav", buffers);
        EXPECT_EQ(CheckSoundMem(s), 0) << buffers << " buffers";
        // buffers - 1 is the last index, e.g. 7 of 8.
        kitSetSoundBufferPlaying(s, buffers - 1, true);
        EXPECT_EQ(CheckSoundMem(s), 1) << buffers << " buffers";
    }
}

TEST(SoundRotation, MovesOnEveryCallAndSkipsAPlayingBuffer) {
    struct Case {
        bool playing[3];
        int calls;
        int expectedLast;  // buffer started by the last call, -1 none
    };
    // A fresh rotation starts its first call on buffer 0; with buffer 0 playing, one call starts
    // nothing and a second starts buffer 1.
    const Case cases[] = {
        {{false, false, false}, 1, 0},
        {{false, false, false}, 3, 2},
        {{false, false, false}, 4, 0},
        {{true, false, false}, 1, -1},
        {{true, false, false}, 2, 1},
        {{false, true, false}, 2, -1},
        {{true, true, true}, 5, -1},
    };
    for (const Case& c : cases) {
        kit::SoundRotation r;
        int last = -2;
        for (int i = 0; i < c.calls; ++i) last = kit::rotateSound(r, [&](int b) { return c.playing[b]; });
        EXPECT_EQ(last, c.expectedLast) << "calls " << c.calls;
        // The cursor ends on the buffer the last call looked at, e.g. 5 calls give (5 - 1) % 3 =
        // 1.
        EXPECT_EQ(r.cursor, (c.calls - 1) % 3);
    }
}

TEST(GetColorValue, ClampsEveryComponent) {
    struct Case {
        int r, g, b;
        KitColor expected;
    };
    // Each component is clamped to 0..255 before packing: 300 gives FF and -5 gives 00; 18, 52, 86
    // are 0x12, 0x34, 0x56.
    const Case cases[] = {
        {0, 0, 0, 0x000000},
        {255, 255, 255, 0xFFFFFF},
        {300, -5, 128, 0xFF0080},
        {-1, 256, 1000, 0x00FFFF},
        {18, 52, 86, 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::makeColor(c.r, c.g, c.b), c.expected) << c.r << ' ' << c.g << ' ' << c.b;
}

TEST_F(Recording, KeysMessagesAndStartup) {
    kitSetHeldKeys({KEY_INPUT_Z, KEY_INPUT_LEFT});
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_LEFT), 1);
    EXPECT_EQ(CheckHitKey(KEY_INPUT_X), 0);
    kitSetHeldKeys({});
    EXPECT_EQ(CheckHitKey(KEY_INPUT_Z), 0);

    EXPECT_EQ(ProcessMessage(), 0);
    // A close request stays in force on every later ProcessMessage until DxLib_End and DxLib_Init
    // start over.
    kitRequestClose();
    EXPECT_NE(ProcessMessage(), 0);
    EXPECT_NE(ProcessMessage(), 0);  // stays closed
    DxLib_End();
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    DxLib_End();
    EXPECT_NE(ProcessMessage(), 0);

    // The forced failure applies to one DxLib_Init only; the next call succeeds.
    kitSetInitFails(true);
    EXPECT_EQ(DxLib_Init(), -1);
    EXPECT_EQ(DxLib_Init(), 0);

    kitSetStartupAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO), IDYES);
    // With no startup answer set, the yes/no box answers IDNO.
    kitSetStartupAnswer(0);
    EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO), IDNO);
}

TEST_F(Recording, MusicPlaysUntilStoppedOrEnded) {
    EXPECT_EQ(CheckMusic(), 0);
    PlayMusic("./Data/ボス-01.mp3", DX_PLAYTYPE_LOOP);
    EXPECT_EQ(CheckMusic(), 1);
    StopMusic();
    EXPECT_EQ(CheckMusic(), 0);
    PlayMusic("./Data/敗北.mp3", DX_PLAYTYPE_BACK);
    // Stands in for the tune ending by itself, without StopMusic.
    kitSetMusicPlaying(false);  // the tune has ended
    EXPECT_EQ(CheckMusic(), 0);
}

}  // namespace
