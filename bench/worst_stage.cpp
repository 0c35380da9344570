// Start-up into the stage on the offscreen kit, and the heaviest stage state.
#include "worst_stage.h"

#include <unistd.h>

#include <cstdio>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace bench {

// Plays from the title into the stage the way a player does: a tap of Z every 20 frames
// picks GAME PLAY, confirms the ship and launches; then 300 stage frames with fire held,
// so the HUD's texts are cached and the stage music plays.
bool startStageOnOffscreenKit(const char* folder) {
    if (chdir(folder) != 0 || access("Data/MapChip.png", R_OK) != 0) {
        std::fprintf(stderr, "no generated Data folder in %s\n", folder);
        return false;
    }
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    kitSetStartupAnswer(IDNO);
    kitSetNoDraw(false);
    if (gameStartup() != 0) return false;
    for (int pass = 0; pass < 3000 && currentScene != Stage; ++pass) {
        if (pass % 20 == 0) kitSetHeldKeys({KEY_INPUT_Z});
        else kitSetHeldKeys({});
        gameFrame();
    }
    if (currentScene != Stage) return false;
    invincible = 1;  // the warm-up must not end the game
    kitSetHeldKeys({KEY_INPUT_Z});
    for (int pass = 0; pass < 300; ++pass) gameFrame();
    kitSetHeldKeys({});
    invincible = 0;
    return currentScene == Stage;
}

void fillWorstStage(bool bomb) {
    currentScene = Stage;
    paused = 0;
    lives = 5;
    bombsLeft = 3;
    playerHit = 0;
    hitTimer = 0;
    playerX = 304.0f;
    playerY = 360.0f;
    scrollY = 0;  // the top of the stage, where the boss fights
    warningCounter = 400;
    stageMusicStopped = 1;

    bossActive = 1;
    bossDefeated = 0;
    bossPhase = 1;
    bossCircleAngle = 90;
    bossX = 230.0f;
    bossY = 30.0f;
    bossHitPoints = 1000000;

    // A regular grid of shots and bullets over the playfield, each one inside it.
    for (int i = 0; i < playerShotCount; ++i) {
        PlayerShot& s = playerShots[i];
        s = {static_cast<float>(200 + (i * 7) % 232), static_cast<float>(120 + (i * 13) % 270),
             90.0f, 1, 8.0f};
    }
    for (int i = 0; i < enemyBulletCount; ++i) {
        EnemyBullet& b = enemyBullets[i];
        b = {static_cast<float>(200 + (i * 11) % 232), static_cast<float>(80 + (i * 17) % 300),
             static_cast<float>(i % 360), i % 24, 1, i % 3, 1.0f};
    }
    // All six enemy types, scattered, with draw orders out of order so the sort works.
    for (int i = 0; i < enemySlotCount; ++i) {
        EnemySlot& e = enemyTable[i];
        e = {};
        e.x = static_cast<float>(200 + (i * 23) % 208);
        e.y = static_cast<float>(80 + (i * 29) % 260);
        e.drawOrder = (i * 37) % enemySlotCount;
        e.type = 1 + i % 6;
        e.hitPoints = 1000000;
        e.active = 1;
        e.heading = 270.0f;
        e.drawAngle = static_cast<float>((i * 15) % 360);
    }
    for (int i = 0; i < explosionCount; ++i)
        explosionTable[i] = {1, 180 + (i * 19) % 240, 60 + (i * 31) % 300, i % 9, 5, 0};
    for (int i = 0; i < fragmentCount; ++i) {
        Fragment& f = fragmentTable[i];
        f = {};
        f.x = static_cast<float>(220 + i * 6);
        f.y = static_cast<float>(150 + i * 5);
        f.maxDistance = 1000.0f;
        f.originX = static_cast<int>(f.x);
        f.originY = static_cast<int>(f.y);
        f.speed = 1.0f;
        f.angle = i * 12;
        f.active = 1;
    }
    for (int i = 0; i < sparkCount; ++i)
        sparkTable[i] = {static_cast<float>(210 + (i * 3) % 220),
                         static_cast<float>(90 + (i * 7) % 300), (i * 37) % 360, 3.0f, 1, 1000, 0};

    bombActive = bomb ? 1 : 0;
    bombX = playerX + 16;
    bombY = playerY + 16;
    bombRadius = 618.0f;  // the frame's bomb step grows it to 620 before it is drawn
    bombDuration = 300;
    bombFrame = 100;
}

}  // namespace bench
