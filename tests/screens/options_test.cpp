// The option screen: cursor, option changes, combined keys, EXIT, the music and sound test
// and the texts drawn.
#include "screen_fixture.h"

namespace screentest {
namespace {

// Every test starts on the option screen with the cursor on item 0.
class OptionScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        currentScene = Options;
    }
};

TEST_F(OptionScreenTest, ZStillHeldFromTheTitleCountsOnTheFirstVisit) {
    titleSelection = 1;
    frame(runTitleMenu, {KEY_INPUT_Z});
    ASSERT_EQ(currentScene, Options);
    // The option screen has its own was-down flags, all 0 after putScreensAtStart. So the Z the
    // title used still counts as a new press here, and it raises the difficulty from 0 to 1.
    frame(runOptionScreen, {KEY_INPUT_Z});
    EXPECT_EQ(difficulty, 1);
    frame(runOptionScreen, {KEY_INPUT_Z});
    EXPECT_EQ(difficulty, 1) << "held, so no second press";
}

// One cursor case: the start item, the keys held for one frame, and the item expected after.
struct CursorCase {
    int cursor;
    std::initializer_list<int> keys;
    int want;
};

TEST_F(OptionScreenTest, CursorWrapsAndUpWithDownStays) {
    // There are nine items, 0 to 8, with EXIT at 8. Up from 0 wraps to 8, Down from 8 wraps to 0,
    // and Up with Down together cancel out.
    const CursorCase cases[] = {
        {0, {KEY_INPUT_UP}, 8},
        {8, {KEY_INPUT_DOWN}, 0},
        {3, {KEY_INPUT_UP, KEY_INPUT_DOWN}, 3},
        {4, {KEY_INPUT_DOWN}, 5},
    };
    for (const auto& c : cases) {
        // Resetting per case stops the previous case's held keys from leaving a was-down flag set.
        putScreensAtStart();
        optionCursor = c.cursor;
        frame(runOptionScreen, c.keys);
        EXPECT_EQ(optionCursor, c.want) << "from " << c.cursor;
    }
}

// One option case: a name, the item, its value before, the keys held for one frame, and the value
// expected after.
struct ChangeCase {
    const char* name;
    int cursor;
    int before;
    std::initializer_list<int> keys;
    int after;
};

// Maps item 0 to 7 to the variable it changes, in the order the screen lists them.
std::int32_t& optionOfItem(int item) {
    std::int32_t* options[] = {&difficulty, &shotType, &particle, &pauseType, &shiftKey,
                               &invincible, &musicTestTrack, &soundTestNumber};
    return *options[item];
}

TEST_F(OptionScreenTest, KeysChangeTheSelectedOption) {
    // Difficulty cycles through 0, 1 and 2 both ways. Z and Space together count once, Z and Right
    // count twice, and Right with Left cancel. Two-valued options flip on any key, and a shot type
    // other than 1 becomes 0. The track wraps within 0 to 6 and the effect within 0 to 7.
    const ChangeCase cases[] = {
        {"Left from Easy", 0, 0, {KEY_INPUT_LEFT}, 2},
        {"Right from Hard", 0, 2, {KEY_INPUT_RIGHT}, 0},
        {"Z from Normal", 0, 1, {KEY_INPUT_Z}, 2},
        {"Z and Space count once", 0, 0, {KEY_INPUT_Z, KEY_INPUT_SPACE}, 1},
        {"Z and Right count twice", 0, 0, {KEY_INPUT_Z, KEY_INPUT_RIGHT}, 2},
        {"Right and Left together", 0, 1, {KEY_INPUT_RIGHT, KEY_INPUT_LEFT}, 1},
        {"Z flips the shot type", 1, 0, {KEY_INPUT_Z}, 1},
        {"Right flips particle", 2, 1, {KEY_INPUT_RIGHT}, 0},
        {"Left flips the pause type", 3, 0, {KEY_INPUT_LEFT}, 1},
        {"Space flips the shift key", 4, 1, {KEY_INPUT_SPACE}, 0},
        {"Right and Left leave invincibility", 5, 1, {KEY_INPUT_RIGHT, KEY_INPUT_LEFT}, 1},
        {"MANUAL other than 1 flips to AUTO", 1, 7, {KEY_INPUT_RIGHT}, 0},
        {"Right after the last track", 6, 6, {KEY_INPUT_RIGHT}, 0},
        {"Left before the first track", 6, 0, {KEY_INPUT_LEFT}, 6},
        {"Right after the last effect", 7, 7, {KEY_INPUT_RIGHT}, 0},
        {"Left before the first effect", 7, 0, {KEY_INPUT_LEFT}, 7},
    };
    for (const auto& c : cases) {
        putScreensAtStart();
        // resetGame runs as well because the cases write game options that later cases would
        // otherwise read.
        resetGame();
        optionCursor = c.cursor;
        optionOfItem(c.cursor) = c.before;
        frame(runOptionScreen, c.keys);
        EXPECT_EQ(optionOfItem(c.cursor), c.after) << c.name;
        // Changing a value never moves the cursor.
        EXPECT_EQ(optionCursor, c.cursor) << c.name;
    }
}

