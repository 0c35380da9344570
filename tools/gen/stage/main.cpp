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
