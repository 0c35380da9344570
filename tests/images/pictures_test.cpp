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
#include <map>
#include <string>
#include <vector>

#include "../../tools/gen/images/readability.h"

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

readability::Image asImage(const Pixels& p) {
    readability::Image img(p.w, p.h);
    img.rgba = p.rgba;
    return img;
}

readability::Image loadImage(const char* file) {
    Pixels p = load(dataPath(file));
    EXPECT_FALSE(p.rgba.empty()) << file << ": " << IMG_GetError();
    return asImage(p);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game draws the hit picture over the boss, with its alpha, in every frame a shot
// overlaps it: it must brighten the boss, not replace it with a white shape.
TEST(Pictures, BossHitPictureBrightensTheBossWithoutCoveringIt) {
    readability::Image boss = loadImage("boss01.png"), hit = loadImage("boss01_.png");
    ASSERT_EQ(boss.w, hit.w);
    ASSERT_EQ(boss.h, hit.h);
    readability::BlendFigures f = readability::hitBlend(boss, hit);
    EXPECT_LE(f.nearWhiteShare, 0.30);
    EXPECT_GE(f.meanChange, 12.0);
    EXPECT_LE(f.meanChange, 90.0);
    // Several shots overlap the boss at once under AUTO fire and each draws the hit
    // picture again: three in one frame still leave the boss its colours.
    readability::Image thrice = boss;
    for (int k = 0; k < 3; ++k) readability::blendOnto(thrice, hit, 0, 0);
    readability::BlendFigures three = readability::hitBlend(boss, thrice);  // thrice is opaque on the boss
    EXPECT_LE(three.nearWhiteShare, 0.30);
    EXPECT_LE(three.meanChange, 120.0);

    // The figures tell a veil from a cover: an opaque white copy of the boss fails them.
    readability::Image cover = boss;
    for (size_t i = 0; i < cover.rgba.size(); i += 4)
        if (cover.rgba[i + 3]) cover.rgba[i] = cover.rgba[i + 1] = cover.rgba[i + 2] = 255;
    readability::BlendFigures white = readability::hitBlend(boss, cover);
    EXPECT_GT(white.nearWhiteShare, 0.30);
    EXPECT_GT(white.meanChange, 90.0);

    // Bullets stay readable over the boss flashed three times over.
    readability::Image bullets = loadImage("tama.png");
    for (const readability::Subject& b : readability::subjects()) {
        if (!b.bullet) continue;
        readability::Image bullet = readability::cut(bullets, b.x, b.y, b.w, b.h);
        for (int y = 8; y + 16 <= thrice.h; y += 24)
            for (int x = 8; x + 16 <= thrice.w; x += 24)
                EXPECT_GE(readability::standOut(bullet, readability::cut(thrice, x, y, 16, 16)),
                          readability::kStandsOut)
                    << "bullet at (" << b.x << ", " << b.y << ") over the flashed boss at (" << x << ", " << y << ")";
    }
}

// A fireball touching its cell's border is cut flat on screen.
TEST(Pictures, ExplosionFramesStayInsideTheirCells) {
    readability::Image sheet = loadImage("bakuhatsu.png");
    for (int k = 0; k < 9; ++k) EXPECT_GE(readability::cellMargin(sheet, 80 * k, 0, 80, 80), 1) << "frame " << k;
}

// Every enemy cell and bullet stands out from every ground tile the stage uses, and no
// ground tile carries a spot in a bullet's ring colours the size of a bullet.
TEST(Pictures, EnemiesAndBulletsStandOutFromEveryGround) {
    readability::Image chip = loadImage("MapChip.png");
    const std::string map = readText(dataPath("Mapdata.txt"));
    const std::vector<int> tiles = readability::tilesUsed(map);
    ASSERT_GT(tiles.size(), 20u);
    std::map<std::string, readability::Image> sheets;
    for (const readability::Subject& s : readability::subjects()) {
        if (!sheets.count(s.file)) sheets[s.file] = loadImage(s.file);
        readability::Image sprite = readability::cut(sheets[s.file], s.x, s.y, s.w, s.h);
        for (int n : tiles) {
            readability::Image tile = readability::cut(chip, (n % 16) * 16, (n / 16) * 16, 16, 16);
            EXPECT_GE(readability::standOut(sprite, tile), readability::kStandsOut)
                << s.file << " cell at (" << s.x << ", " << s.y << ") over tile " << n;
        }
    }
    const auto rings = readability::ringColours(sheets["tama.png"]);
    ASSERT_FALSE(rings.empty());
    for (int n : tiles)
        EXPECT_EQ(readability::bulletLikeSpots(readability::cut(chip, (n % 16) * 16, (n / 16) * 16, 16, 16), rings), 0)
            << "tile " << n;
}

// The measures catch what they are for: a grey sprite over grey ground and a bullet-sized
// yellow dot in a green tile.
TEST(Pictures, ReadabilityMeasuresCatchLookAlikes) {
    readability::Image grey(8, 8), ground(16, 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = grey.at(x, y);
            p[0] = 0x84, p[1] = 0x7e, p[2] = 0x87, p[3] = 255;
        }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = ground.at(x, y);
            p[0] = 0x90, p[1] = 0x88, p[2] = 0x80, p[3] = 255;
        }
    EXPECT_LT(readability::standOut(grey, ground), 0.1);
    std::vector<std::array<uint8_t, 3>> rings{{0xfb, 0xf2, 0x36}};
    EXPECT_EQ(readability::bulletLikeSpots(ground, rings), 0);
    for (auto [x, y] : {std::pair{5, 5}, {6, 5}, {5, 6}}) {
        uint8_t* p = ground.at(x, y);
        p[0] = 0xfb, p[1] = 0xf2, p[2] = 0x36;
    }
    EXPECT_EQ(readability::bulletLikeSpots(ground, rings), 1);
}

