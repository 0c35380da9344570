// brellimar-icon: the desktop icon, the red ship on a round night-sky badge, drawn from
// the same pixel templates and palette as the game's pictures. It writes the icon theme's
// sizes, OUT/NxN/brellimar2.png for N = 16, 32, 48, 64, 128 and 256, and OUT/window_icon.h,
// the 64x64 picture as ARGB words that the window backend compiles in for the window's
// own icon (so no data file is read for it), and OUT/brellimar2.ico, the same sizes as PNG
// entries of one Windows icon file for the .exe's resources.
// Usage: brellimar-icon <data-src dir> <output folder>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "art.h"

namespace {

constexpr int iconSize = 128;

// Every pixel of s as a k x k block, so the pixel art stays crisp at icon size.
art::Sprite enlarge(const art::Sprite& s, int k) {
    art::Sprite big(s.w * k, s.h * k);
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) big.set(x, y, s.at(x / k, y / k));
    return big;
}

art::Canvas gameIcon() {
    using art::C;
    const double middle = iconSize / 2.0;
    art::Sprite badge(iconSize, iconSize);
    art::fillEllipse(badge, middle, middle, 63.5, 63.5, C("ink"));
    art::fillEllipse(badge, middle, middle, 60.5, 60.5, C("steel"));
    art::fillEllipse(badge, middle, middle, 57.5, 57.5, C("navy"));
    art::fillEllipse(badge, middle - 8, middle - 10, 44, 42, C("sea"));
    art::Rng rng(2026);
    for (int i = 0; i < 24; ++i) {  // stars, only on the sky
        int x = 12 + rng.range(iconSize - 24), y = 12 + rng.range(iconSize - 24);
        if (badge.at(x, y) == C("navy") || badge.at(x, y) == C("sea"))
            badge.set(x, y, i % 3 ? C("ice") : C("white"));
    }
    art::Canvas icon(iconSize, iconSize);
    icon.paste(badge, 0, 0);
    const art::Sprite ship = enlarge(art::finish(art::tpl("shipRed"), 1), 3);
    icon.paste(ship, (iconSize - ship.w) / 2, (iconSize - ship.h) / 2 - 2);
    return icon;
}

// Twice the size, every pixel a 2x2 block: the pixel art's own look at 256.
art::Canvas doubled(const art::Canvas& c) {
    art::Canvas big(c.w * 2, c.h * 2);
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) big.put(x, y, c.get(x / 2, y / 2));
    return big;
}

// Shrinks c to size x size by averaging the area each new pixel covers (colours weighted
// by their alpha), so the small sizes keep the whole badge instead of dropping pixels.
art::Canvas shrunk(const art::Canvas& c, int size) {
    art::Canvas small(size, size);
    const double step = double(c.w) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = int(y * step); sy < (y + 1) * step; ++sy)
                for (int sx = int(x * step); sx < (x + 1) * step; ++sx) {
                    const double wy = std::min<double>(sy + 1, (y + 1) * step) - std::max<double>(sy, y * step);
                    const double wx = std::min<double>(sx + 1, (x + 1) * step) - std::max<double>(sx, x * step);
                    const art::Rgba p = c.get(sx, sy);
                    const double w = wx * wy * p.a;
                    r += p.r * w, g += p.g * w, b += p.b * w, a += w;
                }
            const double area = step * step;
            art::Rgba out;
            if (a > 0) {
                out.r = uint8_t(r / a + 0.5), out.g = uint8_t(g / a + 0.5), out.b = uint8_t(b / a + 0.5);
                out.a = uint8_t(a / area + 0.5);
            }
            small.put(x, y, out);
        }
    return small;
}

// The picture as a C++ array of 0xAARRGGBB words, row by row.
bool writeHeader(const art::Canvas& c, const std::string& path) {
    std::ofstream out(path);
    out << "// Drawn by brellimar-icon: the window's icon, " << c.w << "x" << c.h << ", 0xAARRGGBB.\n"
        << "#pragma once\n#include <cstdint>\n"
        << "constexpr int windowIconSize = " << c.w << ";\n"
        << "constexpr std::uint32_t windowIconPixels[" << c.w * c.h << "] = {\n";
    char word[16];
    for (int i = 0; i < c.w * c.h; ++i) {
        const art::Rgba p = c.px[size_t(i)];
        std::snprintf(word, sizeof word, "0x%02x%02x%02x%02x,", p.a, p.r, p.g, p.b);
        out << word << ((i + 1) % 8 ? " " : "\n");
    }
    out << "};\n";
    return bool(out);
}

// A Windows icon file holding the given PNG files as its images (Windows reads PNG entries;
// a size of 256 is written as 0 in the one-byte fields).
bool writeIco(const std::vector<std::pair<int, std::string>>& pngs, const std::string& path) {
    std::vector<std::string> images;
    for (const auto& png : pngs) {
        std::ifstream in(png.second, std::ios::binary);
        images.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) return false;
    }
    std::string ico;
    auto put16 = [&](unsigned v) { ico += char(v & 0xFF), ico += char(v >> 8 & 0xFF); };
    auto put32 = [&](std::size_t v) { put16(unsigned(v & 0xFFFF)), put16(unsigned(v >> 16 & 0xFFFF)); };
    put16(0), put16(1), put16(unsigned(images.size()));
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = pngs[i].first;
        ico += char(side >= 256 ? 0 : side), ico += char(side >= 256 ? 0 : side), ico += '\0', ico += '\0';
        put16(1), put16(32), put32(images[i].size()), put32(offset);
        offset += images[i].size();
    }
    for (const std::string& image : images) ico += image;
    std::ofstream out(path, std::ios::binary);
    out.write(ico.data(), std::streamsize(ico.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data-src dir> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string src = argv[1];
    try {
        art::loadPalette(src + "/palette.txt", src + "/images/ramps.txt");
        art::loadAllTemplates(src + "/images");
        const std::string out = argv[2];
        const art::Canvas icon = gameIcon();
        std::vector<std::pair<int, std::string>> pngs;
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string folder = out + "/" + std::to_string(size) + "x" + std::to_string(size);
            mkdir(out.c_str(), 0777);
            mkdir(folder.c_str(), 0777);
            const art::Canvas picture = size == iconSize  ? icon
                                        : size > iconSize ? doubled(icon)
                                                          : shrunk(icon, size);
            const std::string path = folder + "/brellimar2.png";
            if (!art::savePng(picture, path)) {
                std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
                return 1;
            }
            pngs.emplace_back(size, path);
        }
        if (!writeIco(pngs, out + "/brellimar2.ico")) {
            std::fprintf(stderr, "cannot write %s/brellimar2.ico\n", out.c_str());
            return 1;
        }
        if (!writeHeader(shrunk(icon, 64), out + "/window_icon.h")) {
            std::fprintf(stderr, "cannot write %s/window_icon.h\n", out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brellimar-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
