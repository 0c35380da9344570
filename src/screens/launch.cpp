// Launch sequence: the ship leaves the battleship's deck and the stage begins.
#include "screens/screens.h"

std::int32_t launchCounter = 224;
std::int32_t launchLift = 0;
std::int32_t launchFlameTimer = 0;
std::int32_t launchFlameFrame = 0;

// One frame of the launch; called by the main loop in scene Launch.
void runLaunchSequence() {}
