// The generated sound effects and tunes: names, formats, lengths, levels, loop seams, and
// that the generator gives the same bytes every time.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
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
    {"warning.wav", 1.0, 4.0},
    {"explosion.wav", 0.3, 1.5},
    {"hit.wav", 0.05, 0.4},
    {"ボム.wav", 1.0, 3.0},
    {"syutugeki.wav", 1.0, 2.0},
    {"pyu-nn.wav", 0.1, 0.6},
    {"gun.wav", 0.03, 8.0 / 60.0},
    {"birou.wav", 0.2, 1.0},
};

// How the game plays a tune again: never (the music test plays it once), by the mixer's
// loop (the stage, the boss fight and the defeat screen play it repeating), or by starting
// it again once it has ended (the title screen).
enum class Repeat {
    Never,
    Loop,
    Restart
};

struct TuneCase {
    const char* file;
    double minSeconds, maxSeconds;
    bool loops;  // written as a loop: its end runs on into its start
    Repeat inGame;
};

const TuneCase kTunes[] = {
    {"タイトル-01.mp3", 60, 90, false, Repeat::Restart},
    {"ステージ-01.mp3", 60, 150, true, Repeat::Loop},
    {"ボス-01.mp3", 20, 150, true, Repeat::Loop},
    {"敗北.mp3", 20, 150, true, Repeat::Loop},
    {"闇の空.mp3", 30, 150, true, Repeat::Never},
    {"コマンダー.mp3", 15, 90, true, Repeat::Never},
    {"brade2.mp3", 15, 90, false, Repeat::Never},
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

// Audible (even the quiet shot), and never at or over -0.5 dBFS.
void expectLevels(const int16_t* s, size_t count, const std::string& name) {
    EXPECT_GT(rmsDb(s, count), -45.0) << name << " is nearly silent";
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

// --- the mix: files summed as the game plays them, all at full volume ---

const size_t kFrame = 735;  // samples in one frame at 60 frames a second

std::vector<double> loadEffect(const std::string& file) {
    Wav wav;
    EXPECT_TRUE(readWav(kData + "/" + file, wav) && wav.channels == 1) << file;
    return std::vector<double>(wav.samples.begin(), wav.samples.end());
}

// A tune decoded as the mixer plays it, interleaved stereo; each one is decoded once.
const std::vector<double>& loadTune(const std::string& file) {
    static std::map<std::string, std::vector<double>> decoded;
    auto found = decoded.find(file);
    if (found != decoded.end()) return found->second;
    std::vector<double>& out = decoded[file];
    Mix_Chunk* chunk = Mix_LoadWAV((kData + "/" + file).c_str());
    EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
    if (!chunk) return out;
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    out.assign(s, s + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return out;
}

// Copies of a sound started `lag` samples apart, summed; a loop's copies wrap round.
std::vector<double> copiesApart(const std::vector<double>& s, int copies, size_t lag, bool loop) {
    const size_t n = s.size();
    std::vector<double> sum(loop ? n : n + (copies - 1) * lag, 0.0);
    for (int k = 0; k < copies; ++k)
        for (size_t i = 0; i < n; ++i) sum[loop ? (i + k * lag) % n : i + k * lag] += s[i];
    return sum;
}

double powerDb(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-3) / (32768.0 * 32768.0)); }

double peakOf(const std::vector<double>& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// How loud an effect sounds: the RMS of its loudest 100 ms, in dBFS.
double loudestDb(const std::vector<double>& s) {
    const size_t window = std::min<size_t>(4410, s.size());
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += s[i] * s[i];
        if (i >= window) sum -= s[i - window] * s[i - window];
        best = std::max(best, sum);
    }
    return powerDb(best / window);
}

double wholeDb(const std::vector<double>& s) {
    double sum = 0;
    for (double v : s) sum += v * v;
    return powerDb(sum / std::max<size_t>(1, s.size()));
}

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

struct Band {
    double low, high;  // Hz; high 0 = the whole signal, no filter
};
const Band kBands[] = {{0, 0}, {250, 500}, {500, 1000}, {1000, 2000}, {2000, 4000}, {4000, 8000}, {8000, 12000}};
constexpr size_t kBlock = 4096;  // frames per FFT block, about 93 ms

// Mean power per sample in each band, for each block of kBlock frames of every channel
// (blocks of one frame range are summed over the channels).
std::vector<std::vector<double>> blockPowers(const std::vector<double>& s, int channels) {
    std::vector<double> hann(kBlock);
    double hannPower = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        hann[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kBlock);
        hannPower += hann[i] * hann[i];
    }
    const size_t blocks = s.size() / channels / kBlock;
    std::vector<std::vector<double>> power(std::size(kBands), std::vector<double>(blocks, 0.0));
    std::vector<std::complex<double>> x(kBlock);
    for (size_t b = 0; b < blocks; ++b)
        for (int c = 0; c < channels; ++c) {
            const double* at = &s[b * kBlock * channels + c];
            double sum = 0;
            for (size_t i = 0; i < kBlock; ++i) {
                x[i] = at[i * channels] * hann[i];
                sum += at[i * channels] * at[i * channels];
            }
            fft(x);
            for (size_t k = 0; k < std::size(kBands); ++k) {
                if (kBands[k].high == 0) {
                    power[k][b] += sum / kBlock / channels;
                    continue;
                }
                double band = 0;
                for (size_t bin = 1; bin < kBlock / 2; ++bin) {
                    const double hz = bin * 44100.0 / kBlock;
                    if (hz >= kBands[k].low && hz < kBands[k].high) band += 2 * std::norm(x[bin]);
                }
                power[k][b] += band / (kBlock * hannPower) / channels;
            }
        }
    return power;
}

