// Stage world: the grid and its two files (12500 integers each, read in row-major order),
// the camera, the vertical scroll and the tile drawing with the water animation.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "stage/stage.h"

#include "combat/combat.h"
#include "platform/fs/data_file.h"
#include "platform/kit.h"
#include "shell/shell.h"

StageCell stageGrid[stageCellCount];

// clang-format off
const AnimatedTileRow AnimatedTileTable[animatedTileCount] = {
    {28, 208, 212}, {29, 209, 213}, {30, 210, 214}, {31, 211, 215},
    {44, 224, 228}, {45, 225, 229}, {46, 226, 230}, {47, 227, 231},
};
// clang-format on

namespace {

bool isBlank(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }

// A stage file read a buffer at a time, never more than the stage-file limit of the data
// folder's gate: what lies beyond counts as the end of the file.
class StageText {
public:
    explicit StageText(std::FILE* file) : file(file), budget(kit::dataSizeLimit(kit::DataKind::Stage)) {}
    int peek() {
        if (at == filled) refill();
        return at < filled ? static_cast<unsigned char>(buffer[at]) : EOF;
    }
    void skip() { ++at; }
    // The text went on past the limit when it was cut there.
    bool cutShort() const { return cut; }

private:
    void refill() {
        at = filled = 0;
        if (budget == 0) {
            cut = cut || std::fgetc(file) != EOF;
            return;
        }
        filled = std::fread(buffer, 1, std::min(sizeof buffer, budget), file);
        budget -= filled;
    }
    std::FILE* file;
    std::size_t budget;
    char buffer[4096];
    std::size_t at = 0, filled = 0;
    bool cut = false;
};

// One "%d," read: skips blanks, reads an optionally signed decimal number and swallows one
// comma right behind it. Returns false when no number stands there (end of text, or
// anything else); every later read would fail at the same place, so the caller stops. A
// number beyond 32 bits is read whole and clamped.
bool readNumber(StageText& text, std::int32_t& value) {
    while (isBlank(text.peek())) text.skip();
    bool negative = false;
    if (text.peek() == '+' || text.peek() == '-') {
        negative = text.peek() == '-';
        text.skip();
    }
    if (!isDigit(text.peek())) return false;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (int ch = text.peek(); isDigit(ch); ch = text.peek()) {
        if (magnitude < limit) magnitude = magnitude * 10 + (ch - '0');
        if (magnitude > limit) magnitude = limit;
        text.skip();
    }
    if (text.peek() == ',') text.skip();
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Reads up to 12500 values of a stage file into values, streaming: it stops at the 12500th
// value or the first failed read, whatever follows. Returns how many were read, or -1 when
// the file is missing or refused by the data folder's gate (a pipe or device, for one). A
// file whose values go on past the reading limit is refused too, with one line naming it.
int readStageFile(const char* path, std::int32_t (&values)[stageCellCount]) {
    std::FILE* file = kit::openDataStream(path, kit::DataKind::Stage);
    if (file == nullptr) return -1;
    StageText text(file);
    int count = 0;
    while (count < stageCellCount && readNumber(text, values[count])) ++count;
    const bool cut = count < stageCellCount && text.cutShort();
    std::fclose(file);
    if (!cut) return count;
    kit::refuseDataFile(path, kit::DataKind::Stage,
                        "values go on past its first " + std::to_string(kit::dataSizeLimit(kit::DataKind::Stage)) +
                            " bytes, more than a stage file may have");
    return -1;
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

// Camera step of the stage frame: follows the ship once it is past cameraFollowX. The ship's
// clamp keeps it in 0..cameraMaxX.
void updateCamera() {
    cameraX = static_cast<std::int32_t>(static_cast<double>(playerX) - cameraFollowX);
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
