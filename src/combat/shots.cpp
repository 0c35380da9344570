// Player shots: firing in AUTO and MANUAL mode, movement, drawing, and the hit test
// against the enemies with its damage, sparks, hit pictures and destruction.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

PlayerShot playerShots[playerShotCount];

int autoCooldown = 0;
int autoSpreadLeft = 0;
int autoSpreadRight = 0;
int manualPrevZ = 0;
int manualPressCount = 0;
int manualSpread = 0;

// Starts a shot at a whole-pixel position in the first free entry, or drops it.
void spawnPlayerShot(float x, float y, float angle, float speed) {
    for (auto& s : playerShots) {
        if (s.active) continue;
        s.active = 1;
        s.x = static_cast<float>(static_cast<int>(x));
        s.y = static_cast<float>(static_cast<int>(y));
        s.angle = angle;
        s.speed = speed;
        return;
    }
}

// Three shots from the ship's centre: straight up, then the two side angles.
void fireVolley(float secondAngle, float thirdAngle) {
    spawnPlayerShot(playerX + 13.5f, playerY + 13.5f, 90.0f, 8.0f);
    spawnPlayerShot(playerX + 13.5f, playerY + 13.5f, secondAngle, 8.0f);
    spawnPlayerShot(playerX + 13.5f, playerY + 13.5f, thirdAngle, 8.0f);
}

// AUTO: a volley every 8th frame while Z is held, the side shots fanning out by 5 each
// volley and folding back after 30; paused frames count down but never fire.
static void updateAutoFiring() {
    autoCooldown -= 1;
    if (!CheckHitKey(KEY_INPUT_Z) || autoCooldown >= 0) {
        manualPressCount = 0;
        return;
    }
    if (paused) return;
    autoSpreadLeft += 5;
    autoSpreadRight -= 5;
    autoCooldown = 7;
    if (autoSpreadRight < -30) autoSpreadRight = 0;
    if (autoSpreadLeft > 30) autoSpreadLeft = 0;
    fireVolley(static_cast<float>(autoSpreadLeft + 90), static_cast<float>(autoSpreadRight + 90));
    PlaySoundMem(shotSound, DX_PLAYTYPE_BACK, KIT_FALSE);
}

// MANUAL: one silent volley per press of Z, paused or not; every fifth press widens the
// spread by 5, folding back to 0 after 30.
static void updateManualFiring() {
    const int z = CheckHitKey(KEY_INPUT_Z);
    if (z && manualPrevZ == 0) {
        manualPressCount += 1;
        if (manualPressCount % 5 == 0) {
            manualSpread += 5;
            if (manualSpread > 30) manualSpread = 0;
        }
        fireVolley(static_cast<float>(90 + manualSpread), static_cast<float>(90 - manualSpread));
    }
    manualPrevZ = z;
}

// Reads Z and fires by the chosen mode. Stage frame, every frame.
void updateFiring() {
    if (shotType == 0) {
        updateAutoFiring();
    } else {
        updateManualFiring();
    }
}

// Moves every shot and frees those far outside the stage. Unpaused frames only.
void movePlayerShots() {
    for (auto& s : playerShots) {
        if (!s.active) continue;
        moveAlongTurned(s.x, s.y, s.angle, s.speed);
        if (s.x > 840 || s.x < -300 || s.y > 4800 || s.y < -300) s.active = 0;
    }
}

// Draws every shot from the cell that matches its angle. Stage frame, every frame.
void drawPlayerShots() {
    for (const auto& s : playerShots) {
        if (!s.active) continue;
        DrawRectGraph(static_cast<int>(s.x - cameraX), static_cast<int>(s.y),
                      static_cast<int>(s.angle / 15 * 8), 24, 8, 8, bulletSheet, KIT_TRUE,
                      KIT_FALSE);
    }
}

