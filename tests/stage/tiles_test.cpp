// Camera, scroll and the tile drawing with its animation, against the recording kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int handleBase = 5000;

class TilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        DxLib_Init();
        paused = 0;
        for (int t = 0; t < 256; ++t) tileHandles[t] = handleBase + t;
        // Every cell shows a tile of its own: flat index modulo 256.
        for (int k = 0; k < stageCellCount; ++k) stageGrid[k] = StageCell{{k % 256, 0, 0}, 0, 0, 0};
        kitClearCallLog();
    }
};

std::string tileLine(int x, int y, int tile) {
    return "DrawGraph " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(handleBase + tile) + " 1";
}

// The calls drawTiles must make: cell index r * 25 + c for the given ranges.
std::vector<std::string> expectedTiles(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    std::vector<std::string> lines;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            lines.push_back(tileLine(200 + 16 * c - cameraX, 80 + 16 * r - scrollY, (r * 25 + c) % 256));
    return lines;
}

struct ViewCase {
    int cameraX, scrollY;
    int firstRow, lastRow, firstColumn, lastColumn;
};

TEST_F(TilesTest, DrawsTheVisibleCellsOnTheirGrid) {
    const ViewCase cases[] = {
        {0, 4480, 280, 299, 0, 14},     // start of the stage: exactly on the playfield grid
        {0, 4479, 279, 299, 0, 14},     // one pixel on: the last pixel row of row 279 shows at the top
        {184, 4480, 280, 299, 11, 26},  // far right: columns 25 and 26 come from the next row
        {192, 4480, 280, 299, 12, 26},  // the reset's camera
        {0, 0, 0, 19, 0, 14},
        {0, -1, 0, 19, 0, 14},  // truncation toward zero: rows 0..19, one pixel lower
        {161, 100, 6, 26, 10, 25},
    };
    for (const ViewCase& v : cases) {
        cameraX = v.cameraX;
        scrollY = v.scrollY;
        kitClearCallLog();
        drawTiles();
        EXPECT_EQ(kitCallLog(), expectedTiles(v.firstRow, v.lastRow, v.firstColumn, v.lastColumn))
            << "cameraX " << v.cameraX << " scrollY " << v.scrollY;
    }
}

TEST_F(TilesTest, SpotChecksOfPlacement) {
    cameraX = 184;
    scrollY = 4480;
    drawTiles();
    const auto& log = kitCallLog();
    ASSERT_EQ(log.size(), 20u * 16u);
    // Column 25 of row 280 is cell (281, 0), at the right edge of the view.
    EXPECT_EQ(log[14], tileLine(416, 80, (281 * 25) % 256));
    EXPECT_EQ(log[15], tileLine(432, 80, (281 * 25 + 1) % 256));

    cameraX = 0;
    scrollY = 4479;
    kitClearCallLog();
    drawTiles();
    EXPECT_EQ(kitCallLog().front(), tileLine(200, 65, (279 * 25) % 256));

    scrollY = -1;
    kitClearCallLog();
    drawTiles();
    EXPECT_EQ(kitCallLog().front(), tileLine(200, 81, 0));
    EXPECT_EQ(kitCallLog().back(), tileLine(424, 385, (19 * 25 + 14) % 256));
}

TEST_F(TilesTest, CellsPastTheEndOfTheGridDrawNothing) {
    cameraX = 184;
    scrollY = 7680;  // rows 480..499: the last row's columns 25 and 26 lie past the grid
    drawTiles();
    std::vector<std::string> expected = expectedTiles(480, 499, 11, 26);
    expected.resize(expected.size() - 2);
    EXPECT_EQ(kitCallLog(), expected);
}

TEST_F(TilesTest, TileNumbersOutsideTheSheetAreSkipped) {
    cameraX = 0;
    scrollY = 0;
    stageGrid[0].frames[0] = -1;
    stageGrid[1].frames[0] = 256;
    stageGrid[2].frames[0] = 255;
    drawTiles();
    const auto& log = kitCallLog();
    ASSERT_EQ(log.size(), 20u * 15u - 2u);
    EXPECT_EQ(log[0], tileLine(232, 80, 255));
}

