// The shot hit test against a plain copy of the pair loop it must match: every live enemy in
// table order against every live shot in table order, the box worked out again for each
// pair. Random tables (crowded, on the exact box edges, far from the origin where adding 5
// rounds) go through both; the whole end state, the kit calls and the random draws must agree.
#include <cmath>
#include <cstring>
#include <random>

#include "combat_fixture.h"

namespace {

// --- the plain pair loop, kept as it was written before the hit test was sped up ---

int plainTurretCellX(const EnemySlot& e) {
    return 32 * static_cast<int>(angleTo(playerX, playerY, e.x, e.y) / 15);
}

void plainHitPicture(const EnemySlot& e) {
    const int x = static_cast<int>(e.x) - cameraX;
    const int y = static_cast<int>(e.y);
    const int bodyCellX = 32 * (static_cast<int>(e.drawAngle) / 15);
    switch (e.type) {
    case 1:
        DrawRectGraph(x, y, static_cast<int>(e.heading / 15 * 32), 32, 32, 32, enemyImage1,
                      KIT_TRUE, KIT_FALSE);
        break;
    case 2: DrawRectGraph(x, y, bodyCellX, 32, 32, 32, enemyImage2, KIT_TRUE, KIT_FALSE); break;
    case 3:
        DrawRectGraph(x, y, bodyCellX, 32, 32, 32, enemyBodyImage3, KIT_TRUE, KIT_FALSE);
        DrawRectGraph(x, y, plainTurretCellX(e), 32, 32, 32, enemyTurretImage3, KIT_TRUE,
                      KIT_FALSE);
        break;
    case 4: DrawRectGraph(x, y, bodyCellX, 32, 32, 32, enemyImage4, KIT_TRUE, KIT_FALSE); break;
    case 5:
        DrawRectGraph(x, y, 0, 32, 32, 32, enemyBaseImage5, KIT_TRUE, KIT_FALSE);
        DrawRectGraph(x, y, plainTurretCellX(e), 32, 32, 32, enemyTurretImage5, KIT_TRUE,
                      KIT_FALSE);
        break;
    case 6:
        DrawRectGraph(x, y, static_cast<int>(e.type6TurnedBack * 96), 48, 96, 48, enemyImage6,
                      KIT_TRUE, KIT_FALSE);
        break;
    default: break;
    }
}

int plainHitBox(EnemySlot& e) {
    switch (e.type) {
    case 1:
    case 2:
    case 3:
    case 4: e.hitWidth = 32; e.hitHeight = 32; return 0;
    case 5:
        e.hitWidth = e.pairRole == 1 ? 48 : 32;
        e.hitHeight = e.pairRole == 1 ? 48 : 32;
        return e.pairRole == 1 ? -16 : 0;
    case 6: e.hitWidth = 96; e.hitHeight = 48; return 0;
    default: return 0;
    }
}

void plainHit(EnemySlot& e, PlayerShot& s) {
    e.hitPoints -= shotPower;
    s.active = 0;
    spawnSpark(static_cast<int>(e.x + 16), static_cast<int>(e.y + 16), 3, 60);
    plainHitPicture(e);
    if (e.hitPoints >= 0) return;
    spawnExplosion(static_cast<int>(e.x + 16), static_cast<int>(e.y + 16), 5);
    e.active = 0;
    PlaySoundMem(explosionSound, DX_PLAYTYPE_BACK, KIT_FALSE);
    spawnEnemyFragments(e);
}

void plainShotTest() {
    for (auto& e : enemyTable) {
        if (!e.active) continue;
        for (auto& s : playerShots) {
            if (!s.active) continue;
            const int inset = plainHitBox(e);
            const int ex = static_cast<int>(e.x);
            const int ey = static_cast<int>(e.y);
            if (s.x < ex + e.hitWidth - inset && ex + inset < s.x + 5 &&
                s.y < ey + e.hitHeight - inset && ey + inset < s.y + 5) {
                plainHit(e, s);
                if (!e.active) break;
            }
        }
    }
}

// --- random tables ---

// Everything the hit test reads or writes.
struct World {
    EnemySlot enemies[enemySlotCount];
    PlayerShot shots[playerShotCount];
    Spark sparks[sparkCount];
    Explosion explosions[explosionCount];
    Fragment fragments[fragmentCount];
    float playerX, playerY;
    int cameraX, shotPower;
};

void save(World& w) {
    std::memcpy(w.enemies, enemyTable, sizeof enemyTable);
    std::memcpy(w.shots, playerShots, sizeof playerShots);
    std::memcpy(w.sparks, sparkTable, sizeof sparkTable);
    std::memcpy(w.explosions, explosionTable, sizeof explosionTable);
    std::memcpy(w.fragments, fragmentTable, sizeof fragmentTable);
    w.playerX = playerX;
    w.playerY = playerY;
    w.cameraX = cameraX;
    w.shotPower = shotPower;
}

void load(const World& w) {
    std::memcpy(enemyTable, w.enemies, sizeof enemyTable);
    std::memcpy(playerShots, w.shots, sizeof playerShots);
    std::memcpy(sparkTable, w.sparks, sizeof sparkTable);
    std::memcpy(explosionTable, w.explosions, sizeof explosionTable);
    std::memcpy(fragmentTable, w.fragments, sizeof fragmentTable);
    playerX = w.playerX;
    playerY = w.playerY;
    cameraX = w.cameraX;
    shotPower = w.shotPower;
}

// Index of the first entry whose bytes differ, or -1.
template <typename T, int N>
int firstDifference(const T (&a)[N], const T (&b)[N]) {
    for (int i = 0; i < N; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
    return -1;
}

class Tables {
public:
    explicit Tables(unsigned seed) : rng_(seed) {}

    // Fills every table the test touches. `origin` moves the whole scene: far from zero a
    // float's step is larger than the 5 added to a shot's edge.
    void fill(float origin) {
        // Share of live shots; a few at times, so that they run out before the last enemies.
        const double crowd = pick(4) == 0 ? 0.02 * unit() : unit();
        for (auto& e : enemyTable) {
            e = {};
            e.x = position(origin, 60, 700);
            e.y = position(origin, -100, 480);
            e.type = pick(10) < 9 ? 1 + pick(6) : pick(2) * 7;  // now and then no known type
            e.pairRole = pick(2);
            e.hitPoints = pick(14) - 1;
            e.hitWidth = pick(100) - 10;  // left over from earlier frames
            e.hitHeight = pick(100) - 10;
            e.active = pick(10) < 8 ? 1 : pick(3);
            e.heading = static_cast<float>(pick(360));
            e.drawAngle = static_cast<float>(pick(360));
            e.type6TurnedBack = static_cast<float>(pick(2));
        }
        for (auto& s : playerShots) {
            s = {};
            s.active = unit() < crowd ? 1 : 0;
            s.angle = 90;
            s.speed = 8;
            if (pick(2) == 0) {
                s.x = position(origin, 40, 760);
                s.y = position(origin, -140, 540);
            } else {
                const EnemySlot& e = enemyTable[pick(enemySlotCount)];
                s.x = nearEdge(static_cast<float>(static_cast<int>(e.x)));
                s.y = nearEdge(static_cast<float>(static_cast<int>(e.y)));
            }
        }
        // Full at times, else with free entries anywhere: the spark table decides the draws.
        const int sparksInUse = pick(3) == 0 ? 100 : pick(100);
        for (auto& spark : sparkTable) spark = {0, 0, 0, 0, pick(100) < sparksInUse, 60, 0};
        // Explosions: full at times, else a few free entries that the destructions use up.
        const int explosionsInUse = pick(3) == 0 ? 1000 : 990 + pick(10);
        for (auto& x : explosionTable) x = {pick(1000) < explosionsInUse, 0, 0, 0, 5, 0};
        for (auto& f : fragmentTable) f = {};
        for (int i = 0; i < fragmentCount; ++i) fragmentTable[i].active = pick(2);
        playerX = position(0, 0, 600);
        playerY = position(0, 0, 400);
        cameraX = pick(200);
        shotPower = 1 + pick(6);
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

    // Whole or fractional, between lo and hi past the origin.
    float position(float origin, int lo, int hi) {
        const float whole = origin + static_cast<float>(lo + pick(hi - lo));
        return pick(2) == 0 ? whole : whole + static_cast<float>(unit());
    }

    // A coordinate at or a step beside one of the box edges a shot can meet near `corner`:
    // the corner itself, the follower's -16, and the far edges, each less the shot's 5.
    float nearEdge(float corner) {
        static const int offsets[] = {-21, -16, -5, 0, 27, 31, 32, 43, 48, 64, 91, 96};
        float v = corner + static_cast<float>(offsets[pick(12)]);
        switch (pick(5)) {
        case 0: v = std::nextafter(v, -1e30f); break;
        case 1: v = std::nextafter(v, 1e30f); break;
        case 2: v += 0.5f; break;
        default: break;
        }
        return v;
    }

    std::mt19937 rng_;
};

using ShotPairLoopTest = CombatTest;

TEST_F(ShotPairLoopTest, SameHitsCallsDrawsAndEndStateAsThePlainPairLoop) {
    // Near the playfield, then past 2^24 and below -2^24, where x + 5 rounds.
    const float origins[] = {0.0f, 0.0f, 0.0f, 16777216.0f, -33554432.0f};
    int hits = 0;
    int kills = 0;
    int farHits = 0;
    World start{};
    World expected{};
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const float origin = origins[seed % 5];
        Tables(seed).fill(origin);
        save(start);
        gameSrand(seed);
        kitClearCallLog();
        plainShotTest();
        save(expected);
        const std::vector<std::string> expectedCalls = kitCallLog();
        const int expectedDraws[2] = {gameRand(), gameRand()};

        load(start);
        gameSrand(seed);
        kitClearCallLog();
        testShotsAgainstEnemies();
        World got{};
        save(got);
        const int draws[2] = {gameRand(), gameRand()};

        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(firstDifference(got.enemies, expected.enemies), -1);
        EXPECT_EQ(firstDifference(got.shots, expected.shots), -1);
        EXPECT_EQ(firstDifference(got.sparks, expected.sparks), -1);
        EXPECT_EQ(firstDifference(got.explosions, expected.explosions), -1);
        EXPECT_EQ(firstDifference(got.fragments, expected.fragments), -1);
        EXPECT_EQ(kitCallLog(), expectedCalls);
        EXPECT_EQ(draws[0], expectedDraws[0]);
        EXPECT_EQ(draws[1], expectedDraws[1]);

        for (int i = 0; i < playerShotCount; ++i) {
            if (start.shots[i].active == 0 || expected.shots[i].active != 0) continue;
            ++hits;
            if (origin != 0.0f) ++farHits;
        }
        for (int i = 0; i < enemySlotCount; ++i)
            kills += start.enemies[i].active != 0 && expected.enemies[i].active == 0;
        if (HasFailure()) break;
    }
    // The tables must really have been crowded, near and far.
    EXPECT_GT(hits, 10000);
    EXPECT_GT(farHits, 3000);
    EXPECT_GT(kills, 3500);
}

}  // namespace