// The enemy's normal cells one row lower, drawn over it in the frame of a hit.
static void drawHitPicture(const EnemySlot& e) {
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
        DrawRectGraph(x, y, turretCell(e), 32, 32, 32, enemyTurretImage3, KIT_TRUE, KIT_FALSE);
        break;
    case 4: DrawRectGraph(x, y, bodyCellX, 32, 32, 32, enemyImage4, KIT_TRUE, KIT_FALSE); break;
    case 5:
        DrawRectGraph(x, y, 0, 32, 32, 32, enemyBaseImage5, KIT_TRUE, KIT_FALSE);
        DrawRectGraph(x, y, turretCell(e), 32, 32, 32, enemyTurretImage5, KIT_TRUE, KIT_FALSE);
        break;
    case 6:
        DrawRectGraph(x, y, static_cast<int>(e.type6TurnedBack * 96), 48, 96, 48, enemyImage6,
                      KIT_TRUE, KIT_FALSE);
        break;
    default: break;
    }
}

// Writes the slot's hit box for its type and returns the inset on both axes. The type-5
// follower's box reaches 16 pixels before its corner and 64 after it.
static int setHitBox(EnemySlot& e) {
    switch (e.type) {
    case 1:
    case 2:
    case 3:
    case 4:
        e.hitWidth = 32;
        e.hitHeight = 32;
        return 0;
    case 5:
        e.hitWidth = e.pairRole == 1 ? 48 : 32;
        e.hitHeight = e.pairRole == 1 ? 48 : 32;
        return e.pairRole == 1 ? -16 : 0;
    case 6:
        e.hitWidth = 96;
        e.hitHeight = 48;
        return 0;
    default: return 0;
    }
}

// Two fragments from the centre of a destroyed enemy; the distance draw comes before
// the direction draw, and both are drawn even when the table is full.
void spawnEnemyFragments(const EnemySlot& e) {
    for (int i = 0; i < 2; ++i) {
        const int r1 = gameRand();
        const int r2 = gameRand();
        spawnFragment(e.x + 16, e.y + 16, r2 % 360, 60 + r1 % 10, 2.0f);
    }
}

// Free spark and explosion entries left during the hit test, which only adds to those
// tables (explosions counted at the first destruction, -1 before it).
static int freeSparks = 0;
static int freeExplosions = -1;

// Applies one shot's hit to an enemy: damage, spark, hit picture, and the destruction
// once the hit points fall below zero.
static void hitEnemy(EnemySlot& e, PlayerShot& s) {
    e.hitPoints -= shotPower;
    s.active = 0;
    if (freeSparks > 0) {
        spawnSpark(static_cast<int>(e.x + 16), static_cast<int>(e.y + 16), 3, 60);
        freeSparks -= 1;
    }
    drawHitPicture(e);
    if (e.hitPoints >= 0) return;
    if (freeExplosions < 0) freeExplosions = freeEntries(explosionTable);
    if (freeExplosions > 0) {
        spawnExplosion(static_cast<int>(e.x + 16), static_cast<int>(e.y + 16), 5);
        freeExplosions -= 1;
    }
    e.active = 0;
    PlaySoundMem(explosionSound, DX_PLAYTYPE_BACK, KIT_FALSE);
    spawnEnemyFragments(e);
}