struct Tier {
    std::vector<std::string> files;  // effects, or tunes ending in .mp3
    double aboveNext;                // dB every one of them stands over every sound of the next tier
};

// The loudness order, loudest first. An effect's level is its loudest 100 ms (the warning as
// heard: started in three frames in a row, three copies of its loop a frame apart); a
// tune's is the RMS of the whole tune. The shot stands apart: at least 3 dB under an
// explosion, and judged against the music as the stream it makes, below.
TEST_F(SoundFiles, EverySoundKeepsItsPlaceInTheLoudnessOrder) {
    ASSERT_TRUE(opened) << Mix_GetError();
    std::vector<std::string> tunes;
    for (const TuneCase& t : kTunes) tunes.push_back(t.file);
    const Tier tiers[] = {
        {{"warning.wav", "birou.wav", "ボム.wav"}, 1.0},
        {{"explosion.wav", "hit.wav"}, 1.0},
        {{"syutugeki.wav", "pyu-nn.wav"}, 3.0},
        {tunes, 0.0},
    };
    std::vector<std::vector<std::pair<std::string, double>>> levels;
    for (const Tier& tier : tiers) {
        levels.emplace_back();
        for (const std::string& f : tier.files) {
            double db = 0;
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".mp3") == 0)
                db = wholeDb(loadTune(f));
            else if (f == "warning.wav")
                db = loudestDb(copiesApart(loadEffect(f), 3, kFrame, true));
            else
                db = loudestDb(loadEffect(f));
            levels.back().emplace_back(f, db);
        }
    }
    for (size_t k = 0; k + 1 < levels.size(); ++k)
        for (const auto& louder : levels[k])
            for (const auto& quieter : levels[k + 1])
                EXPECT_GE(louder.second - quieter.second, tiers[k].aboveNext)
                    << louder.first << " " << louder.second << " dB over " << quieter.first << " "
                    << quieter.second << " dB";
    // The shot's loudest 100 ms stays 3 dB under an explosion's; the explosion also beats the
    // shot by the plain RMS of each file.
    EXPECT_GE(loudestDb(loadEffect("explosion.wav")) - loudestDb(loadEffect("gun.wav")), 3.0);
    EXPECT_GE(wholeDb(loadEffect("explosion.wav")) - wholeDb(loadEffect("gun.wav")), 4.0);
    // Tunes follow one another, so they are equally loud.
    const auto& music = levels[3];
    const auto range = std::minmax_element(music.begin(), music.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LT(range.second->second - range.first->second, 1.0)
        << range.second->first << " " << range.second->second << " dB, " << range.first->first << " "
        << range.first->second << " dB";
}

