// Enemy bullets: spawning, movement, culling, drawing, the hit test against the ship,
// and the hit countdown that costs a life and can end the game.
#include <cmath>

#include "combat/combat.h"
#include "effects/effects.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

EnemyBullet enemyBullets[enemyBulletCount];

int lives = 5;
int playerHit = 0;
int hitTimer = 0;
int hitExplosionShown = 0;

// Direction in whole degrees, y axis turned upward. The pi here has ten decimals on
// purpose: exact whole-degree directions below the horizontal come out one degree lower.
float angleTo(double targetX, double targetY, double fromX, double fromY) {
    const double radians = std::atan2(fromY - targetY, targetX - fromX);
    const int degrees = static_cast<int>(radians / 3.1415926535 * 180 + 360) % 360;
    return static_cast<float>(degrees);
}

// Starts a bullet in the first free entry; called by the enemy patterns and the boss.
// A random aim draws the angle first, then every bullet draws its animation frame.
void spawnEnemyBullet(int x, int y, int aim, int speed, float angle, int bulletSprite) {
    for (auto& b : enemyBullets) {
        if (b.active) continue;
        b.active = 1;
        b.x = static_cast<float>(x);
        b.y = static_cast<float>(y);
        b.speed = static_cast<float>(speed);
        if (aim == AtPlayer) {
            b.angle = angleTo(playerX, playerY, x, y);
        } else if (aim == Fixed) {
            b.angle = angle;
        } else if (aim == Random) {
            b.angle = static_cast<float>(gameRand() % 360);
        }
        b.bulletSprite = bulletSprite;
        b.animFrame = gameRand() % 24;
        return;
    }
}
