// Explosions, fragments and sparks: lifetimes, movement, drawing, pause, full tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Each test starts from the recording backend with empty fragment and spark tables, unpaused,
// camera at 0 and an empty call log, so the log holds only the calls the test itself makes.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        DxLib_Init();
        resetGame();
        for (auto& f : fragmentTable) f = {};
        for (auto& s : sparkTable) s = {};
        paused = 0;
        cameraX = 0;
        kitClearCallLog();
    }
};

// Draw lines of the frame, each as (x, y, srcX, srcY) of a DrawRectGraph.
std::vector<std::vector<int>> rectDraws() {
    std::vector<std::vector<int>> out;
    // Log lines that are not a DrawRectGraph with four leading integers are skipped, so colour or
    // other calls never reach the result.
    for (const auto& line : kitCallLog()) {
        int x, y, sx, sy;
        if (std::sscanf(line.c_str(), "DrawRectGraph %d %d %d %d", &x, &y, &sx, &sy) == 4)
            out.push_back({x, y, sx, sy});
    }
    return out;
}

// Nine pictures, each shown frameTime + 1 draws: frameTime 5 gives 9 × 6 = 54 draws, frameTime 0
// gives 9. The picture index is the source x divided by the 80-pixel width, and the screen x is
// 300 - cameraX 100 = 200.
TEST_F(EffectsTest, ExplosionShowsNinePicturesForFrameTimePlusOneFramesEach) {
    struct Case {
        int frameTime, frames;
    };
    for (const Case c : {Case{5, 54}, Case{0, 9}}) {
        explosionTable[0] = {};
        spawnExplosion(300, 120, c.frameTime);
        cameraX = 100;
        std::vector<int> pictures;
        // The cap of 100 draws ends the loop if the explosion never deactivates.
        while (explosionTable[0].active && pictures.size() < 100) {
            kitClearCallLog();
            drawExplosions();
            const auto draws = rectDraws();
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0][0], 200);
            EXPECT_EQ(draws[0][1], 120);
            pictures.push_back(draws[0][2] / 80);
        }
        EXPECT_EQ(static_cast<int>(pictures.size()), c.frames);
        EXPECT_EQ(pictures.front(), 0);
        EXPECT_EQ(pictures.back(), 8);
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), 8), c.frameTime + 1);
    }
}

// With frameTime 5, eight draws are six of picture 0 and two of picture 1; paused draws still show
// source x 80 but leave the tick at 2, so only 54 - 8 = 46 draws remain afterwards.
TEST_F(EffectsTest, PausedExplosionHoldsItsPictureAndCount) {
    spawnExplosion(0, 0, 5);
    for (int i = 0; i < 8; ++i) drawExplosions();  // picture 1, tick 2
    paused = 1;
    kitClearCallLog();
    for (int i = 0; i < 30; ++i) drawExplosions();
    EXPECT_EQ(rectDraws().size(), 30u);
    EXPECT_EQ(rectDraws().back()[2], 80);
    EXPECT_EQ(explosionTable[0].tick, 2);
    paused = 0;
    int more = 0;
    while (explosionTable[0].active) {
        drawExplosions();
        ++more;
    }
    EXPECT_EQ(more, 54 - 8);
}

// Once every entry is taken, a further spawn is dropped and no x changes; after entries 7 and 400
// are freed, the lowest free entry is filled first and entry 400 stays inactive.
TEST_F(EffectsTest, FullExplosionTableDropsAndAFreedEntryIsReusedFirst) {
    for (int i = 0; i < explosionCount; ++i) spawnExplosion(i, 1, 5);
    spawnExplosion(9999, 2, 5);
    for (int i = 0; i < explosionCount; ++i) ASSERT_EQ(explosionTable[i].x, i);
    explosionTable[7].active = 0;
    explosionTable[400].active = 0;
    spawnExplosion(9999, 2, 5);
    EXPECT_EQ(explosionTable[7].x, 9999);
    EXPECT_EQ(explosionTable[7].picture, 0);
    EXPECT_EQ(explosionTable[400].active, 0);
}

// At speed 2 the distance reaches exactly 60 on move 30, which is not yet past the limit; move 31
// gives 62 and ends it. Heading 90 moves up: y = 50 - 62 = -12.
TEST_F(EffectsTest, FragmentEndsOnTheMoveThatTakesItPastItsDistance) {
    spawnFragment(100.0f, 50.0f, 90, 60, 2.0f);
    int moves = 0;
    while (fragmentTable[0].active && moves < 100) {
        moveFragments();
        ++moves;
        if (moves == 30) {
            EXPECT_EQ(fragmentTable[0].distance, 60.0f);
            EXPECT_EQ(fragmentTable[0].active, 1);
        }
    }
    EXPECT_EQ(moves, 31);
    EXPECT_EQ(fragmentTable[0].distance, 62.0f);
    EXPECT_NEAR(fragmentTable[0].x, 100.0f, 1e-3);
    EXPECT_NEAR(fragmentTable[0].y, -12.0f, 1e-3);
}

