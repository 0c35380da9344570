// A song as the synthesiser sees it: instruments, timed notes and a few global settings.
// Songs are written in the text notation described in data-src/music/README.md and read
// by parseSong; renderSong turns them into stereo samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

// Ticks per quarter note: divisible by 3 and 4 so triplets and 32nd notes are exact.
constexpr int kTicksPerQuarter = 48;
constexpr int kTicksPerWhole = 4 * kTicksPerQuarter;

enum class InstWave {
    Pulse,
    Triangle,
    Saw,
    Sine,
    Drums
};

struct Instrument {
    std::string name;
    InstWave wave = InstWave::Pulse;
    float duty = 0.5f;
    float pwm = 0.0f;      // depth of a slow sweep of the duty
    float pwmRate = 0.5f;  // Hz of that sweep
    float a = 0.005f, d = 0.15f, s = 0.7f, r = 0.08f;
    float vol = 1.0f;
    float pan = 0.0f;        // -1 left .. 1 right
    float vib = 0.0f;        // vibrato depth, semitones
    float vibRate = 5.5f;    // Hz
    float vibDelay = 0.25f;  // seconds before the vibrato sets in
    float lowpass = 0.0f;    // Hz, 0 = open
    float echo = 0.0f;       // send level to the song's echo
    float arpRate = 30.0f;   // chord notes per second when a chord is arpeggiated
    float chorus = 0.0f;     // cents of a second, detuned oscillator (0 = none)
};

enum class Drum : char {
    None = 0,
    Kick = 'k',
    Snare = 's',
    Hat = 'h',
    OpenHat = 'o',
    Crash = 'c',
    HighTom = 't',
    LowTom = 'u'
};

struct Note {
    int instrument = 0;
    int64_t start = 0;              // ticks
    int64_t gate = 0;               // ticks the note is held before its release
    float pitch[4] = {0, 0, 0, 0};  // MIDI note numbers; several make an arpeggio
    int pitchCount = 0;
    float velocity = 1.0f;  // 0..1
    Drum drum = Drum::None;
};

struct Song {
    double tempo = 120.0;  // quarter notes per minute
    int barTicks = kTicksPerWhole;
    bool loop = false;
    int64_t echoTicks = 0;  // 0 = no echo
    float echoFeedback = 0.3f;
    float echoLevel = 0.3f;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    int64_t lengthTicks = 0;
};

// Reads a song; on failure returns false and describes the first fault in `error`.
bool parseSong(const std::string& text, Song& song, std::string& error);

// Renders a song to interleaved stereo samples at kRate. A looping song is exactly its
// length, with the sounds that ring past its end folded back over its start.
std::vector<float> renderSong(const Song& song);

// Samples per tick at the song's tempo.
double samplesPerTick(const Song& song);

}  // namespace snd
