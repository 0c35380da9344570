// The bomb: presses and stock, the sound on every press, the growing disc and what it clears.
#include <cstdio>

#include "combat_fixture.h"

namespace {

using BombTest = CombatTest;

int bombSounds() { return static_cast<int>(calls("PlaySoundMem " + std::to_string(bombLaunchSound) + " 1 0").size()); }

void pressX() {
    kitSetHeldKeys({KEY_INPUT_X});
    triggerBomb();
    kitSetHeldKeys({});
    triggerBomb();
}

TEST_F(BombTest, EveryPressSoundsButOnlyAnIdleStockedPressStartsABlast) {
    playerX = 100.7f;
    playerY = 200.2f;
    kitSetHeldKeys({KEY_INPUT_X});
    for (int i = 0; i < 5; ++i) triggerBomb();  // held: one press
    EXPECT_EQ(bombSounds(), 1);
    EXPECT_EQ(bombsLeft, 6);
    EXPECT_EQ(bombActive, 1);
    EXPECT_EQ(bombX, 116.0f);
    EXPECT_EQ(bombY, 216.0f);
    EXPECT_EQ(bombRadius, 20.0f);
    kitSetHeldKeys({});
    triggerBomb();
    pressX();  // during the blast: sound only
    EXPECT_EQ(bombSounds(), 2);
    EXPECT_EQ(bombsLeft, 6);
    bombActive = 0;
    bombsLeft = 0;
    pressX();  // empty stock: sound only
    EXPECT_EQ(bombSounds(), 3);
    EXPECT_EQ(bombActive, 0);
    EXPECT_EQ(bombsLeft, 0);
}

TEST_F(BombTest, DiscGrowsTwoPixelsPerUpdateFor301Updates) {
    cameraX = 150;
    playerX = 284;
    playerY = 300;
    pressX();
    std::vector<int> radii;
    int updates = 0;
    while (true) {
        kitClearCallLog();
        drawBomb();
        if (kitCallLog().empty()) break;
        ASSERT_EQ(kitCallLog().size(), 4u);  // blend, colour, circle, blend
        EXPECT_EQ(kitCallLog()[0], "SetDrawBlendMode 1 128");
        EXPECT_EQ(kitCallLog()[3], "SetDrawBlendMode 0 255");
        int x, y, r;
        std::sscanf(kitCallLog()[2].c_str(), "DrawCircle %d %d %d", &x, &y, &r);
        EXPECT_EQ(x, 150);  // centred on the ship on screen
        EXPECT_EQ(y, 316);
        radii.push_back(r);
        updateBomb();
        ++updates;
    }
    EXPECT_EQ(updates, 301);
    EXPECT_EQ(radii.front(), 20);
    EXPECT_EQ(radii[1], 22);
    EXPECT_EQ(radii.back(), 620);
}

TEST_F(BombTest, PausedBlastWaitsAtItsStartingRadius) {
    paused = 1;
    kitSetHeldKeys({KEY_INPUT_X});
    runStageFrame();
    runStageFrame();
    EXPECT_EQ(bombActive, 1);
    EXPECT_EQ(bombRadius, 20.0f);
    EXPECT_EQ(bombsLeft, 6);
    EXPECT_EQ(calls("DrawCircle").size(), 2u);
}

TEST_F(BombTest, ClearsBulletsAndDestroysLiveEnemiesInsideTheDisc) {
    bombsLeft = 1;
    startBomb(300, 200, 300);  // after the first update the radius is 22
    // Bullets: inside when the corner is less than 26 from (304, 204).
    enemyBullets[0] = {330 - 0.01f, 204, 0, 0, 1, 0, 0};
    enemyBullets[1] = {330, 204, 0, 0, 1, 0, 0};
    enemyBullets[2] = {304, 178 + 0.01f, 0, 0, 1, 0, 0};
    // Enemies: inside when the corner is less than 38 from (316, 216).
    EnemySlot& near = placeEnemy(0, 1, 0, 316 - 37.9f, 216, 500);
    EnemySlot& far = placeEnemy(1, 6, 0, 316 + 38, 216, 2);
    EnemySlot& gone = placeEnemy(2, 2, 0, 316, 216, 10);
    gone.active = 0;
    const std::vector<int> r = drawsAfterSeed(9, 4);
    kitClearCallLog();
    updateBomb();
    EXPECT_EQ(enemyBullets[0].active, 0);
    EXPECT_EQ(enemyBullets[1].active, 1);
    EXPECT_EQ(enemyBullets[2].active, 0);
    EXPECT_EQ(near.active, 0);
    EXPECT_EQ(far.active, 1);
    EXPECT_EQ(explosionTable[0].active, 1);
    EXPECT_EQ(explosionTable[0].x, 294);
    EXPECT_EQ(explosionTable[1].active, 0);
    expectFragmentPair(r);
    EXPECT_TRUE(kitCallLog().empty());  // no sound
    // A bullet that comes inside later goes in the first update that finds it there.
    enemyBullets[1].x = 320;
    updateBomb();
    EXPECT_EQ(enemyBullets[1].active, 0);
}

TEST_F(BombTest, LastUpdateStillClears) {
    bombsLeft = 1;
    startBomb(300, 200, 300);
    for (int i = 0; i < 300; ++i) updateBomb();
    enemyBullets[0] = {300, 200, 0, 0, 1, 0, 0};
    updateBomb();
    EXPECT_EQ(bombActive, 0);
    EXPECT_EQ(enemyBullets[0].active, 0);
    EXPECT_EQ(bombRadius, 622.0f);
}

// With one free explosion entry, the first enemy inside takes it; every enemy still goes,
// with its two fragments and their four draws in table order.
TEST_F(BombTest, NearlyFullExplosionTableStillDestroysEveryEnemyWithItsFragments) {
    for (auto& x : explosionTable) x = {1, 0, 0, 0, 5, 0};
    explosionTable[7].active = 0;
    bombsLeft = 1;
    startBomb(300, 200, 300);
    placeEnemy(0, 1, 0, 300, 200, 10);
    placeEnemy(1, 2, 0, 290, 190, 10);
    placeEnemy(2, 6, 0, 310, 205, 10);
    const std::vector<int> r = drawsAfterSeed(5, 13);
    updateBomb();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(enemyTable[i].active, 0) << i;
    EXPECT_EQ(explosionTable[7].x, 316);
    EXPECT_EQ(explosionTable[7].y, 216);
    EXPECT_EQ(freeEntries(explosionTable), 0);
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(fragmentTable[f].maxDistance, 60.0f + r[2 * f] % 10) << f;
        EXPECT_EQ(fragmentTable[f].angle, r[2 * f + 1] % 360) << f;
    }
    EXPECT_EQ(fragmentTable[5].originX, 326);
    EXPECT_EQ(gameRand(), r[12]);  // twelve draws, no more
}

}  // namespace
