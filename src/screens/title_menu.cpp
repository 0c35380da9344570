// Title menu: the title picture, GAME PLAY / OPTION / EXIT and the turning red triangle.
#include "screens/screens.h"

std::int32_t titleSelection = 0;
std::int32_t cursorAngles[3] = {0, 120, 240};
std::int32_t cursorCentreX = 65;
std::int32_t cursorCentreY = 190;
std::int32_t fontTypeSet = 0;
std::int32_t titleUpWasDown = 0, titleDownWasDown = 0, titleZWasDown = 0, titleSpaceWasDown = 0;

// One frame of the title menu; called by the main loop in scene Title.
void runTitleMenu() {}
