// Enemies: the table of enemy slots, spawning from the stage grid, the six movement and
// firing patterns, the depth sort and the drawing.
#pragma once

#include <cstdint>

// One enemy. Positions are playfield coordinates of the picture's top-left corner.
struct EnemySlot {
    float x;
    float y;
    std::int32_t drawOrder;  // depth key; the table is sorted on it every frame
    std::int32_t type;       // 1..6
    std::int32_t pairRole;   // 0 single or leader, 1 follower (types 3 and 5)
    std::int32_t hitPoints;
    std::int32_t hitWidth;  // set by the shot hit test
    std::int32_t hitHeight;
    std::int32_t active;      // 0 or 1
    float heading;            // degrees, 0 right, 90 up, 270 down
    float drawAngle;          // degrees, picks the body cell
    float type4TurnedBack;    // 0.0 or 1.0
    float type6TurnedBack;    // 0.0 or 1.0
    std::int32_t pairNumber;  // shared by the two enemies of a pair, 0 for a single enemy;
                              // travels with the slot through the depth sort
};

constexpr int enemySlotCount = 100;
extern EnemySlot enemyTable[enemySlotCount];

// Takes the first inactive slot in the table's current order; drops the enemy when none.
// stageX is 16 * column, y is -32 (the enemy starts at (stageX + 200, y + 80)).
void spawnEnemy(int stageX, int y, int drawOrder, int type, int hitPoints, int pairRole,
                int pairNumber = 0);

// The live tank (type-3 leader) that a turret was spawned with, or nullptr once it has left.
const EnemySlot* tankOf(const EnemySlot& turret);
// Whole-degree direction from the enemy's centre to the ship's: where a turret points and
// where the type-3 follower fires.
float aimAtShip(const EnemySlot& e);
// Source x of the 32-wide turret cell that points at the ship (one cell per 15 degrees).
int turretCell(const EnemySlot& e);
// Takes out of the table every turret whose own tank has left it. Run at the end of each step
// that can remove a tank: the bomb and the shot hit test (the enemy update handles its own).
void dropOrphanedTurrets();

// Stage frame steps.
void spawnFromGrid();  // releases the grid row reaching the top of the view
void updateEnemies();  // moves, fires and retires every live enemy
void sortEnemies();    // stable bubble sort on drawOrder, whole slots swapped
void drawEnemies();    // draws every live enemy in table order
