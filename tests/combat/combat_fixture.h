// Shared set-up for the combat tests: the recording kit, a fresh game, and every table and
// carried-over state cleared so that each test starts from a known stage.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

// Log lines that start with the given text.
inline std::vector<std::string> calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : kitCallLog())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

inline std::string handle(int h) { return std::to_string(h); }

// A live enemy in the given slot, as the spawner would leave it.
inline EnemySlot& placeEnemy(int slot, int type, int pairRole, float x, float y, int hitPoints) {
    EnemySlot& e = enemyTable[slot];
    e = {};
    e.x = x;
    e.y = y;
    e.type = type;
    e.pairRole = pairRole;
    e.hitPoints = hitPoints;
    e.active = 1;
    e.heading = 270.0f;
    e.drawAngle = 270.0f;
    return e;
}

// The next `count` random numbers after seeding with `seed`; leaves the generator seeded
// again, so the code under test draws the same numbers.
inline std::vector<int> drawsAfterSeed(unsigned seed, int count) {
    gameSrand(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(gameRand());
    gameSrand(seed);
    return out;
}

// The two fragments of a destroyed enemy: each takes its distance draw, then its direction.
inline void expectFragmentPair(const std::vector<int>& r) {
    EXPECT_EQ(fragmentTable[0].maxDistance, 60.0f + r[0] % 10);
    EXPECT_EQ(fragmentTable[0].angle, r[1] % 360);
    EXPECT_EQ(fragmentTable[1].maxDistance, 60.0f + r[2] % 10);
    EXPECT_EQ(fragmentTable[1].angle, r[3] % 360);
    EXPECT_EQ(fragmentTable[2].active, 0);
}

inline int activeShots() {
    return static_cast<int>(std::count_if(std::begin(playerShots), std::end(playerShots),
                                          [](const PlayerShot& s) { return s.active == 1; }));
}

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        DxLib_Init();
        resetGame();
        for (auto& c : stageGrid) c = {};
        for (auto& e : enemyTable) e = {};
        for (auto& f : fragmentTable) f = {};
        for (auto& s : sparkTable) s = {};
        for (auto& s : playerShots) s = {};
        for (auto& b : enemyBullets) b = {};
        currentScene = Stage;
        paused = 0;
        shotType = 0;
        invincible = 0;
        shipType = 0;
        shipSpeed = 2.0f;
        shotPower = 2;
        playerX = 304.0f;
        playerY = 336.0f;
        bank = 0;
        flameTimer = 0;
        flameFrame = 0;
        autoCooldown = 0;
        autoSpreadLeft = 0;
        autoSpreadRight = 0;
        manualPrevZ = 0;
        manualPressCount = 0;
        manualSpread = 0;
        bombActive = 0;
        bombPrevX = 0;
        kitSetHeldKeys({});
        kitSetMusicPlaying(false);
        kitClearCallLog();
    }
    void TearDown() override { kitSetHeldKeys({}); }
};
