// The game on broken data: no data folder, each file of the data folder missing or cut short,
// garbage in place of every picture and sound, pictures and sounds that load but are tiny,
// stage files with odd contents, a broken font, and files crafted to hurt (a sound at 1 Hz,
// pictures claiming huge sizes, devices and a FIFO in place of files, a stage file with a
// gigabyte after its values), which must end within seconds and under 1 GB, with one line
// on standard error naming each refused file. Each case plays a short game (sound and music
// tests, ship select, launch, 300 stage frames with enemies, a bomb and a pause) through the
// headless runner with drawing on, on a copy of the build's data folder, and must end with
// exit code 0 on Escape. Since pictures and sounds never steer the game, a case that spoils
// only them must give exactly the state lines of the intact data.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../replays/state_lines.h"

namespace fs = std::filesystem;

namespace {

using statelines::field;
using statelines::readLines;

const fs::path dataDir = BRELLIMAR_DATA_DIR;
const fs::path sourceDir = BRELLIMAR_SOURCE_DIR;
const std::string runner = BRELLIMAR_BINARY_DIR "/brellimar2-headless";
const std::string shortGame = BRELLIMAR_SOURCE_DIR "/tests/baddata/short_game.keys";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string withoutChecksum(const std::string& line) { return line.substr(0, line.find(",\"checksum\"")); }

std::vector<std::string> dataFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dataDir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isPictureOrSound(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    return ext == ".png" || ext == ".wav" || ext == ".mp3";
}

// Bytes that look like nothing, fixed for every run.
std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 20;
    for (char& ch : bytes) {
        state = state * 214013u + 2531011u;
        ch = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A valid 1x1 PNG and a valid WAV holding one sample: they load, but every cell the game cuts
// from them lies outside the picture.
std::string tinyPng() {
    const std::string path = ::testing::TempDir() + "brellimar_tiny.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return readBytes(path);
}

std::string tinyWav() {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(38) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) +
           u16(2) + u16(16) + "data" + u32(2) + u16(0);
}

// 12500 values from a repeated pattern, in the conventional rows of 25.
std::string stageText(const std::vector<std::string>& pattern) {
    std::string text;
    for (int k = 0; k < 12500; ++k) text += pattern[k % pattern.size()] + (k % 25 == 24 ? ",\n" : ",");
    return text;
}

// How a case's state lines must compare with those of the intact data.
enum class Expect {
    Same,            // identical, checksum included
    SameButGrid,     // identical but for the checksum: only tile numbers differ
    NoEnemies,       // same scenes frame by frame, and no enemy ever appears
};

struct Case {
    std::string name;
    std::function<void(const fs::path& data)> spoil;  // changes the Data/ copy
    Expect expect;
    std::string environment;  // extra variables for the runner, "" for none
    std::string refused;      // crafted cases and the font: a piece of each line on standard
                              // error (the file refused, the font missing), each said once
};

// A folder holding Data/ as links to the build's data files, to be spoilt by a case.
fs::path freshDataCopy(const std::string& name) {
    // One folder per process, so CTest may run the cases side by side.
    const fs::path root =
        fs::path(::testing::TempDir()) / ("brellimar_baddata_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Data");
    for (const std::string& file : dataFiles()) fs::create_symlink(dataDir / file, root / "Data" / file);
    return root;
}

struct RunnerResult {
    int code;
    std::vector<std::string> lines;
};

// Runs the runner on root/Data. A run that goes wrong is stopped before it can take the
// machine: at 4 GB of address space, and after two minutes.
RunnerResult play(const fs::path& root, const std::string& keys, const std::string& args, const std::string& env) {
    const std::string out = (root / "states.txt").string();
    const std::string command = "ulimit -v 4000000; " + env + " timeout -s KILL 120 '" + runner + "' --input '" + keys +
                                "' --data '" + root.string() + "' " + args + " >'" + out + "' 2>'" +
                                (root / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return RunnerResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - status, readLines(out)};
}

const std::string shortArgs = "--frames 2000 --state-every 20";

const RunnerResult& intactRun() {
    static const RunnerResult run = play(freshDataCopy("intact"), shortGame, shortArgs, "");
    return run;
}

void replaceFile(const fs::path& data, const std::string& name, const std::string& bytes) {
    writeBytes(data / name, bytes);
}

std::string le32(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A WAV of 16-bit mono silence at any sample rate.
std::string silentWav(std::uint32_t rate, std::uint32_t bytes) {
    return "RIFF" + le32(36 + bytes) + "WAVE" + "fmt " + le32(16) + std::string{1, 0, 1, 0} + le32(rate) +
           le32(rate * 2) + std::string{2, 0, 16, 0} + "data" + le32(bytes) + std::string(bytes, '\0');
}

// A real, decodable w x h PNG (all transparent), a few hundred bytes even when very wide.
std::string widePng(int w, int h) {
    const std::string path = ::testing::TempDir() + "brellimar_wide_" + std::to_string(getpid()) + ".png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    const std::string bytes = readBytes(path);
    fs::remove(path);
    return bytes;
}

// Only the signature and the header chunk of a PNG claiming w x h, then an empty data chunk.
std::string pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string{8, 6, 0, 0, 0} +
           be32(0) + be32(2) + "IDAT" + "\x78\x9c" + be32(0);
}

// The intact title picture's signature and header chunk, then a chunk that claims `claimed`
// bytes and holds `held` (no CRC): a picture cut short in transfer.
std::string titleCutInAChunk(const char* type, std::uint32_t claimed, const std::string& held) {
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return readBytes(dataDir / "title.png").substr(0, 33) + be32(claimed) + type + held;
}

// The title tune behind an ID3v2 tag holding one text frame whose header claims `claimed`
// bytes (synchsafe in version 4, plain in version 3) and that holds four.
const std::string titleTune = "\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x88\xe3\x83\xab-01.mp3";
std::string tuneWithId3Frame(int version, std::uint32_t claimed) {
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto synchsafe = [](std::uint32_t v) { return std::string{char(v >> 21 & 0x7f), char(v >> 14 & 0x7f), char(v >> 7 & 0x7f), char(v & 0x7f)}; };
    const std::string frame = "TIT2" + (version == 4 ? synchsafe(claimed) : be32(claimed)) + std::string("\0\0\3abc", 6);
    return "ID3" + std::string{char(version), 0, 0} + synchsafe(static_cast<std::uint32_t>(frame.size())) + frame +
           readBytes(dataDir / titleTune);
}

void linkFile(const fs::path& data, const std::string& name, const std::string& target) {
    fs::remove(data / name);
    fs::create_symlink(target, data / name);
}

// Files crafted the way a hostile mod or a damaged download would be: each used to crash,
// hang or exhaust the machine. Now each is refused by the data-file gate with one line and
// plays like a missing file, or (the wide gun, the long stage file) plays like the intact data.
std::vector<Case> craftedCases() {
    std::vector<Case> all;
    all.push_back({"CraftedSoundAt1Hz", [](const fs::path& data) { replaceFile(data, "gun.wav", silentWav(1, 6000)); },
                   Expect::Same, "", "gun.wav"});
    all.push_back({"CraftedPictureHeaderOf30000Square",
                   [](const fs::path& data) { replaceFile(data, "title.png", pngHeaderOnly(30000, 30000)); },
                   Expect::Same, "", "title.png"});
    // Cut short inside a chunk before the image data: the decoder warned about the CRC for
    // ever, or grew a buffer to what the chunk claims.
    all.push_back({"CraftedPictureCutInATextChunk",
                   [](const fs::path& data) { replaceFile(data, "title.png", titleCutInAChunk("tEXt", 100, std::string("a\0b", 3))); },
                   Expect::Same, "", "title.png"});
    all.push_back({"CraftedPictureCutInACompressedTextChunk",
                   [](const fs::path& data) {
                       replaceFile(data, "title.png", titleCutInAChunk("zTXt", 14, std::string("a\0\0\x78\x9c\x4b\x4c\x04\x00\x02\x49\x01\x24", 14) + "\x01\x02"));
                   },
                   Expect::Same, "", "title.png"});
    all.push_back({"CraftedPictureTextClaiming2GB",
                   [](const fs::path& data) { replaceFile(data, "title.png", titleCutInAChunk("tEXt", 0x7fffffff, std::string("a\0b", 3))); },
                   Expect::Same, "", "title.png"});
    // A tag frame far larger than its tag: the sound library's MP3 reader copied past its
    // buffer (exit 139) or first asked for 2 GiB.
    all.push_back({"CraftedTuneWithAnId3FrameOf256MiB",
                   [](const fs::path& data) { replaceFile(data, titleTune, tuneWithId3Frame(4, 0x0FFFFFFF)); },
                   Expect::Same, "", titleTune});
    all.push_back({"CraftedTuneWithAnId3FrameOf1MiB",
                   [](const fs::path& data) { replaceFile(data, titleTune, tuneWithId3Frame(4, 1u << 20)); },
                   Expect::Same, "", titleTune});
    all.push_back({"CraftedTuneWithAnId3v23FrameOf2GiB",
                   [](const fs::path& data) { replaceFile(data, titleTune, tuneWithId3Frame(3, 0x7FFFFFFF)); },
                   Expect::Same, "", titleTune});
    all.push_back({"CraftedGunPicture16384x1", [](const fs::path& data) { replaceFile(data, "gun.png", widePng(16384, 1)); },
                   Expect::Same, "", "gun.png"});
    // Passes the gate, but is far too long for the turned-picture cache: the guns are not drawn.
    all.push_back({"CraftedGunPicture4096x1", [](const fs::path& data) { replaceFile(data, "gun.png", widePng(4096, 1)); },
                   Expect::Same, "", ""});
    all.push_back({"SoundIsALinkToDevZero", [](const fs::path& data) { linkFile(data, "gun.wav", "/dev/zero"); },
                   Expect::Same, "", "gun.wav"});
    all.push_back({"TunesAreLinksToDevZero",
                   [](const fs::path& data) {
                       for (const std::string& file : dataFiles())
                           if (fs::path(file).extension() == ".mp3") linkFile(data, file, "/dev/zero");
                   },
                   Expect::Same, "", ".mp3"});
    all.push_back({"MapFileIsALinkToDevZero", [](const fs::path& data) { linkFile(data, "Mapdata.txt", "/dev/zero"); },
                   Expect::SameButGrid, "", "Mapdata.txt"});
    all.push_back({"EnemyFileIsALinkToDevUrandom",
                   [](const fs::path& data) { linkFile(data, "enemydata.txt", "/dev/urandom"); }, Expect::NoEnemies, "",
                   "enemydata.txt"});
    all.push_back({"MapFileIsAFifo",
                   [](const fs::path& data) {
                       fs::remove(data / "Mapdata.txt");
                       ASSERT_EQ(mkfifo((data / "Mapdata.txt").c_str(), 0600), 0);
                   },
                   Expect::SameButGrid, "", "Mapdata.txt"});
    // A gigabyte of nothing (a sparse file: no disk used) after the values: they load as ever.
    all.push_back({"MapFileWith1GBAfterItsValues",
                   [](const fs::path& data) {
                       const std::string values = readBytes(dataDir / "Mapdata.txt");
                       replaceFile(data, "Mapdata.txt", values);
                       fs::resize_file(data / "Mapdata.txt", values.size() + (std::uintmax_t{1} << 30));
                   },
                   Expect::Same, "", ""});
    return all;
}

std::vector<Case> operator+(std::vector<Case> a, const std::vector<Case>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back({"NoDataFolder", [](const fs::path& data) { fs::remove_all(data); }, Expect::NoEnemies, "", ""});
    const std::vector<std::string> files = dataFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        // Test names are ASCII: the file's place in the folder, then its ASCII letters.
        std::string id = (i < 10 ? "0" : "") + std::to_string(i);
        for (char c : file)
            if (std::isalnum(static_cast<unsigned char>(c))) id += c;
            else if (id.back() != '_') id += '_';
        const Expect expect = file == "enemydata.txt" ? Expect::NoEnemies
                              : file == "Mapdata.txt" ? Expect::SameButGrid
                                                      : Expect::Same;
        all.push_back({"Missing_" + id, [file](const fs::path& data) { fs::remove(data / file); }, expect, "", ""});
        if (file == "enemydata.txt") continue;  // a half enemy file is a different stage, see below
        all.push_back({"CutInHalf_" + id,
                       [file](const fs::path& data) {
                           const std::string bytes = readBytes(dataDir / file);
                           replaceFile(data, file, bytes.substr(0, bytes.size() / 2));
                       },
                       expect, "", ""});
    }
    all.push_back({"GarbagePicturesAndSounds",
                   [](const fs::path& data) {
                       for (const std::string& file : dataFiles())
                           if (isPictureOrSound(file)) replaceFile(data, file, garbage(fs::file_size(dataDir / file)));
                   },
                   Expect::Same, "", ""});
    all.push_back({"TinyPicturesAndSounds",
                   [](const fs::path& data) {
                       const std::string png = tinyPng(), wav = tinyWav();
                       for (const std::string& file : dataFiles()) {
                           const std::string ext = fs::path(file).extension().string();
                           if (ext == ".png") replaceFile(data, file, png);
                           if (ext == ".wav") replaceFile(data, file, wav);
                           if (ext == ".mp3") replaceFile(data, file, wav);  // a WAV under an MP3 name
                       }
                   },
                   Expect::Same, "", ""});

