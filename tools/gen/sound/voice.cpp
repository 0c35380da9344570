// Rendering of one swept voice; used by the sound effects and the song drums.
#include "voice.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace snd {
namespace {

// Linear rise over attack, 1 during hold, then (1 - t/decay)^2 down to 0; halfway through the
// decay it is 0.25. A zero attack starts at 1.
float envelopeAt(const Voice& v, float t) {
    if (t < v.attack) return t / v.attack;
    t -= v.attack;
    if (t < v.hold) return 1.0f;
    t -= v.hold;
    if (t >= v.decay) return 0.0f;
    const float k = 1.0f - t / v.decay;
    return k * k;
}

// Exponential glide from from to to over length seconds, then holds to: 170 to 46 over 0.07 s is
// about 88 at 0.035 s. A non-positive or equal pair gives a constant from; length is floored at
// 1e-4 so it never divides by zero.
float sweepTo(float from, float to, float t, float length) {
    if (from <= 0.0f || to <= 0.0f || from == to) return from;
    const float x = std::min(1.0f, t / std::max(length, 1e-4f));
    return from * std::pow(to / from, x);
}

}  // namespace

float voiceLength(const Voice& v) { return v.attack + v.hold + v.decay; }

// Mixes the voice into out from sample round(start * kRate) for attack + hold + decay seconds, cut
// at the buffer's end. The seed drives the noise and sets the chip register to 1 plus its low 14
// bits, so the register is never zero.
void addVoice(std::vector<float>& out, const Voice& v, uint32_t seed) {
    const long first = std::lround(v.start * kRate);
    const long count = static_cast<long>(voiceLength(v) * kRate);
    const long size = static_cast<long>(out.size());
    Rng rng(seed);
    ChipNoise chip;
    chip.shortMode = true;
    chip.reg = 1u + (seed & 0x3FFFu);
    LowPass lp;
    HighPass hp;
    float phase = 0.0f;
    float held = 0.0f;
    const float length = voiceLength(v);
    for (long i = 0; i < count && first + i < size; ++i) {
        const long at = first + i;
        const float t = static_cast<float>(i) / kRate;
        float f = sweepTo(v.freq, v.freqEnd, t, v.sweep);
        if (v.vibDepth > 0.0f)
            f *= std::pow(2.0f, v.vibDepth / 12.0f * std::sin(2.0f * kPi * v.vibRate * t));
        const float dt = std::min(0.5f, f / kRate);
        float s = 0.0f;
        switch (v.wave) {
        case Wave::Square: s = pulseWave(phase, dt, v.duty); break;
        case Wave::Triangle: s = triangleWave(phase); break;
        case Wave::Saw: s = sawWave(phase, dt); break;
        case Wave::Sine: s = std::sin(2.0f * kPi * phase); break;
        case Wave::Noise:
            // Sample and hold: a new random value each time the phase is about to wrap, so f sets
            // how often the noise changes.
            if (i == 0 || phase + f / kRate >= 1.0f) held = rng.bipolar();
            s = held;
            break;
        case Wave::MetalNoise: s = chip.step(f); break;
        }
        phase += f / kRate;
        while (phase >= 1.0f) phase -= 1.0f;
        const float x = t / length;
        // Filter cutoffs move linearly from start to end over the voice's length; a filter is on
        // only when its start is positive.
        if (v.lpStart > 0.0f) s = lp.process(s, v.lpStart + (v.lpEnd - v.lpStart) * x);
        if (v.hpStart > 0.0f) s = hp.process(s, v.hpStart + (v.hpEnd - v.hpStart) * x);
        // Samples that fall before the buffer's start are dropped.
        if (at >= 0) out[at] += s * envelopeAt(v, t) * v.gain;
    }
}

}  // namespace snd
