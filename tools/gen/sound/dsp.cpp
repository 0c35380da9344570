// Oscillators, filters, envelopes and level handling for the sound generator.
#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snd {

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

float sawWave(float phase, float dt) { return 2.0f * phase - 1.0f - polyBlep(phase, dt); }

float LowPass::process(float x, float cutoffHz) {
    y += (x - y) * HighPass::onePoleCoefficient(cutoffHz);
    return y;
}

float HighPass::onePoleCoefficient(float cutoffHz) {
    const float c = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate);
    return std::min(1.0f, std::max(0.0f, c));
}

float BandPass::process(float x, float centreHz, float q) {
    const float f = 2.0f * std::sin(kPi * std::min(centreHz, kRate / 6.0f) / kRate);
    const float damp = 1.0f / std::max(q, 0.5f);
    const float high = x - low - damp * band;
    band += f * high;
    low += f * band;
    return band;
}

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

void matchLoudness(std::vector<float>& samples, float targetRms, float ceiling) {
    const float rms = rmsLevel(samples);
    if (rms <= 0.0f) return;
    const float gain = targetRms / rms;
    const float knee = ceiling * 0.75f;
    const float room = ceiling - knee;
    for (float& v : samples) {
        float x = v * gain;
        const float a = std::fabs(x);
        if (a > knee) {
            const float bent = knee + room * std::tanh((a - knee) / room);
            x = x < 0.0f ? -bent : bent;
        }
        v = x;
    }
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long v = std::lround(samples[i] * 32767.0f);
        out[i] = static_cast<int16_t>(std::max(-32768L, std::min(32767L, v)));
    }
    return out;
}

static void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
static void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint16_t>(channels));
    put32(b, kRate);
    put32(b, kRate * 2 * channels);
    put16(b, static_cast<uint16_t>(2 * channels));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace snd
