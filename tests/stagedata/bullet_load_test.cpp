// A rough estimate of how many enemy bullets the stage puts on screen at once: the placements
// are released row by row as the view climbs, the enemies move and fire by their patterns, and
// nobody shoots them down (the worst case). The ship holds still; the estimate takes the
// busiest frame over several ship positions and random seeds, since one unlucky tank that
// stalls on a firing line can empty a burst into a single frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// 25 columns by 500 rows gives 12500 placement cells, one per 16-pixel tile.
constexpr int kColumns = 25, kCells = kColumns * 500;
// Degrees to radians.
constexpr double kRad = 0.0174532925;

// `heading` is in degrees, and 270 points straight down the screen. `role` 1 marks the second
// enemy of a type 3 or 5 pair. `turned` latches once a type 4 or 6 enemy reverses.
struct Enemy { float x, y, heading; int type, role; bool active, turned; };
struct Bullet { float x, y, angle; };

// peakRow is scrollY / 16 at the frame with the most bullets on screen.
struct Load { int peakOnScreen = 0, peakRow = 0, peakAlive = 0, enemies = 0; };

unsigned randState = 20;
// Linear congruential step that returns bits 16..30 of the state, a value in 0..32767. simulate
// reseeds it through randState.
int nextRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 32767u);
}

// Whole degrees in 0..359 from (fx, fy) to (tx, ty), with y flipped so that up is 90. The int cast
// truncates: -45.5 + 360 gives 314.
float angleTo(float tx, float ty, float fx, float fy) {
    const double deg = std::atan2(static_cast<double>(fy - ty), static_cast<double>(tx - fx)) / 3.1415926535 * 180.0;
    return static_cast<float>(static_cast<int>(deg + 360.0) % 360);
}

// One loop pass is one frame. The view climbs one pixel per frame, releasing a grid row at every
// multiple of 16. Enemies then move and fire, and bullets then move and are counted. Up to 100
// enemies live at once.
Load simulate(const std::vector<int>& grid, int difficulty, float playerX, unsigned seed) {
    const float playerY = 336;
    std::vector<Enemy> enemies(100, Enemy{0, 0, 270, 0, 0, false, false});
    std::vector<Bullet> bullets;
    Load load;
    randState = seed;
    // Takes the first free slot at x = 200 + 16 * col, y = 48. With every slot taken, the spawn is
    // dropped and not counted.
    auto spawn = [&](int col, int type, int role) {
        for (Enemy& e : enemies)
            if (!e.active) { e = Enemy{200.0f + 16 * col, 48, 270, type, role, true, false}; ++load.enemies; return; }
    };
    // Bullets start at the enemy's truncated centre (x + 16, y + 16). A random shot discards one
    // draw and uses the next % 360. A negative fixed angle aims at the ship. Every shot consumes
    // one further draw.
    auto fire = [&](const Enemy& e, bool random, float fixedAngle) {
        const float bx = static_cast<float>(static_cast<int>(e.x + 16)), by = static_cast<float>(static_cast<int>(e.y + 16));
        float a = fixedAngle;
        if (random) { nextRand(); a = static_cast<float>(nextRand() % 360); }
        else if (fixedAngle < 0) a = angleTo(playerX, playerY, bx, by);
        nextRand();
        bullets.push_back(Bullet{bx, by, a});
    };
    // From 4480 down to -600: rows stop appearing at 0, and the extra 600 frames let the enemies
    // and bullets already out play on.
    for (int scrollY = 4480; scrollY >= -600; --scrollY) {
        if (scrollY >= 0 && scrollY % 16 == 0)
            for (int c = 0; c < kColumns; ++c) {
                // scrollY 4480 reads row 280, cells 7000..7024.
                const int v = grid[scrollY / 16 * kColumns + c];
                // Types 3 and 5 come as a pair and are absent on difficulty 0. Types 1..6
                // otherwise spawn one enemy, and other values spawn nothing.
                if (v == 3 || v == 5) {
                    if (difficulty == 0) continue;
                    spawn(c, v, 0);
                    spawn(c, v, 1);
                } else if (v >= 1 && v <= 6) spawn(c, v, 0);
            }
        for (Enemy& e : enemies) {
            if (!e.active) continue;
            // An enemy fires whenever its truncated y is a multiple of 80.
            const auto firesHere = [&] { return static_cast<int>(e.y) % 80 == 0; };
            if (e.type == 1) {
                // Type 1 falls 4 px per frame while within 10 px of the ship horizontally, and 2
                // px otherwise.
                if (e.x - playerX < 10 && playerX - e.x < 10) e.y += 2;
                e.y += 2;
                if (firesHere()) fire(e, true, 0);
            } else if (e.type == 2 || (e.type == 3 && e.role == 0)) {
                if (e.type == 2 && playerX < e.x && e.heading > 0) e.heading -= 1;
                if (e.type == 3 && static_cast<int>(e.y) % 16 == 0) {
                    e.heading += (nextRand() % 2 == 0) ? -16.0f : 16.0f;
                    if (e.heading < 0) e.heading += 360;
                    if (e.heading >= 360) e.heading -= 360;
                }
                e.x += static_cast<float>(std::cos(e.heading * kRad));
                e.y += e.type == 2 ? 2.0f : 1.0f;
                e.y -= static_cast<float>(std::sin(e.heading * kRad));
                if (firesHere()) fire(e, false, -1);
            } else if (e.type == 3) {
                // The follower copies the position of the last type-3 leader in table order.
                for (const Enemy& l : enemies)
                    if (l.type == 3 && l.role == 0) { e.x = l.x; e.y = l.y; }
                if (firesHere()) fire(e, false, angleTo(playerX, playerY, e.x, e.y));
            } else if (e.type == 4) {
                if (!e.turned) e.y += 2;
                // On the turning frame the enemy rises net 3 px (+2 then -5), and 5 px per frame
                // afterwards. Types 4, 5 and 6 never fire.
                if (e.y > 200 || e.turned) { e.turned = true; e.y -= 5; }
            } else if (e.type == 5) {
                e.y += 1;
            } else if (e.type == 6) {
                if (!e.turned) e.y += 2;
                if (e.y + 48 > 400 || e.turned) { e.turned = true; e.y -= 4; }
            }
            // Leaving the playfield box frees the slot. The y < 8 test catches types 4 and 6
            // climbing back out.
            if (e.x < 200 || e.x > 600 || e.y > 400 || e.y < 8) e.active = false;
        }
        int onScreen = 0;
        std::vector<Bullet> kept;
        for (Bullet b : bullets) {
            // Bullets move 2 px per frame. Those beyond a wide margin are dropped, and only those
            // inside the visible box count as on screen.
            b.x += static_cast<float>(std::cos(b.angle * kRad) * 2);
            b.y -= static_cast<float>(std::sin(b.angle * kRad) * 2);
            if (b.x < -100 || b.x > 740 || b.y < -220 || b.y > 700) continue;
            if (b.x > 192 && b.x < 440 && b.y > 72 && b.y < 400) ++onScreen;
            kept.push_back(b);
        }
        bullets.swap(kept);
        if (onScreen > load.peakOnScreen) { load.peakOnScreen = onScreen; load.peakRow = scrollY / 16; }
        if (static_cast<int>(bullets.size()) > load.peakAlive) load.peakAlive = static_cast<int>(bullets.size());
    }
    return load;
}