// AUTO fire plays the shot every 8 frames under the stage tune, and under the boss tune in
// the fight, and the player must hear the gun. In the octave (250 Hz to 12 kHz) where the
// shot is loudest, the stream of shots stands level with the tune or above it in every 10 s
// stretch of either tune; overall it stays at least 6 dB under the tune in every stretch.
TEST_F(SoundFiles, ShotStreamIsHeardInItsOwnOctaveAndStaysUnderTheMusic) {
    ASSERT_TRUE(opened) << Mix_GetError();
    const std::vector<double> gun = loadEffect("gun.wav");
    ASSERT_LE(gun.size(), 8 * kFrame);
    std::vector<double> shots(10 * 44100, 0.0);
    for (size_t start = 0; start < shots.size(); start += 8 * kFrame)
        for (size_t i = 0; i < gun.size() && start + i < shots.size(); ++i) shots[start + i] = gun[i];
    const auto shotPower = blockPowers(shots, 1);
    std::vector<double> shotDb(std::size(kBands));
    size_t own = 1;  // the shot's loudest octave
    for (size_t k = 0; k < std::size(kBands); ++k) {
        shotDb[k] = powerDb(std::accumulate(shotPower[k].begin(), shotPower[k].end(), 0.0) / shotPower[k].size());
        if (k > 0 && shotDb[k] > shotDb[own]) own = k;
    }
    const size_t window = 10 * 44100 / kBlock;
    for (const char* tune : {"ステージ-01.mp3", "ボス-01.mp3"}) {
        const auto music = blockPowers(loadTune(tune), 2);
        ASSERT_GE(music[0].size(), window) << tune;
        // The shots against the music in every 10 s stretch, a quarter stretch apart:
        // the most they stand over it and the least.
        auto against = [&](size_t k) {
            std::pair<double, double> range{1e9, -1e9};
            for (size_t first = 0; first + window <= music[k].size(); first += window / 4) {
                const double sum = std::accumulate(music[k].begin() + first, music[k].begin() + first + window, 0.0);
                const double d = shotDb[k] - powerDb(sum / window);
                range = {std::min(range.first, d), std::max(range.second, d)};
            }
            return range;
        };
        const auto inOwn = against(own);
        const auto overall = against(0);
        std::printf("%s: shots %.1f to %.1f dB against the music in %d-%d Hz, %.1f to %.1f dB overall\n", tune,
                    inOwn.first, inOwn.second, int(kBands[own].low), int(kBands[own].high), overall.first,
                    overall.second);
        EXPECT_GE(inOwn.first, 0.0) << tune << " " << int(kBands[own].low) << "-" << int(kBands[own].high)
                                    << " Hz: the shots stand " << inOwn.first << " dB against the music";
        EXPECT_LE(overall.second, -6.0) << tune << " overall: the shots stand " << overall.second
                                        << " dB against the music";
    }
}

// The loudest moments of play: over the stage or boss tune and the stream of shots come three
// explosions (a bomb's kills start them in the same frame, so they add in phase; shot kills
// start them a frame apart), the warning (three copies of its loop), a bomb launch, or the
// big blast that ends the boss; a bomb's launch comes with its kills. Play can line up any of
// their peaks, so the sum of the peaks must stay under -1 dBFS.
TEST_F(SoundFiles, LoudestMomentsOfPlayNeverClip) {
    ASSERT_TRUE(opened) << Mix_GetError();
    struct Event {
        const char* file;
        int copies;
        size_t lag;
        bool loop;
        const char* overTune;
    };
    const Event events[] = {
        {"explosion.wav", 3, 0, false, "ステージ-01.mp3"},
        {"explosion.wav", 3, 0, false, "ボス-01.mp3"},
        {"explosion.wav", 3, kFrame, false, "ボス-01.mp3"},
        {"birou.wav", 1, 0, false, "ステージ-01.mp3"},
        {"birou.wav", 1, 0, false, "ボス-01.mp3"},
        {"warning.wav", 3, kFrame, true, "ステージ-01.mp3"},
        {"ボム.wav", 1, 0, false, "ボス-01.mp3"},
    };
    const double shot = peakOf(loadEffect("gun.wav"));
    const double ceiling = 32768.0 * std::pow(10.0, -1.0 / 20.0);
    for (const Event& e : events) {
        const double tune = peakOf(loadTune(e.overTune));
        const double event = peakOf(copiesApart(loadEffect(e.file), e.copies, e.lag, e.loop));
        EXPECT_LT(tune + shot + event, ceiling)
            << e.file << " x" << e.copies << " " << e.lag << " samples apart over " << e.overTune << ": peaks "
            << tune << " + " << shot << " + " << event;
    }  // The bomb destroys what it covers from its first frames, so its launch and the three
    // explosions of its kills start in the same mixer buffer or a few frames apart.
    const std::vector<double> launch = loadEffect("birou.wav");
    const std::vector<double> kills = copiesApart(loadEffect("explosion.wav"), 3, 0, false);
    const double tune = peakOf(loadTune("ボス-01.mp3"));
    for (size_t lag = 0; lag <= 4 * kFrame; lag += kFrame / 2) {
        std::vector<double> sum(std::max(launch.size(), lag + kills.size()), 0.0);
        for (size_t i = 0; i < launch.size(); ++i) sum[i] += launch[i];
        for (size_t i = 0; i < kills.size(); ++i) sum[lag + i] += kills[i];
        EXPECT_LT(tune + shot + peakOf(sum), ceiling) << "bomb launch, its kills " << lag << " samples later: peaks "
                                                      << tune << " + " << shot << " + " << peakOf(sum);
    }
}

