// brellimar-readability: draws every enemy cell and every bullet over every ground tile
// the stage uses, into one review sheet, and prints the pairs that read worst.
// Usage: brellimar-readability <data dir> <sheet path>
// Each row is one ground tile (shown alone at the left), each column one enemy cell or
// bullet. A pair framed in red stands out too little from that ground.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "readability.h"

namespace {

using readability::Image;

// Reads the picture through SDL_image and converts it to RGBA32, whose bytes lie R, G, B, A in
// memory as Image expects; returns false if either the load or the conversion fails, and then out
// is left as it was.
bool load(const std::string& path, Image& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out = Image(c->w, c->h);
    // Copied row by row because the surface pitch can be wider than w * 4 bytes.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.at(0, y), static_cast<std::uint8_t*>(c->pixels) + std::size_t(y) * c->pitch,
                    std::size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

// Writes the RGBA bytes back into an RGBA32 surface, row by row for the same pitch reason, and
// reports whether the PNG was saved.
bool save(const Image& img, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < img.h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch, img.at(0, y),
                    std::size_t(img.w) * 4);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// rgb is 0xRRGGBB; pixels outside the image are skipped, and every written pixel becomes opaque.
void fill(Image& img, int x0, int y0, int w, int h, std::uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
            std::uint8_t* p = img.at(x, y);
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
            p[3] = 255;
        }
}

// A one-pixel border drawn inside the rectangle, so the frame covers the cell's outer ring of
// ground and not its neighbours.
void frame(Image& img, int x, int y, int w, int h, std::uint32_t rgb) {
    fill(img, x, y, w, 1, rgb);
    fill(img, x, y + h - 1, w, 1, rgb);
    fill(img, x, y, 1, h, rgb);
    fill(img, x + w - 1, y, 1, h, rgb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data dir> <sheet path>\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1];
    std::ifstream mapFile(data + "/Mapdata.txt");
    std::stringstream mapText;
    mapText << mapFile.rdbuf();
    Image chip;
    // A map file that did not open is already in a failed state, so it is caught here together
    // with a missing tile sheet.
    if (!mapFile || !load(data + "/MapChip.png", chip)) {
        std::fprintf(stderr, "cannot read the stage files in %s\n", data.c_str());
        return 1;
    }
    std::map<std::string, Image> sheets;
    const std::vector<readability::Subject> subjects = readability::subjects();
    // Each picture file is loaded once although several subjects share it; sheets[s.file] makes
    // the entry that load then fills.
    for (const auto& s : subjects)
        if (!sheets.count(s.file) && !load(data + "/" + s.file, sheets[s.file])) {
            std::fprintf(stderr, "cannot read %s/%s\n", data.c_str(), s.file);
            return 1;
        }
    // The rows cover the map's tiles and the frames of its animated water.
    const std::vector<int> tiles = readability::tilesUsed(mapText.str());
    const double kReads = readability::kStandsOut;

    // Column widths: each subject with a 4-pixel rim of ground around it.
    const int pad = 4, gap = 2, scale = 1;
    // The first column holds the tile alone. With a 32-wide first subject: width starts at 20, the
    // subject starts at x 20, and the next column at 20 + 40 + 2 = 62.
    int width = 16 * scale + 2 * gap;
    std::vector<int> columnX;
    for (const auto& s : subjects) {
        columnX.push_back(width);
        width += (s.w + 2 * pad) * scale + gap;
    }
    // Every row is tall enough for the tallest subject, 48 pixels, plus its rim: 56 + 2 = 58.
    const int rowH = (48 + 2 * pad) * scale + gap;
    Image sheet(width, int(tiles.size()) * rowH + gap);
    fill(sheet, 0, 0, sheet.w, sheet.h, 0x222034);

    // share starts at 2, above any real share (at most 1), so the first pair always replaces it;
    // tile stays -1 until then.
    struct Worst {
        double share = 2;
        int tile = -1;
    };
    std::map<std::string, Worst> worst;
    for (std::size_t r = 0; r < tiles.size(); ++r) {
        const int n = tiles[r];
        // Tile n sits at column n % 16, row n / 16 of the 16-pixel grid, e.g. tile 37 at (80, 32).
        const Image tile = readability::cut(chip, (n % 16) * 16, (n / 16) * 16, 16, 16);
        const int top = gap + int(r) * rowH;
        for (int y = 0; y < 16 * scale; ++y)
            for (int x = 0; x < 16 * scale; ++x) std::copy_n(tile.at(x / scale, y / scale), 4, sheet.at(gap + x, top + y));
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const auto& s = subjects[k];
            const Image sprite = readability::cut(sheets[s.file], s.x, s.y, s.w, s.h);
            Image cell = readability::groundOf(tile, s.w + 2 * pad, s.h + 2 * pad);
            readability::blendOnto(cell, sprite, pad, pad);
            for (int y = 0; y < cell.h * scale; ++y)
                for (int x = 0; x < cell.w * scale; ++x)
                    std::copy_n(cell.at(x / scale, y / scale), 4, sheet.at(columnX[k] + x, top + y));
            // standOut lines the tile up with the sprite's own top-left, while the picture in the
            // cell starts the tiling 4 pixels further out.
            const double share = readability::standOut(sprite, tile);
            if (share < kReads) frame(sheet, columnX[k], top, cell.w * scale, cell.h * scale, 0xff0000);
            // All cells of one file share one entry, and bullets get their own name; on equal
            // shares the earlier tile is kept.
            Worst& w = worst[std::string(s.file) + (s.bullet ? " bullet" : "")];
            if (share < w.share) w = {share, n};
        }
    }
    if (!save(sheet, argv[2])) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
        return 1;
    }
    std::printf("%zu ground tiles; worst share of pixels that stand out (at least %.2f reads):\n", tiles.size(),
                kReads);
    for (const auto& [name, w] : worst) std::printf("  %-22s %.2f over tile %d\n", name.c_str(), w.share, w.tile);
    // Only tiles with at least one spot are printed.
    const auto rings = readability::ringColours(sheets["tama.png"]);
    for (int n : tiles) {
        const Image tile = readability::cut(chip, (n % 16) * 16, (n / 16) * 16, 16, 16);
        if (int spots = readability::bulletLikeSpots(tile, rings)) std::printf("  tile %d: %d bullet-like spots\n", n, spots);
    }
    return 0;
}
