// Tank turrets over a played stretch of stage: released from a small enemy file by the real
// spawner, moved, depth-sorted and shot at frame by frame, each turret rides the tank it was
// spawned with and leaves the table in the frame that tank does.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "effects/effects.h"
#include "enemy_fixture.h"

namespace {

// An enemy file of the whole grid: zeros but for the given (row, column) -> type cells.
std::string writeEnemyFile(const std::map<std::pair<int, int>, int>& cells) {
    const std::string path = ::testing::TempDir() + "brellimar_turret_pairs_enemydata.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int r = 0; r < stageRows; ++r) {
        for (int c = 0; c < stageColumns; ++c) {
            const auto at = cells.find({r, c});
            std::fprintf(f, "%d,", at == cells.end() ? 0 : at->second);
        }
        std::fputc('\n', f);
    }
    std::fclose(f);
    return path;
}

bool isTank(const EnemySlot& e) { return e.active == 1 && e.type == 3 && e.pairRole == 0; }
bool isTurret(const EnemySlot& e) { return e.active == 1 && e.type == 3 && e.pairRole == 1; }

// Every live turret sits exactly on a live tank, no two on the same one, and there are as
// many turrets as tanks: none left behind by a tank that went, none riding a stranger.
void expectEveryTankCarriesItsOwnTurret(int frame) {
    int tanks = 0, turrets = 0;
    for (const EnemySlot& t : enemyTable) tanks += isTank(t);
    for (const EnemySlot& turret : enemyTable) {
        if (!isTurret(turret)) continue;
        ++turrets;
        int carriers = 0;
        for (const EnemySlot& t : enemyTable)
            carriers += isTank(t) && t.x == turret.x && t.y == turret.y;
        EXPECT_EQ(carriers, 1) << "frame " << frame << ": turret at " << turret.x << "," << turret.y;
    }
    int turretsOnOneSpot = 0;
    for (const EnemySlot& a : enemyTable)
        for (const EnemySlot& b : enemyTable)
            turretsOnOneSpot += &a != &b && isTurret(a) && isTurret(b) && a.x == b.x && a.y == b.y;
    EXPECT_EQ(turretsOnOneSpot, 0) << "frame " << frame;
    EXPECT_EQ(turrets, tanks) << "frame " << frame;
}

const EnemySlot* tankNear(float x) {
    const EnemySlot* best = nullptr;
    for (const EnemySlot& e : enemyTable)
        if (isTank(e) && (!best || std::abs(e.x - x) < std::abs(best->x - x))) best = &e;
    return best;
}

TEST_F(EnemyTest, TurretsRideTheirOwnTanksAndLeaveWithThem) {
    // Row 279 releases a lone tank 16 frames in; row 180, 1600 frames in, a row with two
    // tanks, by which time the first has been retired and lies last in table order.
    for (EnemySlot& e : enemyTable) e = EnemySlot{};
    ASSERT_EQ(loadEnemyFile(writeEnemyFile({{{279, 3}, 3}, {{180, 4}, 3}, {{180, 18}, 3}}).c_str()), 0);
    for (PlayerShot& s : playerShots) s.active = 0;
    for (Explosion& x : explosionTable) x.active = 0;
    playerX = 0;  // far left, so no tank sits under a shot by chance
    playerY = 0;
    shotPower = 100;

    int tanksSeen = 0, tanksRetired = 0;
    bool shotOne = false;
    for (int frame = 1; frame <= 2600; ++frame) {
        const int tanksBefore = [] {
            int n = 0;
            for (const EnemySlot& e : enemyTable) n += isTank(e);
            return n;
        }();
        spawnFromGrid();
        int released = 0;
        for (const EnemySlot& e : enemyTable) released += isTank(e);
        updateEnemies();
        int after = 0;
        for (const EnemySlot& e : enemyTable) after += isTank(e);
        tanksSeen += released - tanksBefore;
        tanksRetired += released - after;
        sortEnemies();
        expectEveryTankCarriesItsOwnTurret(frame);
        if (frame == 1600) {
            ASSERT_EQ(tanksRetired, 1) << "the lone tank is gone before the pair row";
        }
        // Shortly after the two-tank row, a shot destroys the left tank only.
        if (frame == 1640) {
            const EnemySlot* left = tankNear(264);
            const EnemySlot* right = tankNear(488);
            ASSERT_TRUE(left && right && left != right);
            const float rightX = right->x, rightY = right->y;
            playerShots[0] = PlayerShot{left->x + 10, left->y + 10, 90, 1, 8};
            testShotsAgainstEnemies();
            int tanks = 0, turrets = 0;
            for (const EnemySlot& e : enemyTable) {
                tanks += isTank(e);
                turrets += isTurret(e);
                if (isTurret(e)) {
                    EXPECT_TRUE(e.x == rightX && e.y == rightY);
                }
            }
            EXPECT_EQ(tanks, 1);
            EXPECT_EQ(turrets, 1);
            shotOne = true;
            expectEveryTankCarriesItsOwnTurret(frame);
        }
        scrollY -= 1;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(shotOne);
    EXPECT_EQ(tanksSeen, 3);
    EXPECT_EQ(tanksRetired, 2) << "the lone tank and the right one leave the stage area";
}

TEST_F(EnemyTest, ABombedTankTakesItsTurretAlongEvenOutsideTheDisc) {
    place(0, 3, 300, 200).pairNumber = 1;
    place(1, 3, 420, 200).pairNumber = 2;
    place(2, 3, 500, 300, 1).pairNumber = 1;  // held away from its tank: the disc misses it
    place(3, 3, 420, 200, 1).pairNumber = 2;
    for (Explosion& x : explosionTable) x.active = 0;
    bombsLeft = 1;
    bombActive = 0;
    startBomb(316, 216, 300);  // the disc is centred on the first tank
    updateBomb();
    EXPECT_EQ(enemyTable[0].active, 0);
    EXPECT_EQ(enemyTable[2].active, 0);
    EXPECT_EQ(enemyTable[1].active, 1);
    EXPECT_EQ(enemyTable[3].active, 1);
}

}  // namespace