// The boss's destruction ends with the big blast, and it is the loudest moment of a game:
// heard over the boss tune and the shots, its loudest 100 ms stands over the loudest moment a
// bomb makes, three explosions started in the same frame, wherever in the tune either lands.
TEST_F(SoundFiles, BossBlastIsLouderThanThreeExplosionsStartedTogether) {
    ASSERT_TRUE(opened) << Mix_GetError();
    const std::vector<double>& tune = loadTune("ボス-01.mp3");
    const std::vector<double> gun = loadEffect("gun.wav");
    const std::vector<double> blast = loadEffect("ボム.wav");
    const std::vector<double> three = copiesApart(loadEffect("explosion.wav"), 3, 0, false);
    const size_t span = std::max(blast.size(), three.size());
    ASSERT_GT(tune.size(), 2 * (span + 44100 * 10));
    // Both channels of the tune summed to mono as heard in one ear, with a shot every 8 frames.
    auto heard = [&](size_t from, const std::vector<double>& effect) {
        std::vector<double> mix(span);
        for (size_t i = 0; i < span; ++i) {
            mix[i] = 0.5 * (tune[2 * (from + i)] + tune[2 * (from + i) + 1]);
            if (i % (8 * kFrame) < gun.size()) mix[i] += gun[i % (8 * kFrame)];
            if (i < effect.size()) mix[i] += effect[i];
        }
        return loudestDb(mix);
    };
    for (size_t from = 0; from + span < tune.size() / 2; from += 44100 * 5) {
        const double blastDb = heard(from, blast), threeDb = heard(from, three);
        EXPECT_GE(blastDb - threeDb, 0.5) << "at " << from / 44100 << " s of the boss tune: blast " << blastDb
                                          << " dBFS, three explosions " << threeDb << " dBFS";
    }
}

// --- as the game plays them: the warning's copies, the explosion's attack, the repeats ---

// Level in dBFS of `count` frames from frame `from` of interleaved samples; a loop's frames
// wrap round its end, other frames outside the samples count as silence.
double stretchDb(const std::vector<double>& s, int channels, long from, long count, bool wrap) {
    const long frames = static_cast<long>(s.size()) / channels;
    double sum = 0;
    for (long f = from; f < from + count; ++f) {
        const long at = wrap ? (f % frames + frames) % frames : f;
        if (at < 0 || at >= frames) continue;
        for (int c = 0; c < channels; ++c) sum += s[at * channels + c] * s[at * channels + c];
    }
    return powerDb(sum / (count * channels));
}

// How deep the level falls where a tune comes round again at frame `seam`: the level from 30
// to 100 ms before the seam and after it, the quieter of the two, less the quietest 15 ms
// whose middle lies within 30 ms of the seam. Music that runs on through the seam stays
// within a few dB; a stretch where every track has let go at once shows as 10 dB or more.
double holeAtSeam(const std::vector<double>& s, long seam, bool wrap) {
    const long ms = 441 / 10, side = 70 * ms, window = 15 * ms;
    const double around = std::min(stretchDb(s, 2, seam - 100 * ms, side, wrap),
                                   stretchDb(s, 2, seam + 30 * ms, side, wrap));
    double lowest = 0;
    for (long middle = seam - 30 * ms; middle <= seam + 30 * ms; middle += ms)
        lowest = std::min(lowest, stretchDb(s, 2, middle - window / 2, window, wrap));
    return around - lowest;
}

// Milliseconds of silence (10 ms stretches under -50 dBFS) running back from frame `at`
// (step -1) or on from it (step 1).
int silenceMs(const std::vector<double>& s, long at, int step) {
    const long window = 441;
    const long frames = static_cast<long>(s.size()) / 2;
    int ms = 0;
    for (long from = step < 0 ? at - window : at; from >= 0 && from + window <= frames; from += step * window) {
        if (stretchDb(s, 2, from, window, false) >= -50.0) break;
        ms += 10;
    }
    return ms;
}

