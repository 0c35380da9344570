// Stage world: the stage grid and its two files, the camera, the vertical scroll and the
// tile drawing with its animation.
#pragma once

#include <cstdint>

constexpr int stageRows = 500;
constexpr int stageColumns = 25;
constexpr int stageCellCount = stageRows * stageColumns;  // 12500

// One 16x16 square of the stage: its tile (with animation frames) and its enemy placement.
struct StageCell {
    std::int32_t frames[3];    // frames[0] from the map file; 1 and 2 only for animated tiles
    std::int32_t enemyType;    // from the enemy file: 0 none, 1..6 an enemy type
    std::int32_t animated;     // 1 once frames[0] matched an animated tile; never cleared
    std::int32_t animCounter;  // 0..5, advanced each time the cell is drawn
};

// The grid, row-major: cell (r, c) is stageGrid[r * 25 + c], so (r, 24) is followed by
// (r + 1, 0). The tile drawer walks it by that flat index, past column 24 into the next row.
extern StageCell stageGrid[stageCellCount];

// Cell (row, column) of the grid; row 0..499, column 0..24.
inline StageCell& stageCell(int row, int column) { return stageGrid[row * stageColumns + column]; }

// A map value that animates, with its further two frames.
struct AnimatedTileRow {
    std::int32_t tile;
    std::int32_t frame1;
    std::int32_t frame2;
};
constexpr int animatedTileCount = 8;
extern const AnimatedTileRow AnimatedTileTable[animatedTileCount];

// Horizontal camera offset (follows the ship) and the stage pixel row at the top of the view.
extern std::int32_t cameraX;
extern std::int32_t scrollY;

// The camera follows the ship once its left edge is past cameraFollowX, which keeps the ship
// where it is on the screen: 404 leaves room for its 32 pixels and for the 4 pixels it can
// move in a frame before the camera catches up (the ship is drawn with the camera of the
// frame before). The camera goes no further than cameraMaxX: the ship stops there.
constexpr int cameraFollowX = 404;
constexpr int cameraMaxX = 184;

// Stage files, read by the game reset. 0 when read, -1 when the file cannot be opened (the
// grid is then left untouched). The map loader also marks the animated cells.
int loadMapFile(const char* path);
int loadEnemyFile(const char* path);

// Stage frame steps.
void updateCamera();   // cameraX from playerX, clamped below at 0
void advanceScroll();  // scrollY down by one unless paused
void drawTiles();      // draws the visible cells and advances their animation
// Draws tile number `tile` (0..255, else nothing) at view position (x, y).
void drawTile(int tile, int x, int y);
