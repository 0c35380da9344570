// Small building blocks shared by the sound effects and the song synthesiser:
// oscillators, a seeded noise source, filters, envelopes, level handling, and the swept
// voice the effects and drums are made of.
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

// Attack / decay / sustain / release envelope level at time t (seconds) for a note held
// for `gate` seconds. Attack and release are linear, decay is exponential-looking.
float adsr(float t, float gate, float a, float d, float s, float r);

// Frequency in Hz of a (possibly fractional) MIDI note number.
float midiToHz(float note);

// Root-mean-square level of interleaved samples, as a linear value.
float rmsLevel(const std::vector<float>& samples);
// Highest absolute sample value.
float peakLevel(const std::vector<float>& samples);
// RMS of the loudest 100 ms of interleaved samples: how loud a short sound is at its height.
float loudestLevel(const std::vector<float>& samples, int channels);

// Turns the gain down wherever a sample would pass `ceiling`: the gain falls over 10 ms
// before the peak and recovers over about a tenth of a second, so peaks are held down
// without the distortion of clipping them. With `wrap` the samples are a loop, and the gain
// at the end meets the gain at the start, so the seam stays smooth.
void limitPeaks(std::vector<float>& samples, int channels, float ceiling, bool wrap);

// How a level is measured: over the whole file (tunes) or its loudest 100 ms (effects).
enum class Measure {
    Whole,
    Loudest
};

// Scales the samples so their level meets `target` and holds every peak under `ceiling`
// with limitPeaks; the limiting costs a little level, so it settles in a few rounds.
void matchLoudness(std::vector<float>& samples, int channels, Measure measure, float target,
                   float ceiling, bool wrap);

// A single swept voice in the manner of the classic sfxr generator: an oscillator or noise
// source with an exponential pitch sweep, vibrato, sweeping low-pass and high-pass filters
// and an attack / hold / decay envelope. The effects are built from these, and so are the
// drums of the songs.
// ChipNoise is the long (32767-step) shift register, MetalNoise the short one; both are
// square-edged, so they carry much power for their peak.
enum class Wave {
    Square,
    Triangle,
    Saw,
    Sine,
    Noise,
    ChipNoise,
    MetalNoise
};

struct Voice {
    Wave wave = Wave::Square;
    double start = 0.0;                     // seconds from the start of the buffer
    float freq = 440.0f, freqEnd = 440.0f;  // Hz (noise: rate at which a new value is drawn)
    float sweep = 0.1f;                     // seconds the pitch takes from freq to freqEnd
    float duty = 0.5f;
    float attack = 0.002f, hold = 0.0f, decay = 0.1f;
    float vibDepth = 0.0f, vibRate = 0.0f;  // semitones, Hz
    float lpStart = 0.0f, lpEnd = 0.0f;     // low-pass cutoff sweep over the voice, 0 = open
    float hpStart = 0.0f, hpEnd = 0.0f;     // high-pass cutoff sweep, 0 = none
    float gain = 1.0f;
};

// Seconds from the voice's start to the end of its decay.
float voiceLength(const Voice& v);

// Adds one voice into a mono buffer, clipped to the buffer; its noise is seeded by `seed`.
void addVoice(std::vector<float>& out, const Voice& v, uint32_t seed);

}  // namespace snd
