// The bomb: a growing translucent disc that clears enemy bullets and destroys enemies.
#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

int bombsLeft = 0;
int bombActive = 0;
float bombX = 0.0f;
float bombY = 0.0f;
float bombRadius = 0.0f;
int bombDuration = 0;
int bombFrame = 0;
int bombPrevX = 0;

// Sets off a blast at (x, y) unless one is running or the stock is empty.
void startBomb(int x, int y, int duration) {
    if (bombActive || bombsLeft <= 0) return;
    bombsLeft -= 1;
    bombX = static_cast<float>(x);
    bombY = static_cast<float>(y);
    bombActive = 1;
    bombDuration = duration;
    bombFrame = 0;
    bombRadius = 20.0f;
}

// A new press of X starts a blast at the ship's centre; the launch sound plays on every
// press, also when no blast can start. Stage frame, every frame.
void triggerBomb() {
    const int x = CheckHitKey(KEY_INPUT_X);
    if (x && bombPrevX == 0) {
        startBomb(static_cast<int>(playerX + 16), static_cast<int>(playerY + 16), 300);
        PlaySoundMem(bombLaunchSound, DX_PLAYTYPE_BACK, KIT_FALSE);
    }
    bombPrevX = x;
}

// Grows the blast, then clears the bullets and destroys the enemies that the drawn disc
// covers (a bullet's or enemy's centre within the radius plus its half size), whatever
// their hit points, each destroyed enemy sounding an explosion as a shot kill does; a
// turret whose tank was destroyed leaves with it. The last update still
// acts. Unpaused frames only.
void updateBomb() {
    if (bombActive != 1) return;
    bombRadius += 2.0f;
    bombFrame += 1;
    if (bombFrame > bombDuration) bombActive = 0;
    const float r = bombRadius + 4;
    for (auto& b : enemyBullets) {
        const float dx = bombX - (b.x + 4);
        const float dy = bombY - (b.y + 4);
        if (dx * dx + dy * dy < r * r) b.active = 0;
    }
    const float s = bombRadius + 16;
    int freeExplosions = -1;  // counted at the first destruction; nothing frees one here
    for (auto& e : enemyTable) {
        if (e.active != 1) continue;
        const float dx = bombX - (e.x + 16);
        const float dy = bombY - (e.y + 16);
        if (dx * dx + dy * dy < s * s) {
            if (freeExplosions < 0) freeExplosions = freeEntries(explosionTable);
            if (freeExplosions > 0) {
                spawnExplosion(static_cast<int>(e.x + 16), static_cast<int>(e.y + 16), 5);
                freeExplosions -= 1;
            }
            spawnEnemyFragments(e);
            e.active = 0;
            PlaySoundMem(explosionSound, DX_PLAYTYPE_BACK, KIT_FALSE);
        }
    }
    dropOrphanedTurrets();
}

// Draws the blast as a half-transparent green disc. Stage frame, every frame.
void drawBomb() {
    if (bombActive != 1) return;
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawCircle(static_cast<int>(bombX) - cameraX, static_cast<int>(bombY),
               static_cast<int>(bombRadius), GetColor(0, 255, 0), KIT_TRUE);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
}
