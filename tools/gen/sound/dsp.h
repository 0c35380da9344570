// Small building blocks shared by the sound effects and the song synthesiser:
// oscillators, a seeded noise source, filters, envelopes and level handling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// Deterministic 32-bit xorshift generator: the same seed always gives the same noise.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [-1, 1).
    float bipolar() { return static_cast<float>(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
};

// Chip-style noise: a 15-bit shift register clocked at a chosen rate. The short mode taps
// bit 6 and repeats after 93 steps, which gives the metallic buzz of old sound chips.
struct ChipNoise {
    uint32_t reg = 1;
    float phase = 0.0f;
    float value = 1.0f;
    bool shortMode = false;
    float step(float clockHz);
};

// Fraction of a polynomial band-limited step, used to round off the edges of the square.
float polyBlep(float t, float dt);

// Band-limited pulse wave, phase in [0, 1), duty in (0, 1).
float pulseWave(float phase, float dt, float duty);
// Triangle wave in [-1, 1], phase in [0, 1).
float triangleWave(float phase);
// Band-limited sawtooth, phase in [0, 1).
float sawWave(float phase, float dt);

// One-pole low-pass filter; cutoff in Hz.
struct LowPass {
    float y = 0.0f;
    float process(float x, float cutoffHz);
};

// One-pole high-pass filter; cutoff in Hz.
struct HighPass {
    float lp = 0.0f;
    float process(float x, float cutoffHz) {
        lp += (x - lp) * onePoleCoefficient(cutoffHz);
        return x - lp;
    }
    static float onePoleCoefficient(float cutoffHz);
};

// State-variable band-pass filter (resonant), used for whooshes and tonal noise.
struct BandPass {
    float low = 0.0f, band = 0.0f;
    float process(float x, float centreHz, float q);
};

// Attack / decay / sustain / release envelope level at time t (seconds) for a note held
// for `gate` seconds. Attack and release are linear, decay is exponential-looking.
float adsr(float t, float gate, float a, float d, float s, float r);

// Frequency in Hz of a (possibly fractional) MIDI note number.
float midiToHz(float note);

// Root-mean-square level of interleaved samples, as a linear value.
float rmsLevel(const std::vector<float>& samples);
// Highest absolute sample value.
float peakLevel(const std::vector<float>& samples);
// Scales the samples so their RMS meets `targetRms`, then rounds off anything above
// `ceiling` with a soft knee so that no sample reaches it.
void matchLoudness(std::vector<float>& samples, float targetRms, float ceiling);

// Converts to 16-bit integers with rounding and clamping.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

// Writes a 16-bit PCM WAV file; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels);

}  // namespace snd
