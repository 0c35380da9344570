// Result screens: the defeat and the clear screen that end a game.
#include "screens/screens.h"

std::int32_t defeatGrey = 255;
std::int32_t defeatFadeStep = 5;
std::int32_t defeatLeaving = 0;
std::int32_t defeatMusicStopped = 0;
std::int32_t defeatZWasDown = 0, defeatSpaceWasDown = 0;

std::int32_t clearColourLimit = 255;
std::int32_t clearFadeStep = 5;
std::int32_t clearLeaving = 0;
std::int32_t clearZWasDown = 0, clearSpaceWasDown = 0;

// One frame of the defeat screen; called by the main loop in scene Defeat.
void runDefeatScreen() {}

// One frame of the clear screen; called by the main loop in scene Clear.
void runClearScreen() {}
