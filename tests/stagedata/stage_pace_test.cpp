// The generated stage, played: the real game on the offscreen kit (without drawing) flies the
// red ship, invincible, from the stage's first frame to the warning, left where the launch
// puts it in the middle of the view. With AUTO fire held it counts the enemies on screen in
// every frame: they come soon, never leave the sky empty for long, keep coming up to the
// warning and are many enough on Easy and Normal. Sitting still without firing it counts the
// enemy bullets at once: the stage stays fair. The figures are printed for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../offscreen_game.h"
#include "combat/combat.h"
#include "enemies/enemies.h"
#include "stage/stage.h"

namespace {

struct StageFigures {
    int frames = 0;             // stage frames before the warning
    int firstEnemy = -1;        // first of them with an enemy on screen, counted from 0
    int longestGap = 0;         // longest run of frames without one, after the first enemy
    int calmBeforeWarning = 0;  // frames without one at the end, before the warning
    double meanOnScreen = 0;    // enemies on screen per frame
    int mostBullets = 0;        // enemy bullets at once, up to the boss's entry
};

// An enemy counts while any pixel of its picture is inside the view. The follower of a ground
// pair is drawn on its leader, so the two make one unit on screen.
bool onScreen(const EnemySlot& e) {
    if (!e.active || ((e.type == 3 || e.type == 5) && e.pairRole == 1)) return false;
    const int w = e.type == 6 ? 96 : 32, h = e.type == 6 ? 48 : 32;
    const int left = static_cast<int>(e.x) - cameraX, top = static_cast<int>(e.y);
    return left + w > 200 && left < 440 && top + h > 80 && top < 400;
}

class StagePace : public ::testing::Test {
protected:
    static void SetUpTestSuite() { running = offscreengame::start(false); }
    static void TearDownTestSuite() {
        kitSetHeldKeys({});
        if (running) gameShutdown();
    }

    // One game on the given difficulty with the ship in front (the red one on a fresh start),
    // invincible, AUTO fire held or nothing held; `shift` frames of Left (negative) or Right
    // first move the ship off the middle. Played to the boss's entry, then lost and back to
    // the title.
    static StageFigures play(int level, bool fire, int shift = 0) {
        StageFigures f;
        difficulty = level;
        invincible = 1;
        shotType = 0;  // AUTO
        if (!offscreengame::tapUntil(Stage)) {
            ADD_FAILURE() << "the stage was not reached";
            return f;
        }
        EXPECT_EQ(shipType, 0) << "the red ship";
        std::vector<int> keys;
        if (fire) keys.push_back(KEY_INPUT_Z);
        long total = 0;
        int gap = 0;
        for (int frame = 0; currentScene == Stage && !bossActive && frame < 6000; ++frame) {
            std::vector<int> held = keys;
            if (frame < std::abs(shift)) held.push_back(shift < 0 ? KEY_INPUT_LEFT : KEY_INPUT_RIGHT);
            kitSetHeldKeys(held);
            if (!gameFrame()) break;
            f.mostBullets = std::max(f.mostBullets, static_cast<int>(std::count_if(
                std::begin(enemyBullets), std::end(enemyBullets), [](const EnemyBullet& b) { return b.active != 0; })));
            if (warningCounter > 0) continue;  // the scroll has reached the top
            const int n = static_cast<int>(std::count_if(std::begin(enemyTable), std::end(enemyTable), onScreen));
            total += n;
            if (n > 0) {
                if (f.firstEnemy < 0) f.firstEnemy = f.frames;
                else f.longestGap = std::max(f.longestGap, gap);
                gap = 0;
            } else {
                ++gap;
            }
            ++f.frames;
        }
        f.calmBeforeWarning = gap;
        f.meanOnScreen = f.frames > 0 ? static_cast<double>(total) / f.frames : 0;
        std::printf("difficulty %d, %s, ship at x %d: first enemy at frame %d, longest gap %d, calm before the "
                    "warning %d, %.2f enemies on screen on average, at most %d enemy bullets\n",
                    level, fire ? "AUTO fire held" : "no fire", static_cast<int>(playerX), f.firstEnemy,
                    f.longestGap, f.calmBeforeWarning, f.meanOnScreen, f.mostBullets);
        EXPECT_EQ(currentScene, Stage) << "the stage ended early";
        EXPECT_EQ(f.frames, 4480) << "the scroll reaches the top after 4480 frames";
        outcome = 4;
        currentScene = OutroCurtain;
        kitSetHeldKeys({});
        EXPECT_TRUE(offscreengame::tapUntil(Title));
        return f;
    }

    static bool running;
};
bool StagePace::running = false;

// Easy releases no ground pairs, so its sky has to be busy on its own; Normal adds the ground.
TEST_F(StagePace, NoDeadAirOnEasyOrNormal) {
    ASSERT_TRUE(running) << "the game did not start (is Data/ generated?)";
    struct Case {
        int difficulty;
        double leastMean;
    };
    for (const Case c : {Case{0, 4.0}, Case{1, 6.0}}) {
        SCOPED_TRACE(c.difficulty);
        const StageFigures f = play(c.difficulty, true);
        EXPECT_GE(f.firstEnemy, 0);
        EXPECT_LE(f.firstEnemy, 90);
        EXPECT_LE(f.longestGap, 90);
        EXPECT_LE(f.calmBeforeWarning, 150);
        EXPECT_GE(f.meanOnScreen, c.leastMean);
    }
}

// A player who neither dodges nor fires never faces more than 80 enemy bullets at once on
// Normal, in the middle or off to either side.
TEST_F(StagePace, NormalStaysFairWithoutFiring) {
    ASSERT_TRUE(running) << "the game did not start (is Data/ generated?)";
    for (const int shift : {0, -50, 50}) {
        SCOPED_TRACE(shift);
        const StageFigures f = play(1, false, shift);
        EXPECT_LE(f.mostBullets, 80);
        EXPECT_GT(f.mostBullets, 0);
    }
}

}  // namespace
