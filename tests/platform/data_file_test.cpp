// The data-file gate: the PNG and WAV header checks on a few crafted bytes, every file of the
// generated data folder passing them, and the offscreen kit and the stage loaders given the
// nastiest crafted files (a 1 Hz sound, a picture header claiming 30000x30000, devices, a
// FIFO, a huge tail after the stage values). These run in the sanitizer build too, where a
// decoder overrunning its memory is caught at once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/data_file.h"
#include "platform/fs/files.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "stage/stage.h"

namespace fs = std::filesystem;

namespace {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "gate_" + std::to_string(kit::processId()) + "_" + name;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = tempPath(name);
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A name for a device: a link to `posixDevice` on Linux, NUL on Windows (where a device
// needs no link and links need rights a player rarely has).
std::string device(const std::string& name, const std::string& posixDevice) {
#ifdef _WIN32
    (void)name, (void)posixDevice;
    return "NUL";
#else
    const std::string path = tempPath(name);
    fs::remove(path);
    fs::create_symlink(posixDevice, path);
    return path;
#endif
}

// A FIFO in the temporary folder; "" on Windows, whose pipes live in no folder.
std::string fifo(const std::string& name) {
#ifdef _WIN32
    (void)name;
    return "";
#else
    const std::string path = tempPath(name);
    fs::remove(path);
    return mkfifo(path.c_str(), 0600) == 0 ? path : "cannot make " + path;
#endif
}

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le32(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(std::uint16_t v) { return {char(v), char(v >> 8)}; }

// The PNG signature and header chunk only (the CRC is not checked by us, so zeros do).
std::string pngHeader(std::uint32_t w, std::uint32_t h, char depth = 8, char colour = 6) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + depth + colour +
           std::string(3, '\0') + be32(0);
}

// A PCM WAV; `claimed` is the data size the header states, `held` the bytes that follow.
std::string wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t claimed,
                std::uint32_t held, std::uint16_t tag = 1) {
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    return "RIFF" + le32(36 + held) + "WAVE" + "fmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) +
           le32(rate * block) + le16(block) + le16(bits) + "data" + le32(claimed) + std::string(held, '\0');
}

// A PNG chunk (CRC zeros: not ours to check), and zlib's compression of `text`.
std::string chunk(const char* type, const std::string& data) { return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(0); }
std::string deflated(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    out.resize(size);
    return out;
}
// A small PNG header followed by these chunks and IEND.
std::string pngWith(const std::vector<std::string>& chunks) {
    std::string png = pngHeader(16, 16);
    for (const std::string& c : chunks) png += c;
    return png + chunk("IEND", "");
}
std::string zTXt(std::size_t inflated) { return chunk("zTXt", std::string("Comment\0\0", 9) + deflated(std::string(inflated, 'a'))); }
std::string iTXt(bool compressed, std::size_t inflated) {
    const std::string text(inflated, 'a');
    return chunk("iTXt", std::string("Comment\0", 8) + char(compressed) + '\0' + "en" + '\0' + '\0' +
                             (compressed ? deflated(text) : text));
}
std::string iCCP(std::size_t inflated) { return chunk("iCCP", std::string("ICC\0\0", 5) + deflated(std::string(inflated, 'p'))); }

// Two format chunks: the first (the one the decoder plays) 8 kHz mono 8-bit for 3 MB of
// samples, far too long once converted; the second a decoy of 192 kHz, 8 channels, 32 bits
// that makes the same samples look short.
std::string wavWithDecoy() {
    auto format = [](std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
        const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
        return std::string("fmt ") + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
    };
    const std::uint32_t samples = 3u << 20;
    return "RIFF" + le32(4 + 24 + 24 + 8 + samples) + "WAVE" + format(8000, 1, 8) + format(192000, 8, 32) + "data" +
           le32(samples) + std::string(samples, '\x80');
}

// An MPEG-1 layer III frame header (128 kbit/s, 44.1 kHz) and silence after it.
std::string mpegAudio(std::size_t bytes = 1000) { return std::string("\xFF\xFB\x90\x64", 4) + std::string(bytes, '\0'); }
std::string synchsafe(std::uint32_t v) { return {char(v >> 21 & 0x7f), char(v >> 14 & 0x7f), char(v >> 7 & 0x7f), char(v & 0x7f)}; }
// An ID3v2 frame: its size synchsafe in version 4, plain in 3; `claimed` overrides the size.
std::string id3Frame(int version, const char* name, const std::string& data, long long claimed = -1) {
    const auto size = static_cast<std::uint32_t>(claimed < 0 ? data.size() : claimed);
    return name + (version == 4 ? synchsafe(size) : be32(size)) + std::string(2, '\0') + data;
}
// An ID3v2 tag around these frames and `padding` zero bytes; `footer` adds a version 4 footer.
std::string id3Tag(int version, const std::string& frames, std::size_t padding = 0, bool footer = false) {
    const std::string flags(1, footer ? '\x10' : '\0');
    const std::string size = synchsafe(static_cast<std::uint32_t>(frames.size() + padding));
    return "ID3" + std::string{char(version), 0} + flags + size + frames + std::string(padding, '\0') +
           (footer ? "3DI" + std::string{char(version), 0} + flags + size : "");
}
// An APE tag (footer only) of `items` bytes of items, claiming `claimed` bytes when given.
std::string apeTag(std::size_t items, long long claimed = -1) {
    const auto size = static_cast<std::uint32_t>(claimed < 0 ? items + 32 : claimed);
    return std::string(items, 'i') + "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(0) + std::string(8, '\0');
}
std::string id3v1() { return "TAG" + std::string(125, ' '); }

struct HeaderCase {
    const char* name;
    std::string bytes;
    bool png;
    std::string problem;  // a part of the reason, "" when the file passes
};

TEST(DataFileGate, HeadersAreReadBeforeAnyDecoder) {
    const HeaderCase cases[] = {
        {"png 4096 square", pngHeader(4096, 4096) + chunk("IEND", ""), true, ""},
        {"png 30000 square", pngHeader(30000, 30000), true, "30000x30000"},
        {"png 16384x1", pngHeader(16384, 1), true, "16384x1"},
        {"png zero wide", pngHeader(0, 16), true, "0x16"},
        {"png depth 16 palette", pngHeader(16, 16, 16, 3), true, "bit depth"},
        {"png cut in the header", pngHeader(16, 16).substr(0, 20), true, "cut short"},
        {"png that is a wav", wav(44100, 1, 16, 2, 2), true, "not a PNG"},
        {"png with a profile and a few texts", pngWith({iCCP(3000), zTXt(100), iTXt(true, 100), zTXt(100)}), true, ""},
        {"png with long plain text", pngWith({iTXt(false, 2u << 20), chunk("tEXt", "a\0" + std::string(1u << 20, 'b'))}), true, ""},
        {"png with five compressed texts", pngWith({zTXt(10), zTXt(10), iTXt(true, 10), zTXt(10), iCCP(10)}), true, "more than 4 compressed"},
        {"png text inflating to 2 MB", pngWith({zTXt(2u << 20)}), true, "inflating past 1048576"},
        {"png texts inflating to 1.5 MB together", pngWith({zTXt(600000), iTXt(true, 600000)}), true, "inflating past"},
        {"png profile inflating to 2 MB", pngWith({iCCP(2u << 20)}), true, "inflating past"},
        {"png text after the image data", pngHeader(16, 16) + chunk("IDAT", "") + zTXt(2u << 20), true, "inflating past"},
        {"png text that does not inflate", pngWith({chunk("zTXt", std::string("Comment\0\0xyz", 12))}), true, "does not inflate"},
        {"png cut inside a chunk", pngWith({zTXt(100)}).substr(0, 40), true, "cut short"},
        {"png cut inside a text chunk's data", pngHeader(16, 16) + be32(100) + "tEXt" + std::string("a\0b", 3), true, "tEXt chunk of 100 bytes cut short"},
        {"png text claiming 2 GB", pngHeader(16, 16) + be32(0x7fffffff) + "tEXt" + std::string("a\0b", 3), true, "cut short"},
        {"png cut in a chunk header", pngHeader(16, 16) + chunk("IDAT", "") + std::string("\0\0", 2), true, "inside a chunk header"},
        {"png without IEND", pngHeader(16, 16) + chunk("IDAT", "\x78\x9c"), true, "without its end chunk"},
        {"png with a chunk before IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + chunk("tEXt", "a") + pngHeader(16, 16).substr(8), true, "header missing"},
        {"png ending after IEND", pngWith({}) + "trailing bytes", true, ""},
        {"wav with a decoy format chunk", wavWithDecoy(), false, "two format chunks"},
        {"wav with a second format after the samples", wav(44100, 1, 16, 4, 4) + "fmt " + le32(16) + std::string(16, '\0'), false, "two format chunks"},
        {"wav mono 44.1k", wav(44100, 1, 16, 4, 4), false, ""},
        {"wav stereo 8-bit 8k", wav(8000, 2, 8, 4, 4), false, ""},
        {"wav float 192k", wav(192000, 1, 32, 4, 4, 3), false, ""},
        {"wav 1 Hz", wav(1, 1, 16, 6000, 6000), false, "1 Hz"},
        {"wav 7999 Hz", wav(7999, 1, 16, 4, 4), false, "7999 Hz"},
        {"wav 192001 Hz", wav(192001, 1, 16, 4, 4), false, "192001 Hz"},
        {"wav no channels", wav(44100, 0, 16, 4, 4), false, "0 channels"},
        {"wav 12-bit", wav(44100, 1, 12, 4, 4), false, "12 bits"},
        {"wav adpcm", wav(44100, 1, 4, 4, 4, 2), false, "sample format 2"},
        {"wav claims more than it holds", wav(44100, 1, 16, 1u << 30, 4), false, "the file holds 4"},
        {"wav too long once converted", wav(8000, 1, 8, 3u << 20, 3u << 20), false, "too long"},
        {"wav without data", wav(44100, 1, 16, 4, 4).substr(0, 36), false, "without sample data"},
        {"wav that is a png", pngHeader(16, 16), false, "not a WAV"},
    };
    for (const HeaderCase& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const std::string problem = c.png ? kit::pngProblem(bytes, c.bytes.size()) : kit::wavProblem(bytes, c.bytes.size());
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// Tunes: the ID3v2 tag walked frame by frame, the trailing tags measured, and an MPEG frame
// required where the audio starts.
TEST(DataFileGate, TuneTagsAreWalkedBeforeTheDecoder) {
    const std::string title = id3Frame(4, "TIT2", "\3Title");
    const struct {
        const char* name;
        std::string bytes;
        std::string problem;  // a part of the reason, "" when the tune passes
    } cases[] = {
        {"bare audio", mpegAudio(), ""},
        {"v2.4 tag with padding", id3Tag(4, title + id3Frame(4, "TPE1", "\3Someone"), 200) + mpegAudio(), ""},
        {"v2.4 tag with a footer", id3Tag(4, title, 0, true) + mpegAudio(), ""},
        {"v2.3 tag", id3Tag(3, id3Frame(3, "TIT2", "\0Title") + id3Frame(3, "COMM", std::string(300, 'c'))) + mpegAudio(), ""},
        {"v2.2 tag", id3Tag(2, std::string("TT2\0\0\6\0Title", 12)) + mpegAudio(), ""},
        {"id3v1 and ape trailers", mpegAudio() + apeTag(100) + id3v1(), ""},
        {"audio after a few junk bytes", id3Tag(4, title) + std::string(30, '\0') + mpegAudio(), ""},
        {"v2.4 frame of 256 MiB", id3Tag(4, id3Frame(4, "TIT2", "\3abc", 0x0FFFFFFF)) + mpegAudio(20000), "frame TIT2 of 268435455 bytes"},
        {"v2.4 frame of 1 MiB", id3Tag(4, id3Frame(4, "TIT2", "\3abc", 1u << 20)) + mpegAudio(20000), "frame TIT2"},
        {"v2.3 frame of 2 GiB", id3Tag(3, id3Frame(3, "TIT2", "\0abc", 0x7FFFFFFF)) + mpegAudio(20000), "frame TIT2 of 2147483647"},
        {"v2.3 frame one byte too long", id3Tag(3, id3Frame(3, "TIT2", "\0abc", 5)) + mpegAudio(), "frame TIT2 of 5 bytes"},
        {"v2.4 size not synchsafe", id3Tag(4, id3Frame(3, "TIT2", std::string(200, 'a'))) + mpegAudio(), "not synchsafe"},
        {"tag larger than the file", std::string("ID3\4\0\0", 6) + synchsafe(50000) + title + mpegAudio(), "in a file of"},
        {"tag over 1 MiB", id3Tag(4, id3Frame(4, "APIC", std::string(1100000, 'p'))) + mpegAudio(), "more than the 1048576"},
        {"footer that does not match", id3Tag(4, title, 0, true).substr(0, 10 + title.size()) + "3DI\3\0\0\0\0\0\0" + mpegAudio(), "footer"},
        {"extended header past its tag", std::string("ID3\4\0\x40", 6) + synchsafe(4) + synchsafe(5000) + mpegAudio(), "extended header"},
        {"no audio after the tag", id3Tag(4, title), "without an MPEG audio frame"},
        {"text after the tag", id3Tag(4, title) + std::string(5000, 'x'), "without an MPEG audio frame"},
        {"not an mp3 at all", std::string(4000, '\x11'), "not an MP3"},
        {"a wav under a tune's name", wav(44100, 1, 16, 4, 4), "not an MP3"},
        {"ape tag larger than the file", mpegAudio() + apeTag(10, 1u << 30), "APE tag of 1073741824"},
        {"ape tag over 1 MiB", mpegAudio() + apeTag(1100000), "more than the 1048576"},
        {"tag version 5", std::string("ID3\5\0\0", 6) + synchsafe(0) + mpegAudio(), "unknown version"},
    };
    for (const auto& c : cases) {
        const std::string problem = kit::mp3Problem(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// The checks must not refuse what the game's own generator makes.
TEST(DataFileGate, EveryGeneratedPictureAndSoundPasses) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(BRELLIMAR_DATA_DIR)) {
        const std::string ext = entry.path().extension().string();
        const kit::DataKind kind = ext == ".png"   ? kit::DataKind::Picture
                                   : ext == ".wav" ? kit::DataKind::Sound
                                   : ext == ".mp3" ? kit::DataKind::Tune
                                                   : kit::DataKind::Stage;
        std::vector<unsigned char> bytes;
        if (kind == kit::DataKind::Stage) continue;
        EXPECT_TRUE(kit::readDataFile(kit::utf8Of(entry.path()).c_str(), kind, bytes)) << entry.path();
        EXPECT_EQ(bytes.size(), entry.file_size()) << entry.path();
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no data folder";
}

// Each refused file is a missing one: an invalid handle, quickly, and the kit goes on.
TEST(DataFileGate, TheKitTreatsARefusedFileAsMissing) {
    const std::string pipe = fifo("fifo.wav");
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    ASSERT_EQ(DxLib_Init(), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadSoundMem(writeFile("1hz.wav", wav(1, 1, 16, 6000, 6000)).c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundMem(device("zero.wav", "/dev/zero").c_str(), 3, -1), -1);
    if (!pipe.empty()) {
        EXPECT_EQ(LoadSoundMem(pipe.c_str(), 3, -1), -1);
    }
    EXPECT_EQ(LoadSoundMem(::testing::TempDir().c_str(), 3, -1), -1);  // a folder
    EXPECT_EQ(LoadGraph(writeFile("huge.png", pngHeader(30000, 30000) + be32(2) + "IDAT\x78\x9c" + be32(0)).c_str(),
                        KIT_FALSE),
              -1);
    EXPECT_EQ(PlayMusic(device("zero.mp3", "/dev/urandom").c_str(), DX_PLAYTYPE_BACK), -1);
    const std::string sound = writeFile("fine.wav", wav(22050, 1, 16, 2000, 2000));
    EXPECT_GT(LoadSoundMem(sound.c_str(), 3, -1), 0) << "a sound that passes still loads";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    DxLib_End();
    kitUseBackend(KitBackend::Recording);
}

// A file that passes the gate but that its decoder cannot read is named once, with the
// decoder's reason, like a refused file (a libpng or mpg123 line of their own may come too).
TEST(DataFileGate, AFileTheDecoderCannotReadIsNamedOnce) {
    const std::string picture = writeFile("broken.png", pngWith({chunk("IDAT", "\x78\x9c" + std::string(40, '\x55'))}));
    // An MPEG frame header, so that the gate lets it through, then bytes that decode to nothing.
    const std::string tune = writeFile("broken.mp3", std::string("\xFF\xFB\x90\x64", 4) + std::string(4000, '\x11'));
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    ASSERT_EQ(DxLib_Init(), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGraph(picture.c_str(), KIT_FALSE), -1);
    EXPECT_EQ(LoadGraph(picture.c_str(), KIT_FALSE), -1);
    EXPECT_EQ(PlayMusic(tune.c_str(), DX_PLAYTYPE_BACK), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    DxLib_End();
    kitUseBackend(KitBackend::Recording);
    for (const std::string& line : {"brellimar2: picture " + picture + " ignored: the decoder cannot read it (",
                                    "brellimar2: tune " + tune + " ignored: the decoder cannot read it ("}) {
        const auto at = said.find(line);
        ASSERT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "named once: " << said;
    }
}

// A turned picture is drawn at any allowed size: small ones from the turned-picture cache,
// larger ones turned directly from the part that can land on the screen, so the cost stays
// bounded by the screen, not by the picture. Each red picture, turned half a radian about
// its corner at the screen's middle, covers the screen pixels whose centres its rectangle
// holds (mirrored too: mirroring turns the picture within its box).
TEST(DataFileGate, ATurnedPictureOfAnyAllowedSizeIsDrawn) {
    auto redPicture = [](const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFF0000);
        const std::string path = tempPath(name);
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    };
    struct TurnCase {
        int w, h;
        bool mirrored;
    };
    const TurnCase cases[] = {{200, 4, false}, {400, 400, false}, {400, 400, true}, {4096, 4, false}, {1600, 1600, true}};
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    ASSERT_EQ(DxLib_Init(), 0);
    const double angle = 0.5;
    for (const TurnCase& c : cases) {
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.mirrored ? " mirrored" : "");
        const int handle = LoadGraph(redPicture(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", c.w, c.h).c_str(), KIT_FALSE);
        ASSERT_GT(handle, 0) << name;
        const int turn = c.mirrored ? KIT_TRUE : KIT_FALSE;
        DrawRotaGraph2(320, 240, 0, 0, 1.0, angle, handle, KIT_FALSE, turn);  // makes the opaque twin
        const auto started = std::chrono::steady_clock::now();
        ClearDrawScreen();
        DrawRotaGraph2(320, 240, 0, 0, 1.0, angle, handle, KIT_FALSE, turn);
        ScreenFlip();
        const auto took = std::chrono::steady_clock::now() - started;
        long lit = 0, covered = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                lit += kitLastFramePixel(x, y) == 0xFF0000;
                // the pixel's centre turned back into the picture (mirroring keeps its box)
                const double dx = x + 0.5 - 320, dy = y + 0.5 - 240;
                const double u = std::cos(angle) * dx + std::sin(angle) * dy;
                const double v = -std::sin(angle) * dx + std::cos(angle) * dy;
                covered += u >= 0 && u < c.w && v >= 0 && v < c.h;
            }
        EXPECT_NEAR(static_cast<double>(lit), static_cast<double>(covered), 0.02 * covered + 2.0 * (std::min(c.w, 800) + std::min(c.h, 800)) * 0.25)
            << name;
        EXPECT_GT(lit, covered / 2) << name;
        EXPECT_LT(took, std::chrono::seconds(2)) << name << ": a turned draw costs what the screen shows";
    }
    DxLib_End();
    kitUseBackend(KitBackend::Recording);
}

// The font is read, not mapped: a font file cut short while the game runs (a font package
// upgraded under it) cannot end the game. Each glyph is read from the font when first drawn,
// so the text drawn after the cut needs glyphs never drawn before it. Run in a fresh process
// started for this test alone, so that fontconfig finds only the copy.
TEST(DataFileGate, AFontCutShortWhileTheGameRunsDoesNotEndIt) {
#ifdef _WIN32
    GTEST_SKIP() << "the font is found through fontconfig on Linux only";
#else
    const fs::path system = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!fs::exists(system)) GTEST_SKIP() << "no IPAGothic";
    const fs::path folder = tempPath("fonts");
    fs::create_directories(folder / "cache");
    fs::copy_file(system, folder / "ipag.ttf", fs::copy_options::overwrite_existing);
    const std::string config = writeFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder.string() +
                                                           "</dir><cachedir>" + (folder / "cache").string() +
                                                           "</cachedir></fontconfig>\n");
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            kitInstallSdlBackends();
            kitUseBackend(KitBackend::Offscreen);
            if (DxLib_Init() != 0) std::_Exit(3);
            DrawString(0, 0, "A", GetColor(255, 255, 255));
            ScreenFlip();
            fs::resize_file(folder / "ipag.ttf", 0);
            DrawString(0, 20, "\xe5\xbc\xbe\xe5\xb9\x95\xe6\x92\x83\xe5\xa2\x9c\xe9\xbe\x8d\xe9\xb3\xb3 0123456789 xyz", GetColor(255, 255, 255));
            ScreenFlip();
            DxLib_End();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove_all(folder);
#endif
}

// A refused file is named once, whatever spelling of its path asks for it again.
TEST(DataFileGate, ARefusedFileIsNamedOnceUnderAnySpelling) {
    const std::string bad = writeFile("spelt.png", "not a picture");
    const fs::path path(bad);
    const std::string folder = path.parent_path().string(), name = path.filename().string();
    const std::string spellings[] = {bad, folder + "/./" + name, folder + "//" + name,
                                     folder + "/../" + path.parent_path().filename().string() + "/" + name};
    ::testing::internal::CaptureStderr();
    for (const std::string& spelling : spellings) {
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(kit::readDataFile(spelling.c_str(), kit::DataKind::Picture, bytes)) << spelling;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "brellimar2: picture " + bad + " ignored: not a PNG picture\n");
}

// The stage reader streams: devices and FIFOs are refused at once, and a file with a huge
// tail after its 12500 values loads them without reading the tail.
TEST(DataFileGate, StageFilesAreStreamedAndNeverBlock) {
    std::string values;
    for (int k = 0; k < stageCellCount; ++k) values += std::to_string(k % 7) + (k % 25 == 24 ? ",\n" : ",");
    const std::string tail = writeFile("tail.txt", values);
    fs::resize_file(tail, values.size() + (std::uintmax_t{1} << 30));  // sparse: no disk used
    const std::string pipe = fifo("fifo.txt");

    for (StageCell& cell : stageGrid) cell = StageCell{};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(loadMapFile(device("zero.txt", "/dev/zero").c_str()), -1);
    EXPECT_EQ(loadEnemyFile(device("random.txt", "/dev/urandom").c_str()), -1);
    if (!pipe.empty()) {
        EXPECT_EQ(loadMapFile(pipe.c_str()), -1);
    }
    EXPECT_EQ(stageGrid[1].frames[0], 0) << "a refused file leaves the grid as it was";
    EXPECT_EQ(loadEnemyFile(tail.c_str()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(stageGrid[1].enemyType, 1);
    EXPECT_EQ(stageGrid[stageCellCount - 1].enemyType, (stageCellCount - 1) % 7);
    fs::remove(tail);
}

// Values that start past the reading limit (here behind 5 MB of spaces) are not read: the
// file is refused with one line naming it, as a missing file, instead of loading nothing
// silently. Values that start within the limit and end there still load.
TEST(DataFileGate, StageValuesPastTheReadingLimitAreNamed) {
    std::string values;
    for (int k = 0; k < stageCellCount; ++k) values += std::to_string(k % 5 + 1) + ",";
    const std::string late = writeFile("late.txt", std::string(5u << 20, ' ') + values);
    const std::string early = writeFile("early.txt", values + std::string(5u << 20, ' '));
    for (StageCell& cell : stageGrid) cell = StageCell{};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadEnemyFile(late.c_str()), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("brellimar2: stage file " + late + " ignored: ", 0), 0u) << said;
    EXPECT_EQ(stageGrid[0].enemyType, 0) << "the grid stays as it was";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadEnemyFile(early.c_str()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(stageGrid[stageCellCount - 1].enemyType, (stageCellCount - 1) % 5 + 1);
    fs::remove(late);
    fs::remove(early);
}

}  // namespace
