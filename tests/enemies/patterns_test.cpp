// The six movement and firing patterns, their random draws and retirement.
#include <algorithm>
#include <cmath>

#include "enemy_fixture.h"

namespace {

// Steps the table until slot 0 retires; returns the heights slot 0 had after each step
// while alive, and collects the enemy heights at which a bullet appeared.
std::vector<float> runUntilRetired(std::vector<int>& firingHeights, int limit = 1000) {
    std::vector<float> heights;
    for (int frame = 0; frame < limit && enemyTable[0].active; ++frame) {
        EnemyTest::clearBullets();
        updateEnemies();
        const EnemySlot& e = enemyTable[0];
        if (!EnemyTest::activeBullets().empty()) firingHeights.push_back(static_cast<int>(e.y));
        if (e.active) heights.push_back(e.y);
    }
    return heights;
}

TEST_F(EnemyTest, DiverFiresEveryEightyPixelsAtEitherSpeed) {
    const struct {
        float shipOffset;
        float speed;
    } cases[] = {{0, 4}, {9.5f, 4}, {-9.5f, 4}, {10, 2}, {-10, 2}, {100, 2}};
    for (const auto& c : cases) {
        place(0, 1, 300, 48);
        playerX = 300 + c.shipOffset;
        std::vector<int> fired;
        const std::vector<float> heights = runUntilRetired(fired);
        EXPECT_EQ(fired, (std::vector<int>{80, 160, 240, 320, 400})) << c.shipOffset;
        ASSERT_FALSE(heights.empty());
        EXPECT_EQ(heights.back(), 400.0f) << "alive at 400, retired the frame after";
        EXPECT_EQ(heights.front(), 48 + c.speed);
        EXPECT_EQ(heights.size(), static_cast<std::size_t>((400 - 48) / c.speed));
        EXPECT_EQ(enemyTable[0].heading, 270.0f);
        EXPECT_EQ(enemyTable[0].x, 300.0f);
    }
}

TEST_F(EnemyTest, DiverDrawsThreeNumbersPerShotInOrder) {
    const std::vector<int> draws = drawsFrom(20, 4);
    place(0, 1, 300.6f, 76);
    playerX = 100;
    updateEnemies();
    EXPECT_TRUE(activeBullets().empty());
    updateEnemies();
    const auto bullets = activeBullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->x, 316.0f);
    EXPECT_EQ(bullets[0]->y, 96.0f);
    EXPECT_EQ(bullets[0]->speed, 2.0f);
    EXPECT_EQ(bullets[0]->bulletSprite, 0);
    EXPECT_EQ(bullets[0]->angle, static_cast<float>(draws[1] % 360));  // the first draw is used up
    EXPECT_EQ(bullets[0]->animFrame, draws[2] % 24);
    EXPECT_EQ(gameRand(), draws[3]);
}

TEST_F(EnemyTest, DiverSkipsAShotWhenItsSpeedChangesOverTheMark) {
    place(0, 1, 300, 76);
    playerX = 100;
    updateEnemies();
    EXPECT_EQ(enemyTable[0].y, 78.0f);
    playerX = 300;
    updateEnemies();
    EXPECT_EQ(enemyTable[0].y, 82.0f);
    EXPECT_TRUE(activeBullets().empty());
}

TEST_F(EnemyTest, TurnerGoesStraightDownWhileTheShipIsRight) {
    place(0, 2, 300, 48);
    playerX = 400;
    std::vector<int> fired;
    const std::vector<float> heights = runUntilRetired(fired);
    ASSERT_EQ(heights.size(), 117u);  // 48 + 3 * 117 = 399
    for (std::size_t k = 0; k < heights.size(); ++k) ASSERT_EQ(heights[k], 48.0f + 3 * (k + 1)) << k;
    EXPECT_EQ(enemyTable[0].x, 300.0f);
    EXPECT_EQ(enemyTable[0].heading, 270.0f);
    EXPECT_EQ(fired, (std::vector<int>{240}));  // the only multiple of 80 on the 3-pixel path
}

