// Spawning from the grid, the depth sort and the drawing of the enemy table.
#include <algorithm>
#include <string>

#include "enemy_fixture.h"

namespace {

// The three fields compared for each slot that the spawner filled, kept in table order.
struct Spawned {
    int drawOrder, hitPoints, pairRole;
};

// Clears every slot, puts `value` alone in row 10, column 3, and releases at scroll 160 (10 × 16).
// Every released slot is checked for the same position (200 + 16 × 3 = 248, y 48) and heading 270.
// Only the fields that differ between types are returned.
std::vector<Spawned> spawnedByGridValue(int value, int difficultyLevel) {
    for (EnemySlot& e : enemyTable) e = EnemySlot{};
    difficulty = difficultyLevel;
    scrollY = 160;
    stageCell(10, 3).enemyType = value;
    spawnFromGrid();
    std::vector<Spawned> out;
    for (const EnemySlot& e : enemyTable) {
        if (!e.active) continue;
        EXPECT_EQ(e.type, value);
        EXPECT_EQ(e.x, 248.0f);
        EXPECT_EQ(e.y, 48.0f);
        EXPECT_EQ(e.heading, 270.0f);
        EXPECT_EQ(e.drawAngle, 270.0f);
        out.push_back({e.drawOrder, e.hitPoints, e.pairRole});
    }
    return out;
}

bool operator==(const Spawned& a, const Spawned& b) {
    return a.drawOrder == b.drawOrder && a.hitPoints == b.hitPoints && a.pairRole == b.pairRole;
}

// Values 3 and 5 release a pair only above Easy: a leader with role 0 and 18 hit points, then a
// follower with role 1 and 8 hit points. Values 0, 7 and -1 release nothing at any level.
TEST_F(EnemyTest, GridValuesReleaseByDifficulty) {
    const struct {
        int value;
        std::vector<Spawned> easy, normal;
    } cases[] = {
        {1, {{8, 10, 0}}, {{8, 10, 0}}},
        {2, {{7, 10, 0}}, {{7, 10, 0}}},
        {3, {}, {{2, 18, 0}, {3, 8, 1}}},
        {4, {{6, 8, 0}}, {{6, 8, 0}}},
        {5, {}, {{0, 18, 0}, {1, 8, 1}}},
        {6, {{10, 2, 0}}, {{10, 2, 0}}},
        {0, {}, {}},
        {7, {}, {}},
        {-1, {}, {}},
    };
    // Hard (2) is checked against the Normal list, so both must release the same slots.
    for (const auto& c : cases) {
        EXPECT_TRUE(spawnedByGridValue(c.value, 0) == c.easy) << "Easy, value " << c.value;
        EXPECT_TRUE(spawnedByGridValue(c.value, 1) == c.normal) << "Normal, value " << c.value;
        EXPECT_TRUE(spawnedByGridValue(c.value, 2) == c.normal) << "Hard, value " << c.value;
    }
}

// A row is released only when scrollY equals row × 16 exactly: 193 releases nothing, and 192 = 12
// × 16 releases row 12. Each column lands at x = 200 + 16 × column, so column 24 gives 584.
TEST_F(EnemyTest, RowReleasesEveryColumnOnlyOnRowBoundaries) {
    stageCell(12, 0).enemyType = 1;
    stageCell(12, 24).enemyType = 6;
    scrollY = 193;
    spawnFromGrid();
    EXPECT_EQ(activeEnemies(), 0);
    scrollY = 192;
    spawnFromGrid();
    ASSERT_EQ(activeEnemies(), 2);
    EXPECT_EQ(enemyTable[0].type, 1);
    EXPECT_EQ(enemyTable[0].x, 200.0f);
    EXPECT_EQ(enemyTable[0].y, 48.0f);
    EXPECT_EQ(enemyTable[1].type, 6);
    EXPECT_EQ(enemyTable[1].x, 584.0f);
    EXPECT_EQ(enemyTable[1].y, 48.0f);
}

TEST_F(EnemyTest, FullTableDropsAndPairWithOneFreeSlotKeepsTheLeader) {
    for (int i = 0; i < enemySlotCount; ++i) place(i, 1, 300, 100 + i).drawOrder = 8;
    spawnEnemy(0, -32, 8, 1, 10, 0);
    for (int i = 0; i < enemySlotCount; ++i) ASSERT_EQ(enemyTable[i].y, 100.0f + i);

    // One free slot and a pair value: only the leader (role 0) is placed, in slot 40. Column 5
    // gives 200 + 80 = 280.
    enemyTable[40].active = 0;
    scrollY = 0;
    stageCell(0, 5).enemyType = 5;
    spawnFromGrid();
    EXPECT_EQ(activeEnemies(), 100);
    EXPECT_EQ(enemyTable[40].type, 5);
    EXPECT_EQ(enemyTable[40].pairRole, 0);
    EXPECT_EQ(enemyTable[40].x, 280.0f);
}

// Sorting moves the order-0 slot to the front and shifts the rest down by one, so the retired slot
// marked 999 moves from 50 to 51. The spawn must reuse it there, and the x argument 64 becomes
// 264.
TEST_F(EnemyTest, SpawnTakesTheFirstFreeSlotInTheSortedOrder) {
    for (int i = 0; i < 99; ++i) place(i, 1, 300, 100).drawOrder = 8;
    place(99, 5, 300, 100).drawOrder = 0;
    enemyTable[50].active = 0;
    enemyTable[50].x = 999;  // marks the retired slot
    sortEnemies();
    EXPECT_EQ(enemyTable[0].type, 5);
    ASSERT_EQ(enemyTable[51].x, 999.0f);
    spawnEnemy(64, -32, 7, 2, 10, 0);
    EXPECT_EQ(enemyTable[51].type, 2);
    EXPECT_EQ(enemyTable[51].active, 1);
    EXPECT_EQ(enemyTable[51].x, 264.0f);
    EXPECT_EQ(enemyTable[50].type, 1);
}

// Each frame: the release only when unpaused, then the scroll step.
void runFrames(int n) {
    // The spawner runs before the scroll step, so the row under the current scrollY is tested
    // before it moves.
    for (int i = 0; i < n; ++i) {
        if (paused == 0) spawnFromGrid();
        advanceScroll();
    }
}

// From 161 the first frame releases nothing and steps to 160, a row boundary. The pause must
// neither release row 10 nor let it be skipped, and after unpausing it comes out exactly once.
TEST_F(EnemyTest, RowIsReleasedOnceAcrossAPause) {
    stageCell(10, 3).enemyType = 1;
    scrollY = 161;
    runFrames(1);
    EXPECT_EQ(scrollY, 160);
    paused = 1;
    runFrames(30);
    EXPECT_EQ(activeEnemies(), 0);
    paused = 0;
    runFrames(40);
    EXPECT_EQ(activeEnemies(), 1);
}

// 4480 = 280 × 16, so row 290 lies beyond the start and is never released. Counting down to -1
// releases rows 280, 140 and 0.
TEST_F(EnemyTest, WholeStageReleasesRowsTwoHundredEightyToZeroOnce) {
    stageCell(290, 1).enemyType = 1;
    stageCell(280, 2).enemyType = 2;
    stageCell(140, 3).enemyType = 4;
    stageCell(0, 4).enemyType = 6;
    scrollY = 4480;
    runFrames(4481);
    EXPECT_EQ(scrollY, -1);
    runFrames(50);  // at -1 nothing more is released
    std::vector<int> types;
    for (const EnemySlot& e : enemyTable)
        if (e.active) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<int>{2, 4, 6}));
}

