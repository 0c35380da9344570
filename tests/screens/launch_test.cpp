// The launch sequence: its length, the sortie sound, the climb, the stage tune, the pictures.
#include <map>

#include "screen_fixture.h"

namespace screentest {
namespace {

// Every test starts in the launch scene with the red ship chosen.
class LaunchTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        currentScene = Launch;
        shipType = BloodRed;
    }
    // The battleship is the first rectangle a launch frame draws. An empty string stands for a
    // frame that drew no rectangle.
    std::string battleshipRow() {
        const auto draws = calls("DrawRectGraph");
        return draws.empty() ? "" : draws.front();
    }
};

TEST_F(LaunchTest, LastsTheFullTimelineAndStartsTheStage) {
    const std::string ship = std::to_string(battleshipImage);
    const std::string sortie = "PlaySoundMem " + std::to_string(sortieSound) + " 1 0";
    // Picture row at the top of the battleship's window, by frame.
    const std::map<int, int> windowRows = {{1, 776}, {143, 208}, {195, -4}, {225, -244}};
    // Each marker records the first frame its event happened in; 0 means it has not happened yet.
    int firstSortie = 0, stageFrame = 0, climbFrame = 0;
    // Stops once the scene leaves Launch. The bound of 300 frames makes a launch that never ends
    // fail instead of hang.
    for (int f = 1; f <= 300 && currentScene == Launch; ++f) {
        frame(runLaunchSequence);
        const auto row = windowRows.find(f);
        if (row != windowRows.end()) {
            // The source row moves up through the battleship image as the launch runs, from 776 at
            // frame 1 down to -244 at frame 225.
            EXPECT_EQ(battleshipRow(), "DrawRectGraph 200 80 0 " + std::to_string(row->second) +
                                           " 240 320 " + ship + " 0 0");
        }
        if (!firstSortie && logHas(sortie)) firstSortie = f;
        if (!climbFrame && playerY < 256.0f) climbFrame = f;
        if (currentScene == Stage) {
            stageFrame = f;
        } else {
            // No launch frame may start music; the stage tune may start only in the frame that
            // switches to Stage.
            EXPECT_TRUE(calls("PlayMusic").empty()) << "frame " << f;
        }
    }
    // The timeline has the sortie sound at frame 144, the ship above y 256 at frame 194 and the
    // stage at frame 226.
    EXPECT_EQ(firstSortie, 144);
    EXPECT_EQ(climbFrame, 194);
    EXPECT_EQ(stageFrame, 226);
    // The loop ends on the Stage frame, so the log holds only that frame: exactly one stage tune,
    // with argument 3.
    EXPECT_EQ(calls("PlayMusic"), std::vector<std::string>{"PlayMusic " + quoted(datafile::stageMusic) + " 3"});
    EXPECT_EQ(playerX, 304.0f);
    EXPECT_EQ(playerY, 336.0f);
    EXPECT_TRUE(logHas("DrawRectGraph 304 336 64 0 32 32 " + std::to_string(shipSheetRed) + " 1 0"))
        << "the last launch frame already shows the ship at its stage start";
    // Counter and lift are back at the start values putScreensAtStart gives, ready for the next
    // launch.
    EXPECT_EQ(launchCounter, 224);
    EXPECT_EQ(launchLift, 0);
}

TEST_F(LaunchTest, SortieSoundSoundsOnceAtATimeAndStartsAgainWhenEnded) {
    // Frames 1 to 143 play no sortie sound.
    for (int f = 1; f <= 143; ++f) frame(runLaunchSequence);
    int plays = 0;
    for (int f = 144; f <= 170; ++f) {
        // Until frame 160 the sound still counts as playing and is not restarted. Marking it as
        // ended makes frame 160 start it a second time.
        if (f == 160) kitSetSoundPlaying(sortieSound, false);  // the sound has ended
        frame(runLaunchSequence);
        plays += static_cast<int>(calls("PlaySoundMem").size());
        if (f == 144 || f == 160) {
            EXPECT_EQ(calls("PlaySoundMem").size(), 1u) << "frame " << f;
        }
    }
    // One play at frame 144 and one at frame 160; no others.
    EXPECT_EQ(plays, 2);
}

TEST_F(LaunchTest, ShipAndGunsUseTheChosenSheetTheFlameAlwaysTheRedOne) {
    struct SheetCase { int type; int sheet; };
    const SheetCase cases[] = {{BloodRed, shipSheetRed},
                               {ParsleyGreen, shipSheetGreen},
                               {CoolBlue, shipSheetBlue}};
    for (const auto& c : cases) {
        shipType = c.type;
        // Flame frame 2 selects the 16 by 16 cell at 32,32. It is read from the red sheet
        // whichever ship type is chosen.
        launchFlameFrame = 2;
        frame(runLaunchSequence);
        const auto draws = calls("DrawRectGraph");
        // Each frame draws three rectangles: the battleship, the ship from its own sheet, and the
        // flame.
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[1], "DrawRectGraph 304 256 64 0 32 32 " + std::to_string(c.sheet) + " 1 0");
        EXPECT_EQ(draws[2], "DrawRectGraph 312 288 32 32 16 16 " + std::to_string(shipSheetRed) + " 1 0");
        const std::string gun = std::to_string(gunImage);
        // The two guns are whole pictures, drawn 18 pixels apart on the same row.
        EXPECT_EQ(calls("DrawGraph"), (std::vector<std::string>{"DrawGraph 304 263 " + gun + " 1",
                                                                "DrawGraph 322 263 " + gun + " 1"}));
    }
}

TEST_F(LaunchTest, FlameChangesEverySixFramesAndKeepsItsStateAcrossLaunches) {
    std::vector<int> frames;
    for (int f = 0; f < 26; ++f) {
        // The value is recorded before each frame, so the first entry is the start value.
        frames.push_back(launchFlameFrame);
        frame(runLaunchSequence);
    }
    // Each flame picture lasts six frames and four pictures make a cycle, so the flame is back at
    // 0 after the 24th frame.
    const std::vector<int> want = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2,
                                   2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0};
    EXPECT_EQ(frames, want);
    // A whole launch is 226 frames; the flame carries on from where it stood.
    for (int f = 26; f < 226; ++f) frame(runLaunchSequence);
    ASSERT_EQ(currentScene, Stage);
    // 226 = 37 * 6 + 4, so after 37 changes the timer stands at 4, and 37 mod 4 = 1 gives picture
    // 1. Nothing resets the flame when the launch ends.
    EXPECT_EQ(launchFlameFrame, 1);  // 37 changes
    EXPECT_EQ(launchFlameTimer, 4);
}

}  // namespace
}  // namespace screentest
