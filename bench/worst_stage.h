// The heaviest stage frame the game can meet: every table full, the boss in, and optionally
// the bomb over the whole playfield. Shared by the frame benchmark and the start-up helpers.
#pragma once

namespace bench {

// Starts the real game on the offscreen kit in `folder` (the one holding Data/) and leaves
// it in the stage with the text cache filled and the music started. False when the kit
// cannot start or the data folder is missing.
bool startStageOnOffscreenKit(const char* folder);

// Puts the stage into its heaviest state: 1000 shots, 1000 bullets, 100 enemies of all six
// types, 500 explosions, 30 fragments, 100 sparks and the boss orbiting over the stage top.
// With `bomb`, the bomb disc is also active and reaches radius 620 in the frame; its step
// then clears the bullets and destroys the enemies inside it, as in play.
void fillWorstStage(bool bomb);

}  // namespace bench
