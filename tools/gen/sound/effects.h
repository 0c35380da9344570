// The game's eight sound effects, synthesised from layered swept voices.
#pragma once

#include <string>
#include <vector>

namespace snd {

struct EffectFile {
    std::string name;          // file name inside the data folder
    std::vector<float> mono;   // samples at kRate, already levelled
};

// Renders every effect; the order is the order the game loads them in.
std::vector<EffectFile> renderEffects();

// Level every effect and every song is brought to (RMS of the whole file) and the highest
// sample value anything may reach. -18 dBFS leaves the mixer room for a tune, the volley
// and an explosion or two at once before their sum reaches full scale.
constexpr float kTargetRms = 0.126f;    // about -18 dBFS
constexpr float kCeiling = 0.84f;       // about -1.5 dBFS

}  // namespace snd
