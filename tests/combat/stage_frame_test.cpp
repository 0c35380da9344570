// One whole stage frame through the recording kit, paused and not: the drawings and the
// sounds must come in the frame's fixed order, and each drawing must show what the steps
// before it did (and nothing of what the steps after it will do).
#include <cmath>

#include "combat_fixture.h"

namespace {

struct Marker {
    std::string prefix;  // the log line starts with this
    std::string suffix;  // and ends with this (colours sit in between)
};

class StageFrameTest : public CombatTest, public ::testing::WithParamInterface<int> {
protected:
    // A busy stage at the top of the map: an enemy about to be shot down, a shot in the
    // boss's box, the boss bursting, a bullet on the ship, a fragment and a spark in
    // flight, the warning running, Z, X and Up held.
    void buildScene() {
        paused = GetParam();
        scrollY = 0;
        warningCounter = 10;
        placeEnemy(0, 6, 0, 300.0f, 100.0f, 1).drawOrder = 10;
        playerShots[0] = {310.0f, 128.0f, 90.0f, 1, 8.0f};
        playerShots[1] = {250.0f, 140.0f, 90.0f, 1, 8.0f};
        bossActive = 1;
        bossX = 210.0f;
        bossY = 20.0f;
        bossHitPoints = 1000;
        bossDefeated = 1;
        // On the ship's hit point whether or not the ship moves up 2 first.
        const float shipY = paused ? 336.0f : 334.0f;
        enemyBullets[0] = {316.0f, shipY + 12, 0.0f, 0, 1, 1, 0.0f};
        fragmentTable[0] = {100.0f, 100.0f, 60.0f, 0.0f, 100, 100, 2.0f, 0, 1, 0, 0, 0};
        sparkTable[0] = {200.0f, 200.0f, 0, 3.0f, 1, 60, 0};
        kitSetHeldKeys({KEY_INPUT_Z, KEY_INPUT_X, KEY_INPUT_UP});
        kitClearCallLog();
    }
};

// Index of the first log line at or after `from` that matches, or -1.
int find(const Marker& m, int from) {
    const auto& log = kitCallLog();
    for (int i = from; i < static_cast<int>(log.size()); ++i) {
        const std::string& line = log[i];
        if (line.rfind(m.prefix, 0) == 0 && line.size() >= m.suffix.size() &&
            line.compare(line.size() - m.suffix.size(), m.suffix.size(), m.suffix) == 0)
            return i;
    }
    return -1;
}

TEST_P(StageFrameTest, StepsDrawInTheFrameOrder) {
    buildScene();
    const bool p = paused == 1;
    runStageFrame();

    const std::string h = " 1 0";  // transparent, not mirrored
    const std::string up = p ? "0" : "8";  // how far a shot rose this frame
    const std::vector<Marker> order = {
        {"DrawGraph", " " + handle(tileHandles[0]) + " 1"},                            // 10 tiles
        {"DrawRectGraph 108 " + std::string(p ? "100" : "102") + " 0 0 96 48 " + handle(enemyImage6), h},  // 12
        {"DrawGraph " + std::string(p ? "18" : "19") + " 100 " + handle(bossImage) + " 1", ""},  // 13
        {"DrawGraph " + std::string(p ? "18" : "19") + " 100 " + handle(bossFlashImage) + " 1", ""},  // 15
        {"DrawRectGraph", " 0 0 80 80 " + handle(explosionSheet) + h},  // 16, spawned by step 14
        {"DrawRectGraph " + std::string(p ? "-92" : "-90") + " 100 " + (p ? "0" : "16") + " 0 16 16 " +
             handle(fragmentSheet), h},                                                  // 17
        {"DrawRectGraph 118 " + std::to_string(128 - std::stoi(up)) + " 48 24 8 8 " + handle(bulletSheet), h},  // 18
        {"DrawRotaGraph2 118 " + std::string(p ? "350" : "348") + " 8 8 1 0 " + handle(gunImage), h},  // 20
        {"SetDrawBlendMode 1 128", ""},                                                  // 21, hit at 19
        {"DrawRectGraph 112 " + std::string(p ? "336" : "334") + " 64 0 32 32 " + handle(shipSheetRed), h},
        {"SetDrawBlendMode 0 255", ""},
        {"DrawRectGraph 108 " + std::string(p ? "100" : "102") + " 0 48 96 48 " + handle(enemyImage6), h},  // 23
        {"PlaySoundMem " + handle(explosionSound) + " 1 0", ""},
        {"DrawPixel " + std::string(p ? "8" : "11") + " 200", ""},                      // 24
        {"DrawPixel 124 " + std::string(p ? "116" : "118"), ""},                        // the new spark
        {"DrawFormatStringToHandle 260 220", "\"WARNING\""},                             // 25
        {"PlaySoundMem " + handle(warningSound) + " 3 0", ""},
        {"PlaySoundMem " + handle(bombLaunchSound) + " 1 0", ""},                        // 27
        {"DrawRectGraph 316 " + std::string(p ? "348" : "346") + " 0 16 8 8 " + handle(bulletSheet), h},  // 28, new camera
        {"DrawCircle 320 " + std::string(p ? "352" : "350") + " 20 ", " 1"},            // 30
        {"DrawFormatString 232 368 ", " \"5\""},                                         // 31
        {"DrawFormatString 264 368 ", " \"x6\""},
        {"DrawBox 200 80 440 96 ", " 1"},                                                // 32
        {"DrawBox 200 80 295 96 ", " 1"},
    };
    int at = 0;
    for (const auto& m : order) {
        const int found = find(m, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << m.prefix << " ... " << m.suffix;
        at = found + 1;
    }

    // Exactly one explosion was on show: the boss's; the enemy's and the ship's came later.
    const std::string explosionCell = " 80 80 " + handle(explosionSheet) + " ";
    EXPECT_EQ(std::count_if(kitCallLog().begin(), kitCallLog().end(),
                            [&](const std::string& l) { return l.find(explosionCell) != std::string::npos; }),
              1);
    // AUTO fires only when not paused, after the guns were drawn at the old spread.
    EXPECT_EQ(calls("PlaySoundMem " + handle(shotSound)).size(), p ? 0u : 1u);
    EXPECT_EQ(autoSpreadLeft, p ? 0 : 5);
    // "PAUSE" is the frame's last drawing while paused, and absent otherwise.
    const auto pause = calls("DrawString 300 240 \"PAUSE\"");
    EXPECT_EQ(pause.size(), p ? 1u : 0u);
    if (p) {
        EXPECT_EQ(kitCallLog().back().rfind("DrawString 300 240 \"PAUSE\"", 0), 0u);
    }

    // The camera moved at step 25; the scroll is held at the top, and steps after the
    // warning advance it unless paused.
    EXPECT_EQ(cameraX, 0);
    EXPECT_EQ(scrollY, p ? 0 : -1);
    EXPECT_EQ(warningCounter, 11);
    EXPECT_EQ(hitTimer, 1);
    EXPECT_EQ(bombsLeft, 6);
    EXPECT_EQ(bossDefeatTimer, 1);

    // The frame in which the hit ends: the ship is still drawn half transparent, and the
    // life is taken after it, in time for the HUD.
    enemyBullets[0].active = 0;
    hitTimer = 300;
    kitClearCallLog();
    runStageFrame();
    at = 0;
    for (const Marker& m : std::vector<Marker>{
             {"SetDrawBlendMode 1 128", ""},
             {"DrawRectGraph", " 64 0 32 32 " + handle(shipSheetRed) + h},
             {"DrawFormatString 232 368 ", " \"4\""}}) {
        const int found = find(m, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << m.prefix << " ... " << m.suffix;
        at = found + 1;
    }
    EXPECT_EQ(playerHit, 0);
}

// Enemies fire before the bullets move: a bullet fired in a frame has made its first move
// and its first animation step by the end of that frame.
TEST_F(CombatTest, BulletFiredInAFrameMovesInThatFrame) {
    placeEnemy(0, 1, 0, 400.0f, 78.0f, 1);  // a diver reaching its firing row at y 80
    const std::vector<int> r = drawsAfterSeed(7, 3);  // used up, the angle, the animation frame
    runStageFrame();
    const EnemyBullet& b = enemyBullets[0];
    ASSERT_EQ(b.active, 1);
    EXPECT_EQ(b.angle, static_cast<float>(r[1] % 360));
    EXPECT_NEAR(std::hypot(b.x - 416.0f, b.y - 96.0f), 2.0, 1e-4);  // fired from (416, 96)
    EXPECT_EQ(b.animFrame, (r[2] % 24 + 1) % 24);
}

INSTANTIATE_TEST_SUITE_P(PausedAndNot, StageFrameTest, ::testing::Values(0, 1));

}  // namespace
