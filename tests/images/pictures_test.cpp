// The generated pictures of the data folder: sizes, transparency, the cells
// the game cuts from them, and a generator that gives the same bytes twice.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rect {
    int x, y, w, h;
};

struct PictureCase {
    const char* file;
    int minW, minH;
    bool opaque;
    std::vector<Rect> cells;  // every cell the game reads
};

std::vector<Rect> row(int x, int y, int w, int h, int n) {
    std::vector<Rect> r;
    for (int k = 0; k < n; ++k) r.push_back({x + k * w, y, w, h});
    return r;
}

std::vector<Rect> join(std::vector<Rect> a, const std::vector<Rect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Rect> kDirections = join(row(0, 0, 32, 32, 24), row(0, 32, 32, 32, 24));
const std::vector<Rect> kShip = row(0, 0, 32, 32, 5);

const std::vector<PictureCase>& cases() {
    static const std::vector<PictureCase> all = {
        {"jiki.png", 160, 48, false, join(kShip, row(0, 32, 16, 16, 4))},
        {"jiki2.png", 160, 32, false, kShip},
        {"jiki3.png", 160, 32, false, kShip},
        {"title.png", 240, 320, true, {{0, 0, 240, 320}}},
        {"enemy00_7.png", 768, 64, false, kDirections},
        {"enemy00_8.png", 768, 64, false, kDirections},
        {"enemy04_6.png", 768, 64, false, kDirections},
        {"enemy04_5.png", 768, 64, false, kDirections},
        {"enemy07_7.png", 768, 64, false, kDirections},
        {"enemy05_0.png", 32, 64, false, {{0, 0, 32, 32}, {0, 32, 32, 32}}},
        {"enemy05_1.png", 768, 64, false, kDirections},
        {"enemy01_7.png", 192, 96, false, join(row(0, 0, 96, 48, 2), row(0, 48, 96, 48, 2))},
        {"bakuhatsu.png", 720, 80, false, row(0, 0, 80, 80, 9)},
        {"hahen.png", 256, 48, false, join(join(row(0, 0, 16, 16, 16), row(0, 16, 16, 16, 7)), row(0, 32, 16, 16, 4))},
        {"gun.png", 14, 18, false, {{0, 0, 14, 18}}},
        {"Item.png", 32, 64, false, {{16, 48, 16, 16}}},
        {"senkan.png", 240, 1100, true, {{0, 0, 240, 1100}}},
        {"jiki_3.png", 56, 16, false, join(row(0, 0, 16, 16, 3), {{48, 0, 8, 8}})},
        {"ch.png", 240, 451, false,
         {{0, 0, 79, 136}, {161, 0, 79, 136}, {0, 186, 79, 134}, {162, 187, 78, 133}, {0, 136, 64, 50},
          {177, 135, 63, 50}, {0, 320, 30, 131}, {78, 0, 85, 136}, {78, 186, 85, 134}, {95, 135, 50, 52}}},
        {"tama.png", 192, 32, false, join(join({{0, 0, 8, 8}, {0, 16, 8, 8}}, row(0, 8, 8, 8, 24)), row(0, 24, 8, 8, 24))},
        {"boss01.png", 180, 128, false, {{0, 0, 180, 128}}},
        {"boss01_.png", 180, 128, false, {{0, 0, 180, 128}}},
    };
    return all;
}

// A picture converted to RGBA bytes, or empty when it cannot be read.
struct Pixels {
    int w = 0, h = 0;
    bool hasAlphaChannel = false;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
    int lum(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    }
};

Pixels load(const std::string& path) {
    Pixels px;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return px;
    px.hasAlphaChannel = s->format->Amask != 0;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return px;
    px.w = c->w;
    px.h = c->h;
    px.rgba.resize(size_t(c->w) * c->h * 4);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&px.rgba[size_t(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return px;
}

std::string dataPath(const char* file) { return std::string(BRELLIMAR_DATA_DIR) + "/" + file; }

int solidPixels(const Pixels& p, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < std::min(r.y + r.h, p.h); ++y)
        for (int x = r.x; x < std::min(r.x + r.w, p.w); ++x) n += p.alpha(x, y) > 0;
    return n;
}

TEST(Pictures, EveryFileHasItsSizeAndTransparency) {
    for (const PictureCase& c : cases()) {
        SCOPED_TRACE(c.file);
        Pixels p = load(dataPath(c.file));
        ASSERT_FALSE(p.rgba.empty()) << IMG_GetError();
        EXPECT_GE(p.w, c.minW);
        EXPECT_GE(p.h, c.minH);
        int clear = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) clear += p.alpha(x, y) < 255;
        if (c.opaque) {
            EXPECT_EQ(clear, 0);
        } else {
            EXPECT_TRUE(p.hasAlphaChannel);
            EXPECT_GT(clear, 0);
        }
    }
}

TEST(Pictures, EveryCellTheGameReadsHoldsAPicture) {
    for (const PictureCase& c : cases()) {
        Pixels p = load(dataPath(c.file));
        ASSERT_FALSE(p.rgba.empty()) << c.file;
        for (const Rect& r : c.cells)
            EXPECT_GE(solidPixels(p, r), std::max(4, r.w * r.h / 64))
                << c.file << " cell at (" << r.x << ", " << r.y << ") " << r.w << "x" << r.h;
    }
}

// Hit pictures are the sprite flashed: the same silhouette, brighter.
TEST(Pictures, HitPicturesAreBrighterCopiesOfTheirCells) {
    struct Sheet {
        const char* file;
        int cellW, cellH, cells;
    };
    const Sheet sheets[] = {{"enemy00_7.png", 32, 32, 24}, {"enemy00_8.png", 32, 32, 24}, {"enemy04_6.png", 32, 32, 24},
                            {"enemy04_5.png", 32, 32, 24}, {"enemy07_7.png", 32, 32, 24}, {"enemy05_1.png", 32, 32, 24},
                            {"enemy05_0.png", 32, 32, 1},  {"enemy01_7.png", 96, 48, 2}};
    for (const Sheet& s : sheets) {
        Pixels p = load(dataPath(s.file));
        ASSERT_FALSE(p.rgba.empty()) << s.file;
        for (int k = 0; k < s.cells; ++k) {
            long normal = 0, hit = 0;
            int both = 0, hitOnly = 0;
            for (int y = 0; y < s.cellH; ++y)
                for (int x = k * s.cellW; x < (k + 1) * s.cellW; ++x) {
                    bool a = p.alpha(x, y) == 255, b = p.alpha(x, y + s.cellH) == 255;
                    if (a && b) {
                        ++both;
                        normal += p.lum(x, y);
                        hit += p.lum(x, y + s.cellH);
                    }
                    hitOnly += b && !a;
                }
            ASSERT_GT(both, 0) << s.file << " cell " << k;
            EXPECT_EQ(hitOnly, 0) << s.file << " cell " << k << ": the flash leaves the outline";
            EXPECT_GT(hit / both, normal / both + 60) << s.file << " cell " << k;
        }
    }
}

// Direction cells turn: cell 6 points up, cell 18 down, so they are roughly
// vertical mirror images of each other and unlike the unturned cell.
TEST(Pictures, DirectionCellsPointTheirWay) {
    for (const char* file : {"enemy00_7.png", "enemy07_7.png", "enemy05_1.png"}) {
        Pixels p = load(dataPath(file));
        ASSERT_FALSE(p.rgba.empty()) << file;
        int same = 0, mirrored = 0, total = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool up = p.alpha(6 * 32 + x, y) == 255;
                if (!up) continue;
                ++total;
                same += p.alpha(18 * 32 + x, y) == 255;
                mirrored += p.alpha(18 * 32 + x, 31 - y) == 255 || p.alpha(18 * 32 + x, 30 - y) == 255;
            }
        EXPECT_GT(mirrored * 10, total * 8) << file;
        EXPECT_LT(same, mirrored) << file;
    }
}

std::vector<char> bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Pictures, GeneratorGivesTheSameBytesTwice) {
    const std::string generator = std::string(BRELLIMAR_BINARY_DIR) + "/tools/gen/images/brellimar-images";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    fs::path base = fs::temp_directory_path() / ("brellimar-images-" + std::to_string(::getpid()));
    fs::path first = base / "a", second = base / "b";
    fs::create_directories(first);
    fs::create_directories(second);
    for (const fs::path& out : {first, second}) {
        std::string cmd = "'" + generator + "' '" + BRELLIMAR_SOURCE_DIR + "/data-src' '" + out.string() + "' '" +
                          (out / "contact.png").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const PictureCase& c : cases()) {
        std::vector<char> a = bytes(first / c.file), b = bytes(second / c.file);
        EXPECT_FALSE(a.empty()) << c.file;
        EXPECT_TRUE(a == b) << c.file;
    }
    EXPECT_TRUE(bytes(first / "contact.png") == bytes(second / "contact.png"));
    fs::remove_all(base);
}

}  // namespace
