// Player shots: AUTO and MANUAL firing, movement and culling, and the hits on enemies.
#include "combat_fixture.h"

namespace {

using ShotsTest = CombatTest;

// Frames (1-based) in which a volley went out, and the side angles of each volley.
struct Firing {
    std::vector<int> frames;
    std::vector<std::pair<float, float>> sides;
};

// The whole shot table is cleared before each frame, so a live shot 0 afterwards means a volley
// went out that frame, with shots 1 and 2 as its sides; zHeld repeats when it is shorter than
// frames.
Firing fireFor(int frames, const std::vector<bool>& zHeld) {
    Firing out;
    for (int f = 0; f < frames; ++f) {
        kitSetHeldKeys(zHeld[f % zHeld.size()] ? std::vector<int>{KEY_INPUT_Z} : std::vector<int>{});
        for (auto& s : playerShots) s = {};
        updateFiring();
        if (playerShots[0].active) {
            out.frames.push_back(f + 1);
            out.sides.push_back({playerShots[1].angle, playerShots[2].angle});
        }
    }
    return out;
}

TEST_F(ShotsTest, AutoFiresAtOnceThenEveryEighthFrameWithTheSpreadCycle) {
    const Firing f = fireFor(64, {true});
    EXPECT_EQ(f.frames, (std::vector<int>{1, 9, 17, 25, 33, 41, 49, 57}));
    // The sides widen by 5 degrees per volley, from 95/85 to 120/60, then one volley flies
    // straight at 90/90 and the cycle of seven starts over; each volley plays the shot sound once.
    const std::vector<std::pair<float, float>> sides = {
        {95, 85}, {100, 80}, {105, 75}, {110, 70}, {115, 65}, {120, 60}, {90, 90}, {95, 85}};
    EXPECT_EQ(f.sides, sides);
    EXPECT_EQ(calls("PlaySoundMem " + handle(shotSound) + " 1 0").size(), 8u);
}

TEST_F(ShotsTest, AutoCooldownRunsOutWhileZIsReleased) {
    // Held for one volley, released for 8 frames: the next hold fires at once.
    std::vector<bool> z = {true, false, false, false, false, false, false, false, false, true};
    EXPECT_EQ(fireFor(10, z).frames, (std::vector<int>{1, 10}));
    // Released for only 3 frames: the next volley waits for the eighth frame.
    autoCooldown = 0;
    // Z is released on frames 2-4 and held from frame 5, yet the volley still waits until frame 9,
    // eight frames after the first: the cooldown counts down whether Z is held or not.
    // autoCooldown is reset so this run starts fresh.
    z = {true, false, false, false, true, true, true, true, true};
    EXPECT_EQ(fireFor(9, z).frames, (std::vector<int>{1, 9}));
}

TEST_F(ShotsTest, AutoHoldsFireWhilePausedAndFiresOnResuming) {
    kitSetHeldKeys({KEY_INPUT_Z});
    paused = 1;
    // Twenty paused frames with Z held fire nothing and play no sound; the first unpaused frame
    // fires at once.
    for (int i = 0; i < 20; ++i) updateFiring();
    EXPECT_EQ(playerShots[0].active, 0);
    EXPECT_TRUE(calls("PlaySoundMem").empty());
    paused = 0;
    updateFiring();
    EXPECT_EQ(playerShots[0].active, 1);
}

TEST_F(ShotsTest, ManualFiresOncePerPressAndWidensEveryFifthPress) {
    shotType = 1;
    std::vector<int> spreads;
    for (int press = 0; press < 40; ++press) {
        for (auto& s : playerShots) s = {};
        kitSetHeldKeys({KEY_INPUT_Z});
        updateFiring();
        // Had this second call fired, its volley would have filled shots 3 to 5, so an empty shot
        // 3 shows one volley per press.
        updateFiring();  // still held: no second volley
        ASSERT_EQ(playerShots[3].active, 0);
        spreads.push_back(static_cast<int>(playerShots[1].angle) - 90);
        EXPECT_EQ(playerShots[2].angle, 90 - spreads.back());
        kitSetHeldKeys({});
        updateFiring();
    }
    std::vector<int> expected;
    // The spread stays 0 for the first four presses, rises by 5 on presses 5, 10 and so on up to
    // 30, wraps to 0 on press 35 and rises again on press 40.
    const int cycle[] = {0, 0, 0, 0, 5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15, 15, 15, 15, 15,
                         20, 20, 20, 20, 20, 25, 25, 25, 25, 25, 30, 30, 30, 30, 30,
                         0, 0, 0, 0, 0, 5};
    expected.assign(std::begin(cycle), std::end(cycle));
    EXPECT_EQ(spreads, expected);
    EXPECT_TRUE(calls("PlaySoundMem").empty());
}

TEST_F(ShotsTest, ManualFiresWhilePausedAndTheVolleyWaits) {
    shotType = 1;
    paused = 1;
    kitSetHeldKeys({KEY_INPUT_Z});
    // MANUAL fires even while paused, but the next paused frame leaves the shot's y unchanged and,
    // with Z still held, fires no second volley.
    runStageFrame();
    ASSERT_EQ(playerShots[0].active, 1);
    const float y = playerShots[0].y;
    runStageFrame();
    EXPECT_EQ(playerShots[0].y, y);
    EXPECT_EQ(playerShots[3].active, 0);
}

TEST_F(ShotsTest, VolleyStartsFromTheTruncatedShipCentre) {
    playerX = 100.6f;
    playerY = 50.4f;
    fireVolley(95.0f, 85.0f);
    // The origin is the truncated ship position plus 14 across and 13 down: 100 + 14 = 114, 50 +
    // 13 = 63.
    EXPECT_EQ(playerShots[0].x, 114.0f);
    EXPECT_EQ(playerShots[0].y, 63.0f);
    EXPECT_EQ(playerShots[1].angle, 95.0f);
    EXPECT_EQ(playerShots[2].speed, 8.0f);
}

TEST_F(ShotsTest, FullShotTableDropsTheShotsThatDoNotFit) {
    for (auto& s : playerShots) s.active = 1;
    playerShots[500].active = 0;
    // Only the free slot 500 gets a shot, the centre one at 90 degrees; the side shots find no
    // slot, and the table stays full.
    fireVolley(90.0f, 90.0f);
    EXPECT_EQ(activeShots(), playerShotCount);
    EXPECT_EQ(playerShots[500].angle, 90.0f);
}

TEST_F(ShotsTest, ShotsFlyAndLiveOnUntilFarOutside) {
    struct Case {
        float x, y, angle;
        bool alive;
    };
    // After one step of 8, a shot starting at y -290 and flying up lives while one at -293 dies;
    // the same holds for x -292 against -293 flying left, and for 832 against 833 flying right.
    const Case cases[] = {
        {300, 100, 90, true},  {300, -290, 90, true},  {300, -293, 90, false},
        {-292, 100, 180, true}, {-293, 100, 180, false}, {832, 100, 0, true},
        {833, 100, 0, false},   {300, 4793, 270, false},
    };
    for (const auto& c : cases) {
        playerShots[0] = {c.x, c.y, c.angle, 1, 8.0f};
        movePlayerShots();
        EXPECT_EQ(playerShots[0].active == 1, c.alive) << c.x << "," << c.y << " at " << c.angle;
    }
    playerShots[0] = {300, 100, 90, 1, 8.0f};
    movePlayerShots();
    EXPECT_EQ(playerShots[0].y, 92.0f);
}

TEST_F(ShotsTest, ShotCellFollowsTheAngle) {
    cameraX = 50;
    const float angles[] = {90, 60, 120, 95};
    // The cell x is angle * 8 / 15, truncated: 90 gives 48, 60 gives 32, 120 gives 64 and 95 gives
    // 50.
    const int cells[] = {48, 32, 64, 50};
    for (int i = 0; i < 4; ++i) playerShots[i] = {100.9f, 30.5f, angles[i], 1, 8.0f};
    drawPlayerShots();
    ASSERT_EQ(kitCallLog().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kitCallLog()[i], "DrawRectGraph 50 30 " + std::to_string(cells[i]) + " 24 8 8 " +
                                       handle(bulletSheet) + " 1 0");
}

TEST_F(ShotsTest, HitBoxesByTypeIncludingTheType5Follower) {
    struct Case {
        int type, role;
        float shotX, shotY;
        bool hit;
        int width, height;
    };
    // The enemy at 300.5,100.9 is read as 300,100 and a shot is 5 pixels square, so for type 1 a
    // shot at 296 or 331 hits while 295 or 332 misses. The type 5 follower stores 48x48, but its
    // -16 inset widens the box to 284..364, so 280 and 360 hit while 279 and 365 miss.
    const Case cases[] = {
        {1, 0, 331, 100, true, 32, 32},  {1, 0, 332, 100, false, 32, 32},
        {1, 0, 296, 100, true, 32, 32},  {1, 0, 295, 100, false, 32, 32},
        {4, 0, 300, 131, true, 32, 32},  {4, 0, 300, 132, false, 32, 32},
        {5, 0, 300, 132, false, 32, 32}, {5, 1, 290, 150, true, 48, 48},
        {5, 1, 360, 160, true, 48, 48},  {5, 1, 365, 100, false, 48, 48},
        {5, 1, 280, 85, true, 48, 48},   {5, 1, 279, 85, false, 48, 48},
        {6, 0, 395, 147, true, 96, 48},  {6, 0, 396, 147, false, 96, 48},
        {6, 0, 395, 148, false, 96, 48},
    };
    for (const auto& c : cases) {
        EnemySlot& e = placeEnemy(0, c.type, c.role, 300.5f, 100.9f, 100);
        playerShots[0] = {c.shotX, c.shotY, 90, 1, 8.0f};
        testShotsAgainstEnemies();
        EXPECT_EQ(e.hitPoints < 100, c.hit) << "type " << c.type << " role " << c.role << " shot "
                                           << c.shotX << "," << c.shotY;
        EXPECT_EQ(playerShots[0].active == 0, c.hit);
        EXPECT_EQ(e.hitWidth, c.width);
        EXPECT_EQ(e.hitHeight, c.height);
    }
}

TEST_F(ShotsTest, HitsNeededToDestroyByShotPower) {
    struct Case {
        int type, hitPoints, power, hits;
    };
    // An enemy goes only once its hit points drop below zero: 10 at power 2 runs 8, 6, 4, 2, 0,
    // -2, six hits; at power 5 it runs 5, 0, -5, three hits.
    const Case cases[] = {{1, 10, 2, 6}, {1, 10, 5, 3}, {6, 2, 2, 2}, {6, 2, 5, 1}};
    for (const auto& c : cases) {
        shotPower = c.power;
        EnemySlot& e = placeEnemy(0, c.type, 0, 300, 100, c.hitPoints);
        int hits = 0;
        while (e.active && hits < 20) {
            playerShots[0] = {310, 110, 90, 1, 8.0f};
            kitClearCallLog();
            testShotsAgainstEnemies();
            ++hits;
            EXPECT_EQ(calls("PlaySoundMem").size(), e.active ? 0u : 1u);
        }
        EXPECT_EQ(hits, c.hits) << "type " << c.type << " power " << c.power;
    }
}

TEST_F(ShotsTest, ThreeStackedShotsHitTogether) {
    EnemySlot& e = placeEnemy(0, 1, 0, 300, 100, 10);
    playerX = 296.5f;
    playerY = 100.0f;
    // The volley's three shots start at 310,113, inside the box, and each one hits: 10 - 3 * 2 =
    // 4. Each hit adds one spark, filling slots 0 to 2.
    fireVolley(90, 90);
    testShotsAgainstEnemies();
    EXPECT_EQ(e.hitPoints, 4);
    EXPECT_EQ(activeShots(), 0);
    EXPECT_EQ(sparkTable[2].active, 1);
}

TEST_F(ShotsTest, DestructionShowsSparkHitPictureExplosionAndTwoFragmentsWithDrawsInOrder) {
    cameraX = 100;
    EnemySlot& e = placeEnemy(0, 6, 0, 300.5f, 100.5f, 1);
    e.type6TurnedBack = 1.0f;
    playerShots[0] = {310, 110, 90, 1, 8.0f};
    // Five draws: the spark's angle first, then a distance and a direction for each of the two
    // fragments.
    const std::vector<int> r = drawsAfterSeed(77, 5);
    testShotsAgainstEnemies();
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(sparkTable[0].angle, r[0] % 360);
    // The spark and the explosion sit at the truncated centre, (int)(300.5 + 16) = 316, while the
    // fragment keeps the float 316.5.
    EXPECT_EQ(sparkTable[0].x, 316.0f);
    EXPECT_EQ(sparkTable[0].y, 116.0f);
    EXPECT_EQ(explosionTable[0].x, 316);
    EXPECT_EQ(explosionTable[0].y, 116);
    EXPECT_EQ(explosionTable[0].frameTime, 5);
    expectFragmentPair({r[1], r[2], r[3], r[4]});
    EXPECT_EQ(fragmentTable[1].x, 316.5f);
    EXPECT_EQ(fragmentTable[1].speed, 2.0f);
    EXPECT_EQ(kitCallLog(), (std::vector<std::string>{
                                "DrawRectGraph 200 100 96 48 96 48 " + handle(enemyImage6) + " 1 0",
                                "PlaySoundMem " + handle(explosionSound) + " 1 0"}));
}

TEST_F(ShotsTest, HitPicturesAreTheNormalCellsOneRowLower) {
    cameraX = 0;
    playerX = 300;
    playerY = 0;  // straight above the enemies: turrets face 90 degrees, cell 6
    struct Case {
        int type, role;
        float heading, drawAngle;
        std::vector<std::string> lines;
    };
    const std::string t = " 1 0";
    // Type 1 divides its heading as a float, so 100 / 15 * 32 truncates to 213. The other bodies
    // take whole 15-degree cells, so 269 gives cell 17, at 544.
    const std::vector<Case> cases = {
        {1, 0, 100, 0, {"DrawRectGraph 300 100 213 32 32 32 " + handle(enemyImage1) + t}},
        {2, 0, 0, 269, {"DrawRectGraph 300 100 544 32 32 32 " + handle(enemyImage2) + t}},
        {3, 1, 0, 45, {"DrawRectGraph 300 100 96 32 32 32 " + handle(enemyBodyImage3) + t,
                       "DrawRectGraph 300 100 192 32 32 32 " + handle(enemyTurretImage3) + t}},
        {4, 0, 0, 180, {"DrawRectGraph 300 100 384 32 32 32 " + handle(enemyImage4) + t}},
        {5, 0, 0, 270, {"DrawRectGraph 300 100 0 32 32 32 " + handle(enemyBaseImage5) + t,
                        "DrawRectGraph 300 100 192 32 32 32 " + handle(enemyTurretImage5) + t}},
        {6, 0, 0, 0, {"DrawRectGraph 300 100 0 48 96 48 " + handle(enemyImage6) + t}},
    };
    for (const auto& c : cases) {
        EnemySlot& e = placeEnemy(0, c.type, c.role, 300, 100, 50);
        e.heading = c.heading;
        e.drawAngle = c.drawAngle;
        playerShots[0] = {310, 110, 90, 1, 8.0f};
        kitClearCallLog();
        testShotsAgainstEnemies();
        EXPECT_EQ(kitCallLog(), c.lines) << "type " << c.type;
    }
}

TEST_F(ShotsTest, OverlappingEnemiesTakeTheShotInTableOrder) {
    EnemySlot& first = placeEnemy(0, 5, 0, 300, 100, 50);
    EnemySlot& second = placeEnemy(1, 1, 0, 300, 100, 50);
    playerShots[0] = {310, 110, 90, 1, 8.0f};
    playerShots[1] = {310, 110, 90, 1, 8.0f};
    testShotsAgainstEnemies();
    // Shots are tried against each enemy in table order, so slot 0 takes both shots (50 - 2 - 2 =
    // 46) and slot 1 is never hit.
    EXPECT_EQ(first.hitPoints, 46);
    EXPECT_EQ(second.hitPoints, 50);
}

}  // namespace
