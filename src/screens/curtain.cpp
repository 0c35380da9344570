// Curtain: shutter panels close over the playfield, stay shut, open, then hand over.
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

// Pieces of the curtain picture in drawing order; a phase shows every piece whose first
// phase it has reached. The sheet's top 240x320 is the closed curtain as it lies over the
// playfield; the bar below it at (0, 320) is used twice.
const CurtainPiece CurtainPieceTable[11] = {
    {200, 80, 0, 0, 79, 136, 0},      {361, 80, 161, 0, 79, 136, 0},
    {200, 266, 0, 186, 79, 136, 0},   {362, 267, 162, 187, 79, 136, 0},
    {200, 216, 0, 136, 64, 50, 1},    {377, 215, 177, 135, 64, 50, 1},
    {263, 174, 0, 320, 30, 131, 2},   {344, 174, 0, 320, 30, 131, 2},
    {278, 80, 78, 0, 85, 136, 3},     {278, 266, 78, 186, 85, 136, 3},
    {295, 215, 95, 135, 50, 52, 4},
};

// Closing, shut, opening; the counter runs up by 2 a frame, so a step of 15 lasts 8 frames
// and the shut step of 180 lasts 91. Step 9 only marks the end.
const std::int32_t curtainStepPhase[10] = {0, 1, 2, 3, 4, 3, 2, 1, 0, -1};
const std::int32_t curtainStepDuration[10] = {15, 15, 15, 15, 180, 15, 15, 15, 15, 0};

std::int32_t curtainStep = 0;
std::int32_t curtainPhase = 0;
std::int32_t curtainCounter = 0;

// One frame of a curtain; called by the main loop in the two curtain scenes. Kind 0 leads to
// the ship select, 1 to the clear screen, 2 to the defeat screen.
void runCurtain(int kind) {
    for (const CurtainPiece& piece : CurtainPieceTable) {
        if (piece.firstPhase > curtainPhase) continue;
        DrawRectGraph(piece.screenX, piece.screenY, piece.sheetX, piece.sheetY, piece.width,
                      piece.height, curtainImage, KIT_TRUE, KIT_FALSE);
    }

    curtainCounter += 2;
    if (curtainCounter > curtainStepDuration[curtainStep]) {
        if (curtainStep < 9) curtainStep += 1;
        curtainCounter = 0;
        curtainPhase = curtainStepPhase[curtainStep];
    }

    if (curtainPhase == -1) {
        curtainPhase = 0;
        curtainStep = 0;
        curtainCounter = 0;
        if (kind == 0) currentScene = ShipSelect;
        if (kind == 1) currentScene = Clear;
        if (kind == 2) currentScene = Defeat;
    }
}