// Reads at most kCells comma-separated values. A missing file yields an empty grid, which fails
// the size check.
std::vector<int> readGrid() {
    std::vector<int> grid;
    FILE* f = std::fopen(BRELLIMAR_DATA_DIR "/enemydata.txt", "r");
    if (!f) return grid;
    int v = 0;
    while (static_cast<int>(grid.size()) < kCells && std::fscanf(f, "%d,", &v) == 1) grid.push_back(v);
    std::fclose(f);
    return grid;
}

TEST(BulletLoad, ABusyFrameOnHardStaysUnderSixtyBulletsOnScreen) {
    const std::vector<int> grid = readGrid();
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(kCells)) << "build the data_stage target first";
    const char* names[3] = {"Easy", "Normal", "Hard"};
    Load loads[3];
    for (int d = 0; d < 3; ++d) {
        // 20 runs per difficulty. loads[d] keeps the run with the highest on-screen peak, so its
        // enemy count is that run's, while peakAlive is the maximum over all 20 runs.
        for (float shipX : {224.0f, 264.0f, 304.0f, 344.0f, 384.0f})
            for (unsigned seed : {20u, 7u, 1234u, 99991u}) {
                const Load l = simulate(grid, d, shipX, seed);
                if (l.peakOnScreen > loads[d].peakOnScreen) loads[d] = l;
                loads[d].peakAlive = std::max(loads[d].peakAlive, l.peakAlive);
            }
        std::printf("%-6s enemies %3d  peak bullets on screen %2d (view top near row %d)  peak alive %3d\n", names[d],
                    loads[d].enemies, loads[d].peakOnScreen, loads[d].peakRow, loads[d].peakAlive);
    }
    EXPECT_LT(loads[2].peakOnScreen, 60);
    // 1000 is the limit the test message gives for live bullets.
    EXPECT_LT(loads[2].peakAlive, 1000) << "the bullet table would overflow";
    EXPECT_LE(loads[0].peakOnScreen, loads[2].peakOnScreen);
    // Easy skips the type 3 and 5 pairs, so it must release fewer enemies than Normal.
    EXPECT_LT(loads[0].enemies, loads[1].enemies) << "Normal adds the ground pairs";
}

}  // namespace