// Live shots sorted into bands of the playfield, to find the few shots near an enemy
// without testing all 1000: one bit per shot in the set of its 16-pixel column, in the set
// of its 16-pixel row, and in the set of live shots. The bands only narrow the search; each
// shot found is still put through the exact box test, in table order, so the hits are the
// ones a test of every pair would find. Coordinates beyond the outer bands count as in them.
namespace {

constexpr int shotWords = (playerShotCount + 63) / 64;
constexpr double bandSize = 16.0;
constexpr double bandsLeft = 128.0;
constexpr double bandsTop = -64.0;
constexpr int columnBands = 32;
constexpr int rowBands = 32;

using ShotBits = std::uint64_t[shotWords];

ShotBits liveShotBits;
ShotBits shotsInColumn[columnBands];
ShotBits shotsInRow[rowBands];

// The band holding coordinate v; never decreases as v grows, so a box's bands are a range.
int bandOf(double v, double first, int count) {
    const double band = (v - first) / bandSize;
    if (!(band >= 0)) return 0;
    if (band >= count) return count - 1;
    return static_cast<int>(band);
}

// Puts every live shot into its column and row; returns the number of live shots.
int sortShotsIntoBands() {
    std::memset(liveShotBits, 0, sizeof liveShotBits);
    std::memset(shotsInColumn, 0, sizeof shotsInColumn);
    std::memset(shotsInRow, 0, sizeof shotsInRow);
    int live = 0;
    for (int i = 0; i < playerShotCount; ++i) {
        const PlayerShot& s = playerShots[i];
        if (!s.active) continue;
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        liveShotBits[i / 64] |= bit;
        shotsInColumn[bandOf(s.x, bandsLeft, columnBands)][i / 64] |= bit;
        shotsInRow[bandOf(s.y, bandsTop, rowBands)][i / 64] |= bit;
        ++live;
    }
    return live;
}

// Ors the sets of bands first..last into `out`.
void unionOfBands(const ShotBits* bands, int first, int last, ShotBits& out) {
    for (int w = 0; w < shotWords; ++w) out[w] = 0;
    for (int b = first; b <= last; ++b)
        for (int w = 0; w < shotWords; ++w) out[w] |= bands[b][w];
}

// The live shots that can overlap the box left < x + 5, x < right (and the same in y).
// Rounding never lifts a sum above a float it does not exceed, so a shot the box test
// accepts has x > left - 5 exactly.
void shotsNearBox(float left, float right, float top, float bottom, ShotBits& out) {
    ShotBits inRows;
    unionOfBands(shotsInColumn, bandOf(left - 5.0, bandsLeft, columnBands),
                 bandOf(right, bandsLeft, columnBands), out);
    unionOfBands(shotsInRow, bandOf(top - 5.0, bandsTop, rowBands),
                 bandOf(bottom, bandsTop, rowBands), inRows);
    for (int w = 0; w < shotWords; ++w) out[w] &= inRows[w] & liveShotBits[w];
}

}  // namespace

// Tests every live enemy, in the table's sorted order, against every live shot in table
// order; the box is written into an enemy when some shot is live at its turn. A turret whose
// tank was destroyed leaves the table after the walk. Stage frame, every frame (also while
// paused).
void testShotsAgainstEnemies() {
    int liveShots = -1;  // the shots are sorted into bands at the first live enemy
    for (auto& e : enemyTable) {
        if (!e.active) continue;
        if (liveShots < 0) {
            liveShots = sortShotsIntoBands();
            freeSparks = freeEntries(sparkTable);
            freeExplosions = -1;
        }
        if (liveShots == 0) continue;
        const int inset = setHitBox(e);
        const int ex = static_cast<int>(e.x);
        const int ey = static_cast<int>(e.y);
        const float left = static_cast<float>(ex + inset);
        const float right = static_cast<float>(ex + e.hitWidth - inset);
        const float top = static_cast<float>(ey + inset);
        const float bottom = static_cast<float>(ey + e.hitHeight - inset);
        ShotBits near;
        shotsNearBox(left, right, top, bottom, near);
        for (int w = 0; w < shotWords && e.active; ++w) {
            for (std::uint64_t bits = near[w]; bits != 0; bits &= bits - 1) {
                const int i = w * 64 + __builtin_ctzll(bits);
                PlayerShot& s = playerShots[i];
                if (s.x < right && left < s.x + 5 && s.y < bottom && top < s.y + 5) {
                    hitEnemy(e, s);
                    liveShotBits[w] &= ~(std::uint64_t{1} << (i % 64));
                    liveShots -= 1;
                    if (!e.active) break;
                }
            }
        }
    }
    dropOrphanedTurrets();
}
