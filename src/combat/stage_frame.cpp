// The stage frame, the player ship (movement, bank, slow mode, guns, flame, the clamp
// that keeps it in view) and the stage HUD.
#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "stage/stage.h"

const float shipNormalSpeeds[3] = {2.0f, 4.0f, 2.0f};
const float shipSlowSpeeds[3] = {1.0f, 2.0f, 1.0f};

// clang-format off
const BankCell BankCellTable[7] = {
    {-20, -15, 0, 0}, {-15, -10, 32, 0}, {-10, -5, 64, 0}, {-5, 5, 64, 0},
    {5, 10, 64, 0},   {10, 15, 96, 0},   {15, 20, 128, 0},
};
// clang-format on

float playerX = 0.0f;
float playerY = 0.0f;
// The red ship's values: it stands in front when the program starts, so a first launch
// confirmed before the carousel ever came to rest flies it rather than a ship without
// speed or firepower.
int shipType = 0;
float shipSpeed = 2.0f;
int shotPower = 2;
int bank = 0;
int flameTimer = 0;
int flameFrame = 0;

// One stage frame. The order is behaviour: the movements come first and stop while
// paused; drawings before the camera step use the previous frame's camera.
void runStageFrame() {
    if (paused == 0) {
        spawnFromGrid();
        movePlayerShots();
        updateEnemies();
        moveEnemyBullets();
        moveFragments();
        moveSparks();
        moveBoss();
        updateBomb();
        movePlayer();
        clampPlayer();
    }
    drawTiles();
    sortEnemies();
    drawEnemies();
    drawBoss();
    updateBossDefeat();
    testShotsAgainstBoss();
    drawExplosions();
    drawFragments();
    drawPlayerShots();
    testBulletsAgainstPlayer();
    drawGuns();
    drawShip();
    updatePlayerHit();
    testShotsAgainstEnemies();
    drawSparks();
    updateCamera();
    updateBossWarning();
    advanceScroll();
    updateFiring();
    triggerBomb();
    drawEnemyBullets();
    drawBomb();
    drawHud();
    drawBossGauge();
    drawPauseText();
}

// Moves the ship along the held arrows, rolls it, and picks the speed for the next frame
// when the slow mode is on. Stage frame, unpaused frames only.
void movePlayer() {
    if (CheckHitKey(KEY_INPUT_UP)) playerY -= shipSpeed;
    if (CheckHitKey(KEY_INPUT_DOWN)) playerY += shipSpeed;
    const int left = CheckHitKey(KEY_INPUT_LEFT);
    const int right = CheckHitKey(KEY_INPUT_RIGHT);
    if (left) {
        playerX -= shipSpeed;
        if (bank > -20) bank -= 1;
    }
    if (right) {
        playerX += shipSpeed;
        if (bank < 19) bank += 1;
    }
    if (!left && !right) {
        if (bank < 0) {
            bank += 1;
        } else if (bank > 0) {
            bank -= 1;
        }
    }
    if (shiftKey == 1 && shipType >= 0 && shipType <= 2) {
        shipSpeed = CheckHitKey(KEY_INPUT_LSHIFT) ? shipSlowSpeeds[shipType]
                                                  : shipNormalSpeeds[shipType];
    }
}

// Draws the two side guns under the ship. The spread numbers go to the kit as radians.
void drawGuns() {
    DrawRotaGraph2(static_cast<int>(playerX + 6 - cameraX), static_cast<int>(playerY + 14), 8, 8,
                   1.0, autoSpreadLeft, gunImage, KIT_TRUE, KIT_FALSE);
    DrawRotaGraph2(static_cast<int>(playerX + 21 - cameraX), static_cast<int>(playerY + 14), 8, 8,
                   1.0, autoSpreadRight, gunImage, KIT_TRUE, KIT_FALSE);
}

static int shipSheetFor(int type) {
    switch (type) {
    case BloodRed: return shipSheetRed;
    case ParsleyGreen: return shipSheetGreen;
    case CoolBlue: return shipSheetBlue;
    default: return -1;
    }
}

// Draws the ship cell for its bank; half transparent and without flame while hit.
// The flame advances every third unpaused frame.
void drawShip() {
    int cellX = 64;
    int cellY = 0;
    for (const auto& row : BankCellTable) {
        if (row.from <= bank && bank < row.to) {
            cellX = row.cellX;
            cellY = row.cellY;
            break;
        }
    }
    const int x = static_cast<int>(playerX) - cameraX;
    const int y = static_cast<int>(playerY);
    const int sheet = shipSheetFor(shipType);
    if (playerHit == 1) {
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
        DrawRectGraph(x, y, cellX, cellY, 32, 32, sheet, KIT_TRUE, KIT_FALSE);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        return;
    }
    DrawRectGraph(x, y, cellX, cellY, 32, 32, sheet, KIT_TRUE, KIT_FALSE);
    DrawRectGraph(x + 8, y + 32, 16 * flameFrame, 32, 16, 16, shipSheetRed, KIT_TRUE, KIT_FALSE);
    if (paused) return;
    flameTimer += 1;
    if (flameTimer > 2) {
        flameTimer = 0;
        flameFrame += 1;
        if (flameFrame > 3) flameFrame = 0;
    }
}

// Keeps the whole ship inside the playfield on the screen: below its top edge (y 80), above
// its bottom edge (y 400), right of its left edge while the camera stands at 0, and no
// further right than the camera can follow. Runs right after the move, so the ship is never
// drawn outside and the camera never follows a position the ship cannot keep.
void clampPlayer() {
    constexpr float top = 80.0f;
    constexpr float bottom = 368.0f;
    constexpr float left = 200.0f;
    constexpr float right = static_cast<float>(cameraFollowX + cameraMaxX);
    if (playerY < top) playerY = top;
    if (playerY > bottom) playerY = bottom;
    if (playerX < left) {
        playerX = left;
    } else if (playerX > right) {
        playerX = right;
    }
}

// The HUD: ship icon and lives, bomb icon and stock, near the bottom of the playfield
// in screen coordinates. Stage frame, every frame. In the frame the last life goes the
// count is -1; the HUD shows 0 for it.
void drawHud() {
    int iconX = -1;
    switch (shipType) {
    case BloodRed: iconX = 0; break;
    case CoolBlue: iconX = 16; break;
    case ParsleyGreen: iconX = 32; break;
    default: break;
    }
    if (iconX >= 0) DrawRectGraph(200, 368, iconX, 0, 16, 16, hudIcons, KIT_TRUE, KIT_FALSE);
    DrawRectGraph(218, 368, 48, 0, 8, 8, hudIcons, KIT_TRUE, KIT_FALSE);
    DrawFormatString(232, 368, GetColor(255, 255, 255), "%d", lives < 0 ? 0 : lives);
    DrawRectGraph(250, 368, 16, 48, 16, 16, itemSheet, KIT_TRUE, KIT_FALSE);
    DrawFormatString(264, 368, GetColor(255, 255, 255), "x%d", bombsLeft);
}

// "PAUSE" in the middle of the playfield while paused. Stage frame, every frame.
void drawPauseText() {
    if (paused == 1) DrawString(300, 240, "PAUSE", GetColor(255, 255, 255), 0);
}
