// Curtain: shutter panels close over the playfield, stay shut, open, then hand over.
#include "screens/screens.h"

const CurtainPiece CurtainPieceTable[11] = {};
const std::int32_t curtainStepPhase[10] = {0, 1, 2, 3, 4, 3, 2, 1, 0, -1};
const std::int32_t curtainStepDuration[10] = {15, 15, 15, 15, 180, 15, 15, 15, 15, 0};

std::int32_t curtainStep = 0;
std::int32_t curtainPhase = 0;
std::int32_t curtainCounter = 0;

// One frame of a curtain; called by the main loop in the two curtain scenes.
void runCurtain(int kind) { (void)kind; }
