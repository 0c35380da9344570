// The player ship: bank cells, slow mode, clamping, the flame, the guns.
#include <cstdio>

#include "combat_fixture.h"

namespace {

using ShipTest = CombatTest;

// Ship cell x drawn after holding one arrow for `frames` frames from level flight.
int cellAfterHolding(int key, int frames) {
    // Resetting bank makes every case a run from level flight; the log is cleared only after
    // moving, so the body draw is the first line.
    bank = 0;
    kitSetHeldKeys({key});
    for (int i = 0; i < frames; ++i) movePlayer();
    kitClearCallLog();
    drawShip();
    const std::string line = kitCallLog().front();  // "DrawRectGraph x y cellX cellY 32 32 ..."
    int x, y, cellX;
    // Only the third field, the source cell x, is returned; x and y are read just to get past
    // them.
    std::sscanf(line.c_str(), "DrawRectGraph %d %d %d", &x, &y, &cellX);
    return cellX;
}

TEST_F(ShipTest, BankPicksTheCellAtEveryBorderOfTheTable) {
    struct Case {
        int key;
        int frames;
        int bank;
        int cellX;
    };
    // Bank moves one step a frame and stops at -20 to the left but 19 to the right, as the
    // 40-frame rows show. The left borders fall at -11 and -16 (cells 64, 32, 0) and the right
    // ones at 10 and 15 (cells 64, 96, 128), so the two sides are not mirror images.
    const Case cases[] = {
        {KEY_INPUT_LEFT, 1, -1, 64},    {KEY_INPUT_LEFT, 10, -10, 64},
        {KEY_INPUT_LEFT, 11, -11, 32},  {KEY_INPUT_LEFT, 15, -15, 32},
        {KEY_INPUT_LEFT, 16, -16, 0},   {KEY_INPUT_LEFT, 20, -20, 0},
        {KEY_INPUT_LEFT, 40, -20, 0},   {KEY_INPUT_RIGHT, 9, 9, 64},
        {KEY_INPUT_RIGHT, 10, 10, 96},  {KEY_INPUT_RIGHT, 14, 14, 96},
        {KEY_INPUT_RIGHT, 15, 15, 128}, {KEY_INPUT_RIGHT, 19, 19, 128},
        {KEY_INPUT_RIGHT, 40, 19, 128},
    };
    for (const auto& c : cases) {
        const int cellX = cellAfterHolding(c.key, c.frames);
        EXPECT_EQ(bank, c.bank) << c.key << " held " << c.frames;
        EXPECT_EQ(cellX, c.cellX) << "bank " << bank;
    }
}

TEST_F(ShipTest, BankReturnsToLevelOneStepAFrameAndOppositeKeysHoldIt) {
    // With no arrow held, bank steps one toward zero from either side: -3 becomes -2, 2 becomes 1.
    bank = -3;
    kitSetHeldKeys({});
    movePlayer();
    EXPECT_EQ(bank, -2);
    bank = 2;
    movePlayer();
    EXPECT_EQ(bank, 1);
    bank = 5;
    kitSetHeldKeys({KEY_INPUT_LEFT, KEY_INPUT_RIGHT});
    const float x = playerX;
    movePlayer();
    EXPECT_EQ(bank, 5);
    EXPECT_EQ(playerX, x);
}

TEST_F(ShipTest, LeftShiftSlowsTheShipFromTheNextFrameOnlyWithTheOptionOn) {
    struct Case {
        int option;
        bool shiftHeld;
        int type;
        float setSpeed;
        float firstMove;
        float secondMove;
    };
    // The speed in shipSpeed moves this frame; with the option on, movePlayer then sets the next
    // frame's speed: green 4, or 2 with shift held, red and blue 1 with shift held. The second row
    // shows green getting 4 back once shift is up. With the option off, shipSpeed is left alone,
    // so the set value holds for both moves.
    const Case cases[] = {
        {1, true, ParsleyGreen, 4.0f, 4.0f, 2.0f}, {1, false, ParsleyGreen, 2.0f, 2.0f, 4.0f},
        {1, true, BloodRed, 2.0f, 2.0f, 1.0f},     {1, true, CoolBlue, 2.0f, 2.0f, 1.0f},
        {0, true, ParsleyGreen, 4.0f, 4.0f, 4.0f}, {0, true, BloodRed, 3.0f, 3.0f, 3.0f},
    };
    for (const auto& c : cases) {
        shiftKey = c.option;
        shipType = c.type;
        shipSpeed = c.setSpeed;
        playerX = 300.0f;
        std::vector<int> keys = {KEY_INPUT_RIGHT};
        if (c.shiftHeld) keys.push_back(KEY_INPUT_LSHIFT);
        kitSetHeldKeys(keys);
        movePlayer();
        EXPECT_EQ(playerX, 300.0f + c.firstMove) << "type " << c.type << " option " << c.option;
        movePlayer();
        EXPECT_EQ(playerX, 300.0f + c.firstMove + c.secondMove) << "type " << c.type;
    }
}

TEST_F(ShipTest, ClampKeepsTheShipInsideThePlayfield) {
    struct Case {
        float x, y, clampedX, clampedY;
    };
    // x is held to 200..588 and y to 80..368; values outside snap to the nearer edge (199.5 to
    // 200, 368.5 to 368, -4 to 200), and values inside stay exactly as they were.
    const Case cases[] = {
        {199.5f, 79.0f, 200.0f, 80.0f},   {588.5f, 368.5f, 588.0f, 368.0f},
        {200.0f, 368.0f, 200.0f, 368.0f}, {588.0f, 80.0f, 588.0f, 80.0f},
        {-4.0f, -4.0f, 200.0f, 80.0f},    {604.0f, 400.0f, 588.0f, 368.0f},
        {300.0f, 100.0f, 300.0f, 100.0f},
    };
    for (const auto& c : cases) {
        playerX = c.x;
        playerY = c.y;
        clampPlayer();
        EXPECT_EQ(playerX, c.clampedX) << c.x << "," << c.y;
        EXPECT_EQ(playerY, c.clampedY) << c.x << "," << c.y;
    }
}

// Where the last stage frame drew the ship: its 32x32 cell of the ship's sheet.
bool drawnShip(int sheet, int& x, int& y) {
    // The tail picks out the ship body, a 32x32 cell of this sheet with the flags 1 0; the first
    // matching line wins.
    const std::string tail = " 32 32 " + handle(sheet) + " 1 0";
    for (const auto& line : calls("DrawRectGraph ")) {
        if (line.size() < tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        return std::sscanf(line.c_str(), "DrawRectGraph %d %d", &x, &y) == 2;
    }
    return false;
}

// Whole stage frames with an arrow held against each edge, then the opposite arrow: the
// ship is drawn wholly inside the playfield (x 200..439, y 80..399) in every frame, before
// and after the camera follows it, for the slow red and the fast green ship, with and
// without the boss on screen; held long enough, it rests against the edge.
TEST_F(ShipTest, HeldAgainstEachEdgeTheShipStaysWhollyInView) {
    struct Case {
        int key, opposite;
        int edgeX, edgeY;  // where the ship rests on the screen (-1: anywhere)
        int cameraX;       // the camera then
    };
    // Held right, the ship rests at world x 588 with the camera at 184, so it is drawn at 588 -
    // 184 = 404 and its 32 pixels end at 436, inside 440.
    const Case cases[] = {
        {KEY_INPUT_LEFT, KEY_INPUT_RIGHT, 200, -1, 0},
        {KEY_INPUT_RIGHT, KEY_INPUT_LEFT, 404, -1, 184},
        {KEY_INPUT_UP, KEY_INPUT_DOWN, -1, 80, 0},
        {KEY_INPUT_DOWN, KEY_INPUT_UP, -1, 368, 0},
    };
    const struct {
        int type;
        float speed;
    } ships[] = {{BloodRed, 2.0f}, {ParsleyGreen, 4.0f}};
    for (const int boss : {0, 1}) {
        for (const auto& ship : ships) {
            for (const auto& c : cases) {
                const std::string what = "key " + std::to_string(c.key) + " ship " +
                                         std::to_string(ship.type) + " boss " + std::to_string(boss);
                shipType = ship.type;
                shipSpeed = ship.speed;
                const int sheet = ship.type == BloodRed ? shipSheetRed : shipSheetGreen;
                playerX = 304.0f;
                playerY = 336.0f;
                cameraX = 0;
                bossActive = boss;
                scrollY = boss ? 0 : 4000;
                warningCounter = boss ? 400 : 0;
                // The edge key is held for 200 frames, then the opposite key for 200 more; every
                // frame checks that the ship is in view, and only the last frame of the edge key
                // checks where it rests.
                for (const int key : {c.key, c.opposite}) {
                    kitSetHeldKeys({key});
                    for (int frame = 1; frame <= 200; ++frame) {
                        kitClearCallLog();
                        runStageFrame();
                        int x = 0, y = 0;
                        ASSERT_TRUE(drawnShip(sheet, x, y)) << what;
                        ASSERT_TRUE(x >= 200 && x + 32 <= 440 && y >= 80 && y + 32 <= 400)
                            << what << " frame " << frame << ": ship drawn at " << x << "," << y;
                        if (key != c.key || frame != 200) continue;
                        if (c.edgeX >= 0) {
                            EXPECT_EQ(x, c.edgeX) << what;
                        }
                        if (c.edgeY >= 0) {
                            EXPECT_EQ(y, c.edgeY) << what;
                        }
                        EXPECT_EQ(cameraX, c.cameraX) << what;
                    }
                }
            }
        }
    }
}

TEST_F(ShipTest, FlameChangesEveryThirdFrameExceptWhilePausedOrHit) {
    cameraX = 100;
    playerX = 250.7f;
    playerY = 300.2f;
    std::vector<int> frames;
    for (int i = 0; i < 13; ++i) {
        kitClearCallLog();
        drawShip();
        // drawShip logs two draws: the body at the truncated x less cameraX (250.7 - 100 gives
        // 150), and the flame 8 across and 32 down, at 158,332.
        ASSERT_EQ(kitCallLog().size(), 2u);
        EXPECT_EQ(kitCallLog()[0],
                  "DrawRectGraph 150 300 64 0 32 32 " + handle(shipSheetRed) + " 1 0");
        int x, y, srcX;
        std::sscanf(kitCallLog()[1].c_str(), "DrawRectGraph %d %d %d", &x, &y, &srcX);
        EXPECT_EQ(x, 158);
        EXPECT_EQ(y, 332);
        // Flame cells are 16 pixels wide, so srcX / 16 is the flame frame.
        frames.push_back(srcX / 16);
    }
    // Each flame frame lasts three calls and the four frames wrap around, so the thirteenth call
    // shows frame 0 again.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));
    paused = 1;
    drawShip();
    drawShip();
    drawShip();
    // The thirteenth call left the timer at 1; three paused calls move neither the timer nor the
    // frame.
    EXPECT_EQ(flameFrame, 0);
    EXPECT_EQ(flameTimer, 1);
    paused = 0;
    playerHit = 1;
    shipType = CoolBlue;
    kitClearCallLog();
    drawShip();
    // While hit, the body is drawn half blended with no flame, and the timer again stays where it
    // was.
    EXPECT_EQ(kitCallLog(), (std::vector<std::string>{
                                "SetDrawBlendMode 1 128",
                                "DrawRectGraph 150 300 64 0 32 32 " + handle(shipSheetBlue) + " 1 0",
                                "SetDrawBlendMode 0 255"}));
    EXPECT_EQ(flameTimer, 1);
}

TEST_F(ShipTest, GunsTurnByTheSpreadNumbersReadAsRadians) {
    cameraX = 10;
    playerX = 100.5f;
    playerY = 200.5f;
    autoSpreadLeft = 15;
    autoSpreadRight = -15;
    drawGuns();
    // The spread values 15 and -15 go into DrawRotaGraph2's angle argument unchanged; the guns sit
    // at 96 and 111 across (90 plus 6 and plus 21) and 214 down (200 plus 14).
    EXPECT_EQ(kitCallLog(), (std::vector<std::string>{
                                "DrawRotaGraph2 96 214 8 8 1 15 " + handle(gunImage) + " 1 0",
                                "DrawRotaGraph2 111 214 8 8 1 -15 " + handle(gunImage) + " 1 0"}));
}

}  // namespace
