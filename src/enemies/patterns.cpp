// The six enemy movement and firing patterns and the retirement of enemies that leave the
// stage area. Every step stores its result back into the slot's 32-bit floats at once.
#include <cmath>

#include "combat/combat.h"
#include "enemies/enemies.h"
#include "shell/shell.h"
#include "shell/trig.h"

namespace {

constexpr double degreesToRadians = 0.0174532925;

double cosDegrees(float degrees) { return trig::cos(degrees * degreesToRadians); }
double sinDegrees(float degrees) { return trig::sin(degrees * degreesToRadians); }

// Moves x by cos(heading) and lowers y by `descent`, then raises it by sin(heading).
void stepAlongHeading(EnemySlot& e, float descent) {
    e.x = static_cast<float>(e.x + cosDegrees(e.heading));
    e.y = e.y + descent;
    e.y = static_cast<float>(e.y - sinDegrees(e.heading));
    e.drawAngle = e.heading;
}

bool onFiringRow(const EnemySlot& e) { return static_cast<int>(e.y) % 80 == 0; }

int bulletX(const EnemySlot& e) { return static_cast<int>(e.x + 16); }
int bulletY(const EnemySlot& e) { return static_cast<int>(e.y + 16); }

// Dives faster while lined up with the ship; scatters a random bullet every 80 pixels.
void stepDiver(EnemySlot& e) {
    if (e.x - playerX < 10 && playerX - e.x < 10) e.y = e.y + 2;
    e.y = e.y + 2;
    if (onFiringRow(e)) {
        const int r = gameRand() % 360;  // used up; the Random aim draws its own angle
        spawnEnemyBullet(bulletX(e), bulletY(e), Random, 2, static_cast<float>(r), 0);
    }
}

// Swings its heading down toward 0 one degree a frame while the ship is to its left.
void stepTurner(EnemySlot& e) {
    if (playerX < e.x && e.heading > 0) e.heading = e.heading - 1;
    stepAlongHeading(e, 2);
    if (onFiringRow(e)) spawnEnemyBullet(bulletX(e), bulletY(e), AtPlayer, 2, 0.0f, 1);
}

// Tank leader: on every 16-pixel row turns 16 degrees left or right at random, then moves
// one pixel along its heading relative to the scrolling ground.
void stepTankLeader(EnemySlot& e) {
    if (static_cast<int>(e.y) % 16 == 0) {
        const int r = gameRand();
        if (r % 2 == 0) {
            e.heading = e.heading - 16;
        } else {
            e.heading = e.heading + 16;
        }
        if (e.heading < 0) {
            e.heading = e.heading + 360;
        } else if (e.heading >= 360) {
            e.heading = e.heading - 360;
        }
    }
    stepAlongHeading(e, 1);
    if (onFiringRow(e)) spawnEnemyBullet(bulletX(e), bulletY(e), AtPlayer, 2, 0.0f, 1);
}

// Tank turret: rides on the tank it was spawned with and fires straight at the ship. A
// turret whose tank has left the table (shot, bombed or retired earlier in this walk, as the
// tank always comes first in table order) leaves with it and does not fire.
void stepTankFollower(EnemySlot& e) {
    if (const EnemySlot* tank = tankOf(e)) {
        e.x = tank->x;
        e.y = tank->y;
    } else if (e.pairNumber != 0) {
        e.active = 0;
        return;
    }
    if (onFiringRow(e)) {
        spawnEnemyBullet(bulletX(e), bulletY(e), Fixed, 2, aimAtShip(e), 2);
    }
}

// Fighter: descends 2 a frame until past y 200, then climbs 5 a frame.
void stepFighter(EnemySlot& e) {
    if (e.type4TurnedBack == 0) {
        e.y = e.y + 2;
        e.drawAngle = 270;
    }
    if (e.y > 200 || e.type4TurnedBack == 1) {
        e.drawAngle = 90;
        e.type4TurnedBack = 1;
        e.y = e.y - 5;
    }
}

// Large craft: sinks 2 a frame until its lower edge passes y 400, then climbs 4 a frame.
void stepLargeCraft(EnemySlot& e) {
    if (e.type6TurnedBack == 0) e.y = e.y + 2;
    if (e.y + 48 > 400 || e.type6TurnedBack == 1) {
        e.y = e.y - 4;
        e.type6TurnedBack = 1;
    }
}

}  // namespace

// Pair numbers survive the depth sort, which moves whole slots; slot numbers do not.
// A turret with pair number 0 belongs to no tank (only hand-built tables have one).
const EnemySlot* tankOf(const EnemySlot& turret) {
    if (turret.pairNumber == 0) return nullptr;
    for (const EnemySlot& tank : enemyTable) {
        if (tank.active == 1 && tank.type == 3 && tank.pairRole == 0 &&
            tank.pairNumber == turret.pairNumber)
            return &tank;
    }
    return nullptr;
}

// Called by updateBomb and testShotsAgainstEnemies after their walk, so a turret leaves in the
// frame its tank is destroyed; until then it stays a target like any other enemy.
void dropOrphanedTurrets() {
    for (EnemySlot& e : enemyTable) {
        if (e.active == 1 && e.type == 3 && e.pairRole == 1 && e.pairNumber != 0 && !tankOf(e))
            e.active = 0;
    }
}

// Enemy step of an unpaused stage frame, in the order left by the last sort: each live enemy
// runs its type's pattern, then is retired without explosion once outside the stage area.
void updateEnemies() {
    for (EnemySlot& e : enemyTable) {
        if (e.active != 1) continue;
        switch (e.type) {
        case 1: stepDiver(e); break;
        case 2: stepTurner(e); break;
        case 3:
            if (e.pairRole == 0) {
                stepTankLeader(e);
            } else if (e.pairRole == 1) {
                stepTankFollower(e);
            }
            break;
        case 4: stepFighter(e); break;
        case 5: e.y = e.y + 1; break;  // fixed to the ground: keeps pace with the scroll
        case 6: stepLargeCraft(e); break;
        default: break;
        }
        if (e.x < 200 || e.x > 600 || e.y > 400 || e.y < 8) e.active = 0;
    }
}
