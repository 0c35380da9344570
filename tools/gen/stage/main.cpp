// brellimar-stagegen: builds the stage part of the data folder.
//   brellimar-stagegen <stage source dir> <palette.txt> <data dir> <overview.png>
// writes MapChip.png, Mapdata.txt and enemydata.txt into the data dir and the review picture.
#include "stage_gen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stagegen {

int Palette::index(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    throw std::runtime_error("palette has no colour '" + name + "'");
}

Palette loadPalette(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    Palette pal;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name, hex;
        if (!(fields >> name >> hex)) continue;
        pal.names.push_back(name);
        pal.rgb.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    if (pal.names.empty()) throw std::runtime_error(path + " holds no colours");
    return pal;
}

void savePicture(const Picture& pic, const Palette& pal, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic.width, pic.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < pic.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < pic.width; ++x) {
            const int i = pic.at(x, y);
            const std::uint32_t rgb = i < 0 ? 0 : pal.rgb[static_cast<std::size_t>(i)];
            row[x * 4 + 0] = static_cast<std::uint8_t>(rgb >> 16);
            row[x * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
            row[x * 4 + 2] = static_cast<std::uint8_t>(rgb);
            row[x * 4 + 3] = i < 0 ? 0 : 255;
        }
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

// The review picture: the visible part of the stage drawn from the tile sheet, with every enemy
// placement marked by a coloured box and its type number, and row numbers down the left side.
// Dotted lines mark the right edge of the view while the ship keeps left, and the stage's edge.
namespace {

constexpr int kMargin = 28;

const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

void drawDigit(Picture& pic, int x, int y, int digit, int colour, int scale) {
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 3; ++gx) {
            if (kDigits[digit][gy * 3 + gx] != '1') continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) {
                    const int px = x + gx * scale + sx, py = y + gy * scale + sy;
                    if (px >= 0 && py >= 0 && px < pic.width && py < pic.height) pic.at(px, py) = colour;
                }
        }
}

void drawNumber(Picture& pic, int x, int y, int value, int colour) {
    const std::string text = std::to_string(value);
    for (std::size_t k = 0; k < text.size(); ++k) drawDigit(pic, x + static_cast<int>(k) * 4, y, text[k] - '0', colour, 1);
}

}  // namespace

Picture drawOverview(const Picture& sheet, const std::vector<int>& tiles, const std::vector<int>& enemies,
                     int lastRow, const Palette& pal) {
    const int rows = lastRow + 1;
    // Two more columns at the right show what the game draws past column 24 when the camera is
    // far right: the first two cells of the next row.
    Picture pic(kMargin + (kColumns + 2) * kTile, rows * kTile);
    const int black = pal.index("black"), white = pal.index("white"), grey = pal.index("grey");
    for (int& p : pic.px) p = black;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns + 2; ++c) {
            const int t = tiles[static_cast<std::size_t>(r) * kColumns + c];
            if (t < 0 || t > 255) continue;
            const int sx = (t % kSheetTiles) * kTile, sy = (t / kSheetTiles) * kTile;
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) pic.at(kMargin + c * kTile + x, r * kTile + y) = sheet.at(sx + x, sy + y);
        }
        if (r % 10 == 0) {
            drawNumber(pic, 2, r * kTile + 2, r, white);
            for (int x = kMargin - 6; x < kMargin; ++x) pic.at(x, r * kTile) = white;
        }
    }
    // The columns in view while the ship keeps left of the camera's push point.
    for (int y = 0; y < pic.height; y += 4) {
        pic.at(kMargin + 240, y) = grey;
        pic.at(kMargin + kColumns * kTile, y) = grey;
    }
    const int colours[7] = {0, pal.index("yellow"), pal.index("orange"), pal.index("red"),
                            pal.index("cyan"), pal.index("rose"), pal.index("white")};
    // An enemy appears with its picture's top-left corner two rows above its placement, in the
    // placement's column; the box shows where (type 6 is three columns wider and one row taller).
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int type = enemies[static_cast<std::size_t>(r) * kColumns + c];
            if (type < 1 || type > 6) continue;
            const int x0 = kMargin + c * kTile, y0 = (r - 2) * kTile;
            const int w = type == 6 ? 96 : 32, h = type == 6 ? 48 : 32;
            auto plot = [&](int x, int y, int colour) {
                if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) pic.at(x, y) = colour;
            };
            for (int k = 0; k < w; ++k) {
                plot(x0 + k, y0, colours[type]);
                plot(x0 + k, y0 + h - 1, colours[type]);
            }
            for (int k = 0; k < h; ++k) {
                plot(x0, y0 + k, colours[type]);
                plot(x0 + w - 1, y0 + k, colours[type]);
            }
            for (int y = 8; y < 24; ++y)
                for (int x = 10; x < 22; ++x) plot(x0 + x, y0 + y, black);
            // Ground pairs (types 3 and 5) appear only on Normal and Hard: a bar beside the digit marks them.
            drawDigit(pic, x0 + 13, y0 + 11, type, colours[type], 2);
            if (type == 3 || type == 5)
                for (int y = 12; y < 20; ++y) plot(x0 + 11, y0 + y, colours[type]);
        }
    return pic;
}

// The game's stage file format: 500 lines of 25 values, each value followed by a comma.
static void writeGrid(const std::vector<int>& values, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) out << values[static_cast<std::size_t>(r) * kColumns + c] << ',';
        out << '\n';
    }
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace stagegen

int main(int argc, char** argv) {
    using namespace stagegen;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <stage source dir> <palette.txt> <data dir> <overview.png>\n", argv[0]);
        return 2;
    }
    try {
        const std::string src = argv[1], dataDir = argv[3];
        const Palette pal = loadPalette(argv[2]);
        const Layout layout = readLayout(src + "/map.txt", src + "/enemies.txt");
        const std::vector<int> tiles = autoTile(layout.terrain);
        reportHiddenFeatures(layout.terrain, tiles);
        const Picture sheet = drawTileSheet(pal);
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(std::filesystem::path(argv[4]).parent_path());
        savePicture(sheet, pal, dataDir + "/MapChip.png");
        writeGrid(tiles, dataDir + "/Mapdata.txt");
        writeGrid(layout.enemies, dataDir + "/enemydata.txt");
        savePicture(drawOverview(sheet, tiles, layout.enemies, 300, pal), pal, argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brellimar-stagegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
