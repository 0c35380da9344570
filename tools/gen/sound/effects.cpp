// The eight sound effects. Each one is a few layered voices in the manner of the classic
// sfxr generator: an oscillator or noise source with an exponential pitch sweep, vibrato,
// a sweeping low-pass and high-pass filter and an attack / hold / decay envelope.
#include "effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp.h"

namespace snd {
namespace {

std::vector<float> mixVoices(float seconds, const std::vector<Voice>& voices, uint32_t seed) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
    for (size_t i = 0; i < voices.size(); ++i)
        addVoice(out, voices[i], seed * 7919u + static_cast<uint32_t>(i) * 104729u);
    return out;
}

// An alarm "whoop" four times a second: a square wave sweeping up a fifth in every pulse.
// The game starts the loop in three frames in a row, so three copies a frame (17 ms) apart
// are what is heard. The gaps are long enough to stay gaps when the copies smear them by two
// frames, so the sum still pulses; the pitch keeps moving, so the copies never lock in phase
// and add up alike however far apart the mixer starts them. Every pulse starts and ends
// silent, so the file loops without a click.
std::vector<float> warning() {
    const float cycle = 0.25f;
    std::vector<Voice> voices;
    for (int k = 0; k < 8; ++k) {
        Voice whoop{Wave::Square, cycle * k, 620.0f, 930.0f, 0.15f};
        whoop.attack = 0.004f;
        whoop.hold = 0.13f;
        whoop.decay = 0.03f;
        whoop.lpStart = whoop.lpEnd = 6000.0f;
        voices.push_back(whoop);
    }
    return mixVoices(cycle * 8, voices, 1);
}

// A burst of chip noise whose clock falls, so the roar darkens as it dies, over a falling
// thump. It is loudest in its first few milliseconds, so it lands with the kill; the roar
// then fades slowly. Square-edged noise carries a lot of power for its peak, so an explosion
// is loud while three of them a frame apart still leave room over the music. The low-pass
// closes faster than the noise clock falls: a slower clock alone would make the roar grow.
std::vector<float> explosion() {
    Voice burst{Wave::ChipNoise, 0.0f, 16000.0f, 500.0f, 0.6f};
    burst.attack = 0.001f;
    burst.decay = 0.85f;
    burst.lpStart = 20000.0f;
    burst.lpEnd = 400.0f;
    return mixVoices(0.85f, {burst}, 2);
}

// Inharmonic partials ring like struck metal; a click of bright noise gives the strike.
std::vector<float> hit() {
    std::vector<Voice> voices;
    const float partials[] = {1130.0f, 1787.0f, 2659.0f, 3821.0f};
    const float gains[] = {0.7f, 0.55f, 0.4f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        Voice p{i == 0 ? Wave::Square : Wave::Sine, 0.0f, partials[i], partials[i] * 0.97f, 0.15f};
        p.duty = 0.3f;
        p.attack = 0.001f;
        p.decay = 0.16f - 0.025f * i;
        p.gain = gains[i];
        voices.push_back(p);
    }
    Voice click{Wave::Noise, 0.0f, 40000.0f, 40000.0f, 0.1f};
    click.attack = 0.0005f;
    click.decay = 0.025f;
    click.hpStart = click.hpEnd = 3000.0f;
    click.gain = 0.8f;
    voices.push_back(click);
    return mixVoices(0.2f, voices, 3);
}

// The blast that ends the boss: a falling sub and a roar of noise driven hard into a soft
// clip, so for its first half second the wave sits near its ceiling like a square. That
// gives the most loudness a peak allows, which is what lets it stand over three enemy
// explosions that start in the same frame and add in phase; the tail then rumbles away
// below the clip, where the shape passes through untouched.
std::vector<float> bomb() {
    Voice blast{Wave::Noise, 0.0f, 30000.0f, 2000.0f, 1.6f};
    blast.attack = 0.004f;
    blast.hold = 0.45f;
    blast.decay = 2.2f;
    blast.lpStart = 9000.0f;
    blast.lpEnd = 120.0f;
    Voice sub{Wave::Sine, 0.0f, 90.0f, 30.0f, 0.9f};
    sub.attack = 0.003f;
    sub.hold = 0.5f;
    sub.decay = 1.2f;
    sub.gain = 1.2f;
    Voice rumble{Wave::Noise, 0.18f, 6000.0f, 1500.0f, 1.5f};
    rumble.attack = 0.15f;
    rumble.hold = 0.4f;
    rumble.decay = 1.6f;
    rumble.lpStart = 900.0f;
    rumble.lpEnd = 90.0f;
    rumble.gain = 0.9f;
    Voice crackle{Wave::MetalNoise, 0.05f, 7000.0f, 1200.0f, 0.8f};
    crackle.hold = 0.3f;
    crackle.decay = 0.9f;
    crackle.lpStart = 5000.0f;
    crackle.lpEnd = 800.0f;
    crackle.gain = 0.2f;
    std::vector<float> s = mixVoices(2.9f, {blast, sub, rumble, crackle}, 4);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const float drive = 12.0f;
    for (float& v : s) v = std::tanh(drive * v / peak) / std::tanh(drive);
    return s;
}

// Engines spool up while the ship waits on the deck, then a bright whoosh as it climbs
// away: the launch starts this sound 50 frames (0.83 s) before the ship lifts off and
// begins the stage 32 frames after that, so the whoosh starts at 0.78 s and the sound
// outlasts the launch (1.37 s) and is never restarted.
std::vector<float> sortie() {
    Voice engine{Wave::Saw, 0.0f, 55.0f, 220.0f, 0.8f};
    engine.attack = 0.4f;
    engine.hold = 0.5f;
    engine.decay = 0.55f;
    engine.vibDepth = 0.3f;
    engine.vibRate = 23.0f;
    engine.lpStart = 500.0f;
    engine.lpEnd = 2500.0f;
    engine.gain = 0.7f;
    Voice whine = engine;
    whine.wave = Wave::Square;
    whine.freq = 330.0f;
    whine.freqEnd = 1320.0f;
    whine.duty = 0.25f;
    whine.vibDepth = 0.1f;
    whine.gain = 0.22f;
    Voice jet{Wave::Noise, 0.0f, 12000.0f, 44000.0f, 0.8f};
    jet.attack = 0.75f;
    jet.hold = 0.1f;
    jet.decay = 0.55f;
    jet.lpStart = 400.0f;
    jet.lpEnd = 5000.0f;
    jet.gain = 0.55f;
    Voice whoosh{Wave::Noise, 0.78f, 44000.0f, 44000.0f, 0.1f};
    whoosh.attack = 0.06f;
    whoosh.hold = 0.1f;
    whoosh.decay = 0.6f;
    whoosh.lpStart = 2000.0f;
    whoosh.lpEnd = 9000.0f;
    whoosh.hpStart = 300.0f;
    whoosh.hpEnd = 3000.0f;
    whoosh.gain = 1.0f;
    return mixVoices(1.55f, {engine, whine, jet, whoosh}, 5);
}

// The carousel's "pyuun": a falling square sweep over a triangle an octave lower.
std::vector<float> pyuun() {
    Voice sweep{Wave::Square, 0.0f, 1500.0f, 260.0f, 0.28f};
    sweep.duty = 0.25f;
    sweep.attack = 0.002f;
    sweep.hold = 0.05f;
    sweep.decay = 0.26f;
    sweep.vibDepth = 0.25f;
    sweep.vibRate = 18.0f;
    Voice under = sweep;
    under.wave = Wave::Triangle;
    under.freq *= 0.5f;
    under.freqEnd *= 0.5f;
    under.gain = 0.7f;
    return mixVoices(0.33f, {sweep, under}, 6);
}

// A bright, clipped "pew", short enough (0.07 s) that copies eight frames apart never run
// together. Its power sits in the octave from 2 to 4 kHz, over the music's voices and under
// its cymbals, where a stream of shots can stand level with the tune while the whole stream
// stays well under it: it repeats 7.5 times a second under everything. The square is held
// for most of the shot, so the octave gets its power from length rather than from a peak.
std::vector<float> gun() {
    Voice blip{Wave::Square, 0.0f, 3300.0f, 2300.0f, 0.065f};
    blip.duty = 0.5f;
    blip.attack = 0.001f;
    blip.hold = 0.03f;
    blip.decay = 0.03f;
    blip.lpStart = blip.lpEnd = 4500.0f;
    blip.hpStart = blip.hpEnd = 1800.0f;
    Voice snap{Wave::Noise, 0.0f, 30000.0f, 12000.0f, 0.03f};
    snap.attack = 0.0005f;
    snap.decay = 0.025f;
    snap.hpStart = snap.hpEnd = 2000.0f;
    snap.lpStart = snap.lpEnd = 4000.0f;
    snap.gain = 0.25f;
    return mixVoices(0.07f, {blip, snap}, 7);
}

// The bomb leaves the ship: a quick rise, then a falling, wobbling tone over a whoosh.
std::vector<float> bombLaunch() {
    Voice rise{Wave::Square, 0.0f, 380.0f, 1150.0f, 0.11f};
    rise.duty = 0.125f;
    rise.attack = 0.003f;
    rise.hold = 0.08f;
    rise.decay = 0.05f;
    Voice fall{Wave::Square, 0.11f, 1000.0f, 240.0f, 0.42f};
    fall.duty = 0.25f;
    fall.attack = 0.01f;
    fall.hold = 0.12f;
    fall.decay = 0.32f;
    fall.vibDepth = 0.6f;
    fall.vibRate = 13.0f;
    fall.gain = 0.9f;
    Voice air{Wave::Noise, 0.0f, 44000.0f, 44000.0f, 0.1f};
    air.attack = 0.05f;
    air.hold = 0.1f;
    air.decay = 0.35f;
    air.lpStart = 6000.0f;
    air.lpEnd = 1500.0f;
    air.hpStart = air.hpEnd = 800.0f;
    air.gain = 0.45f;
    return mixVoices(0.6f, {rise, fall, air}, 8);
}

// Where each effect sits in the mix (see effects.h): its loudest 100 ms and the highest
// peak it may reach, in dBFS. Every ceiling leaves room for the loudest moment the effect
// makes in play over a tune's peak and a shot's without the sum reaching -1 dBFS. The
// warning is started in every frame it shows and loops, so three copies a frame apart are
// what is heard and levelled, and its ceiling holds for three copies that happen to start
// together. A bomb can destroy three enemies in one frame, and their explosions then start
// together and add in phase, 9.5 dB over one, and they start with the bomb launch itself or
// a frame after it, which the mixer's buffer often puts in the same place: the explosion's
// and the launch's ceilings share what that moment may reach. The big blast ends the boss's destruction, the loudest moment of a game:
// it stands over those three explosions, with the warning and the bomb launch. The shot
// repeats under the music all stage long: in its own octave the stream of shots stands
// level with the stage and boss tunes, overall it stays at least 6 dB under them, and it
// stays 3 dB under an explosion.
struct Role {
    const char* name;
    float loudestDb, ceilingDb;
    bool heardAsThree;  // loudness is that of three copies of the loop a frame apart
};

const Role kRoles[] = {
    {"warning.wav", -17.0f, -11.0f, true},
    {"birou.wav", -16.5f, -11.0f, false},
    {"explosion.wav", -20.9f, -20.1f, false},
    {"ボム.wav", -7.5f, -7.4f, false},
    {"syutugeki.wav", -22.1f, -14.0f, false},
    {"pyu-nn.wav", -22.1f, -14.0f, false},
    {"hit.wav", -20.6f, -12.0f, false},
    {"gun.wav", -35.0f, -29.5f, false},
};

// Three copies of a loop a frame (735 samples) apart, wrapping round its end.
std::vector<float> threeCopies(const std::vector<float>& s) {
    const size_t n = s.size(), frame = kRate / 60;
    std::vector<float> sum(s);
    for (size_t i = 0; i < n; ++i)
        for (size_t lag = frame; lag <= 2 * frame; lag += frame) sum[i] += s[(i + n - lag) % n];
    return sum;
}

void level(const Role& role, std::vector<float>& s) {
    if (!role.heardAsThree) {
        matchLoudness(s, 1, Measure::Loudest, fromDb(role.loudestDb), fromDb(role.ceilingDb), false);
        return;
    }
    const float gain = std::min(fromDb(role.loudestDb) / loudestLevel(threeCopies(s), 1),
                                fromDb(role.ceilingDb) / (3.0f * peakLevel(s)));
    for (float& v : s) v *= gain;
}

}  // namespace

std::vector<EffectFile> renderEffects() {
    // clang-format off
    std::vector<EffectFile> files = {
        {"warning.wav", warning()},   {"explosion.wav", explosion()},
        {"hit.wav", hit()},           {"ボム.wav", bomb()},
        {"syutugeki.wav", sortie()},  {"pyu-nn.wav", pyuun()},
        {"gun.wav", gun()},           {"birou.wav", bombLaunch()},
    };
    // clang-format on
    for (auto& f : files)
        for (const Role& role : kRoles)
            if (f.name == role.name) level(role, f.mono);
    return files;
}

}  // namespace snd
