// The player ship: bank cells, slow mode, clamping, the flame, the guns.
#include <cstdio>

#include "combat_fixture.h"

namespace {

using ShipTest = CombatTest;

// Ship cell x drawn after holding one arrow for `frames` frames from level flight.
int cellAfterHolding(int key, int frames) {
    bank = 0;
    kitSetHeldKeys({key});
    for (int i = 0; i < frames; ++i) movePlayer();
    kitClearCallLog();
    drawShip();
    const std::string line = kitCallLog().front();  // "DrawRectGraph x y cellX cellY 32 32 ..."
    int x, y, cellX;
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

TEST_F(ShipTest, ClampKeepsTheShipInsideTheStage) {
    struct Case {
        float x, y, clampedX, clampedY;
    };
    const Case cases[] = {
        {-0.5f, -3.0f, 0.0f, 0.0f}, {600.5f, 368.5f, 600.0f, 368.0f},
        {0.0f, 368.0f, 0.0f, 368.0f}, {150.0f, 10.0f, 150.0f, 10.0f},
    };
    for (const auto& c : cases) {
        playerX = c.x;
        playerY = c.y;
        clampPlayer();
        EXPECT_EQ(playerX, c.clampedX);
        EXPECT_EQ(playerY, c.clampedY);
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
        ASSERT_EQ(kitCallLog().size(), 2u);
        EXPECT_EQ(kitCallLog()[0],
                  "DrawRectGraph 150 300 64 0 32 32 " + handle(shipSheetRed) + " 1 0");
        int x, y, srcX;
        std::sscanf(kitCallLog()[1].c_str(), "DrawRectGraph %d %d %d", &x, &y, &srcX);
        EXPECT_EQ(x, 158);
        EXPECT_EQ(y, 332);
        frames.push_back(srcX / 16);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));
    paused = 1;
    drawShip();
    drawShip();
    drawShip();
    EXPECT_EQ(flameFrame, 0);
    EXPECT_EQ(flameTimer, 1);
    paused = 0;
    playerHit = 1;
    shipType = CoolBlue;
    kitClearCallLog();
    drawShip();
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
    EXPECT_EQ(kitCallLog(), (std::vector<std::string>{
                                "DrawRotaGraph2 96 214 8 8 1 15 " + handle(gunImage) + " 1 0",
                                "DrawRotaGraph2 111 214 8 8 1 -15 " + handle(gunImage) + " 1 0"}));
}

}  // namespace