// The game starts the warning in every frame it shows, and each start takes the next of the
// sound's three buffers until all three play: three copies of the loop, one a frame apart.
// The mixer starts a sound at the start of its next 1024-frame buffer, so in the real game
// two copies may also start together. However they fall, the warning stands with the
// loudest effects, no more than 2 dB over them, keeps its peaks under -6 dBFS even with all
// three copies together, stands clearly over the music, and still pulses.
TEST_F(SoundFiles, WarningAsHeardStandsWithTheLoudestEffectsAndPulses) {
    ASSERT_TRUE(opened) << Mix_GetError();
    const std::vector<double> warning = loadEffect("warning.wav");
    ASSERT_GT(warning.size(), 4 * kFrame);
    double loudestOther = -200;
    for (const char* other : {"birou.wav", "explosion.wav", "ボム.wav"})
        loudestOther = std::max(loudestOther, loudestDb(loadEffect(other)));
    struct Starts {
        const char* how;
        size_t second, third;  // samples after the first copy
    };
    const Starts starts[] = {
        {"a frame apart", kFrame, 2 * kFrame},
        {"two together, one a mixer buffer later", 0, 1024},
        {"one, then two together a mixer buffer later", 1024, 1024},
        {"a mixer buffer apart", 1024, 2048},
    };
    for (const Starts& st : starts) {
        std::vector<double> heard(warning);
        for (size_t lag : {st.second, st.third})
            for (size_t i = 0; i < warning.size(); ++i) heard[(i + lag) % warning.size()] += warning[i];
        EXPECT_LE(loudestDb(heard), loudestOther + 2.0) << st.how << ": loudest other effect " << loudestOther;
        EXPECT_LT(toDb(peakOf(heard) / 32768.0), -6.0) << st.how;
    }
    EXPECT_LT(toDb(3 * peakOf(warning) / 32768.0), -6.0) << "three copies started together";

    const std::vector<double> heard = copiesApart(warning, 3, kFrame, true);
    EXPECT_GE(loudestDb(heard) - wholeDb(loadTune("ステージ-01.mp3")), 6.0) << "over the stage tune it plays over";
    // Pulses: the level over 25 ms climbs from 15 dB under its height to within 6 dB of it.
    // (Shorter stretches would count the beats between the copies' pitches as pulses.)
    std::vector<double> levels;
    for (size_t from = 0; from < heard.size(); from += 5 * 44)
        levels.push_back(stretchDb(heard, 1, static_cast<long>(from), 25 * 44, true));
    const double top = *std::max_element(levels.begin(), levels.end());
    int pulses = 0;
    bool quiet = levels.back() < top - 15.0;
    for (double level : levels) {
        if (quiet && level > top - 6.0) ++pulses;
        if (level < top - 15.0) {
            quiet = true;
        } else if (level > top - 6.0) {
            quiet = false;
        }
    }
    EXPECT_GE(pulses / (heard.size() / 44100.0), 2.0) << pulses << " pulses as heard";
}