TEST_F(OptionScreenTest, ExitWithRightLeavesAndRaisesDifficulty) {
    optionCursor = 8;
    // The test expects Z to leave for the title and set the cursor to 0, and the Right pressed in
    // the same frame to raise the difficulty from 0 to 1.
    frame(runOptionScreen, {KEY_INPUT_Z, KEY_INPUT_RIGHT});
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(optionCursor, 0);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(calls("PlayMusic"), std::vector<std::string>{"PlayMusic " + quoted(datafile::titleMusic) + " 1"});
    // The rest of the frame is drawn with the cursor already on item 0.
    EXPECT_TRUE(logHas("DrawString 200 110 \"Diffculty:\" " + colour(255, 255, 255) + " " +
                       colour(0, 100, 255)));

    // Right and Left alone do nothing on EXIT.
    currentScene = Options;
    optionCursor = 8;
    // An empty frame first releases Z and Right, so each of the next two frames sees a new press
    // of one arrow alone.
    frame(runOptionScreen, {});
    frame(runOptionScreen, {KEY_INPUT_RIGHT});
    frame(runOptionScreen, {KEY_INPUT_LEFT});
    EXPECT_EQ(currentScene, Options);
    EXPECT_EQ(difficulty, 1);
    EXPECT_TRUE(calls("PlayMusic").empty());
}

TEST_F(OptionScreenTest, MusicTestPlaysEveryTuneOnceAndShowsItsDescription) {
    // The files are listed in the order the music test steps through its tracks 0 to 6.
    const char* files[7] = {datafile::oldTitleMusic, datafile::commanderMusic,
                            datafile::titleMusic,    datafile::stageMusic,
                            datafile::bossMusic,     datafile::darkSkyMusic,
                            datafile::defeatMusic};
    optionCursor = 6;
    for (int track = 0; track < 7; ++track) {
        // Z on item 6 plays the current track once with argument 1. Right then moves on without
        // playing anything, and after seven Rights the track is back at 0.
        frame(runOptionScreen, {KEY_INPUT_Z});
        EXPECT_EQ(calls("PlayMusic"),
                  std::vector<std::string>{"PlayMusic " + quoted(files[track]) + " 1"});
        frame(runOptionScreen, {KEY_INPUT_RIGHT});
        EXPECT_TRUE(calls("PlayMusic").empty()) << "choosing a track plays nothing";
    }
    EXPECT_EQ(musicTestTrack, 0);
}