// The stage opens on the water the battleship launches from, and the water at its top,
// where the warning pulses, is lighter than the word at every step of the pulse.
TEST(Pictures, SeaJoinsTheLaunchAndCarriesTheWarning) {
    readability::Image chip = loadImage("MapChip.png"), deck = loadImage("senkan.png");
    const std::string map = readText(dataPath("Mapdata.txt"));
    // The launch's sea: the strip beside the hull, all the way down.
    std::array<double, 3> launch{0, 0, 0};
    long n = 0;
    for (int y = 300; y < deck.h; ++y)
        for (int x = 0; x < 12; ++x) {
            for (int k = 0; k < 3; ++k) launch[size_t(k)] += deck.at(x, y)[k];
            ++n;
        }
    for (double& v : launch) v /= double(n);
    // The stage's first screen: it opens scrolled to row 280, 30 rows high.
    std::array<double, 3> first = readability::screenMean(chip, map, 280, 30);
    double dr = launch[0] - first[0], dg = launch[1] - first[1], db = launch[2] - first[2];
    EXPECT_LT(std::sqrt(dr * dr + dg * dg + db * db), 24.0)
        << "launch sea " << launch[0] << "," << launch[1] << "," << launch[2] << " first screen " << first[0] << ","
        << first[1] << "," << first[2];
    std::array<double, 3> top = readability::screenMean(chip, map, 0, 30);
    EXPECT_GE(readability::warningGap(top), readability::kWarningLumaGap)
        << "water at the top " << top[0] << "," << top[1] << "," << top[2];
}

// The menu items are drawn over the title picture at rows 180..236 from x 80, the cursor
// at about x 60: the water behind them is one flat colour, not a dither.
TEST(Pictures, TitleMenuSitsOnACalmBand) {
    Pixels p = load(dataPath("title.png"));
    ASSERT_FALSE(p.rgba.empty());
    int pairs = 0, changes = 0;
    for (int y = 178; y < 240; ++y)
        for (int x = 56; x < 200; ++x) {
            pairs += 2;
            changes += std::memcmp(&p.rgba[(size_t(y) * p.w + x) * 4], &p.rgba[(size_t(y) * p.w + x + 1) * 4], 4) != 0;
            changes += std::memcmp(&p.rgba[(size_t(y) * p.w + x) * 4], &p.rgba[(size_t(y + 1) * p.w + x) * 4], 4) != 0;
        }
    EXPECT_LE(changes * 100, pairs * 2) << changes << " colour changes in " << pairs << " neighbour pairs";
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
