// The song synthesiser: pulse, triangle, saw and sine voices with envelopes, vibrato,
// arpeggios, a detuned second oscillator, a noise drum kit, and a ping-pong echo. Every note is
// rendered straight into the song's buffers; nothing is allocated per sample.
#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "song.h"

namespace snd {
namespace {

struct Buffers {
    std::vector<float> left, right, send, drums;
};

// Adds one pitched note (a chord is arpeggiated) into the stereo and echo-send buffers.
void renderTone(Buffers& out, const Instrument& inst, const Note& note, double spt) {
    const long first = std::lround(note.start * spt);
    const float gate = static_cast<float>(note.gate * spt / kRate);
    const long count = static_cast<long>((gate + inst.r) * kRate);
    const long size = static_cast<long>(out.left.size());
    const float angle = (std::max(-1.0f, std::min(1.0f, inst.pan)) + 1.0f) * kPi / 4.0f;
    const float amp = inst.vol * note.velocity;
    const float gainL = std::cos(angle) * amp, gainR = std::sin(angle) * amp;
    const float send = inst.echo * amp;
    const float detune = std::pow(2.0f, inst.chorus / 1200.0f);
    float phase = 0.0f, phase2 = 0.25f;
    LowPass lp;
    for (long i = 0; i < count && first + i < size; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = adsr(t, gate, inst.a, inst.d, inst.s, inst.r);
        int pick = 0;
        if (note.pitchCount > 1) pick = static_cast<int>(t * inst.arpRate) % note.pitchCount;
        float semis = note.pitch[pick];
        if (inst.vib > 0.0f && t > inst.vibDelay) {
            const float u = t - inst.vibDelay;
            semis += inst.vib * std::min(1.0f, u / 0.3f) * std::sin(2.0f * kPi * inst.vibRate * u);
        }
        const float dt = std::min(0.45f, midiToHz(semis) / kRate);
        const float dt2 = std::min(0.45f, dt * detune);
        float s = 0.0f;
        switch (inst.wave) {
        case InstWave::Pulse: {
            const float duty = inst.duty + inst.pwm * std::sin(2.0f * kPi * inst.pwmRate * t);
            s = pulseWave(phase, dt, duty);
            if (inst.chorus > 0.0f) s = 0.6f * (s + pulseWave(phase2, dt2, duty));
            break;
        }
        case InstWave::Triangle:
            s = triangleWave(phase);
            if (inst.chorus > 0.0f) s = 0.6f * (s + triangleWave(phase2));
            break;
        case InstWave::Saw:
            s = sawWave(phase, dt);
            if (inst.chorus > 0.0f) s = 0.6f * (s + sawWave(phase2, dt2));
            break;
        case InstWave::Sine: s = std::sin(2.0f * kPi * phase); break;
        case InstWave::Drums: break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        phase2 += dt2;
        if (phase2 >= 1.0f) phase2 -= 1.0f;
        if (inst.lowpass > 0.0f) s = lp.process(s, inst.lowpass);
        s *= env;
        out.left[first + i] += s * gainL;
        out.right[first + i] += s * gainR;
        out.send[first + i] += s * send;
    }
}

// Adds one drum hit: one or two swept voices on the mono drum bus.
void renderDrum(Buffers& out, const Instrument& inst, const Note& note, double spt,
                uint32_t seed) {
    const double start = note.start * spt / kRate;
    const float g = inst.vol * note.velocity;
    Voice a, b;
    a.start = b.start = start;
    b.gain = 0.0f;
    // clang-format off
    switch (note.drum) {
    case Drum::Kick:
        a = {Wave::Sine, start, 170.0f, 46.0f, 0.07f};
        a.attack = 0.001f; a.hold = 0.02f; a.decay = 0.24f; a.gain = 1.1f;
        b = {Wave::Noise, start, 30000.0f, 30000.0f, 0.1f};
        b.attack = 0.0005f; b.decay = 0.012f; b.hpStart = b.hpEnd = 2000.0f; b.gain = 0.35f;
        break;
    case Drum::Snare:
        a = {Wave::Noise, start, 30000.0f, 18000.0f, 0.15f};
        a.attack = 0.001f; a.decay = 0.17f; a.hpStart = a.hpEnd = 900.0f;
        a.lpStart = a.lpEnd = 9000.0f; a.gain = 0.8f;
        b = {Wave::Triangle, start, 230.0f, 170.0f, 0.05f};
        b.attack = 0.001f; b.decay = 0.08f; b.gain = 0.6f;
        break;
    case Drum::Hat:
    case Drum::OpenHat:
        a = {Wave::Noise, start, 44100.0f, 44100.0f, 0.1f};
        a.attack = 0.0005f; a.decay = note.drum == Drum::Hat ? 0.04f : 0.22f;
        a.hpStart = a.hpEnd = 7000.0f; a.gain = 0.4f;
        break;
    case Drum::Crash:
        a = {Wave::Noise, start, 44100.0f, 30000.0f, 1.0f};
        a.attack = 0.001f; a.decay = 1.2f; a.hpStart = a.hpEnd = 3500.0f; a.gain = 0.4f;
        b = {Wave::MetalNoise, start, 14000.0f, 9000.0f, 0.6f};
        b.attack = 0.001f; b.decay = 0.6f; b.hpStart = b.hpEnd = 5000.0f; b.gain = 0.12f;
        break;
    case Drum::HighTom:
    case Drum::LowTom: {
        const float f = note.drum == Drum::HighTom ? 250.0f : 150.0f;
        a = {Wave::Triangle, start, f, f * 0.65f, 0.15f};
        a.attack = 0.001f; a.decay = 0.28f; a.gain = 0.9f;
        b = {Wave::Noise, start, 20000.0f, 20000.0f, 0.1f};
        b.attack = 0.0005f; b.decay = 0.03f; b.lpStart = b.lpEnd = 4000.0f; b.gain = 0.3f;
        break;
    }
    // clang-format on
    case Drum::None: return;
    }
    a.gain *= g;
    b.gain *= g;
    addVoice(out.drums, a, seed);
    if (b.gain > 0.0f) addVoice(out.drums, b, seed ^ 0x5bd1e995u);
}

// Ping-pong echo of the send bus: first repeat left, the next right, and so on.
void addEcho(Buffers& out, long delay, float feedback, float level) {
    const size_t n = out.send.size();
    std::vector<float> echoL(n, 0.0f), echoR(n, 0.0f);
    for (size_t i = static_cast<size_t>(delay); i < n; ++i) {
        echoL[i] = out.send[i - delay] + feedback * echoR[i - delay];
        echoR[i] = feedback * echoL[i - delay];
        out.left[i] += level * echoL[i];
        out.right[i] += level * echoR[i];
    }
}

// A tune played once ends where its last sound does: the ring-out that stays 24 dB under
// the tune's level (the last echoes, the tail of a cymbal) adds little, yet is heard as
// silence when the game starts the tune again. The last 10 ms fade out, so the cut
// does not click.
void endAtItsLastSound(std::vector<float>& stereo) {
    const long window = kRate / 100;
    const long frames = static_cast<long>(stereo.size() / 2);
    const double quiet = rmsLevel(stereo) * std::pow(10.0, -24.0 / 20.0);
    long end = frames;
    while (end >= window) {
        double sum = 0.0;
        for (long i = 2 * (end - window); i < 2 * end; ++i) sum += stereo[i] * stereo[i];
        if (std::sqrt(sum / (2 * window)) >= quiet) break;
        end -= window;
    }
    end = std::min(frames, end + window);
    stereo.resize(2 * end);
    for (long i = 0; i < std::min(window, end); ++i) {
        const float fade = static_cast<float>(i) / window;
        stereo[2 * (end - 1 - i)] *= fade;
        stereo[2 * (end - 1 - i) + 1] *= fade;
    }
}

}  // namespace

double samplesPerTick(const Song& song) {
    return kRate * 60.0 / (song.tempo * kTicksPerQuarter);
}

std::vector<float> renderSong(const Song& song) {
    const double spt = samplesPerTick(song);
    const long length = std::lround(song.lengthTicks * spt);
    const long tail = 5 * kRate;
    Buffers b;
    for (auto* v : {&b.left, &b.right, &b.send, &b.drums}) v->assign(length + tail, 0.0f);
    for (size_t k = 0; k < song.notes.size(); ++k) {
        const Note& note = song.notes[k];
        const Instrument& inst = song.instruments[note.instrument];
        if (note.drum != Drum::None)
            renderDrum(b, inst, note, spt, 0x1234567u + static_cast<uint32_t>(k) * 2654435761u);
        else
            renderTone(b, inst, note, spt);
    }
    if (song.echoTicks > 0)
        addEcho(b, std::lround(song.echoTicks * spt), song.echoFeedback, song.echoLevel);
    long total = length + tail;
    if (song.loop) {
        // Fold whatever rings past the end back over the start, so the loop is seamless.
        for (long i = length; i < total; ++i) {
            b.left[i % length] += b.left[i];
            b.right[i % length] += b.right[i];
            b.drums[i % length] += b.drums[i];
        }
        total = length;
    }
    std::vector<float> stereo(2 * total);
    for (long i = 0; i < total; ++i) {
        stereo[2 * i] = b.left[i] + b.drums[i];
        stereo[2 * i + 1] = b.right[i] + b.drums[i];
    }
    if (!song.loop) endAtItsLastSound(stereo);
    return stereo;
}

}  // namespace snd
