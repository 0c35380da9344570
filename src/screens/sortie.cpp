// Ship select and launch: the carousel of three ships with their names and values, then the
// chosen ship leaving the battleship's deck for the stage.
#include <cmath>

#include "combat/combat.h"
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

std::int32_t carouselAngle = 0;
std::int32_t turningForward = 0;
std::int32_t turningBackward = 0;
std::int32_t confirmCount = 0;
std::int32_t selectRightWasDown = 0, selectLeftWasDown = 0, selectZWasDown = 0,
             selectSpaceWasDown = 0, selectXWasDown = 0;

namespace {

// What stands in front while the carousel rests at restAngle.
struct ShipRow {
    std::int32_t restAngle;
    const char* name;
    const char* description;
    int red, green, blue;
    int type;
    float speed;
    int power;
};

const ShipRow shipRows[3] = {
    {0, "ブラッドレッド機", "安定性が高い", 255, 0, 0, BloodRed, 2.0f, 2},
    {120, "パセリグリーン機", "移動速度が高い", 0, 150, 0, ParsleyGreen, 4.0f, 2},
    {240, "クールブルー機", "攻撃力が高い", 0, 100, 255, CoolBlue, 2.0f, 5},
};

// Draws one carousel slot standing at angleDegrees; the ones behind (upper half of the
// ellipse) at half opacity.
void drawCarouselSlot(std::int32_t angleDegrees, int sheet) {
    const double radians = angleDegrees * 0.0174532925;
    const double x = 304.0 + 80.0 * std::sin(radians);
    const double y = 240.0 + 50.0 * std::cos(radians);
    if (y < 240.0) {
        SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
        DrawRectGraph(static_cast<int>(x), static_cast<int>(y), 64, 0, 32, 32, sheet, KIT_TRUE,
                      KIT_FALSE);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    } else {
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        DrawRectGraph(static_cast<int>(x), static_cast<int>(y), 64, 0, 32, 32, sheet, KIT_TRUE,
                      KIT_FALSE);
    }
}

}  // namespace

// One frame of the ship select; called by the main loop in scene ShipSelect after StopMusic.
// An arrow pressed while a turn runs still plays the cursor sound but starts nothing: a turn
// always runs to the next rest angle, so the carousel never stops between two ships.
void runShipSelect() {
    const KitColor white = GetColor(255, 255, 255);
    DrawFormatString(200, 80, white, "３機の自機から１機の");
    DrawFormatString(200, 100, white, "自機を選択してください。");

    if (screenKeyPressed(KEY_INPUT_RIGHT, selectRightWasDown)) {
        PlaySoundMem(cursorSound, DX_PLAYTYPE_BACK, KIT_FALSE);
        if (turningForward == 0 && turningBackward == 0) turningForward = 1;
    }
    if (screenKeyPressed(KEY_INPUT_LEFT, selectLeftWasDown)) {
        PlaySoundMem(cursorSound, DX_PLAYTYPE_BACK, KIT_FALSE);
        if (turningBackward == 0 && turningForward == 0) turningBackward = 1;
    }

    if (screenKeyPressed(KEY_INPUT_Z, selectZWasDown) ||
        screenKeyPressed(KEY_INPUT_SPACE, selectSpaceWasDown)) {
        confirmCount += 1;
        if (confirmCount > 1) currentScene = Launch;
    }
    if (screenKeyPressed(KEY_INPUT_X, selectXWasDown)) currentScene = Title;

    if (turningForward == 1) {
        carouselAngle += 10;
        if (carouselAngle % 120 == 0) turningForward = 0;
    }
    if (turningBackward == 1) {
        carouselAngle -= 10;
        if (carouselAngle % 120 == 0) turningBackward = 0;
    }

    // Slots 1 and 2 take their angles before the wrap, slot 0 after it: in the frame a
    // backward turn leaves 0, slot 0 stays in front once more while the others have moved.
    const std::int32_t slot1Angle = carouselAngle + 120;
    const std::int32_t slot2Angle = carouselAngle + 240;
    if (carouselAngle >= 360) {
        carouselAngle = 0;
    } else if (carouselAngle < 0) {
        carouselAngle = 360;
    }

    drawCarouselSlot(carouselAngle, shipSheetRed);
    drawCarouselSlot(slot1Angle, shipSheetBlue);
    drawCarouselSlot(slot2Angle, shipSheetGreen);

    for (const ShipRow& row : shipRows) {
        if (carouselAngle != row.restAngle) continue;
        const KitColor colour = GetColor(row.red, row.green, row.blue);
        DrawFormatString(200, 120, colour, "%s", row.name);
        DrawFormatString(200, 140, colour, "%s", row.description);
        shipType = row.type;
        shipSpeed = row.speed;
        shotPower = row.power;
    }

    selectRightWasDown = CheckHitKey(KEY_INPUT_RIGHT);
    selectLeftWasDown = CheckHitKey(KEY_INPUT_LEFT);
    selectZWasDown = CheckHitKey(KEY_INPUT_Z);
    selectSpaceWasDown = CheckHitKey(KEY_INPUT_SPACE);
    selectXWasDown = CheckHitKey(KEY_INPUT_X);
}

// --- launch sequence ---

std::int32_t launchCounter = 224;
std::int32_t launchLift = 0;
std::int32_t launchFlameTimer = 0;
std::int32_t launchFlameFrame = 0;

namespace {

int launchShipSheet() {
    switch (shipType) {
    case ParsleyGreen: return shipSheetGreen;
    case CoolBlue: return shipSheetBlue;
    default: return shipSheetRed;
    }
}

}  // namespace

// One frame of the launch; called by the main loop in scene Launch after StopMusic.
// The battleship's window slides towards its top and then past it (the part above the
// picture stays black); the ship climbs out of the playfield and the stage begins.
void runLaunchSequence() {
    DrawRectGraph(200, 80, 0, 1000 - launchLift - launchCounter, 240, 320, battleshipImage,
                  KIT_FALSE, KIT_FALSE);
    playerX = 304.0f;
    launchCounter += 4;

    if (launchCounter >= 800 && CheckSoundMem(sortieSound) == 0)
        PlaySoundMem(sortieSound, DX_PLAYTYPE_BACK, KIT_FALSE);

    if (launchCounter >= 1000) {
        launchLift += 4;
        playerY = playerY - 8.0f;
        if (playerY < 0.0f) {
            playerY = 336.0f;
            currentScene = Stage;
            PlayMusic(datafile::stageMusic, DX_PLAYTYPE_LOOP);
            launchCounter = 224;
            launchLift = 0;
        }
    }

    const int x = static_cast<int>(playerX);
    const int y = static_cast<int>(playerY);
    DrawRectGraph(x, y, 64, 0, 32, 32, launchShipSheet(), KIT_TRUE, KIT_FALSE);
    const int gunY = static_cast<int>(playerY + 7.0f);
    DrawGraph(x, gunY, gunImage, KIT_TRUE);
    DrawGraph(static_cast<int>(playerX + 18.0f), gunY, gunImage, KIT_TRUE);

    DrawRectGraph(x + 8, y + 32, 16 * launchFlameFrame, 32, 16, 16, shipSheetRed, KIT_TRUE,
                  KIT_FALSE);
    launchFlameTimer += 1;
    if (launchFlameTimer > 5) {
        launchFlameTimer = 0;
        launchFlameFrame += 1;
        if (launchFlameFrame > 3) launchFlameFrame = 0;
    }
}
