// The generated sound effects and tunes: names, formats, lengths, levels, loop seams, and
// that the generator gives the same bytes every time.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "generator_tool.h"

namespace {

const std::string kData = BRELLIMAR_DATA_DIR;

struct EffectCase {
    const char* file;
    double minSeconds, maxSeconds;
};

// The volley sound may repeat every 8 frames at 60 fps, so it must be over within 8/60 s.
const EffectCase kEffects[] = {
    {"warning.wav", 1.0, 4.0}, {"explosion.wav", 0.3, 1.5}, {"hit.wav", 0.05, 0.4},
    {"ボム.wav", 1.0, 3.0},    {"syutugeki.wav", 1.0, 2.0}, {"pyu-nn.wav", 0.1, 0.6},
    {"gun.wav", 0.03, 8.0 / 60.0}, {"birou.wav", 0.2, 1.0},
};

struct TuneCase {
    const char* file;
    double minSeconds, maxSeconds;
    bool loops;
};

const TuneCase kTunes[] = {
    {"タイトル-01.mp3", 60, 90, false}, {"ステージ-01.mp3", 60, 150, true},
    {"ボス-01.mp3", 20, 150, true},     {"敗北.mp3", 20, 150, true},
    {"闇の空.mp3", 30, 150, true},      {"コマンダー.mp3", 15, 90, true},
    {"brade2.mp3", 15, 90, false},
};

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le(const char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    return v;
}

// Reads the format and the 16-bit samples of a RIFF WAVE file; false if it is not one.
bool readWav(const std::string& path, Wav& wav) {
    const std::vector<char> b = readBytes(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le(&b[at + 4], 4);
        const char* body = &b[at + 8];
        if (at + 8 + size > b.size()) return false;
        if (!std::memcmp(&b[at], "fmt ", 4) && size >= 16) {
            wav.format = static_cast<int>(le(body, 2));
            wav.channels = static_cast<int>(le(body + 2, 2));
            wav.rate = static_cast<int>(le(body + 4, 4));
            wav.bits = static_cast<int>(le(body + 14, 2));
            haveFormat = true;
        } else if (!std::memcmp(&b[at], "data", 4) && haveFormat && wav.bits == 16) {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), body, size / 2 * 2);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

double toDb(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

double rmsDb(const int16_t* s, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return count ? toDb(std::sqrt(sum / count) / 32768.0) : -200.0;
}

double peakDb(const int16_t* s, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return toDb(peak / 32768.0);
}

// Audible, and never at or over the -0.5 dBFS ceiling the game's sounds are made to.
void expectLevels(const int16_t* s, size_t count, const std::string& name) {
    EXPECT_GT(rmsDb(s, count), -30.0) << name << " is nearly silent";
    EXPECT_LT(peakDb(s, count), -0.5) << name << " clips";
}

// A loop point that does not click: both ends of the loop sound, and the step from the
// last sample back to the first is no bigger than the steps the sound itself takes
// within 50 ms either side of it.
void expectSeamless(const int16_t* s, size_t frames, int channels, const std::string& name) {
    const size_t window = 2205;
    ASSERT_GT(frames, 2 * window) << name;
    for (int ch = 0; ch < channels; ++ch) {
        auto at = [&](size_t frame) { return static_cast<int>(s[frame * channels + ch]); };
        int largest = 0;
        for (size_t i = 0; i + 1 < window; ++i) {
            largest = std::max(largest, std::abs(at(i + 1) - at(i)));
            largest = std::max(largest, std::abs(at(frames - 1 - i) - at(frames - 2 - i)));
        }
        const int seam = std::abs(at(0) - at(frames - 1));
        EXPECT_LE(seam, largest) << name << " channel " << ch;
    }
    const double head = rmsDb(s, window * channels);
    const double tail = rmsDb(s + (frames - window) * channels, window * channels);
    EXPECT_GT(std::min(head, tail), -45.0) << name << " has a silent gap at its loop point";
    EXPECT_LT(std::fabs(head - tail), 12.0) << name << " jumps in level at its loop point";
}

class SoundFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_Init(SDL_INIT_AUDIO);
        Mix_Init(MIX_INIT_MP3);
        opened = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened) Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static bool opened;
};
bool SoundFiles::opened = false;

TEST_F(SoundFiles, EffectsAreCdQualityWavesOfTheirLengthAndLevel) {
    ASSERT_TRUE(opened) << Mix_GetError();
    for (const EffectCase& e : kEffects) {
        const std::string path = kData + "/" + e.file;
        Wav wav;
        ASSERT_TRUE(readWav(path, wav)) << path;
        EXPECT_EQ(wav.format, 1) << e.file;
        EXPECT_EQ(wav.rate, 44100) << e.file;
        EXPECT_EQ(wav.bits, 16) << e.file;
        ASSERT_GE(wav.channels, 1) << e.file;
        const double seconds = static_cast<double>(wav.samples.size()) / wav.channels / wav.rate;
        EXPECT_GE(seconds, e.minSeconds) << e.file;
        EXPECT_LE(seconds, e.maxSeconds) << e.file;
        expectLevels(wav.samples.data(), wav.samples.size(), e.file);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << e.file << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
}

TEST_F(SoundFiles, WarningLoopsWithoutAClick) {
    Wav wav;
    ASSERT_TRUE(readWav(kData + "/warning.wav", wav));
    const size_t frames = wav.samples.size() / wav.channels;
    // It starts and ends silent, so repeating it cannot click.
    for (int ch = 0; ch < wav.channels; ++ch) {
        EXPECT_LT(std::abs(wav.samples[ch]), 300);
        EXPECT_LT(std::abs(wav.samples[(frames - 1) * wav.channels + ch]), 300);
    }
}

TEST_F(SoundFiles, TunesOpenAsMusicAndDecodeToTheirLengthAndLevel) {
    ASSERT_TRUE(opened) << Mix_GetError();
    for (const TuneCase& t : kTunes) {
        const std::string path = kData + "/" + t.file;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << t.file << ": " << Mix_GetError();
        const double seconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
        EXPECT_GE(seconds, t.minSeconds) << t.file;
        EXPECT_LE(seconds, t.maxSeconds) << t.file;

        // Loading the tune as a chunk decodes all of it, gapless, as the mixer plays it.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << t.file << ": " << Mix_GetError();
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t count = chunk->alen / 2, frames = count / 2;
        EXPECT_NEAR(frames / 44100.0, seconds, 0.01) << t.file << " decodes with a gap";
        expectLevels(s, count, t.file);
        if (t.loops) expectSeamless(s, frames, 2, t.file);
        Mix_FreeChunk(chunk);
    }
}

std::vector<int16_t> captured;

void capture(void*, Uint8* stream, int bytes) {
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    captured.insert(captured.end(), s, s + bytes / 2);
}

// The mixer's own repeat of a looping tune: its output across the loop point is the end of
// the tune followed at once by its start, sample for sample.
TEST_F(SoundFiles, LoopingTunesRepeatInTheMixerWithoutAGap) {
    ASSERT_TRUE(opened) << Mix_GetError();
    const size_t side = 4000;  // frames compared on each side of the loop point
    for (const TuneCase& t : kTunes) {
        if (!t.loops) continue;
        const std::string path = kData + "/" + t.file;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_TRUE(chunk && music) << t.file;
        const auto* tune = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 4;

        SDL_LockAudio();
        captured.clear();
        Mix_SetPostMix(capture, nullptr);
        SDL_UnlockAudio();
        Mix_PlayMusic(music, -1);
        Mix_SetMusicPosition(Mix_MusicDuration(music) - 0.2);
        for (int wait = 0; wait < 100; ++wait) {
            SDL_Delay(20);
            SDL_LockAudio();
            const size_t got = captured.size() / 2;
            SDL_UnlockAudio();
            if (got > 16000) break;
        }
        SDL_LockAudio();
        Mix_SetPostMix(nullptr, nullptr);
        SDL_UnlockAudio();
        Mix_HaltMusic();

        // Where the tune starts again in what was heard.
        size_t start = 0;
        const size_t heard = captured.size() / 2;
        for (size_t i = side; i + side <= heard && !start; ++i)
            if (std::equal(captured.begin() + 2 * i, captured.begin() + 2 * (i + 64), tune))
                start = i;
        ASSERT_NE(start, 0u) << t.file << ": the start never came round again";
        EXPECT_TRUE(std::equal(captured.begin() + 2 * (start - side), captured.begin() + 2 * start,
                               tune + 2 * (frames - side)))
            << t.file << ": what comes before the repeat is not the end of the tune";
        EXPECT_TRUE(std::equal(captured.begin() + 2 * start, captured.begin() + 2 * (start + side), tune))
            << t.file;
        Mix_FreeMusic(music);
        Mix_FreeChunk(chunk);
    }
}

// Loudness as the player hears it: the warning is started in each of three frames in a row
// and then loops, so it sounds as three copies of its loop one frame (735 samples) apart.
TEST_F(SoundFiles, EffectsAndTunesAreEquallyLoud) {
    ASSERT_TRUE(opened) << Mix_GetError();
    std::vector<std::pair<std::string, double>> loudness;
    for (const EffectCase& e : kEffects) {
        Wav wav;
        ASSERT_TRUE(readWav(kData + "/" + e.file, wav)) << e.file;
        ASSERT_EQ(wav.channels, 1) << e.file;
        std::vector<int16_t> heard = wav.samples;
        if (std::string(e.file) == "warning.wav") {
            const size_t n = wav.samples.size();
            for (size_t i = 0; i < n; ++i) {
                const int sum = wav.samples[i] + wav.samples[(i + n - 735) % n] +
                                wav.samples[(i + n - 1470) % n];
                heard[i] = static_cast<int16_t>(std::max(-32768, std::min(32767, sum)));
            }
        }
        loudness.emplace_back(e.file, rmsDb(heard.data(), heard.size()));
    }
    for (const TuneCase& t : kTunes) {
        Mix_Chunk* chunk = Mix_LoadWAV((kData + "/" + t.file).c_str());
        ASSERT_NE(chunk, nullptr) << t.file << ": " << Mix_GetError();
        loudness.emplace_back(t.file, rmsDb(reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / 2));
        Mix_FreeChunk(chunk);
    }
    const auto byLevel = [](const auto& a, const auto& b) { return a.second < b.second; };
    const auto range = std::minmax_element(loudness.begin(), loudness.end(), byLevel);
    EXPECT_LT(range.second->second - range.first->second, 3.0)
        << "loudest " << range.second->first << " " << range.second->second << " dB, quietest "
        << range.first->first << " " << range.first->second << " dB";
}

TEST(SoundGenerator, GivesTheSameBytesEveryTime) {
    char folder[] = "/tmp/brellimar-sound-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const ToolRun run = runSoundGenerator(std::string("\"") + BRELLIMAR_SOURCE_DIR +
                                          "/data-src\" \"" + folder + "\"");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names;
    for (const EffectCase& e : kEffects) names.push_back(e.file);
    for (const TuneCase& t : kTunes) names.push_back(t.file);
    for (const std::string& name : names) {
        const std::vector<char> again = readBytes(std::string(folder) + "/" + name);
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == readBytes(kData + "/" + name)) << name << " differs between runs";
        std::remove((std::string(folder) + "/" + name).c_str());
    }
    rmdir(folder);
}

}  // namespace