// x records each slot's original index, and every third slot is inactive. Equal orders keeping
// rising x shows stability. Every other field matching that index shows each slot moved as a
// whole.
TEST_F(EnemyTest, SortIsAscendingStableAndMovesWholeSlots) {
    for (int i = 0; i < enemySlotCount; ++i) {
        EnemySlot& e = place(i, 1 + i % 6, static_cast<float>(i), 50);
        e.drawOrder = (i * 37) % 11;
        e.hitPoints = 1000 + i;
        e.heading = static_cast<float>(i);
        e.active = i % 3 == 0 ? 0 : 1;
    }
    sortEnemies();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i < enemySlotCount; ++i) {
            const EnemySlot& a = enemyTable[i - 1];
            const EnemySlot& b = enemyTable[i];
            ASSERT_LE(a.drawOrder, b.drawOrder) << i;
            if (a.drawOrder == b.drawOrder) {
                ASSERT_LT(a.x, b.x) << i;
            }
        }
        for (const EnemySlot& e : enemyTable) {
            const int original = static_cast<int>(e.x);
            ASSERT_EQ(e.hitPoints, 1000 + original);
            ASSERT_EQ(e.heading, static_cast<float>(original));
            ASSERT_EQ(e.drawOrder, (original * 37) % 11);
            ASSERT_EQ(e.active, original % 3 == 0 ? 0 : 1);
        }
        sortEnemies();  // a second sort changes nothing
    }
}