TEST_F(EnemyTest, TurnerAimsAtTheShip) {
    place(0, 2, 300.5f, 237);
    playerX = 400;
    playerY = 300;
    const std::vector<int> draws = drawsFrom(7, 2);
    updateEnemies();
    const auto bullets = activeBullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->x, 316.0f);
    EXPECT_EQ(bullets[0]->y, 256.0f);
    EXPECT_EQ(bullets[0]->bulletSprite, 1);
    EXPECT_EQ(bullets[0]->angle, angleTo(416, 316, 320, 260));  // from the bullet's centre to the ship's
    EXPECT_EQ(bullets[0]->animFrame, draws[0] % 24);
    EXPECT_EQ(gameRand(), draws[1]);
}

TEST_F(EnemyTest, TurnerSwingsOneDegreePerFrameWhileTheShipIsLeft) {
    EnemySlot& e = place(0, 2, 400, 48);
    playerX = 100;
    for (int k = 1; k <= 40; ++k) {
        updateEnemies();
        ASSERT_EQ(e.heading, 270.0f - k);
        ASSERT_EQ(e.drawAngle, e.heading);
    }
    EXPECT_LT(e.x, 400.0f);  // drifting left between 270 and 90
    e.heading = 1;
    e.y = 100;
    updateEnemies();
    EXPECT_EQ(e.heading, 0.0f);
    const float x = e.x;
    updateEnemies();
    EXPECT_EQ(e.heading, 0.0f);
    EXPECT_EQ(e.x, x + 1);  // heading 0 moves right
    playerX = e.x;  // level with it: no turn
    e.heading = 200;
    updateEnemies();
    EXPECT_EQ(e.heading, 200.0f);
}

TEST_F(EnemyTest, TankLeaderTurnsSixteenDegreesAndWraps) {
    const struct {
        float heading;
        bool even;
        float expected;
    } cases[] = {{14, true, 358}, {14, false, 30}, {350, false, 6}, {270, true, 254}, {270, false, 286}};
    for (const auto& c : cases) {
        const unsigned seed = seedWithFirstDraw(c.even);
        const std::vector<int> draws = drawsFrom(seed, 2);
        EnemySlot& e = place(0, 3, 300, 48);
        e.heading = c.heading;
        updateEnemies();
        EXPECT_EQ(e.heading, c.expected) << c.heading;
        EXPECT_EQ(e.drawAngle, c.expected);
        EXPECT_EQ(gameRand(), draws[1]) << "exactly one draw";
    }
}

TEST_F(EnemyTest, TankLeaderMovesAlongItsHeadingOverTheGround) {
    EnemySlot& e = place(0, 3, 300, 49);
    e.heading = 180;
    const std::vector<int> draws = drawsFrom(3, 1);
    updateEnemies();  // y 49 is not on a 16-pixel row: no turn, no draw
    EXPECT_EQ(gameRand(), draws[0]);
    EXPECT_EQ(e.heading, 180.0f);
    EXPECT_EQ(e.x, 299.0f);
    EXPECT_EQ(e.y, 50.0f);

    // Heading up, it stays on the same row and so turns again in the next frame.
    const unsigned seed = seedWithFirstDraw(true);
    e.y = 64;
    e.heading = 106;
    gameSrand(seed);
    updateEnemies();
    EXPECT_EQ(e.heading, 90.0f);
    EXPECT_EQ(e.y, 64.0f);
    updateEnemies();
    EXPECT_NE(e.heading, 90.0f);
}

TEST_F(EnemyTest, TankLeaderFiresOnTheMarkAtTheShip) {
    EnemySlot& e = place(0, 3, 300, 79);
    e.heading = 180;
    updateEnemies();
    ASSERT_EQ(e.y, 80.0f);
    const auto bullets = activeBullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->bulletSprite, 1);
    EXPECT_EQ(bullets[0]->x, 315.0f);
    EXPECT_EQ(bullets[0]->y, 96.0f);
    EXPECT_EQ(bullets[0]->angle, angleTo(playerX + 16, playerY + 16, 319, 100));
}

