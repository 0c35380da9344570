// Screens run by the main loop: from the title through the curtain, the ship select and the
// launch into the stage; the option screen's first visit; a defeat back to a fresh title.
#include "screen_fixture.h"

namespace screentest {
namespace {

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        kitSetInitFails(false);
        kitSetHeldKeys({});
        kitSetMusicPlaying(false);
        kitSetStartupAnswer(IDNO);
        putScreensAtStart();
        paused = 0;
        pauseKeyWasDown = 0;
        optionsMusicStopped = 0;
        ASSERT_EQ(gameStartup(), 0);
    }
    void TearDown() override {
        kitSetHeldKeys({});
        gameShutdown();
    }

    // Main-loop frames with these keys held until the scene changes; returns how many ran.
    int framesInScene(std::initializer_list<int> keys, int limit = 1000) {
        kitSetHeldKeys(std::vector<int>(keys));
        const int scene = currentScene;
        int n = 0;
        while (currentScene == scene && n < limit) {
            kitClearCallLog();
            EXPECT_TRUE(gameFrame());
            ++n;
        }
        return n;
    }
    void frames(std::initializer_list<int> keys, int count) {
        kitSetHeldKeys(std::vector<int>(keys));
        for (int i = 0; i < count; ++i) {
            kitClearCallLog();
            EXPECT_TRUE(gameFrame());
        }
    }
};

TEST_F(GameFlowTest, TitleToStageWithAHeldZ) {
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    ASSERT_EQ(currentScene, IntroCurtain);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 155);
    ASSERT_EQ(currentScene, ShipSelect);
    // The Z held since the title is the run's first confirm: it only counts.
    frames({KEY_INPUT_Z}, 3);
    EXPECT_EQ(currentScene, ShipSelect);
    EXPECT_EQ(confirmCount, 1);
    frames({}, 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    ASSERT_EQ(currentScene, Launch);
    EXPECT_EQ(framesInScene({}), 226);
    ASSERT_EQ(currentScene, Stage);
    EXPECT_TRUE(logHas("PlayMusic " + quoted(datafile::stageMusic) + " 3"));
    EXPECT_EQ(bossHitPoints, 2500);
    EXPECT_EQ(playerX, 304.0f);
    EXPECT_EQ(playerY, 336.0f);
    EXPECT_EQ(shipType, BloodRed);
}

TEST_F(GameFlowTest, OptionScreenFirstVisitTakesTheHeldZAndExitReturns) {
    frames({KEY_INPUT_DOWN}, 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    ASSERT_EQ(currentScene, Options);
    frames({KEY_INPUT_Z}, 2);
    EXPECT_EQ(difficulty, 1);
    frames({KEY_INPUT_UP}, 1);
    ASSERT_EQ(optionCursor, 8);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    EXPECT_EQ(currentScene, Title);
    // Left with Z: the title does not choose again while Z stays held.
    frames({KEY_INPUT_Z}, 5);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(titleSelection, 1);
}

TEST_F(GameFlowTest, DefeatLeadsBackToAFreshTitle) {
    difficulty = 2;
    shotType = 1;
    invincible = 1;
    currentScene = OutroCurtain;
    outcome = 4;
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 155);
    ASSERT_EQ(currentScene, Defeat);
    // Z still held from the stage is no confirm: the screen waits for a new press.
    frames({KEY_INPUT_Z}, 120);
    ASSERT_EQ(currentScene, Defeat);
    EXPECT_EQ(defeatLeaving, 0);
    frames({}, 1);
    // The new press, then 52 frames of fade.
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 53);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(shotType, 1);
    EXPECT_EQ(invincible, 1);
    EXPECT_EQ(outcome, -1);
    // The defeat tune goes on: the title does not start its own.
    frames({}, 1);
    EXPECT_TRUE(calls("PlayMusic").empty());
}

}  // namespace
}  // namespace screentest
