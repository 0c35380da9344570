// Stage grid and its loaders, camera, scroll and tile drawing.
#include "stage/stage.h"

StageCell stageGrid[stageCellCount];

const AnimatedTileRow AnimatedTileTable[animatedTileCount] = {
    {28, 208, 212}, {29, 209, 213}, {30, 210, 214}, {31, 211, 215},
    {44, 224, 228}, {45, 225, 229}, {46, 226, 230}, {47, 227, 231},
};

std::int32_t cameraX = 0;
std::int32_t scrollY = 0;

int loadMapFile(const char*) { return -1; }
int loadEnemyFile(const char*) { return -1; }
void updateCamera() {}
void advanceScroll() {}
void drawTiles() {}
void drawTile(int, int, int) {}
