// The game's eight sound effects, synthesised from layered swept voices.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace snd {

struct EffectFile {
    std::string name;         // file name inside the data folder
    std::vector<float> mono;  // samples at kRate, already levelled
};

// Renders every effect; the order is the order the game loads them in.
std::vector<EffectFile> renderEffects();

// The mix. The game plays every file at full volume, so the files' own levels are the
// balance between them. From loudest: the big blast that ends the boss, the warning and the
// bomb launch, the explosions and a ship hit, the launch and menu sounds, the music, and last the
// shot, which repeats 7.5 times a second: level with the music in its own octave, well
// under it overall. Effects are levelled by their loudest 100 ms (the warning as heard,
// three copies of its loop a frame apart), tunes by the RMS of the whole file, in dBFS.
constexpr float kMusicDb = -25.0f;
// No tune peaks above this, which leaves room over it for the shot stream and the loudest
// moments of play (a bomb launch with the three explosions of its kills, the warning, the
// big blast) with the sum under -1 dBFS.
constexpr float kMusicCeilingDb = -13.5f;

inline float fromDb(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace snd
