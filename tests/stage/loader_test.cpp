// Reading the two stage files into the grid, and the marking of animated tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "stage/stage.h"

namespace {

// Sentinel that fillGrid stores in every cell, so a test can tell cells the loader wrote from
// cells it left alone.
constexpr std::int32_t untouched = 77;

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "brellimar_" + name; }

// Binary mode keeps "\r\n" and tabs byte for byte, so the loaders see exactly the separators each
// case lists.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// Aggregate order is frames, enemyType, animated, animCounter: the cell shows `tile`, holds
// `enemy`, and has its two further frames, animated flag and counter cleared.
void fillGrid(std::int32_t tile, std::int32_t enemy) {
    for (StageCell& cell : stageGrid) cell = StageCell{{tile, 0, 0}, enemy, 0, 0};
}

// `name` serves both as the test-name suffix and as part of the temporary file name, so every case
// writes its own file.
struct LoaderCase {
    const char* name;
    const char* text;
    std::vector<std::int32_t> expected;  // first cells; the cell after them must be untouched
};

class LoaderCases : public ::testing::TestWithParam<LoaderCase> {};

// loadMapFile must write only frames[0], stop at the first value it cannot read, and leave the
// next cell, the last grid cell and every enemyType as they were.
TEST_P(LoaderCases, MapFileStoresValuesUpToTheFirstFailedRead) {
    const LoaderCase& c = GetParam();
    fillGrid(untouched, untouched);
    const std::string path = writeFile(std::string("map_") + c.name, c.text);
    ASSERT_EQ(loadMapFile(path.c_str()), 0);
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(stageGrid[k].frames[0], c.expected[k]) << "cell " << k;
    EXPECT_EQ(stageGrid[c.expected.size()].frames[0], untouched);
    EXPECT_EQ(stageGrid[stageCellCount - 1].frames[0], untouched);
    EXPECT_EQ(stageGrid[0].enemyType, untouched);
}

// The same inputs through loadEnemyFile must land in enemyType and leave frames[0] alone.
TEST_P(LoaderCases, EnemyFileReadsTheSameWay) {
    const LoaderCase& c = GetParam();
    fillGrid(untouched, untouched);
    const std::string path = writeFile(std::string("enemy_") + c.name, c.text);
    ASSERT_EQ(loadEnemyFile(path.c_str()), 0);
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(stageGrid[k].enemyType, c.expected[k]) << "cell " << k;
    EXPECT_EQ(stageGrid[c.expected.size()].enemyType, untouched);
    EXPECT_EQ(stageGrid[0].frames[0], untouched);
}

// A blank before a comma, an empty field, a letter or a lone sign ends reading, so "1,2 ,3" stores
// only 1 and 2. Out-of-range numbers clamp to the int32 limits: 99999999999 becomes 2147483647.
// -2147483647 - 1 spells the minimum, because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoaderCases,
    ::testing::Values(
        LoaderCase{"commas", "1,2,3,", {1, 2, 3}},
        LoaderCase{"blanks", "1 2\n3\t4\r\n5", {1, 2, 3, 4, 5}},
        LoaderCase{"mixed", " 1,\r\n 2 3,4\n", {1, 2, 3, 4}},
        LoaderCase{"signs", "-5,+6,-0,", {-5, 6, 0}},
        LoaderCase{"blank_before_comma", "1,2 ,3,4,", {1, 2}},
        LoaderCase{"two_commas", "1,2,,3,4,", {1, 2}},
        LoaderCase{"not_a_number", "1,x,3,", {1}},
        LoaderCase{"lone_sign", "1,-,3,", {1}},
        LoaderCase{"empty", "", {}},
        LoaderCase{"oversized", "99999999999,3,-99999999999,4,2147483648,-2147483649,",
                   {2147483647, 3, -2147483647 - 1, 4, 2147483647, -2147483647 - 1}},
        LoaderCase{"limits", "2147483647,-2147483648,000000000000000000012,", {2147483647, -2147483647 - 1, 12}}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

// Builds `rows` lines, each holding stageColumns copies of `value` with a comma after every copy.
std::string rowsOf(int rows, int value) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < stageColumns; ++c) text += std::to_string(value) + ",";
        text += "\n";
    }
    return text;
}

