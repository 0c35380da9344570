// The sound generator: synthesises the game's sound effects and renders its songs from
// data-src/music into the data folder. Run by the build as
//   brellimar-gen-sound <data-src folder> <output folder>
// The output depends only on the sources: the same sources give the same bytes.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dsp.h"
#include "effects.h"
#include "encode.h"
#include "song.h"

namespace {

struct Tune {
    const char* source;  // inside data-src/music
    const char* file;    // inside the data folder
};

const Tune kTunes[] = {
    {"title.mml", "タイトル-01.mp3"},  {"stage.mml", "ステージ-01.mp3"},
    {"boss.mml", "ボス-01.mp3"},      {"defeat.mml", "敗北.mp3"},
    {"dark-sky.mml", "闇の空.mp3"},    {"commander.mml", "コマンダー.mp3"},
    {"brade2.mml", "brade2.mp3"},
};

double toDb(float v) { return v > 0.0f ? 20.0 * std::log10(v) : -200.0; }

void report(const std::string& name, const std::vector<float>& s, int channels) {
    std::printf("  %-20s %6.2f s  RMS %6.1f dB  peak %6.1f dB\n", name.c_str(),
                static_cast<double>(s.size()) / channels / snd::kRate,
                toDb(snd::rmsLevel(s)), toDb(snd::peakLevel(s)));
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data-src folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    for (const auto& effect : snd::renderEffects()) {
        if (!snd::writeWav(out + "/" + effect.name, snd::toPcm16(effect.mono), 1)) {
            std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), effect.name.c_str());
            return 1;
        }
        report(effect.name, effect.mono, 1);
    }
    for (const Tune& tune : kTunes) {
        std::string text, error;
        const std::string path = src + "/music/" + tune.source;
        if (!readFile(path, text)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        snd::Song song;
        if (!snd::parseSong(text, song, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::vector<float> samples = snd::renderSong(song);
        snd::matchLoudness(samples, snd::kTargetRms, snd::kCeiling);
        if (!snd::writeMp3(out + "/" + tune.file, samples)) {
            std::fprintf(stderr, "cannot encode %s/%s\n", out.c_str(), tune.file);
            return 1;
        }
        report(tune.file, samples, 2);
    }
    return 0;
}
