// Enemy bullets: directions, spawning with its random draws, movement, drawing, the hit
// circle around the ship, and the hit countdown with the loss of lives.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "combat_fixture.h"

namespace {

using BulletsTest = CombatTest;

TEST_F(BulletsTest, AngleToAtTheReferenceDirections) {
    struct Case {
        double fromX, fromY;
        float degrees;
    };
    // Target (100, 100); pi with ten decimals drops exact lower half-plane directions by one.
    const Case cases[] = {
        {50, 100, 0},   {100, 150, 90},  {150, 100, 180}, {100, 50, 269},
        {150, 50, 224}, {50, 99.999, 359}, {50, 150, 45},  {150, 150, 135},
        {50, 50, 314},  {100, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(angleTo(100, 100, c.fromX, c.fromY), c.degrees) << c.fromX << "," << c.fromY;
}

TEST_F(BulletsTest, SpawnAimsAndDrawsItsRandomNumbersInOrder) {
    playerX = 100;
    playerY = 100;
    gameSrand(5);
    const int a = gameRand(), b = gameRand(), c = gameRand(), d = gameRand();
    gameSrand(5);
    spawnEnemyBullet(100, 150, AtPlayer, 3, 0.0f, 0);
    spawnEnemyBullet(10, 20, Fixed, 2, -107.5f, 2);
    spawnEnemyBullet(10, 20, Random, 4, 0.0f, 1);
    const EnemyBullet& aimed = enemyBullets[0];
    // From the bullet's centre (104, 154) to the ship's centre (116, 116).
    EXPECT_EQ(aimed.angle, 72.0f);
    EXPECT_EQ(aimed.animFrame, a % 24);
    EXPECT_EQ(aimed.speed, 3.0f);
    EXPECT_EQ(aimed.x, 100.0f);
    EXPECT_EQ(aimed.y, 150.0f);
    EXPECT_EQ(enemyBullets[1].angle, -107.5f);
    EXPECT_EQ(enemyBullets[1].animFrame, b % 24);
    EXPECT_EQ(enemyBullets[1].bulletSprite, 2);
    EXPECT_EQ(enemyBullets[2].angle, static_cast<float>(c % 360));
    EXPECT_EQ(enemyBullets[2].animFrame, d % 24);
    // Any other aim keeps the entry's old angle.
    enemyBullets[3].angle = 33.0f;
    spawnEnemyBullet(0, 0, 7, 1, 0.0f, 0);
    EXPECT_EQ(enemyBullets[3].angle, 33.0f);
}

// Flies bullet 0 on until it leaves the table or 400 frames have passed, as the stage frame
// moves and tests it; returns how close its centre came to the ship's centre and whether the
// hit test marked the ship.
std::pair<float, bool> flyPastTheShip() {
    playerHit = 0;
    float closest = 1e9f;
    for (int frame = 0; frame < 400 && enemyBullets[0].active; ++frame) {
        moveEnemyBullets();
        const float dx = enemyBullets[0].x + 4 - (playerX + 16);
        const float dy = enemyBullets[0].y + 4 - (playerY + 16);
        closest = std::min(closest, std::sqrt(dx * dx + dy * dy));
        testBulletsAgainstPlayer();
    }
    return {closest, playerHit == 1};
}

// A bullet aimed at a still ship flies through its hit circle from every side and range,
// whole-degree directions included, wherever the ship stands between two pixels.
TEST_F(BulletsTest, AimedShotsHitAStillShipFromEverySide) {
    cameraX = 0;
    const float ships[][2] = {{300, 250}, {300.6f, 249.3f}};
    const float sides[] = {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195,
                           210, 225, 240, 255, 270, 285, 300, 315, 330, 345, 7, 98, 203, 311};
    for (const auto& ship : ships)
        for (const float side : sides)
            for (const float range : {40.0f, 120.0f, 250.0f}) {
                playerX = ship[0];
                playerY = ship[1];
                for (auto& b : enemyBullets) b.active = 0;
                const double r = side * 0.0174532925;
                const int x = static_cast<int>(std::lround(playerX + 12 + range * std::cos(r)));
                const int y = static_cast<int>(std::lround(playerY + 12 - range * std::sin(r)));
                spawnEnemyBullet(x, y, AtPlayer, 2, 0.0f, 1);
                const auto [closest, hit] = flyPastTheShip();
                EXPECT_LT(closest, 12.0f) << "from " << side << " degrees, " << range << " px, ship at " << ship[0]
                                          << "," << ship[1];
                EXPECT_TRUE(hit) << "from " << side << " degrees, " << range << " px: closest " << closest;
            }
}

TEST_F(BulletsTest, FullTableDropsTheBulletWithoutDrawing) {
    for (auto& b : enemyBullets) b = {1.0f, 2.0f, 45.0f, 3, 1, 0, 1.0f};
    const auto state = randState;
    spawnEnemyBullet(100, 100, Random, 2, 0.0f, 0);
    EXPECT_EQ(randState, state);
    for (const auto& b : enemyBullets) ASSERT_EQ(b.x, 1.0f);
    enemyBullets[700].active = 0;
    spawnEnemyBullet(100, 100, Fixed, 2, 10.0f, 0);
    EXPECT_EQ(enemyBullets[700].x, 100.0f);
}

TEST_F(BulletsTest, BulletsMoveAnimateAndLeaveFarOutsideTheView) {
    cameraX = 100;
    struct Case {
        float x, y, angle, speed;
        bool alive;
    };
    const Case cases[] = {
        {1, 100, 180, 1, true},  {0, 100, 180, 1, false}, {839, 100, 0, 1, true},
        {840, 100, 0, 1, false}, {300, -219, 90, 1, true}, {300, -220, 90, 1, false},
        {300, 699, 270, 1, true}, {300, 700, 270, 1, false},
    };
    for (const auto& c : cases) {
        enemyBullets[0] = {c.x, c.y, c.angle, 23, 1, 0, c.speed};
        moveEnemyBullets();
        EXPECT_EQ(enemyBullets[0].active == 1, c.alive) << c.x << "," << c.y;
        EXPECT_EQ(enemyBullets[0].animFrame, 0);
    }
    enemyBullets[0] = {300, 200, 270, 4, 1, 0, 2};
    moveEnemyBullets();
    EXPECT_NEAR(enemyBullets[0].x, 300.0f, 1e-4);
    EXPECT_EQ(enemyBullets[0].y, 202.0f);
    EXPECT_EQ(enemyBullets[0].animFrame, 5);
}

TEST_F(BulletsTest, BulletCellsBySprite) {
    cameraX = 40;
    enemyBullets[0] = {100.7f, 50.2f, 0, 5, 1, 0, 0};
    enemyBullets[1] = {100.7f, 50.2f, 0, 5, 1, 1, 0};
    enemyBullets[2] = {100.7f, 50.2f, 0, 5, 1, 2, 0};
    enemyBullets[3] = {100.7f, 50.2f, 0, 5, 1, 3, 0};
    drawEnemyBullets();
    const std::string tail = " 8 8 " + handle(bulletSheet) + " 1 0";
    EXPECT_EQ(kitCallLog(), (std::vector<std::string>{"DrawRectGraph 60 50 40 8" + tail,
                                                      "DrawRectGraph 60 50 0 16" + tail,
                                                      "DrawRectGraph 60 50 0 0" + tail}));
}

TEST_F(BulletsTest, HitCircleOfRadius12AroundTheShipsCentre) {
    playerX = 100.9f;  // centre truncates to (116, 116)
    playerY = 100.2f;
    struct Case {
        float dx, dy;  // bullet centre relative to the ship's centre
        bool hit;
    };
    const Case cases[] = {
        {0, 0, true},    {-11, 0, true},  {-12, 0, false},  // across the left wing
        {11, 0, true},   {12, 0, false},  {11.5f, 0, true}, {12.5f, 0, false},
        {0, -11, true},  {0, -12, false},                   // over the nose
        {0, 11, true},   {0, 12, false},  {-8, -8, true},   {8, 8, true},
        {-9, -8, false}, {8, -9, false},
        {18, 8, false},  {8, 18, false},  {20, 0, false},   {0, 20, false},
    };
    for (const auto& c : cases) {
        playerHit = 0;
        enemyBullets[0] = {116 + c.dx - 4, 116 + c.dy - 4, 0, 0, 1, 0, 0};
        testBulletsAgainstPlayer();
        EXPECT_EQ(playerHit == 1, c.hit) << "bullet centre " << c.dx << "," << c.dy;
        EXPECT_EQ(enemyBullets[0].active, 1);
    }
    invincible = 1;
    playerHit = 0;
    enemyBullets[0] = {112, 112, 0, 0, 1, 0, 0};
    testBulletsAgainstPlayer();
    EXPECT_EQ(playerHit, 0);
}

TEST_F(BulletsTest, HitLasts301FramesAndTakesTheLifeAtItsEnd) {
    playerX = 200.5f;
    playerY = 300.5f;
    playerHit = 1;
    updatePlayerHit();
    EXPECT_EQ(explosionTable[0].active, 1);
    EXPECT_EQ(explosionTable[0].x, 216);
    EXPECT_EQ(explosionTable[0].y, 316);
    for (int frame = 2; frame <= 300; ++frame) updatePlayerHit();
    EXPECT_EQ(lives, 5);
    EXPECT_EQ(playerHit, 1);
    EXPECT_EQ(explosionTable[1].active, 0);
    updatePlayerHit();
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(playerHit, 0);
    EXPECT_EQ(hitTimer, 0);
    EXPECT_EQ(hitExplosionShown, 0);
    EXPECT_EQ(currentScene, Stage);
    EXPECT_EQ(outcome, -1);
}

// A hit is heard once, in the frame the hit test finds it, however long the bullet stays on
// the ship; the next hit is heard again.
TEST_F(BulletsTest, EveryHitSoundsOnceWhenItIsFound) {
    cameraX = 0;
    playerX = 200;
    playerY = 300;
    auto hitSounds = [] { return calls("PlaySoundMem " + handle(hitSound) + " 1 0").size(); };
    enemyBullets[0] = {212, 312, 0, 0, 1, 0, 0};  // resting on the ship's centre
    std::vector<int> heard;
    for (int frame = 1; frame <= 700; ++frame) {
        kitClearCallLog();
        testBulletsAgainstPlayer();
        updatePlayerHit();
        heard.insert(heard.end(), hitSounds(), frame);
    }
    EXPECT_EQ(heard, (std::vector<int>{1, 302, 603}));
    EXPECT_EQ(lives, 3);
}

TEST_F(BulletsTest, SixthHitEndsTheGameEvenDuringAPause) {
    lives = 0;
    playerHit = 1;
    for (int frame = 1; frame <= 150; ++frame) runStageFrame();
    paused = 1;
    const float shipX = playerX;
    for (int frame = 151; frame <= 300; ++frame) runStageFrame();
    EXPECT_EQ(currentScene, Stage);
    kitClearCallLog();
    runStageFrame();
    EXPECT_EQ(lives, -1);
    EXPECT_EQ(currentScene, OutroCurtain);
    EXPECT_EQ(outcome, 4);
    EXPECT_EQ(playerX, shipX);
    // The rest of the frame still ran: the HUD shows 0 spare lives, never -1.
    EXPECT_EQ(calls("DrawFormatString 232 368"),
              std::vector<std::string>{"DrawFormatString 232 368 " +
                                       std::to_string(GetColor(255, 255, 255)) + " \"0\""});
}

// Shots and bullets step through a table of whole-degree turns; every step must equal
// moveAlong's to the bit, whole degrees or not, at any position and speed.
TEST_F(BulletsTest, TurnTableStepsEqualMoveAlongToTheBit) {
    std::vector<float> angles = {-0.0f, 360.0f, -15.0f, 359.5f, 720.0f, 1e9f, -1e9f,
                                 std::nanf(""), 21.61165f, -45.0f + 0.25f};
    for (int d = 0; d < 360; ++d) {
        angles.push_back(static_cast<float>(d));
        angles.push_back(std::nextafter(static_cast<float>(d), 1000.0f));
    }
    const float xs[] = {0.0f, -0.0f, 13.5f, 303.25f, -299.99f, 4799.0f, 16777216.0f};
    const float speeds[] = {8.0f, 2.0f, 1.0f, 0.5f, -3.0f, 0.0f};
    for (float a : angles)
        for (float x : xs)
            for (float speed : speeds) {
                float wantX = x, wantY = -x;
                float gotX = x, gotY = -x;
                moveAlong(wantX, wantY, a, speed);
                moveAlongTurned(gotX, gotY, a, speed);
                ASSERT_EQ(std::memcmp(&gotX, &wantX, sizeof gotX), 0) << a << " " << x << " " << speed;
                ASSERT_EQ(std::memcmp(&gotY, &wantY, sizeof gotY), 0) << a << " " << x << " " << speed;
            }
}

}  // namespace
