// Option screen: the game options, the music test and the sound test.
#include "screens/screens.h"

const MusicTrackRow MusicTrackTable[7] = {};

std::int32_t optionCursor = 0;
std::int32_t musicTestTrack = 0;
std::int32_t soundTestNumber = 0;
std::int32_t trackInfoTimer = 0;
std::int32_t optionUpWasDown = 0, optionDownWasDown = 0, optionZWasDown = 0,
             optionSpaceWasDown = 0;
std::int32_t optionRightWasDown = 0, optionLeftWasDown = 0;

// One frame of the option screen; called by the main loop in scene Options.
void runOptionScreen() {}
