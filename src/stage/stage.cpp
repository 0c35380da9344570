// Stage world: the grid and its two files (12500 integers each, read in row-major order),
// the camera, the vertical scroll and the tile drawing with the water animation.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "stage/stage.h"

#include "combat/combat.h"
#include "platform/kit.h"
#include "shell/shell.h"

StageCell stageGrid[stageCellCount];

const AnimatedTileRow AnimatedTileTable[animatedTileCount] = {
    {28, 208, 212}, {29, 209, 213}, {30, 210, 214}, {31, 211, 215},
    {44, 224, 228}, {45, 225, 229}, {46, 226, 230}, {47, 227, 231},
};

namespace {

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One "%d," read from text at pos: skips blanks, reads an optionally signed decimal number
// and swallows one comma right behind it. On success advances pos and returns true. When
// no number stands there (end of text, or anything else) nothing is consumed, so every
// later read fails at the same place. A number beyond 32 bits is read whole and clamped.
bool readNumber(const std::string& text, std::size_t& pos, std::int32_t& value) {
    std::size_t at = pos;
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || !isDigit(text[at])) return false;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (magnitude < limit) magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > limit) magnitude = limit;
        ++at;
    }
    if (at < text.size() && text[at] == ',') ++at;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    pos = at;
    return true;
}

// Reads up to 12500 values of a stage file into values. Returns how many were read, or -1
// when the file cannot be opened.
int readStageFile(const char* path, std::int32_t (&values)[stageCellCount]) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    std::size_t pos = 0;
    int count = 0;
    while (count < stageCellCount && readNumber(text, pos, values[count])) ++count;
    return count;
}

std::int32_t fileValues[stageCellCount];

}  // namespace

// Map file: tile numbers into frames[0], then marks the animated cells. Called by the reset.
int loadMapFile(const char* path) {
    const int count = readStageFile(path, fileValues);
    if (count < 0) return -1;
    for (int k = 0; k < count; ++k) stageGrid[k].frames[0] = fileValues[k];
    for (StageCell& cell : stageGrid) {
        for (const AnimatedTileRow& row : AnimatedTileTable) {
            if (cell.frames[0] == row.tile) {
                cell.frames[1] = row.frame1;
                cell.frames[2] = row.frame2;
                cell.animated = 1;
            }
        }
    }
    return 0;
}

// Enemy file: placements into enemyType. Called by the reset.
int loadEnemyFile(const char* path) {
    const int count = readStageFile(path, fileValues);
    if (count < 0) return -1;
    for (int k = 0; k < count; ++k) stageGrid[k].enemyType = fileValues[k];
    return 0;
}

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
