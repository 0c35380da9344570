// Enemy bullets: spawning, movement, culling, drawing, the hit test against the ship,
// and the hit countdown that costs a life and can end the game.
#include <cmath>

#include "combat/combat.h"
#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "shell/trig.h"
#include "stage/stage.h"

EnemyBullet enemyBullets[enemyBulletCount];
int enemyBulletAims[enemyBulletCount];

int lives = 5;
int playerHit = 0;
int hitTimer = 0;
int hitExplosionShown = 0;

// Direction in whole degrees, y axis turned upward. The pi here has ten decimals on
// purpose: exact whole-degree directions below the horizontal come out one degree lower.
float angleTo(double targetX, double targetY, double fromX, double fromY) {
    const double radians = trig::atan2(fromY - targetY, targetX - fromX);
    const int degrees = static_cast<int>(radians / 3.1415926535 * 180 + 360) % 360;
    return static_cast<float>(degrees);
}

float angleToShip(double fromX, double fromY) {
    return angleTo(static_cast<double>(playerX) + 16, static_cast<double>(playerY) + 16, fromX, fromY);
}

// Starts a bullet in the first free entry; called by the enemy patterns and the boss.
// An aimed bullet flies from its centre to the ship's. A random aim draws the angle first,
// then every bullet draws its animation frame.
void spawnEnemyBullet(int x, int y, int aim, int speed, float angle, int bulletSprite) {
    for (auto& b : enemyBullets) {
        if (b.active) continue;
        b.active = 1;
        b.x = static_cast<float>(x);
        b.y = static_cast<float>(y);
        b.speed = static_cast<float>(speed);
        if (aim == AtPlayer) {
            b.angle = angleToShip(x + 4.0, y + 4.0);
        } else if (aim == Fixed) {
            b.angle = angle;
        } else if (aim == Random) {
            b.angle = static_cast<float>(gameRand() % 360);
        }
        b.bulletSprite = bulletSprite;
        b.animFrame = gameRand() % 24;
        enemyBulletAims[&b - enemyBullets] = aim;
        return;
    }
}

namespace {

// The cosine and sine of every whole-degree direction, worked out once with moveAlong's own
// degree factor: shots and most bullets fly at whole degrees, and the same numbers from a
// table spare two thousand sine and cosine calls in a crowded frame.
struct WholeDegreeTurns {
    double cosine[360];
    double sine[360];
    WholeDegreeTurns() {
        for (int d = 0; d < 360; ++d) {
            const double r = d * 0.0174532925;
            cosine[d] = trig::cos(r);
            sine[d] = trig::sin(r);
        }
    }
};
const WholeDegreeTurns wholeDegreeTurns;

}  // namespace

// moveAlong with the table for whole degrees in 0..359; other directions go to moveAlong.
// The results are the same to the bit.
void moveAlongTurned(float& x, float& y, float degrees, float speed) {
    const bool inTable = degrees >= 0 && degrees < 360 && !std::signbit(degrees);
    const int d = inTable ? static_cast<int>(degrees) : 0;
    if (!inTable || static_cast<float>(d) != degrees) {
        moveAlong(x, y, degrees, speed);
        return;
    }
    x = static_cast<float>(x + wholeDegreeTurns.cosine[d] * speed);
    y = static_cast<float>(y - wholeDegreeTurns.sine[d] * speed);
}

// Moves, animates and culls every bullet. Stage frame, unpaused frames only.
void moveEnemyBullets() {
    for (auto& b : enemyBullets) {
        if (!b.active) continue;
        moveAlongTurned(b.x, b.y, b.angle, b.speed);
        b.animFrame += 1;
        if (b.animFrame > 23) b.animFrame = 0;
        if (b.x - cameraX < -100 || b.x - cameraX > 740 || b.y < -220 || b.y > 700) b.active = 0;
    }
}

// Draws every bullet over the ship and shots. Stage frame, every frame.
void drawEnemyBullets() {
    for (const auto& b : enemyBullets) {
        if (!b.active) continue;
        int srcX = 0;
        int srcY = 0;
        switch (b.bulletSprite) {
        case 0:
            srcX = 8 * b.animFrame;
            srcY = 8;
            break;
        case 1: srcY = 16; break;
        case 2: break;
        default: continue;
        }
        DrawRectGraph(static_cast<int>(b.x - cameraX), static_cast<int>(b.y), srcX, srcY, 8, 8,
                      bulletSheet, KIT_TRUE, KIT_FALSE);
    }
}

// Marks the ship hit when a bullet's centre lies within 12 pixels of the ship's centre.
// Bullets keep flying. Stage frame, every frame.
void testBulletsAgainstPlayer() {
    if (invincible == 1) return;
    const int cx = static_cast<int>(playerX + 16);
    const int cy = static_cast<int>(playerY + 16);
    for (const auto& b : enemyBullets) {
        if (!b.active) continue;
        const float dx = cx - (b.x + 4);
        const float dy = cy - (b.y + 4);
        if (dx * dx + dy * dy < 144) playerHit = 1;
    }
}

// Runs a hit's 301 frames: the explosion and the hit sound at its start (the frame the hit
// test found it), the life taken at its end, and game over once no life is left. Stage
// frame, every frame (also while paused).
void updatePlayerHit() {
    if (playerHit != 1) return;
    if (hitExplosionShown == 0) {
        spawnExplosion(static_cast<int>(playerX + 16), static_cast<int>(playerY + 16), 5);
        PlaySoundMem(hitSound, DX_PLAYTYPE_BACK, KIT_FALSE);
        hitExplosionShown = 1;
    }
    hitTimer += 1;
    if (hitTimer > 300) {
        lives -= 1;
        hitExplosionShown = 0;
        hitTimer = 0;
        if (lives < 0) {
            currentScene = OutroCurtain;
            outcome = 4;
        }
        playerHit = 0;
    }
}