TEST_F(OptionScreenTest, DescriptionShowsFor299FramesBelowTheList) {
    optionCursor = 6;
    musicTestTrack = 4;
    // Right moves the track from 4 to 5. Track 5's description appears in that same frame, and its
    // name is shown at 320,230.
    frame(runOptionScreen, {KEY_INPUT_RIGHT});
    const std::string white = colour(255, 255, 255), edge = colour(0, 100, 255);
    const std::vector<std::string> lines = {
        "DrawString 200 300 \"最近のバージョンの\" " + white + " " + edge,
        "DrawString 200 320 \"ステージ２曲ですが…\" " + white + " " + edge,
        "DrawString 200 340 \"センスが感じられます\" " + white + " " + edge,
        "DrawString 200 360 \"Pomvekさんが作成\" " + white + " " + edge,
        "DrawString 200 380 \"しました。\" " + white + " " + edge,
    };
    // The frame just run is frame 1. shown keeps the last frame in which the first description
    // line was drawn.
    int shown = 1;
    for (const auto& line : lines) EXPECT_TRUE(logHas(line)) << line;
    EXPECT_TRUE(logHas("DrawString 320 230 \"闇の空\" " + white + " " + edge));
    // Running on to frame 310, past the expected end, catches a description that stays too long.
    for (int f = 2; f <= 310; ++f) {
        frame(runOptionScreen);
        if (logHas(lines[0])) shown = f;
    }
    // The description is drawn in frames 1 to 299 only, after which the timer rests at 0.
    EXPECT_EQ(shown, 299);
    EXPECT_EQ(trackInfoTimer, 0);
}

TEST_F(OptionScreenTest, SoundTestPlaysEveryEffectOnItsOwnHandle) {
    optionCursor = 7;
    // Space plays effect n on its handle from soundEffects and shows the number with a leading 0.
    // Right moves to n + 1 and releases Space, so the next Space is a new press.
    for (int n = 0; n < 8; ++n) {
        frame(runOptionScreen, {KEY_INPUT_SPACE});
        EXPECT_EQ(calls("PlaySoundMem"), std::vector<std::string>{
                                             "PlaySoundMem " + std::to_string(soundEffects[n]) + " 1 0"});
        EXPECT_TRUE(logHas("DrawString 320 250 \"0" + std::to_string(n) + "\" " +
                           colour(255, 255, 255) + " " + colour(0, 100, 255)));
        frame(runOptionScreen, {KEY_INPUT_RIGHT});
    }
}

TEST_F(OptionScreenTest, LabelsAndValuesAsShown) {
    // Judging by the expected texts, these set difficulty 1, shot type 1, particle 0, pause type
    // 1, shift key 0 and invincibility 1.
    gameOptions = {1, 1, 0, 1, 0, 1};
    optionCursor = 2;
    musicTestTrack = 2;
    soundTestNumber = 3;
    frame(runOptionScreen);
    // Only the item under the cursor, here item 2, is drawn white; every other label and value is
    // grey. All of them share one edge colour.
    const std::string white = colour(255, 255, 255), grey = colour(128, 128, 128);
    const std::string edge = colour(0, 100, 255);
    auto text = [&](int x, int y, const char* s, const std::string& c) {
        return "DrawString " + std::to_string(x) + " " + std::to_string(y) + " " + quoted(s) +
               " " + c + " " + edge;
    };
    // Rows are 20 pixels apart starting at y 110, with labels at x 200 and values at x 320. EXIT
    // has no value, track 2 is shown by its name, and effect 3 is shown as 03.
    const std::vector<std::string> want = {
        text(200, 110, "Diffculty:", grey), text(320, 110, "Normal", grey),
        text(200, 130, "SHOT TYPE:", grey), text(320, 130, "MANUAL", grey),
        text(200, 150, "Particle :", white), text(320, 150, "OFF", white),
        text(200, 170, "PauseTYPE:", grey), text(320, 170, "ON", grey),
        text(200, 190, "ShitKey  :", grey), text(320, 190, "OFF", grey),
        text(200, 210, "Muteki   :", grey), text(320, 210, "ON", grey),
        text(200, 230, "PLAY BGM :", grey), text(320, 230, "タイトル-01", grey),
        text(200, 250, "PLAY SE  :", grey), text(320, 250, "03", grey),
        text(200, 270, "EXIT     ", grey),
    };
    // The whole list is compared, so the order and number of draws must match too.
    EXPECT_EQ(calls("DrawString"), want);
}

}  // namespace
}  // namespace screentest
