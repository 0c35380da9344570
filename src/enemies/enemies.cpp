// Enemy table: spawning from the stage grid, the depth sort and the drawing.
#include "enemies/enemies.h"

#include "combat/combat.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

EnemySlot enemyTable[enemySlotCount];

// Fills the first free slot in the table's current order; a full table drops the enemy.
// Called by spawnFromGrid.
void spawnEnemy(int stageX, int y, int drawOrder, int type, int hitPoints, int pairRole,
                int pairNumber) {
    for (EnemySlot& e : enemyTable) {
        if (e.active != 0) continue;
        e.x = static_cast<float>(stageX + 200);
        e.y = static_cast<float>(y + 80);
        e.drawOrder = drawOrder;
        e.type = type;
        e.hitPoints = hitPoints;
        e.pairRole = pairRole;
        e.active = 1;
        e.heading = 270.0f;
        e.drawAngle = 270.0f;
        e.type4TurnedBack = 0.0f;
        e.type6TurnedBack = 0.0f;
        e.pairNumber = pairNumber;
        return;
    }
}

namespace {

// What one grid value releases: a single enemy, or a leader and a follower at one spot.
struct SpawnKind {
    int drawOrder;
    int hitPoints;
    bool pair;  // types 3 and 5: only on Normal and Hard
    int followerDrawOrder;
    int followerHitPoints;
};

const SpawnKind spawnKinds[7] = {
    {0, 0, false, 0, 0},   // 0: nothing
    {8, 10, false, 0, 0},  // 1: diver
    {7, 10, false, 0, 0},  // 2: turner
    {2, 18, true, 3, 8},   // 3: tank and its turret
    {6, 8, false, 0, 0},   // 4: fighter
    {0, 18, true, 1, 8},   // 5: ground turret base and turret
    {10, 2, false, 0, 0},  // 6: large craft
};

// A number no live enemy carries, for a new pair: one above the highest in use.
int freshPairNumber() {
    int highest = 0;
    for (const EnemySlot& e : enemyTable)
        if (e.active != 0 && e.pairNumber > highest) highest = e.pairNumber;
    return highest + 1;
}

}  // namespace

// First step of an unpaused stage frame: when the scroll sits on a row boundary, releases
// the placements of the row at the top of the view, leader before follower.
void spawnFromGrid() {
    if (scrollY != (scrollY / 16) * 16) return;
    const int row = scrollY / 16;
    if (row < 0 || row >= stageRows) return;
    const bool pairsAllowed = difficulty == 1 || difficulty == 2;
    for (int c = 0; c < stageColumns; ++c) {
        const int type = stageCell(row, c).enemyType;
        if (type < 1 || type > 6) continue;
        const SpawnKind& kind = spawnKinds[type];
        if (kind.pair && !pairsAllowed) continue;
        const int pair = kind.pair ? freshPairNumber() : 0;
        spawnEnemy(16 * c, -32, kind.drawOrder, type, kind.hitPoints, 0, pair);
        if (kind.pair)
            spawnEnemy(16 * c, -32, kind.followerDrawOrder, type, kind.followerHitPoints, 1, pair);
    }
}

// Depth sort of the stage frame: bubble sort on drawOrder, swapping whole slots, so equal
// keys keep their order. Inactive slots are sorted on the key they last had.
void sortEnemies() {
    for (int i = 0; i < enemySlotCount - 1; ++i) {
        for (int j = enemySlotCount - 1; j > i; --j) {
            if (enemyTable[j - 1].drawOrder > enemyTable[j].drawOrder) {
                const EnemySlot held = enemyTable[j - 1];
                enemyTable[j - 1] = enemyTable[j];
                enemyTable[j] = held;
            }
        }
    }
}

namespace {

// Source x of the 32-wide cell for a whole-degree direction: one cell per 15 degrees.
int directionCell(float degrees) { return (static_cast<int>(degrees) / 15) * 32; }

}  // namespace

float aimAtShip(const EnemySlot& e) {
    return angleToShip(static_cast<double>(e.x) + 16, static_cast<double>(e.y) + 16);
}

int turretCell(const EnemySlot& e) { return directionCell(aimAtShip(e)); }

// Draws every live enemy in table order, after the tiles: body, then the turret of the
// ground types over it.
void drawEnemies() {
    for (const EnemySlot& e : enemyTable) {
        if (e.active != 1) continue;
        const int x = static_cast<int>(e.x) - cameraX;
        const int y = static_cast<int>(e.y);
        switch (e.type) {
        case 1:
            DrawRectGraph(x, y, static_cast<int>(e.heading / 15 * 32), 0, 32, 32, enemyImage1, KIT_TRUE);
            break;
        case 2:
            DrawRectGraph(x, y, directionCell(e.drawAngle), 0, 32, 32, enemyImage2, KIT_TRUE);
            break;
        case 3:
            DrawRectGraph(x, y, directionCell(e.drawAngle), 0, 32, 32, enemyBodyImage3, KIT_TRUE);
            DrawRectGraph(x, y, turretCell(e), 0, 32, 32, enemyTurretImage3, KIT_TRUE);
            break;
        case 4:
            DrawRectGraph(x, y, directionCell(e.drawAngle), 0, 32, 32, enemyImage4, KIT_TRUE);
            break;
        case 5:
            DrawRectGraph(x, y, 0, 0, 32, 32, enemyBaseImage5, KIT_TRUE);
            DrawRectGraph(x, y, turretCell(e), 0, 32, 32, enemyTurretImage5, KIT_TRUE);
            break;
        case 6:
            DrawRectGraph(x, y, static_cast<int>(e.type6TurnedBack * 96), 0, 96, 48, enemyImage6, KIT_TRUE);
            break;
        default:
            break;
        }
    }
}
