// The bomb: presses and stock, the sound on every press, the growing disc and what it clears.
#include <cmath>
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

// What the drawn disc covers goes, on every side: a bullet whose centre lies less than the
// radius + 4 from the disc's centre, an enemy whose centre lies less than the radius + 16.
TEST_F(BombTest, ClearsWhatTheDrawnDiscCoversOnEverySide) {
    const float sides[] = {0, 45, 90, 135, 180, 225, 270, 315, 20, 200};
    for (const float side : sides)
        for (const bool inside : {true, false}) {
            for (auto& b : enemyBullets) b = {};
            for (auto& e : enemyTable) e = {};
            bombActive = 0;
            bombsLeft = 1;
            startBomb(300, 200, 300);  // after the first update the radius is 22
            const double r = side * 0.0174532925;
            const double bulletAt = inside ? 25.9 : 26.1;
            const double enemyAt = inside ? 37.9 : 38.1;
            enemyBullets[0] = {static_cast<float>(300 + bulletAt * std::cos(r) - 4),
                               static_cast<float>(200 - bulletAt * std::sin(r) - 4), 0, 0, 1, 0, 0};
            EnemySlot& e = placeEnemy(0, 1, 0, static_cast<float>(300 + enemyAt * std::cos(r) - 16),
                                      static_cast<float>(200 - enemyAt * std::sin(r) - 16), 500);
            updateBomb();
            EXPECT_EQ(enemyBullets[0].active == 0, inside) << "bullet centre " << bulletAt << " px at " << side << " degrees";
            EXPECT_EQ(e.active == 0, inside) << "enemy centre " << enemyAt << " px at " << side << " degrees";
        }
}

// A destroyed enemy bursts at its centre with its two fragments; an enemy already gone does
// nothing; a bullet that comes inside later goes in the first update that finds it there.
TEST_F(BombTest, DestroyedEnemyBurstsAndLateBulletsGo) {
    bombsLeft = 1;
    startBomb(300, 200, 300);
    EnemySlot& near = placeEnemy(0, 1, 0, 290.5f, 170, 500);
    EnemySlot& gone = placeEnemy(2, 2, 0, 284, 184, 10);
    gone.active = 0;
    enemyBullets[1] = {400, 196, 0, 0, 1, 0, 0};
    const std::vector<int> r = drawsAfterSeed(9, 4);
    updateBomb();
    EXPECT_EQ(near.active, 0);
    EXPECT_EQ(enemyBullets[1].active, 1);
    EXPECT_EQ(explosionTable[0].active, 1);
    EXPECT_EQ(explosionTable[0].x, 306);
    EXPECT_EQ(explosionTable[0].y, 186);
    EXPECT_EQ(explosionTable[1].active, 0);
    expectFragmentPair(r);
    enemyBullets[1].x = 316;
    updateBomb();
    EXPECT_EQ(enemyBullets[1].active, 0);
}

// Every enemy the bomb destroys is heard, as a shot kill is; nothing else the bomb does sounds.
TEST_F(BombTest, EveryEnemyTheBombDestroysSoundsAnExplosion) {
    bombsLeft = 1;
    startBomb(300, 200, 300);
    placeEnemy(0, 1, 0, 300, 200, 10);
    placeEnemy(1, 2, 0, 270, 170, 10);
    placeEnemy(3, 6, 0, 290, 180, 10);
    placeEnemy(4, 1, 0, 500, 200, 10);  // outside
    enemyBullets[0] = {300, 200, 0, 0, 1, 0, 0};
    const std::string explosion = "PlaySoundMem " + handle(explosionSound) + " 1 0";
    kitClearCallLog();
    updateBomb();
    EXPECT_EQ(calls(explosion).size(), 3u);
    EXPECT_EQ(kitCallLog().size(), calls(explosion).size() + calls("DrawRectGraph").size());
    EXPECT_EQ(enemyTable[4].active, 1);
    kitClearCallLog();
    updateBomb();  // nothing left inside
    EXPECT_TRUE(calls("PlaySoundMem").empty());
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
