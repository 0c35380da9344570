// The sound generator: synthesises the game's sound effects and renders its songs from
// data-src/music into the data folder. Run by the build as
//   brellimar-gen-sound <data-src folder> <output folder>
// and, to check a song while writing it, lists the notes it reads:
//   brellimar-gen-sound --notes <song.mml>
// The output depends only on the sources: the same sources give the same bytes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_files.h"
#include "dsp.h"
#include "effects.h"
#include "song.h"

namespace {

struct Tune {
    const char* source;  // inside data-src/music
    const char* file;    // inside the data folder
};

// clang-format off
const Tune kTunes[] = {
    {"title.mml", "タイトル-01.mp3"},  {"stage.mml", "ステージ-01.mp3"},
    {"boss.mml", "ボス-01.mp3"},      {"defeat.mml", "敗北.mp3"},
    {"dark-sky.mml", "闇の空.mp3"},    {"commander.mml", "コマンダー.mp3"},
    {"brade2.mml", "brade2.mp3"},
};
// clang-format on

double toDb(float v) { return v > 0.0f ? 20.0 * std::log10(v) : -200.0; }

std::string report(const std::string& name, const std::vector<float>& s, int channels) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-20s %6.2f s  RMS %6.1f dB  loudest %6.1f dB  peak %6.1f dB\n",
                  name.c_str(), static_cast<double>(s.size()) / channels / snd::kRate,
                  toDb(snd::rmsLevel(s)), toDb(snd::loudestLevel(s, channels)), toDb(snd::peakLevel(s)));
    return line;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Reads, renders, levels and encodes one tune; returns an error message or "".
std::string makeTune(const std::string& src, const std::string& out, const Tune& tune,
                     std::string& summary) {
    std::string text, error;
    const std::string path = src + "/music/" + tune.source;
    if (!readFile(path, text)) return "cannot read " + path;
    snd::Song song;
    if (!snd::parseSong(text, song, error)) return path + ": " + error;
    std::vector<float> samples = snd::renderSong(song);
    snd::matchLoudness(samples, 2, snd::Measure::Whole, snd::fromDb(snd::kMusicDb),
                       snd::fromDb(snd::kMusicCeilingDb), song.loop);
    if (!snd::writeMp3(out + "/" + tune.file, samples)) return "cannot encode " + out + "/" + tune.file;
    summary = report(tune.file, samples, 2);
    return "";
}

}  // namespace

// Prints a song's notes as read, one per line: instrument, start tick, held ticks, then the
// pitches (MIDI numbers, '/' between chord notes) or the drum letter.
int listNotes(const std::string& path) {
    std::string text, error;
    snd::Song song;
    if (!readFile(path, text) || !snd::parseSong(text, song, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    std::printf("length %lld bar %d loop %d\n", static_cast<long long>(song.lengthTicks),
                song.barTicks, song.loop ? 1 : 0);
    for (const snd::Note& n : song.notes) {
        std::printf("%s %lld %lld ", song.instruments[n.instrument].name.c_str(),
                    static_cast<long long>(n.start), static_cast<long long>(n.gate));
        if (n.drum != snd::Drum::None) std::printf("%c", static_cast<char>(n.drum));
        for (int k = 0; k < n.pitchCount; ++k) std::printf(k ? "/%g" : "%g", n.pitch[k]);
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--notes") return listNotes(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s <data-src folder> <output folder>\n"
                     "       %s --notes <song.mml>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    for (const auto& effect : snd::renderEffects()) {
        if (!snd::writeWav(out + "/" + effect.name, snd::toPcm16(effect.mono), 1)) {
            std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), effect.name.c_str());
            return 1;
        }
        std::fputs(report(effect.name, effect.mono, 1).c_str(), stdout);
    }
    // Tunes are independent, so they render on a few threads; each one's bytes depend
    // only on its own source.
    const size_t count = sizeof kTunes / sizeof kTunes[0];
    std::vector<std::string> errors(count), reports(count);
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t k = next++; k < count; k = next++) errors[k] = makeTune(src, out, kTunes[k], reports[k]);
    };
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    int status = 0;
    for (size_t k = 0; k < count; ++k) {
        std::fputs(reports[k].c_str(), stdout);
        if (!errors[k].empty()) {
            std::fprintf(stderr, "%s\n", errors[k].c_str());
            status = 1;
        }
    }
    return status;
}
