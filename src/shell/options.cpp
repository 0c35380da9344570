// The option values and the game's one random generator.
#include "shell/shell.h"

// Values at program start; the game reset puts four of them back after every game.
GameOptions gameOptions = {0, 0, 1, 1, 1, 0};
std::int32_t& difficulty = gameOptions.difficulty;
std::int32_t& shotType = gameOptions.shotType;
std::int32_t& particle = gameOptions.particle;
std::int32_t& pauseType = gameOptions.pauseType;
std::int32_t& shiftKey = gameOptions.shiftKey;
std::int32_t& invincible = gameOptions.invincible;

std::uint32_t randState = 1;

// Seeds the generator; the reset seeds it with 20 so every game draws the same sequence.
void gameSrand(std::uint32_t seed) { randState = seed; }

// Linear congruential generator: 0..32767, the same sequence on every machine.
int gameRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 32767u);
}