TEST_F(TilesTest, AnimationFrameIsSharedWithinOneCall) {
    cameraX = 0;
    scrollY = 0;
    for (int k = 0; k < 5; ++k) stageGrid[k] = StageCell{{28 + k, 208 + k, 212 + k}, 0, 1, 0};
    const int counters[5] = {5, 2, 5, 0, 5};
    for (int k = 0; k < 5; ++k) stageGrid[k].animCounter = counters[k];
    drawTiles();
    const auto& log = kitCallLog();
    // Cell 0 completes (frame 1), cell 1 shows frame 1 too, cell 2 completes (frame 2),
    // cell 3 shows frame 2, cell 4 completes and wraps to frame 0.
    EXPECT_EQ(log[0], tileLine(200, 80, 208));
    EXPECT_EQ(log[1], tileLine(216, 80, 209));
    EXPECT_EQ(log[2], tileLine(232, 80, 214));
    EXPECT_EQ(log[3], tileLine(248, 80, 215));
    EXPECT_EQ(log[4], tileLine(264, 80, 32));
    const int after[5] = {0, 3, 0, 1, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(stageGrid[k].animCounter, after[k]) << k;

    // Next call: nothing completes, so every animated cell shows its first frame again.
    kitClearCallLog();
    drawTiles();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(kitCallLog()[k], tileLine(200 + 16 * k, 80, 28 + k)) << k;
}

// A cycle completes only when the counter passes 5: a cell drawn at 4 reaches 5 and keeps
// showing its frame; the next drawing completes it.
TEST_F(TilesTest, AnimationCompletesOnlyAfterCounterFive) {
    cameraX = 0;
    scrollY = 0;
    const struct {
        int counter, shownTile, counterAfter;
    } cases[] = {{4, 28, 5}, {5, 208, 0}};
    for (const auto& c : cases) {
        stageGrid[0] = StageCell{{28, 208, 212}, 0, 1, c.counter};
        kitClearCallLog();
        drawTiles();
        ASSERT_FALSE(kitCallLog().empty());
        EXPECT_EQ(kitCallLog()[0], tileLine(200, 80, c.shownTile)) << "counter " << c.counter;
        EXPECT_EQ(stageGrid[0].animCounter, c.counterAfter) << "counter " << c.counter;
    }
}

TEST_F(TilesTest, AnimatedCellsAdvanceOnlyWhileDrawn) {
    cameraX = 0;
    scrollY = 0;
    stageGrid[15] = StageCell{{28, 208, 212}, 0, 1, 3};  // column 15: right of the view
    stageGrid[14] = StageCell{{28, 208, 212}, 0, 1, 3};
    paused = 1;  // drawing animates whether paused or not
    drawTiles();
    EXPECT_EQ(stageGrid[14].animCounter, 4);
    EXPECT_EQ(stageGrid[15].animCounter, 3);
}

// The ship's left edge at 404 is as far right as the screen shows it before the camera follows;
// at the clamp's end, 588, the camera stands at 184.
TEST(Camera, FollowsTheShipPastFourHundredFour) {
    const struct {
        float playerX;
        int cameraX;
    } cases[] = {{304, 0}, {404, 0}, {200, 0}, {403.5f, 0}, {404.9f, 0}, {405, 1}, {500.75f, 96}, {584, 180}, {588, 184}};
    for (const auto& c : cases) {
        playerX = c.playerX;
        cameraX = 77;
        updateCamera();
        EXPECT_EQ(cameraX, c.cameraX) << c.playerX;
    }
}

TEST(Scroll, FallsOnePixelOnlyWhenNotPaused) {
    scrollY = 0;
    paused = 0;
    advanceScroll();
    EXPECT_EQ(scrollY, -1);
    paused = 1;
    advanceScroll();
    EXPECT_EQ(scrollY, -1);
    paused = 0;
    scrollY = 4480;
    advanceScroll();
    EXPECT_EQ(scrollY, 4479);
}

}  // namespace