    struct StageContent {
        const char* name;
        std::string text;
    };
    const StageContent contents[] = {
        {"Empty", ""},
        {"HugeNumbers", stageText({"2147483647", "99999999999999999999", "-2147483648", "-99999999999"})},
        {"NegativeNumbers", stageText({"-1", "-5", "-16", "-256", "-28"})},
        {"PastTheTables", stageText({"256", "1000", "65535", "7", "100"})},
        {"BinaryBytes", garbage(30000)},
    };
    for (const StageContent& c : contents) {
        const std::string text = c.text;
        all.push_back({std::string("MapFile") + c.name,
                       [text](const fs::path& data) { replaceFile(data, "Mapdata.txt", text); },
                       Expect::SameButGrid, "", ""});
        all.push_back({std::string("EnemyFile") + c.name,
                       [text](const fs::path& data) { replaceFile(data, "enemydata.txt", text); },
                       Expect::NoEnemies, "", ""});
    }

    // The font comes from fontconfig: a configuration without fonts, and one whose only font
    // (found as IPAGothic) has its glyph data overwritten.
    const std::string fontRoot = ::testing::TempDir() + "brellimar_fonts";
    all.push_back({"NoFont",
                   [fontRoot](const fs::path&) {
                       fs::create_directories(fontRoot + "/cache");
                       writeBytes(fontRoot + "/none.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                                               fontRoot + "/cache</cachedir></fontconfig>\n");
                   },
                   Expect::Same, "FONTCONFIG_FILE='" + fontRoot + "/none.conf'", "no font file found for IPAGothic"});
    all.push_back({"BrokenFont",
                   [fontRoot](const fs::path&) {
                       fs::create_directories(fontRoot + "/broken");
                       fs::create_directories(fontRoot + "/cache");
                       std::string font = readBytes("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
                       const std::string noise = garbage(font.size());
                       for (std::size_t i = font.size() / 6; i < font.size() * 5 / 6; ++i) font[i] = noise[i];
                       writeBytes(fontRoot + "/broken/ipag.ttf", font);
                       writeBytes(fontRoot + "/broken.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fontRoot +
                                                                 "/broken</dir><cachedir>" + fontRoot +
                                                                 "/cache</cachedir></fontconfig>\n");
                   },
                   Expect::Same, "FONTCONFIG_FILE='" + fontRoot + "/broken.conf'",
                   "font " + fontRoot + "/broken/ipag.ttf ignored"});
    return all + craftedCases();
}

class BadData : public ::testing::TestWithParam<Case> {};

TEST_P(BadData, PlaysAndEndsWithZero) {
    const Case& c = GetParam();
    const RunnerResult& intact = intactRun();
    ASSERT_EQ(intact.code, 0);
    ASSERT_EQ(field(intact.lines.back(), "currentScene"), "3") << "the short game reaches the stage";

    const fs::path root = freshDataCopy(c.name);
    c.spoil(root / "Data");
    const auto started = std::chrono::steady_clock::now();
    const RunnerResult run = play(root, shortGame, shortArgs, c.environment);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.code, 0) << statelines::tail(root / "stderr.txt");
    // The largest of this process's finished runs: the intact one and this case.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << "kilobytes at the peak";
    EXPECT_LT(seconds, 15.0) << "a short game takes about a second";
    if (!c.refused.empty()) {
        const std::vector<std::string> told = readLines(root / "stderr.txt");
        EXPECT_FALSE(told.empty()) << "the refused file is named on standard error";
        // A decoder warning in a loop writes millions of lines: one failure for them all.
        ASSERT_LE(told.size(), 20u) << "lines on standard error, the first: " << told.front();
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_NE(told[i].find(c.refused), std::string::npos) << "one line per refused file and nothing else: " << told[i];
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(told[i], told[j]) << "said twice";
        }
    }
    ASSERT_EQ(run.lines.size(), intact.lines.size());
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const std::string& got = run.lines[i];
        const std::string& want = intact.lines[i];
        switch (c.expect) {
            case Expect::Same:
                ASSERT_EQ(got, want) << "state line " << i + 1;
                break;
            case Expect::SameButGrid:
                ASSERT_EQ(withoutChecksum(got), withoutChecksum(want)) << "state line " << i + 1;
                break;
            case Expect::NoEnemies:
                ASSERT_EQ(field(got, "currentScene"), field(want, "currentScene")) << "state line " << i + 1;
                ASSERT_EQ(field(got, "enemies"), "0") << "state line " << i + 1;
                break;
        }
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadData, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Whole games with every picture and sound spoilt, drawing on: the replays' state lines must
// come out unchanged, boss, clear and defeat screens included.
struct WholeGame {
    const char* replay;
    const char* spoilt;
};

class BadDataWholeGame : public ::testing::TestWithParam<WholeGame> {};

TEST_P(BadDataWholeGame, PlaysLikeTheRecording) {
    const WholeGame& g = GetParam();
    const fs::path keys = sourceDir / "tests/replays" / (std::string(g.replay) + ".keys");
    std::string args = statelines::runnerArguments(keys);
    const auto noDraw = args.find("--no-draw");
    ASSERT_NE(noDraw, std::string::npos);
    args.erase(noDraw, 9);

    const fs::path root = freshDataCopy(std::string("whole_") + g.replay);
    for (const char* name : {"Mapdata.txt", "enemydata.txt"})
        writeBytes(root / "Data" / name, readBytes(sourceDir / "tests/replays/stage" / name));
    const std::string png = tinyPng();
    for (const std::string& file : dataFiles()) {
        if (!isPictureOrSound(file)) continue;
        if (std::string(g.spoilt) == "garbage") writeBytes(root / "Data" / file, garbage(fs::file_size(dataDir / file)));
        else if (fs::path(file).extension() == ".png") writeBytes(root / "Data" / file, png);
        else fs::remove(root / "Data" / file);
    }
    const RunnerResult run = play(root, keys.string(), args, "");
    EXPECT_EQ(run.code, 0) << statelines::tail(root / "stderr.txt");
    EXPECT_EQ(run.lines, readLines(sourceDir / "tests/replays" / (std::string(g.replay) + ".states")));
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Games, BadDataWholeGame,
                         ::testing::Values(WholeGame{"easy_auto_clear", "garbage"},
                                           WholeGame{"normal_manual_defeat", "tiny"}),
                         [](const ::testing::TestParamInfo<WholeGame>& info) {
                             return std::string(info.param.replay) + "_" + info.param.spoilt;
                         });

}  // namespace