// Unsorted, slots are drawn in table order, so the order-10 type 6 comes first. After sorting, the
// 98 untouched slots come before it, so it ends at index 99.
TEST_F(EnemyTest, SortPutsNeverUsedSlotsBeforeHigherOrders) {
    place(0, 6, 400, 60).drawOrder = 10;
    place(1, 5, 300, 70).drawOrder = 0;
    drawEnemies();
    // The type 5 slot draws a base and a turret, and type 6 draws one rect, so there are at least
    // three calls.
    ASSERT_GE(kitCallLog().size(), 3u);
    EXPECT_EQ(kitCallLog()[0], "DrawRectGraph 400 60 0 0 96 48 106 1 0");
    sortEnemies();
    EXPECT_EQ(enemyTable[0].type, 5);
    EXPECT_EQ(enemyTable[99].type, 6);
    kitClearCallLog();
    drawEnemies();
    EXPECT_EQ(kitCallLog()[0], "DrawRectGraph 300 70 0 0 32 32 105 1 0");
    EXPECT_EQ(kitCallLog().back(), "DrawRectGraph 400 60 0 0 96 48 106 1 0");

    // An inactive slot with order 10 goes after every smaller order, active or not.
    for (EnemySlot& e : enemyTable) e = EnemySlot{};
    // Slot 5 ends at 98, behind every default slot including those after it, so a default order
    // lies below 8.
    enemyTable[0].drawOrder = 10;
    place(5, 1, 300, 70).drawOrder = 8;
    sortEnemies();
    EXPECT_EQ(enemyTable[99].drawOrder, 10);
    EXPECT_EQ(enemyTable[99].active, 0);
    EXPECT_EQ(enemyTable[98].type, 1);
}

// Builds the expected log line for a 32-wide cell strip, with source y always 0.
std::string rect(int x, int y, int srcX, int w, int h, int handle) {
    return "DrawRectGraph " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(srcX) + " 0 " +
           std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(handle) + " 1 0";
}

// Screen x is x − cameraX, truncated (300.9 → 260). The source x is the cell × 32, with cell =
// angle / 15 truncated: 269 gives 17 (544), and 180 gives 12 (384). Types 3 and 5 each draw a base
// and then a turret with handle +10.
TEST_F(EnemyTest, DrawsEachTypeFromItsDirectionCell) {
    cameraX = 40;
    playerX = 300;
    playerY = 100;
    place(0, 2, 300.9f, 120.7f).drawAngle = 269;
    place(1, 2, 300, 120).drawAngle = 270;
    place(2, 1, 250, 60);
    place(3, 3, 300, 200).drawAngle = 180;      // ship straight above: turret cell 6
    place(4, 5, 300, 200, 1).drawAngle = 123;  // base always cell 0
    place(5, 4, 320, 150).drawAngle = 90;
    EnemySlot& large = place(6, 6, 450, 90);
    place(7, 1, 260, 60).active = 0;
    place(8, 7, 260, 60);
    drawEnemies();
    const std::vector<std::string> expected = {
        rect(260, 120, 544, 32, 32, 102),  // 269 degrees: cell 17
        rect(260, 120, 576, 32, 32, 102),  // 270 degrees: cell 18
        rect(210, 60, 576, 32, 32, 101),
        rect(260, 200, 384, 32, 32, 103),
        rect(260, 200, 192, 32, 32, 113),
        rect(260, 200, 0, 32, 32, 105),
        rect(260, 200, 192, 32, 32, 115),
        rect(280, 150, 192, 32, 32, 104),
        rect(410, 90, 0, 96, 48, 106),
    };
    EXPECT_EQ(kitCallLog(), expected);

    large.type6TurnedBack = 1;
    kitClearCallLog();
    drawEnemies();
    // Turning back selects the second 96-wide cell.
    EXPECT_EQ(kitCallLog().back(), rect(410, 90, 96, 96, 48, 106));
}

// The turret angle is measured with screen y pointing up. A ship straight below yields 269, so
// cell 17, not 18.
TEST_F(EnemyTest, TurretFollowsTheShip) {
    place(0, 3, 300, 200, 1);
    const struct {
        float playerX, playerY;
        int srcX;
    } cases[] = {
        {400, 200, 0},     // right: 0 degrees
        {200, 200, 384},   // left: 180
        {300, 300, 544},   // straight below: 269 (cell 17)
        {400, 100, 96},    // up-right: 45 (cell 3)
        {400, 200.5f, 736},  // just below right: 359 (cell 23)
    };
    for (const auto& c : cases) {
        playerX = c.playerX;
        playerY = c.playerY;
        kitClearCallLog();
        drawEnemies();
        ASSERT_EQ(kitCallLog().size(), 2u);
        EXPECT_EQ(kitCallLog()[1], rect(300, 200, c.srcX, 32, 32, 113)) << c.playerX << " " << c.playerY;
    }
}

}  // namespace