TEST_F(EnemyTest, TurretsRideTheirOwnTankWhateverTheTableOrder) {
    // As the depth sort leaves them: tanks first, then turrets, here in the crossed order,
    // with a retired tank last among the tanks. Each turret follows its own pair number.
    EnemySlot& first = place(0, 3, 300, 100);
    first.heading = 180;
    first.pairNumber = 2;
    EnemySlot& second = place(1, 3, 400, 100);
    second.heading = 0;
    second.pairNumber = 1;
    EnemySlot& retired = place(2, 3, 350, 400.5f);
    retired.active = 0;
    retired.pairNumber = 3;
    place(3, 3, 0, 0, 1).pairNumber = 1;
    place(4, 3, 0, 0, 1).pairNumber = 2;
    updateEnemies();
    ASSERT_EQ(first.x, 299.0f);
    ASSERT_EQ(second.x, 401.0f);
    EXPECT_EQ(enemyTable[3].x, 401.0f);
    EXPECT_EQ(enemyTable[3].y, second.y);
    EXPECT_EQ(enemyTable[4].x, 299.0f);
    EXPECT_EQ(enemyTable[4].y, first.y);
    EXPECT_EQ(enemyTable[3].active + enemyTable[4].active, 2);
    EXPECT_EQ(retired.x, 350.0f);  // an inactive tank does not move
}

TEST_F(EnemyTest, TurretFiresAtTheShipFromItsTanksNewPlace) {
    EnemySlot& tank = place(0, 3, 350, 158);  // moves 2 down (heading 270) onto the mark
    tank.pairNumber = 1;
    place(1, 3, 0, 0, 1).pairNumber = 1;
    playerX = 250;
    playerY = 300;
    updateEnemies();
    ASSERT_EQ(tank.y, 160.0f);
    const auto bullets = activeBullets();
    ASSERT_EQ(bullets.size(), 2u);  // the tank's, then the turret's
    EXPECT_EQ(bullets[1]->bulletSprite, 2);
    EXPECT_EQ(bullets[1]->x, 366.0f);
    EXPECT_EQ(bullets[1]->y, 176.0f);
    // Aimed from the turret's centre to the ship's, not from the bullet's start: the same
    // direction as between the two top-left corners, both being 32 pixels square.
    EXPECT_EQ(bullets[1]->angle, angleTo(250, 300, 350, 160));
}

// A tank and its turret fire on the mark at a still ship wherever it stands round them: the
// tank's aimed bullet and the turret's both fly through the ship's hit circle.
TEST_F(EnemyTest, TankAndTurretShotsHitAStillShipFromEverySide) {
    struct Case {
        float tankX, tankY;  // the tank reaches the mark (tankY + 2) in this frame
        float shipX, shipY;
    };
    const Case cases[] = {
        {300, 78, 300, 330},
        {300, 78, 200, 330},
        {300, 78, 420, 330},
        {450, 158, 250, 200},
        {250, 158, 430, 190},
        {400, 238, 250, 120},
        {250, 238, 420, 100},
        {300, 318, 330, 90},
        {380, 318, 220, 300},
        {220, 158, 250, 360},
        {420, 78, 210, 120},
        {330, 238, 300, 236},
    };
    cameraX = 0;
    for (const Case& c : cases) {
        for (EnemySlot& e : enemyTable) e = EnemySlot{};
        clearBullets();
        EnemySlot& tank = place(0, 3, c.tankX, c.tankY);
        tank.pairNumber = 1;
        place(1, 3, 0, 0, 1).pairNumber = 1;
        playerX = c.shipX;
        playerY = c.shipY;
        updateEnemies();
        ASSERT_EQ(activeBullets().size(), 2u) << c.tankX << "," << c.tankY;  // the tank's, then the turret's
        const EnemyBullet fired[] = {enemyBullets[0], enemyBullets[1]};
        for (const EnemyBullet& b : fired) {
            clearBullets();
            enemyBullets[0] = b;
            float closest = 1e9f;
            for (int frame = 0; frame < 400 && enemyBullets[0].active; ++frame) {
                moveEnemyBullets();
                closest = std::min(closest, std::hypot(enemyBullets[0].x + 4 - (playerX + 16),
                                                       enemyBullets[0].y + 4 - (playerY + 16)));
            }
            EXPECT_LT(closest, 12.0f) << (b.bulletSprite == 2 ? "turret" : "tank") << " at " << c.tankX << ","
                                      << c.tankY + 2 << ", ship at " << c.shipX << "," << c.shipY;
        }
    }
}

