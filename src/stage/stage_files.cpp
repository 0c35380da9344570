// The two stage files: 12500 integers each, read in row-major order into the grid.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "stage/stage.h"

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
