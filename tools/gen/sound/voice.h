// A single swept voice in the manner of the classic sfxr generator: an oscillator or noise
// source with an exponential pitch sweep, vibrato, sweeping low-pass and high-pass filters
// and an attack / hold / decay envelope. The effects are built from these, and so are the
// drums of the songs.
#pragma once

#include <cstdint>
#include <vector>

namespace snd {

enum class Wave { Square, Triangle, Saw, Sine, Noise, MetalNoise };

struct Voice {
    Wave wave = Wave::Square;
    double start = 0.0;                      // seconds from the start of the buffer
    float freq = 440.0f, freqEnd = 440.0f;   // Hz (noise: rate at which a new value is drawn)
    float sweep = 0.1f;                      // seconds the pitch takes from freq to freqEnd
    float duty = 0.5f;
    float attack = 0.002f, hold = 0.0f, decay = 0.1f;
    float vibDepth = 0.0f, vibRate = 0.0f;   // semitones, Hz
    float lpStart = 0.0f, lpEnd = 0.0f;      // low-pass cutoff sweep over the voice, 0 = open
    float hpStart = 0.0f, hpEnd = 0.0f;      // high-pass cutoff sweep, 0 = none
    float gain = 1.0f;
};

// Seconds from the voice's start to the end of its decay.
float voiceLength(const Voice& v);

// Adds one voice into a mono buffer, clipped to the buffer; its noise is seeded by `seed`.
void addVoice(std::vector<float>& out, const Voice& v, uint32_t seed);

}  // namespace snd