TEST_F(EnemyTest, TurretWhoseTankHasLeftLeavesWithoutFiring) {
    // The old tank sits on a firing mark; a turret left behind there would fire every frame.
    place(0, 3, 350, 160).active = 0;
    enemyTable[0].pairNumber = 4;
    place(1, 3, 350, 160, 1).pairNumber = 4;
    updateEnemies();
    EXPECT_EQ(enemyTable[1].active, 0);
    EXPECT_TRUE(activeBullets().empty());
}

TEST_F(EnemyTest, FighterDipsToTwoHundredThenClimbs) {
    const std::vector<int> draws = drawsFrom(20, 1);
    place(0, 4, 300, 48);
    std::vector<int> fired;
    const std::vector<float> heights = runUntilRetired(fired);
    ASSERT_GE(heights.size(), 79u);
    EXPECT_EQ(heights[75], 200.0f);
    EXPECT_EQ(heights[76], 197.0f);  // reached 202 and turned in the same frame
    EXPECT_EQ(heights[77], 192.0f);
    EXPECT_EQ(heights.back(), 12.0f);
    EXPECT_EQ(heights.size(), 77u + 37u);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(enemyTable[0].drawAngle, 90.0f);
    EXPECT_EQ(enemyTable[0].type4TurnedBack, 1.0f);
    EXPECT_EQ(gameRand(), draws[0]) << "no random draws";
}

TEST_F(EnemyTest, FighterFacesDownUntilItTurns) {
    EnemySlot& e = place(0, 4, 300, 196);
    e.drawAngle = 123;
    updateEnemies();
    EXPECT_EQ(e.drawAngle, 270.0f);
    EXPECT_EQ(e.y, 198.0f);
    updateEnemies();
    updateEnemies();
    EXPECT_EQ(e.drawAngle, 90.0f);
    EXPECT_EQ(e.y, 197.0f);
}

TEST_F(EnemyTest, LargeCraftSinksToTheBottomAndClimbs) {
    const struct {
        float start, end, turned;
    } cases[] = {{350, 352, 0}, {352, 350, 1}, {351, 349, 1}, {48, 50, 0}};
    for (const auto& c : cases) {
        EnemySlot& e = place(0, 6, 500, c.start);
        updateEnemies();
        EXPECT_EQ(e.y, c.end) << c.start;
        EXPECT_EQ(e.type6TurnedBack, c.turned) << c.start;
    }
    EnemySlot& e = place(0, 6, 500, 48);
    std::vector<int> fired;
    const std::vector<float> heights = runUntilRetired(fired);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(heights[151], 352.0f);
    EXPECT_EQ(heights[152], 350.0f);
    EXPECT_EQ(heights.back(), 10.0f);
    EXPECT_EQ(e.active, 0);
}

TEST_F(EnemyTest, RetiresOutsideTheStageArea) {
    const struct {
        int type;
        float x, y;
        int active;
    } cases[] = {
        {5, 200, 100, 1}, {5, 199.9f, 100, 0}, {5, 600, 100, 1}, {5, 600.5f, 100, 0},
        {5, 300, 399, 1}, {5, 300, 400, 0},    {5, 300, 7, 1},   {5, 300, 6.5f, 0},
        {7, 300, 100, 1}, {7, 300, 7, 0},      {6, 599, 390, 1},
    };
    for (const auto& c : cases) {
        EnemySlot& e = place(0, c.type, c.x, c.y, 1);
        updateEnemies();
        EXPECT_EQ(e.active, c.active) << c.type << " at " << c.x << ", " << c.y;
        EXPECT_TRUE(activeBullets().empty());
    }
    // Unknown types and roles do not move.
    EnemySlot& e = place(0, 3, 300, 100, 2);
    updateEnemies();
    EXPECT_EQ(e.y, 100.0f);
    EXPECT_EQ(e.active, 1);
}

}  // namespace
