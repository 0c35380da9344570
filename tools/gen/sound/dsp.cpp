// Oscillators, filters, envelopes, level handling and swept voices for the sound generator.
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace snd {

// Each time the phase passes 1 the register shifts once: bit 0 is XORed with bit 1 (or bit 6 in
// short mode) and fed back in at bit 14, and bit 0 becomes the ±1 output. Between shifts the
// output is held. At a 16000 Hz clock the phase gains about 0.363 per sample, so a shift comes
// roughly every 2.8 samples. A zero register would stay zero.
float ChipNoise::step(float clockHz) {
    phase += clockHz / kRate;
    while (phase >= 1.0f) {
        phase -= 1.0f;
        const uint32_t tap = shortMode ? 6u : 1u;
        const uint32_t bit = (reg ^ (reg >> tap)) & 1u;
        reg = (reg >> 1) | (bit << 14);
        value = (reg & 1u) ? 1.0f : -1.0f;
    }
    return value;
}

// The correction is non-zero only within one sample (dt) of an edge. Just after the edge it gives
// 2t − t² − 1, rising from −1 to 0; just before the edge it gives t² + 2t + 1, rising from 0 to 1.
// For example, dt = 0.01 and t = 0.005 give −0.25.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// The rising edge at phase 0 gets a positive correction and the falling edge at `duty` a negative
// one. The falling edge's distance is wrapped into [0, 1). With duty 0.25 the raw mean is −0.5, so
// the output swings between 1.5 and −0.5.
float pulseWave(float phase, float dt, float duty) {
    float v = phase < duty ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    float falling = phase - duty;
    if (falling < 0.0f) falling += 1.0f;
    v -= polyBlep(falling, dt);
    // Centre the wave so narrow pulses carry no constant offset.
    return v - (2.0f * duty - 1.0f);
}

float triangleWave(float phase) {
    return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
}

// The ramp runs from −1 to 1 and drops at the phase wrap, so the correction is subtracted.
float sawWave(float phase, float dt) { return 2.0f * phase - 1.0f - polyBlep(phase, dt); }

float LowPass::process(float x, float cutoffHz) {
    // The coefficient is computed again on every call, so the cutoff may move from sample to
    // sample.
    y += (x - y) * HighPass::onePoleCoefficient(cutoffHz);
    return y;
}

float HighPass::onePoleCoefficient(float cutoffHz) {
    // At 1000 Hz: 2π·1000/44100 ≈ 0.1425, so c ≈ 1 − 0.867 ≈ 0.133. The clamp turns a negative
    // cutoff into 0, which freezes the filter.
    const float c = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate);
    return std::min(1.0f, std::max(0.0f, c));
}

// Decay falls toward s as exp(−4k), so it is about 98% of the way there after d seconds. Release
// fades linearly from the level reached at `gate`. With r = 0 the output is 0 at once, and a = 0
// never divides because u ≥ 0.
float adsr(float t, float gate, float a, float d, float s, float r) {
    auto held = [&](float u) {
        if (u < a) return u / a;
        const float k = (u - a) / std::max(d, 1e-4f);
        return s + (1.0f - s) * std::exp(-4.0f * k);
    };
    if (t < gate) return held(t);
    const float u = t - gate;
    if (u >= r) return 0.0f;
    return held(gate) * (1.0f - u / r);
}

// Note 69 gives 440 Hz, 81 gives 880 Hz and 60 gives about 261.6 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float rmsLevel(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float v : samples) sum += static_cast<double>(v) * v;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

float peakLevel(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

// The window is 100 ms of frames (4410) times the channel count, and its sum of squares slides
// along the samples. A window is only scored once it is full. Input no longer than the window
// falls back to the whole-file RMS. Taking max with 0 absorbs rounding from the subtraction.
float loudestLevel(const std::vector<float>& samples, int channels) {
    const size_t window = static_cast<size_t>(kRate / 10) * channels;
    if (samples.size() <= window) return rmsLevel(samples);
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i >= window) sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, best) / window));
}

