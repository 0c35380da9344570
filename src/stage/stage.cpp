// Camera, vertical scroll and tile drawing with the water animation.
#include "stage/stage.h"

#include "combat/combat.h"
#include "platform/kit.h"
#include "shell/shell.h"

std::int32_t cameraX = 0;
std::int32_t scrollY = 0;

// Camera step of the stage frame: follows the ship once it is past x 420.
void updateCamera() {
    cameraX = static_cast<std::int32_t>(static_cast<double>(playerX) - 420.0);
    if (cameraX < 0) cameraX = 0;
}

// Scroll step of the stage frame: the view climbs one pixel per unpaused frame.
void advanceScroll() {
    if (paused == 0) scrollY -= 1;
}

// Draws one tile at a view position; tile numbers outside the sheet draw nothing.
void drawTile(int tile, int x, int y) {
    if (tile < 0 || tile > 255) return;
    DrawGraph(x + 200, y + 80, tileHandles[tile], KIT_TRUE);
}

// First drawing of every stage frame. Walks the visible cells by their flat row-major index,
// so the two columns right of column 24 show the first cells of the next row. Animated cells
// advance their counters; a cell completing its cycle moves the frame shared by the rest of
// this call. Positions past the end of the grid hold nothing and draw nothing.
void drawTiles() {
    const int firstColumn = cameraX / 16;
    const int lastColumn = (cameraX + 239) / 16;
    const int firstRow = scrollY / 16;
    const int lastRow = (scrollY + 319) / 16;
    int frameIndex = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int index = r * stageColumns + c;
            if (index < 0 || index >= stageCellCount) continue;
            StageCell& cell = stageGrid[index];
            int tile = cell.frames[0];
            if (cell.animated) {
                cell.animCounter += 1;
                if (cell.animCounter > 5) {
                    cell.animCounter = 0;
                    frameIndex += 1;
                    if (frameIndex > 2) frameIndex = 0;
                }
                tile = cell.frames[frameIndex];
            }
            drawTile(tile, 16 * c - cameraX, 16 * r - scrollY);
        }
    }
}
