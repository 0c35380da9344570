// Shared set-up of the enemy tests: an empty enemy table, no bullets, the recording kit,
// and known picture handles.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "combat/combat.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        DxLib_Init();
        for (EnemySlot& e : enemyTable) e = EnemySlot{};
        clearBullets();
        for (StageCell& cell : stageGrid) cell = StageCell{};
        paused = 0;
        difficulty = 1;
        cameraX = 0;
        scrollY = 4480;
        playerX = 304;
        playerY = 336;
        enemyImage1 = 101;
        enemyImage2 = 102;
        enemyBodyImage3 = 103;
        enemyTurretImage3 = 113;
        enemyImage4 = 104;
        enemyBaseImage5 = 105;
        enemyTurretImage5 = 115;
        enemyImage6 = 106;
        gameSrand(20);
        kitClearCallLog();
    }

public:
    static void clearBullets() {
        for (EnemyBullet& b : enemyBullets) b.active = 0;
    }

    static std::vector<const EnemyBullet*> activeBullets() {
        std::vector<const EnemyBullet*> out;
        for (const EnemyBullet& b : enemyBullets)
            if (b.active) out.push_back(&b);
        return out;
    }

    static int activeEnemies() {
        int n = 0;
        for (const EnemySlot& e : enemyTable) n += e.active;
        return n;
    }

    // A live enemy placed directly into a slot, as spawnEnemy would leave it.
    static EnemySlot& place(int slot, int type, float x, float y, int pairRole = 0) {
        EnemySlot& e = enemyTable[slot];
        e = EnemySlot{x, y, 0, type, pairRole, 0, 0, 0, 1, 270.0f, 270.0f, 0.0f, 0.0f, 0};
        return e;
    }

    // The next n numbers of the generator from `seed`; reseeds so the game sees the same ones.
    static std::vector<int> drawsFrom(unsigned seed, int n) {
        gameSrand(seed);
        std::vector<int> draws;
        for (int i = 0; i < n; ++i) draws.push_back(gameRand());
        gameSrand(seed);
        return draws;
    }

    // A seed whose first draw has the given parity.
    static unsigned seedWithFirstDraw(bool even) {
        for (unsigned seed = 1;; ++seed) {
            gameSrand(seed);
            if ((gameRand() % 2 == 0) == even) return seed;
        }
    }
};
