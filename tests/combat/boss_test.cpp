// The boss: the warning and its timing, the descent, orbit and fans, the hits, the
// destruction sequence, the end of the stage and the gauge.
#include <cmath>
#include <cstdio>

#include "combat_fixture.h"

namespace {

class BossTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        warningRed = 255;
        warningStep = -10;
        bossHitPoints = 2500;
    }
};

// Frames of the stage frame from the moment the scroll is at the top of the map.
TEST_F(BossTest, BossArrivesInThe301stFrameAtTheTopEvenWithAPauseInBetween) {
    scrollY = 0;
    int firstActive = 0;
    int warnings = 0;
    int alarms = 0;
    std::vector<int> reds;
    for (int frame = 1; frame <= 320 && firstActive == 0; ++frame) {
        paused = (frame >= 100 && frame < 150) ? 1 : 0;
        kitClearCallLog();
        runStageFrame();
        for (const auto& line : calls("DrawFormatStringToHandle 260 220 ")) {
            ++warnings;
            EXPECT_NE(line.find(" " + handle(warningFont) + " \"WARNING\""), std::string::npos);
        }
        alarms += static_cast<int>(calls("PlaySoundMem " + handle(warningSound) + " 3 0").size());
        for (const auto& line : calls("GetColor ")) {
            int r, g, b;
            if (std::sscanf(line.c_str(), "GetColor %d %d %d", &r, &g, &b) == 3 && g == 0 && b == 0 &&
                !calls("DrawFormatStringToHandle").empty())
                reds.push_back(r);
        }
        if (frame == 300) {
            EXPECT_TRUE(calls("DrawFormatStringToHandle").empty());
            EXPECT_TRUE(calls("StopSoundMem").empty());
        }
        if (bossActive) firstActive = frame;
        EXPECT_LE(scrollY, 0);
    }
    EXPECT_EQ(firstActive, 301);
    EXPECT_EQ(warnings, 299);
    EXPECT_EQ(alarms, 299);
    ASSERT_GE(reds.size(), 53u);
    EXPECT_EQ(std::vector<int>(reds.begin(), reds.begin() + 3), (std::vector<int>{245, 235, 225}));
    EXPECT_EQ(reds[24], 5);
    EXPECT_EQ(reds[25], -5);
    EXPECT_EQ(reds[26], 5);
    EXPECT_EQ(reds[51], 255);
    EXPECT_EQ(reds[52], 265);
    EXPECT_EQ(reds[53], 255);
    EXPECT_EQ(warningCounter, 301);
    EXPECT_LE(calls("CreateFontToHandle").size(), 1u);
    // The 301st frame stops the alarm and the stage music and starts the boss music.
    EXPECT_EQ(calls("StopSoundMem " + handle(warningSound)).size(), 1u);
    EXPECT_EQ(calls("StopMusic").size(), 1u);
    EXPECT_EQ(calls("PlayMusic").size(), 1u);
    EXPECT_EQ(calls("PlayMusic")[0], std::string("PlayMusic \"") + datafile::bossMusic + "\" 3");
    // Later frames neither stop the music again nor restart it while it plays.
    kitClearCallLog();
    runStageFrame();
    EXPECT_TRUE(calls("StopMusic").empty());
    EXPECT_TRUE(calls("PlayMusic").empty());
    EXPECT_EQ(calls("StopSoundMem " + handle(warningSound)).size(), 1u);
}

TEST_F(BossTest, WarningFontIsMadeOncePerRun) {
    scrollY = 0;
    for (int i = 0; i < 3; ++i) updateBossWarning();
    const auto made = calls("CreateFontToHandle");
    ASSERT_LE(made.size(), 1u);  // none when an earlier test of this run made it
    if (!made.empty()) {
        EXPECT_EQ(made[0], "CreateFontToHandle NULL 30 2 1 -1 -1 0 -1 -1");
    }
    EXPECT_GT(warningFont, 0);
}

// From its first appearance through two whole rounds (descent, six revolutions, rise): the
// boss never moves more than 2 pixels in a frame, the first descent ends in the orbit's first
// point after 100 frames and the first fan goes out 110 frames after the appearance.
TEST_F(BossTest, GlidesIntoItsOrbitWithoutAJump) {
    bossActive = 1;
    float x = bossX, y = bossY;
    int firstFan = 0, orbitsEntered = 0, previousPhase = bossPhase;
    for (int frame = 1; frame <= 1300; ++frame) {
        moveBoss();
        const float step = std::hypot(bossX - x, bossY - y);
        ASSERT_LE(step, 2.0f) << "frame " << frame << " from " << x << "," << y << " to " << bossX
                              << "," << bossY;
        x = bossX;
        y = bossY;
        if (firstFan == 0 && enemyBullets[0].active) firstFan = frame;
        if (bossPhase == 1 && previousPhase == 0) {
            ++orbitsEntered;
            if (orbitsEntered == 1) {
                EXPECT_EQ(frame, 100);
                EXPECT_NEAR(bossX, 320.0f, 1e-4);
                EXPECT_NEAR(bossY, 35.0f, 1e-4);
                EXPECT_EQ(bossCircleAngle, 95);
            }
        }
        previousPhase = bossPhase;
    }
    EXPECT_EQ(firstFan, 110);
    EXPECT_EQ(orbitsEntered, 3);
}