void limitPeaks(std::vector<float>& samples, int channels, float ceiling, bool wrap) {
    // Input shorter than two reaches (440 frames) is left untouched. Indices past either end wrap
    // for a loop and clamp otherwise.
    const long frames = static_cast<long>(samples.size()) / channels;
    const long reach = kRate / 200;  // 5 ms: the gain moves over twice this
    if (frames <= 2 * reach) return;
    auto index = [&](long i) { return wrap ? (i % frames + frames) % frames : std::max(0L, std::min(frames - 1, i)); };
    // The gain each frame needs on its own.
    std::vector<float> need(frames, 1.0f);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const float a = std::fabs(samples[i * channels + c]);
            if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
        }
    // Lowest need within `reach` either side (van Herk: running minima from each block edge).
    const long block = 2 * reach + 1;
    const long span = frames + 2 * reach;
    std::vector<float> ahead(span), behind(span), low(frames);
    for (long j = 0; j < span; ++j) {
        const float v = need[index(j - reach)];
        ahead[j] = (j % block == 0) ? v : std::min(ahead[j - 1], v);
    }
    for (long j = span - 1; j >= 0; --j) {
        const float v = need[index(j - reach)];
        // The last element starts a suffix even when the final block is cut short.
        behind[j] = (j % block == block - 1 || j == span - 1) ? v : std::min(behind[j + 1], v);
    }
    for (long i = 0; i < frames; ++i) low[i] = std::min(behind[i], ahead[i + 2 * reach]);
    // Slow recovery: the gain may fall at once but rises with a 80 ms time constant. A loop
    // goes round twice so its start already carries the recovery from its end.
    const float rise = 1.0f - std::exp(-1.0f / (0.08f * kRate));
    float g = 1.0f;
    // A loop runs twice, and only the second pass writes its gains. The rise per sample is about
    // 1/3528.
    for (long pass = wrap ? 2 : 1, i = 0; pass > 0; --pass)
        for (i = 0; i < frames; ++i) {
            g = std::min(low[i], g + (1.0f - g) * rise);
            if (pass == 1) low[i] = g;
        }
    // Smooth with a moving average over the same reach. Every value averaged is at most the
    // need of the frame in the middle, so the result never lets a peak through.
    double sum = 0.0;
    // The first window is centred on frame 0; each step then adds the frame entering on the right
    // and drops the one leaving on the left.
    for (long j = -reach; j <= reach; ++j) sum += low[index(j)];
    for (long i = 0; i < frames; ++i) {
        const float gain = static_cast<float>(sum / block);
        for (int c = 0; c < channels; ++c) samples[i * channels + c] *= gain;
        sum += low[index(i + reach + 1)] - low[index(i - reach)];
    }
}

// Every round scales the original samples by the current gain, limits them, and corrects the gain
// by the ratio still missing. It stops within 0.3% or after 12 rounds. Silence is left unchanged.
// Example: target 0.1 measured as 0.095 gives error 1.053, so the gain rises 5.3%.
void matchLoudness(std::vector<float>& samples, int channels, Measure measure, float target,
                   float ceiling, bool wrap) {
    auto level = [&](const std::vector<float>& s) {
        return measure == Measure::Whole ? rmsLevel(s) : loudestLevel(s, channels);
    };
    const float start = level(samples);
    if (start <= 0.0f) return;
    float gain = target / start;
    std::vector<float> out;
    for (int round = 0; round < 12; ++round) {
        out = samples;
        for (float& v : out) v *= gain;
        limitPeaks(out, channels, ceiling, wrap);
        const float error = target / level(out);
        if (std::fabs(error - 1.0f) < 0.003f) break;
        gain *= error;
    }
    samples = std::move(out);
}

// --- swept voices ---
namespace {

// Level of a voice's attack / hold / decay envelope t seconds into it.
float envelopeAt(const Voice& v, float t) {
    // Decay is quadratic, so halfway through it the level is 0.25. A zero attack or decay never
    // divides.
    if (t < v.attack) return t / v.attack;
    t -= v.attack;
    if (t < v.hold) return 1.0f;
    t -= v.hold;
    if (t >= v.decay) return 0.0f;
    const float k = 1.0f - t / v.decay;
    return k * k;
}

float sweepTo(float from, float to, float t, float length) {
    if (from <= 0.0f || to <= 0.0f || from == to) return from;
    const float x = std::min(1.0f, t / std::max(length, 1e-4f));
    return from * std::pow(to / from, x);
}

}  // namespace

float voiceLength(const Voice& v) { return v.attack + v.hold + v.decay; }

void addVoice(std::vector<float>& out, const Voice& v, uint32_t seed) {
    // Samples before the buffer's start are still computed, so oscillators and filters advance,
    // but nothing is added. The loop ends at the buffer's end.
    const long first = std::lround(v.start * kRate);
    const long count = static_cast<long>(voiceLength(v) * kRate);
    const long size = static_cast<long>(out.size());
    Rng rng(seed);
    ChipNoise chip;
    chip.shortMode = v.wave == Wave::MetalNoise;
    // The low 14 bits plus one are never zero, so the register never locks.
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
        // dt is capped at 0.5 so the two edge corrections of a cycle cannot overlap.
        const float dt = std::min(0.5f, f / kRate);
        float s = 0.0f;
        switch (v.wave) {
        case Wave::Square: s = pulseWave(phase, dt, v.duty); break;
        case Wave::Triangle: s = triangleWave(phase); break;
        case Wave::Saw: s = sawWave(phase, dt); break;
        case Wave::Sine: s = std::sin(2.0f * kPi * phase); break;
        case Wave::Noise:
            // A new value is drawn when the phase is about to wrap, giving f draws per second;
            // from kRate upward that is one per sample.
            if (i == 0 || phase + f / kRate >= 1.0f) held = rng.bipolar();
            s = held;
            break;
        case Wave::ChipNoise:
        case Wave::MetalNoise: s = chip.step(f); break;
        }
        phase += f / kRate;
        while (phase >= 1.0f) phase -= 1.0f;
        // Filter cutoffs glide linearly over the whole voice length, not over the pitch sweep.
        const float x = t / length;
        if (v.lpStart > 0.0f) s = lp.process(s, v.lpStart + (v.lpEnd - v.lpStart) * x);
        if (v.hpStart > 0.0f) s = hp.process(s, v.hpStart + (v.hpEnd - v.hpStart) * x);
        if (at >= 0) out[at] += s * envelopeAt(v, t) * v.gain;
    }
}

}  // namespace snd