// With 25 columns, value k lands at row k / 25, column k % 25, so index 25 is cell (1, 0). Cell
// (499, 24) is index 12499, the last one read, and the 30 extra values are ignored.
TEST(StageLoader, ValuesGoRowMajorAndOnlyTwelveThousandFiveHundredAreRead) {
    fillGrid(0, 0);
    std::string text;
    for (int k = 0; k < stageCellCount + 30; ++k) text += std::to_string(k % 1000) + ",";
    const std::string path = writeFile("rowmajor", text);
    ASSERT_EQ(loadEnemyFile(path.c_str()), 0);
    EXPECT_EQ(stageCell(0, 24).enemyType, 24);
    EXPECT_EQ(stageCell(1, 0).enemyType, 25);
    EXPECT_EQ(stageCell(1, 4).enemyType, 29);
    EXPECT_EQ(stageCell(499, 24).enemyType, 12499 % 1000);
}

// 300 rows fill cells 0..7499. From row 300 on, cells keep the 0 that fillGrid stored.
TEST(StageLoader, ShortMapLeavesLaterRowsAsTheyWere) {
    fillGrid(0, 0);
    const std::string path = writeFile("short", rowsOf(300, 5));
    ASSERT_EQ(loadMapFile(path.c_str()), 0);
    EXPECT_EQ(stageCell(299, 24).frames[0], 5);
    EXPECT_EQ(stageCell(300, 0).frames[0], 0);
    EXPECT_EQ(stageCell(499, 24).frames[0], 0);
}

// Setting the animation fields on cell 3 as well shows that a failed open leaves those fields
// untouched too, not only the loaded ones.
TEST(StageLoader, MissingFileReturnsMinusOneAndChangesNothing) {
    fillGrid(untouched, untouched);
    stageGrid[3].animated = 1;
    stageGrid[3].frames[1] = 9;
    EXPECT_EQ(loadMapFile(tempPath("no_such_map").c_str()), -1);
    EXPECT_EQ(loadEnemyFile(tempPath("no_such_enemy").c_str()), -1);
    for (int k = 0; k < stageCellCount; ++k) {
        ASSERT_EQ(stageGrid[k].frames[0], untouched);
        ASSERT_EQ(stageGrid[k].enemyType, untouched);
    }
    EXPECT_EQ(stageGrid[3].frames[1], 9);
}

// Tiles 28..31 and 44..47 are animated, with further frames at tile + 180 and tile + 184: 28 gives
// 208 and 212. Tiles 32, 27 and 48 are not animated.
TEST(StageLoader, MarksEveryAnimatedTileWithItsFrames) {
    fillGrid(0, 0);
    const std::string path = writeFile("animated", "28,29,30,31,44,45,46,47,32,27,48,");
    ASSERT_EQ(loadMapFile(path.c_str()), 0);
    const std::int32_t expected[8][3] = {{28, 208, 212}, {29, 209, 213}, {30, 210, 214}, {31, 211, 215},
                                         {44, 224, 228}, {45, 225, 229}, {46, 226, 230}, {47, 227, 231}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(stageGrid[k].animated, 1) << k;
        for (int f = 0; f < 3; ++f) EXPECT_EQ(stageGrid[k].frames[f], expected[k][f]) << k;
    }
    for (int k = 8; k < 11; ++k) {
        EXPECT_EQ(stageGrid[k].animated, 0) << k;
        EXPECT_EQ(stageGrid[k].frames[1], 0) << k;
        EXPECT_EQ(stageGrid[k].frames[2], 0) << k;
    }
    // Cells not reached by the short file still hold tile 0, which is not animated.
    EXPECT_EQ(stageGrid[11].animated, 0);
}

// Cell 0 goes from 28 to plain 32 yet keeps 208/212, its flag and counter. Cell 1 goes from 44 to
// 46 and takes 226/230 with its counter intact.
TEST(StageLoader, ReloadKeepsOldAnimationAndCounters) {
    fillGrid(0, 0);
    ASSERT_EQ(loadMapFile(writeFile("first", "28,44,").c_str()), 0);
    stageGrid[0].animCounter = 4;
    stageGrid[1].animCounter = 2;
    ASSERT_EQ(loadMapFile(writeFile("second", "32,46,").c_str()), 0);
    // The animated cell that became plain keeps cycling through its old further frames.
    EXPECT_EQ(stageGrid[0].frames[0], 32);
    EXPECT_EQ(stageGrid[0].frames[1], 208);
    EXPECT_EQ(stageGrid[0].frames[2], 212);
    EXPECT_EQ(stageGrid[0].animated, 1);
    EXPECT_EQ(stageGrid[0].animCounter, 4);
    // An animated cell that became another animated tile takes the new frames.
    EXPECT_EQ(stageGrid[1].frames[1], 226);
    EXPECT_EQ(stageGrid[1].frames[2], 230);
    EXPECT_EQ(stageGrid[1].animCounter, 2);
}

}  // namespace
