// Ship select: the carousel of three ships, their names and values, confirm and back.
#include "screens/screens.h"

std::int32_t carouselAngle = 0;
std::int32_t turningForward = 0;
std::int32_t turningBackward = 0;
std::int32_t confirmCount = 0;
std::int32_t selectRightWasDown = 0, selectLeftWasDown = 0, selectZWasDown = 0,
             selectSpaceWasDown = 0;

// One frame of the ship select; called by the main loop in scene ShipSelect.
void runShipSelect() {}