// An enemy's explosion lands with the kill: its 10 ms level and its highest sample both
// come within 30 ms of its start; the roar may then fade as slowly as it likes.
TEST_F(SoundFiles, ExplosionIsLoudestWithin30MsOfItsStart) {
    const std::vector<double> explosion = loadEffect("explosion.wav");
    ASSERT_GT(explosion.size(), 4410u);
    const long window = 441, ms = 44;
    double loudest = -200;
    long loudestAt = 0;
    for (long from = 0; from + window <= static_cast<long>(explosion.size()); from += ms) {
        const double level = stretchDb(explosion, 1, from, window, false);
        if (level > loudest) loudest = level, loudestAt = from;
    }
    EXPECT_LE((loudestAt + window / 2) / 44.1, 30.0) << "the loudest 10 ms is centred there (ms)";
    const auto peak = std::max_element(explosion.begin(), explosion.end(),
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LE((peak - explosion.begin()) / 44.1, 30.0) << "the highest sample is there (ms)";
}

// What the game plays again is heard as one piece: a tune the mixer loops has no hole where
// it comes round (decoded as the mixer plays it, its end running into its start), and a tune
// the title starts again once it has ended holds no more than 20 ms of silence at its two
// ends: under 100 ms in all, that leaves 80 ms for the frame the game takes to notice the
// end, the mixer buffer the new start waits for, and a busy machine.
TEST_F(SoundFiles, TunesTheGamePlaysAgainRunOnWithoutAHoleOrAPause) {
    ASSERT_TRUE(opened) << Mix_GetError();
    for (const TuneCase& t : kTunes) {
        if (t.inGame == Repeat::Never) continue;
        const std::vector<double>& tune = loadTune(t.file);
        ASSERT_GT(tune.size(), 2u * 44100) << t.file;
        if (t.inGame == Repeat::Loop) {
            EXPECT_LE(holeAtSeam(tune, 0, true), 3.0) << t.file << ": dB the level falls at the loop point";
        } else {
            const long frames = static_cast<long>(tune.size() / 2);
            EXPECT_LE(silenceMs(tune, frames, -1) + silenceMs(tune, 0, 1), 20)
                << t.file << ": ms of silence at its end and its start";
        }
    }
}

// --- a capture of the real game ---

// With BRELLIMAR_CAPTURE naming the raw output of the game under SDL's disk audio driver
// (16-bit stereo at 44.1 kHz, as scripts/capture-audio writes it), finds every place where a
// tune the game plays again came round in it, and measures them as heard: no hole over 3 dB
// where a loop comes round, no more than 100 ms of silence before a restarted tune. The music
// plays at full volume, so wherever no effect sounds the capture holds the decoded tune
// sample for sample; that is how each start is found.
TEST_F(SoundFiles, CapturedGameRunsOnWhereItsTunesComeRound) {
    const char* path = std::getenv("BRELLIMAR_CAPTURE");
    if (!path) GTEST_SKIP() << "BRELLIMAR_CAPTURE names no capture (see scripts/capture-audio)";
    ASSERT_TRUE(opened) << Mix_GetError();
    const std::vector<char> bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 4u * 44100) << path;
    std::vector<int16_t> heardAll(bytes.size() / 2);
    std::memcpy(heardAll.data(), bytes.data(), heardAll.size() * 2);
    const size_t captured = heardAll.size() / 2;  // frames
    int repeats = 0;
    for (const TuneCase& t : kTunes) {
        if (t.inGame == Repeat::Never) continue;
        const std::vector<double>& tune = loadTune(t.file);
        const size_t frames = tune.size() / 2, key = 64;
        std::vector<size_t> starts;
        for (size_t keyAt = 2000; keyAt + key < frames; keyAt += frames / 8) {
            const std::vector<int16_t> samples(tune.begin() + 2 * keyAt, tune.begin() + 2 * (keyAt + key));
            const std::boyer_moore_horspool_searcher find(samples.begin(), samples.end());
            // A passage the tune plays twice, sample for sample, cannot tell where it started.
            if (std::search(std::search(tune.begin(), tune.end(), find) + 1, tune.end(), find) != tune.end()) continue;
            for (auto at = heardAll.begin(); (at = std::search(at, heardAll.end(), find)) != heardAll.end(); ++at) {
                const size_t sample = at - heardAll.begin();
                if (sample % 2 == 0 && sample / 2 >= keyAt) starts.push_back(sample / 2 - keyAt);
            }
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (size_t k = 1; k < starts.size(); ++k) {
            const bool cameRound = starts[k] >= starts[k - 1] + frames && starts[k] <= starts[k - 1] + frames + 5 * 44100;
            if (!cameRound || starts[k] < 3 * 44100 || starts[k] + 44100 > captured) continue;
            // From three seconds before the seam to one after it, as heard.
            const size_t from = starts[k] - 3 * 44100, to = starts[k] + 44100;
            const std::vector<double> heard(heardAll.begin() + 2 * from, heardAll.begin() + 2 * to);
            const double hole = holeAtSeam(heard, 3 * 44100, false);
            const int silence = silenceMs(heard, 3 * 44100, -1);
            std::printf("%s comes round at %.2f s: the level falls %.1f dB, %d ms of silence before it\n", t.file,
                        starts[k] / 44100.0, hole, silence);
            ++repeats;
            if (t.inGame == Repeat::Loop) {
                EXPECT_LE(hole, 3.0) << t.file << " at " << starts[k] / 44100.0 << " s";
            }
            EXPECT_LE(silence, 100) << t.file << " at " << starts[k] / 44100.0 << " s";
        }
    }
    EXPECT_GT(repeats, 0) << "no tune came round in " << path;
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