TEST_F(BossTest, OrbitFiresAlternatingFansAndEndsAfterSixRevolutions) {
    bossActive = 1;
    bossPhase = 1;
    std::vector<std::vector<float>> fans;
    std::vector<int> fanFrames;
    int frame = 0;
    while (bossPhase == 1 && frame < 1000) {
        for (auto& b : enemyBullets) b.active = 0;
        ++frame;
        moveBoss();
        std::vector<float> angles;
        for (const auto& b : enemyBullets) {
            if (!b.active) continue;
            angles.push_back(b.angle);
            EXPECT_EQ(b.speed, 2.0f);
            EXPECT_EQ(b.bulletSprite, 2);
        }
        if (!angles.empty()) {
            fans.push_back(angles);
            fanFrames.push_back(frame);
        }
    }
    EXPECT_EQ(frame, 413);
    EXPECT_EQ(bossPhase, 2);
    EXPECT_EQ(bossOrbitCount, 0);
    EXPECT_EQ(bossFanTimer, 0);
    ASSERT_EQ(fans.size(), 37u);
    EXPECT_EQ(fanFrames[0], 11);
    EXPECT_EQ(fanFrames[1], 22);
    const std::vector<float> six = {-107.5f, -82.5f, -57.5f, -32.5f, -7.5f, 17.5f};
    const std::vector<float> five = {-95, -70, -45, -20, 5};
    for (size_t i = 0; i < fans.size(); ++i) {
        const auto& want = i % 2 == 0 ? six : five;
        ASSERT_EQ(fans[i].size(), want.size()) << "fan " << i;
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(fans[i][k], want[k], 1e-3);
    }
    // The rise starts in the same frame and ends at the top, where the descent begins again.
    const float x = bossX;
    int rising = 0;
    while (bossPhase == 2 && rising < 100) {
        moveBoss();
        ++rising;
    }
    EXPECT_EQ(bossPhase, 0);
    EXPECT_LE(bossY, 0.0f);
    EXPECT_EQ(bossX, x);
}

TEST_F(BossTest, FanBulletsStartFromTheBossMuzzle) {
    bossActive = 1;
    bossPhase = 1;
    bossCircleAngle = 0;
    bossFanTimer = 10;
    moveBoss();
    // Angle 0: the boss stands at (325, 30) and is drawn from (325, 110); its gun's muzzles
    // are at (35, 79) in its picture, the centre of the first bullet.
    EXPECT_EQ(enemyBullets[0].x, 356.0f);
    EXPECT_EQ(enemyBullets[0].y, 185.0f);
}

