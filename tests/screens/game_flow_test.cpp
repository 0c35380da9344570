// Screens run by the main loop: from the title through the curtain, the ship select and the
// launch into the stage; the option screen's first visit; a defeat back to a fresh title.
#include <algorithm>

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

int liveShots() {
    return static_cast<int>(std::count_if(std::begin(playerShots), std::end(playerShots),
                                          [](const PlayerShot& shot) { return shot.active == 1; }));
}

// The Z (and Right) that chose GAME PLAY, held through the curtain, neither confirms nor
// turns the carousel; new presses do, the run's first confirm only counting. The Z that
// launched and an X pressed during the launch, held into the stage, neither fire a MANUAL
// volley nor set off a bomb until pressed again.
TEST_F(GameFlowTest, TitleToStageWithAHeldZ) {
    shotType = 1;
    EXPECT_EQ(framesInScene({KEY_INPUT_Z, KEY_INPUT_RIGHT}), 1);
    ASSERT_EQ(currentScene, IntroCurtain);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z, KEY_INPUT_RIGHT}), 155);
    ASSERT_EQ(currentScene, ShipSelect);
    frames({KEY_INPUT_Z, KEY_INPUT_RIGHT}, 3);
    EXPECT_EQ(currentScene, ShipSelect);
    EXPECT_EQ(confirmCount, 0);
    EXPECT_EQ(turningForward, 0);
    EXPECT_EQ(carouselAngle, 0);
    frames({}, 1);
    frames({KEY_INPUT_Z}, 1);
    EXPECT_EQ(currentScene, ShipSelect);
    EXPECT_EQ(confirmCount, 1);
    frames({}, 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    ASSERT_EQ(currentScene, Launch);
    frames({KEY_INPUT_Z}, 100);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z, KEY_INPUT_X}), 126);
    ASSERT_EQ(currentScene, Stage);
    frames({KEY_INPUT_Z, KEY_INPUT_X}, 5);
    EXPECT_EQ(liveShots(), 0);
    EXPECT_EQ(bombsLeft, 7);
    frames({}, 1);
    frames({KEY_INPUT_Z, KEY_INPUT_X}, 1);
    EXPECT_EQ(liveShots(), 3);
    EXPECT_EQ(bombsLeft, 6);
}

TEST_F(GameFlowTest, TitleToStageWithoutHeldKeys) {
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    ASSERT_EQ(currentScene, IntroCurtain);
    EXPECT_EQ(framesInScene({}), 155);
    ASSERT_EQ(currentScene, ShipSelect);
    // The run's first confirm only counts.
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

// The Z (and Right) that chose OPTION, still held, leave the difficulty alone; the Space that
// chose EXIT, still held, does not choose OPTION again on the title.
TEST_F(GameFlowTest, KeysHeldIntoTheOptionScreenAndBackWaitForANewPress) {
    frames({KEY_INPUT_DOWN}, 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_Z, KEY_INPUT_RIGHT}), 1);
    ASSERT_EQ(currentScene, Options);
    frames({KEY_INPUT_Z, KEY_INPUT_RIGHT}, 5);
    EXPECT_EQ(difficulty, 0);
    frames({}, 1);
    frames({KEY_INPUT_Z}, 2);
    EXPECT_EQ(difficulty, 1);
    frames({KEY_INPUT_UP}, 1);
    ASSERT_EQ(optionCursor, 8);
    EXPECT_EQ(framesInScene({KEY_INPUT_SPACE}), 1);
    ASSERT_EQ(currentScene, Title);
    frames({KEY_INPUT_SPACE}, 5);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(titleSelection, 1);
    frames({}, 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_SPACE}), 1);
    EXPECT_EQ(currentScene, Options);
}

// An X held through the curtain does not turn the ship select back at once; the Space held
// when X leaves it does not choose on the title.
TEST_F(GameFlowTest, KeysHeldIntoTheShipSelectAndBackWaitForANewPress) {
    EXPECT_EQ(framesInScene({KEY_INPUT_Z}), 1);
    EXPECT_EQ(framesInScene({KEY_INPUT_X}), 155);
    ASSERT_EQ(currentScene, ShipSelect);
    frames({KEY_INPUT_X}, 5);
    EXPECT_EQ(currentScene, ShipSelect);
    frames({}, 1);
    frames({KEY_INPUT_SPACE}, 1);
    EXPECT_EQ(confirmCount, 1);
    frames({KEY_INPUT_SPACE, KEY_INPUT_X}, 1);
    ASSERT_EQ(currentScene, Title);
    frames({KEY_INPUT_SPACE, KEY_INPUT_X}, 5);
    EXPECT_EQ(currentScene, Title);
}

// The confirm that ends a result screen's fade, still held, does not choose on the title.
TEST_F(GameFlowTest, ResultScreensToTheTitleWithAHeldKey) {
    for (const int result : {Defeat, Clear}) {
        currentScene = result;
        frames({}, 1);
        EXPECT_EQ(framesInScene({KEY_INPUT_SPACE}), result == Defeat ? 53 : 52);
        ASSERT_EQ(currentScene, Title) << result;
        frames({KEY_INPUT_SPACE}, 5);
        EXPECT_EQ(currentScene, Title) << result;
    }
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