TEST_F(EffectsTest, FragmentDirectionsAndTruncatedOrigin) {
    struct Case {
        float x;
        int angle;
        float dx, dy, distance;
    };
    // Angle 0 moves right, 270 moves down the screen and 180 moves left; from x 100.7 one move
    // gives a distance of 2.7, measured from the origin truncated to 100.
    const Case cases[] = {{100.0f, 0, 2, 0, 2}, {100.0f, 270, 0, 2, 2}, {100.0f, 180, -2, 0, 2}, {100.7f, 0, 2, 0, 2.7f}};
    for (const auto& c : cases) {
        fragmentTable[0] = {};
        spawnFragment(c.x, 50.0f, c.angle, 60, 2.0f);
        moveFragments();
        EXPECT_NEAR(fragmentTable[0].x - c.x, c.dx, 1e-4) << c.angle;
        EXPECT_NEAR(fragmentTable[0].y - 50.0f, c.dy, 1e-4) << c.angle;
        EXPECT_NEAR(fragmentTable[0].distance, c.distance, 1e-4) << c.x;
    }
}

TEST_F(EffectsTest, FragmentDrawsThreePiecesAndAReusedEntryKeepsItsPictures) {
    cameraX = 10;
    fragmentTable[0] = {};
    spawnFragment(100.5f, 50.5f, 0, 60, 2.0f);
    // Twenty moves at 2 take x from 100.5 to 140.5; drawn at 140 - cameraX 10 = 130.
    for (int i = 0; i < 20; ++i) moveFragments();  // pieces 4, 6, 0
    kitClearCallLog();
    drawFragments();
    const auto draws = rectDraws();
    ASSERT_EQ(draws.size(), 3u);
    // Each piece's source x is its picture number times 16 (4, 6, 0 give 64, 96, 0), and the three
    // pieces take the rows 0, 16 and 32.
    EXPECT_EQ(draws[0], (std::vector<int>{130, 50, 64, 0}));
    EXPECT_EQ(draws[1], (std::vector<int>{138, 58, 96, 16}));
    EXPECT_EQ(draws[2], (std::vector<int>{130, 42, 0, 32}));
    fragmentTable[0].active = 0;
    // A spawn into a freed entry keeps the old piece pictures and a nonzero distance.
    spawnFragment(0.0f, 0.0f, 0, 60, 2.0f);
    EXPECT_EQ(fragmentTable[0].pieceFrame0, 4);
    EXPECT_EQ(fragmentTable[0].pieceFrame1, 6);
    EXPECT_NE(fragmentTable[0].distance, 0.0f);
    // Paused frames draw without moving.
    paused = 1;
    kitClearCallLog();
    drawFragments();
    drawFragments();
    // Each draw logs three rectangles, so the first of the second draw is entry 3.
    EXPECT_EQ(rectDraws()[0], rectDraws()[3]);
}

TEST_F(EffectsTest, FullFragmentTableDropsTheThirtyFirst) {
    // The 31st spawn finds no free entry and is dropped.
    for (int i = 0; i < 31; ++i) spawnFragment(static_cast<float>(i), 0.0f, 0, 60, 2.0f);
    for (int i = 0; i < fragmentCount; ++i) ASSERT_EQ(fragmentTable[i].x, static_cast<float>(i));
    fragmentTable[3].active = 0;
    spawnFragment(77.0f, 0.0f, 0, 60, 2.0f);
    EXPECT_EQ(fragmentTable[3].x, 77.0f);
}

TEST_F(EffectsTest, SparkIsDrawnLifetimePlusOneTimes) {
    struct Case {
        int lifetime;
    };
    for (const Case c : {Case{60}, Case{0}}) {
        for (auto& s : sparkTable) s = {};
        cameraX = 20;
        spawnSpark(300, 200, 3, c.lifetime);
        // Heading forced to 0 so x grows by the speed, 3, on each move: 300 - 20 = 280 first, then
        // 280 + 3 × lifetime last; lifetime 0 still draws once.
        sparkTable[0].angle = 0;
        std::vector<int> xs;
        for (int frame = 0; frame < 100; ++frame) {
            kitClearCallLog();
            drawSparks();
            for (const auto& line : kitCallLog()) {
                int x, y;
                if (std::sscanf(line.c_str(), "DrawPixel %d %d", &x, &y) == 2) xs.push_back(x);
            }
            moveSparks();
        }
        ASSERT_EQ(static_cast<int>(xs.size()), c.lifetime + 1);
        EXPECT_EQ(xs.front(), 280);
        EXPECT_EQ(xs.back(), 280 + 3 * c.lifetime);
    }
}

TEST_F(EffectsTest, SparkDrawsOneRandomDirectionAndAFullTableDrawsNone) {
    gameSrand(123);
    const int first = gameRand();
    gameSrand(123);
    spawnSpark(10, 10, 3, 60);
    // The spawn's heading takes one random draw modulo 360.
    EXPECT_EQ(sparkTable[0].angle, first % 360);
    EXPECT_EQ(sparkTable[0].lifetime, 60);
    for (int i = 1; i < sparkCount; ++i) spawnSpark(i, 10, 3, 60);
    const auto state = randState;
    // A spawn into a full table draws no random number and writes no entry.
    spawnSpark(5000, 10, 3, 60);
    EXPECT_EQ(randState, state);
    for (const auto& s : sparkTable) ASSERT_NE(s.x, 5000.0f);
}

TEST_F(EffectsTest, PausedSparksStayStillAndVisible) {
    spawnSpark(100, 100, 3, 60);
    paused = 1;
    kitClearCallLog();
    drawSparks();
    drawSparks();
    // Paused, each drawSparks logs one colour call and one pixel, and the pixel stays at its
    // place.
    ASSERT_EQ(kitCallLog().size(), 4u);  // colour and pixel, twice
    EXPECT_EQ(kitCallLog()[1], kitCallLog()[3]);
    EXPECT_EQ(kitCallLog()[1].rfind("DrawPixel 100 100", 0), 0u);
}

}  // namespace