TEST_F(BossTest, ShotsWearItDownWithoutStoppingAndZeroIsNotYetADefeat) {
    bossActive = 1;
    bossX = 300;
    bossY = 50;
    cameraX = 100;
    shotPower = 5;
    bossHitPoints = 10;
    struct Case {
        float x, y;
        bool hit;
    };
    // The picture lies at (300, 130) to (480, 258).
    const Case cases[] = {{479.9f, 180, true}, {480, 180, false}, {292.1f, 180, true},
                          {292, 180, false},   {350, 257.9f, true}, {350, 258, false},
                          {350, 122.1f, true}, {350, 122, false},
                          {350, 250, true},   // its lower body
                          {350, 60, false},   {350, 100, false}};  // the water above it
    for (const auto& c : cases) {
        bossHitPoints = 10;
        playerShots[0] = {c.x, c.y, 90, 1, 8.0f};
        kitClearCallLog();
        testShotsAgainstBoss();
        EXPECT_EQ(bossHitPoints == 5, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(playerShots[0].active, 1);
        EXPECT_EQ(kitCallLog().size(), c.hit ? 1u : 0u);
        if (c.hit && !kitCallLog().empty()) {
            EXPECT_EQ(kitCallLog()[0], "DrawGraph 200 130 " + handle(bossFlashImage) + " 1");
        }
    }
    bossHitPoints = 10;
    playerShots[0] = {350, 180, 90, 1, 8.0f};
    testShotsAgainstBoss();
    testShotsAgainstBoss();
    EXPECT_EQ(bossHitPoints, 0);
    EXPECT_EQ(bossDefeated, 0);
    testShotsAgainstBoss();
    EXPECT_EQ(bossDefeated, 1);
    // A shot flying straight up through the box hits in every frame it overlaps it.
    bossHitPoints = 1000;
    playerShots[0] = {350, 270, 90, 1, 8.0f};
    int hits = 0;
    for (int i = 0; i < 40; ++i) {
        movePlayerShots();
        const int before = bossHitPoints;
        testShotsAgainstBoss();
        if (bossHitPoints < before) ++hits;
    }
    EXPECT_EQ(hits, 17);
}

TEST_F(BossTest, PausedShotInsideTheBoxHitsEveryFrame) {
    bossActive = 1;
    bossX = 300;
    bossY = 50;
    paused = 1;
    playerShots[0] = {350, 180, 90, 1, 8.0f};
    for (int i = 0; i < 5; ++i) runStageFrame();
    EXPECT_EQ(bossHitPoints, 2500 - 5 * 2);
}

TEST_F(BossTest, DestructionRuns301FramesThenTheStageIsWon) {
    bossActive = 1;
    bossDefeated = 1;
    bossX = 300.5f;
    bossY = 40.5f;
    const std::vector<int> r = drawsAfterSeed(31, 2);
    for (int frame = 1; frame <= 300; ++frame) {
        updateBossDefeat();
        if (frame == 1) {
            EXPECT_EQ(explosionTable[0].x, static_cast<int>(r[1] % 180 + 300.5f));
            EXPECT_EQ(explosionTable[0].y, static_cast<int>(r[0] % 128 + 40.5f + 80));
        }
    }
    EXPECT_EQ(currentScene, Stage);
    EXPECT_EQ(bossDefeatTimer, 300);
    updateBossDefeat();
    EXPECT_EQ(currentScene, OutroCurtain);
    EXPECT_EQ(outcome, 9);
    EXPECT_EQ(bossDefeated, 0);
    EXPECT_EQ(bossDefeatTimer, 0);
    EXPECT_EQ(bossActive, 1);
    int explosions = 0;
    for (const auto& e : explosionTable) {
        if (!e.active) continue;
        ++explosions;
        // All over the picture, which is drawn from (300, 120) to (480, 248).
        EXPECT_TRUE(e.x >= 300 && e.x < 480 && e.y >= 120 && e.y < 248) << e.x << "," << e.y;
    }
    EXPECT_EQ(explosions, 301);
}

// The destruction is heard: bursts of the explosion sound with its explosions all through its
// 300 frames, never closer together than three copies of the sound can carry, and one big
// blast in the frame it ends.
TEST_F(BossTest, DestructionIsHeardInBurstsEndingWithABigBlast) {
    bossActive = 1;
    bossDefeated = 1;
    std::vector<int> bursts, blasts;
    for (int frame = 1; frame <= 301; ++frame) {
        kitClearCallLog();
        updateBossDefeat();
        bursts.insert(bursts.end(), calls("PlaySoundMem " + handle(explosionSound) + " 1 0").size(), frame);
        blasts.insert(blasts.end(), calls("PlaySoundMem " + handle(bombSound) + " 1 0").size(), frame);
        EXPECT_EQ(kitCallLog().size(), calls("PlaySoundMem").size()) << "frame " << frame;
    }
    EXPECT_EQ(blasts, std::vector<int>{301});
    ASSERT_GE(bursts.size(), 10u);
    EXPECT_EQ(bursts.front(), 1);
    EXPECT_GE(bursts.back(), 270);
    // An explosion sound lasts 0.85 s (51 frames): three copies cover bursts 17 frames apart.
    for (std::size_t i = 1; i < bursts.size(); ++i) {
        EXPECT_GE(bursts[i] - bursts[i - 1], 17) << "burst at frame " << bursts[i];
        EXPECT_LE(bursts[i] - bursts[i - 1], 30) << "burst at frame " << bursts[i];
    }
    kitClearCallLog();
    updateBossDefeat();
    EXPECT_TRUE(calls("PlaySoundMem").empty());
}

TEST_F(BossTest, GameOverInTheFrameOfTheWinLeavesTheDefeat) {
    bossActive = 1;
    bossDefeated = 1;
    bossDefeatTimer = 300;
    lives = 0;
    playerHit = 1;
    hitExplosionShown = 1;
    hitTimer = 300;
    runStageFrame();
    EXPECT_EQ(currentScene, OutroCurtain);
    EXPECT_EQ(outcome, 4);
}

TEST_F(BossTest, GaugeShowsTheShareOfHitPointsLeft) {
    bossActive = 1;
    struct Case {
        int difficulty, hitPoints;
        int yellowEnd;  // -1: no yellow box
    };
    const Case cases[] = {{0, 1250, 320}, {0, 2500, 440}, {1, 2500, 320}, {2, 10000, 440},
                          {2, 1, 200},    {0, -500, 152}, {3, 1250, -1}};
    for (const auto& c : cases) {
        difficulty = c.difficulty;
        bossHitPoints = c.hitPoints;
        kitClearCallLog();
        drawBossGauge();
        const auto boxes = calls("DrawBox");
        ASSERT_EQ(boxes.size(), c.yellowEnd < 0 ? 1u : 2u) << c.difficulty;
        EXPECT_EQ(boxes[0], "DrawBox 200 80 440 96 " + std::to_string(GetColor(255, 0, 0)) + " 1");
        if (c.yellowEnd >= 0) {
            EXPECT_EQ(boxes[1], "DrawBox 200 80 " + std::to_string(c.yellowEnd) + " 96 " +
                                    std::to_string(GetColor(255, 255, 0)) + " 1");
        }
    }
    bossActive = 0;
    kitClearCallLog();
    drawBossGauge();
    EXPECT_TRUE(kitCallLog().empty());
}

}  // namespace
