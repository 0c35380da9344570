// Enemy table, spawning, patterns, depth sort and drawing.
#include "enemies/enemies.h"

EnemySlot enemyTable[enemySlotCount];

void spawnEnemy(int, int, int, int, int, int) {}
void spawnFromGrid() {}
void updateEnemies() {}
void sortEnemies() {}
void drawEnemies() {}
