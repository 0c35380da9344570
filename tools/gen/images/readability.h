// Figures that say whether the generated pictures read on screen: how far the boss's hit
// picture changes the boss, whether explosion frames stay inside their cells, how well
// every enemy and bullet stands out from every ground tile the stage uses, and whether a
// ground tile holds a dot that could be taken for a bullet. The readability sheet and the
// picture tests both use these, so the sheet shows what the tests measure.
// Header only, on plain RGBA pixels, so a test can include it without the generator.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace readability {

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), rgba(std::size_t(w_) * h_ * 4, 0) {}
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * w + x) * 4]; }
    std::uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

inline Image cut(const Image& src, int x0, int y0, int w, int h) {
    Image o(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x0 + x < src.w && y0 + y < src.h) std::copy_n(src.at(x0 + x, y0 + y), 4, o.at(x, y));
    return o;
}

// Source-over of src onto dst at (x0, y0); dst is taken as opaque.
inline void blendOnto(Image& dst, const Image& src, int x0, int y0) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int dx = x0 + x, dy = y0 + y;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const std::uint8_t* s = src.at(x, y);
            std::uint8_t* d = dst.at(dx, dy);
            for (int k = 0; k < 3; ++k) d[k] = std::uint8_t((s[k] * s[3] + d[k] * (255 - s[3]) + 127) / 255);
            d[3] = 255;
        }
}

inline double distance(const std::uint8_t* a, const std::uint8_t* b) {
    double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The boss with its hit picture drawn over it, against the boss alone: the share of the
// boss's pixels that come out near-white (every channel 220 or more) and the mean colour
// distance (RGB, of 441) the hit picture makes.
struct BlendFigures {
    double nearWhiteShare = 0, meanChange = 0;
};

inline BlendFigures hitBlend(const Image& base, const Image& hit) {
    Image mixed = base;
    blendOnto(mixed, hit, 0, 0);
    BlendFigures f;
    long n = 0;
    for (int y = 0; y < base.h; ++y)
        for (int x = 0; x < base.w; ++x) {
            if (base.alpha(x, y) == 0) continue;
            ++n;
            const std::uint8_t* m = mixed.at(x, y);
            f.nearWhiteShare += m[0] >= 220 && m[1] >= 220 && m[2] >= 220;
            f.meanChange += distance(m, base.at(x, y));
        }
    if (n > 0) {
        f.nearWhiteShare /= double(n);
        f.meanChange /= double(n);
    }
    return f;
}

// Pixels between the drawn part of a cell and the nearest border of the cell (-1 when the
// cell is empty, 0 when the drawing touches the border).
inline int cellMargin(const Image& sheet, int x0, int y0, int w, int h) {
    int margin = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (sheet.alpha(x0 + x, y0 + y) == 0) continue;
            int m = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            margin = margin < 0 ? m : std::min(margin, m);
        }
    return margin;
}

// The ground under a sprite: the tile repeated.
inline Image groundOf(const Image& tile, int w, int h) {
    Image g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy_n(tile.at(x % tile.w, y % tile.h), 4, g.at(x, y));
    return g;
}

// Colour distance at which a sprite pixel reads against the ground beside it.
constexpr double kDistinct = 64.0;
// The share of a sprite's pixels that must read for the sprite to stand out: the grey jets
// over grey concrete came to 0.53 and the brown tank over the brown plateau to 0.60.
constexpr double kStandsOut = 0.62;

// How well a sprite stands out from a ground tile: the share of its solid pixels (drop
// shadows left out) whose colour is at least kDistinct from the ground right under them.
// An ink outline alone does not carry a sprite whose body has the ground's colours.
inline double standOut(const Image& sprite, const Image& tile) {
    Image ground = groundOf(tile, sprite.w, sprite.h);
    long solid = 0, distinct = 0;
    for (int y = 0; y < sprite.h; ++y)
        for (int x = 0; x < sprite.w; ++x) {
            if (sprite.alpha(x, y) != 255) continue;
            ++solid;
            distinct += distance(sprite.at(x, y), ground.at(x, y)) >= kDistinct;
        }
    return solid ? double(distinct) / double(solid) : 1.0;
}

// Small compact spots of a bullet's ring colours in a ground tile: 4-connected groups of 2
// to 12 pixels, each within 24 of a ring colour, that fit in 4x4 — the size of an enemy
// bullet's bright ring. Lines and large patches of those colours are not counted. The
// tile is seen repeated, so spots across its borders count once.
inline int bulletLikeSpots(const Image& tile, const std::vector<std::array<std::uint8_t, 3>>& ringColours) {
    const int W = tile.w * 3, H = tile.h * 3;
    std::vector<int> mark(std::size_t(W) * H, 0);
    auto like = [&](int x, int y) {
        const std::uint8_t* p = tile.at(x % tile.w, y % tile.h);
        for (const auto& c : ringColours)
            if (distance(p, c.data()) < 24) return true;
        return false;
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) mark[std::size_t(y) * W + x] = like(x, y) ? 1 : 0;
    int spots = 0;
    std::vector<std::pair<int, int>> stack, group;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (mark[std::size_t(y) * W + x] != 1) continue;
            group.clear();
            stack = {{x, y}};
            mark[std::size_t(y) * W + x] = 2;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                group.push_back({px, py});
                const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& d : nb) {
                    int nx = px + d[0], ny = py + d[1];
                    if (nx < 0 || ny < 0 || nx >= W || ny >= H || mark[std::size_t(ny) * W + nx] != 1) continue;
                    mark[std::size_t(ny) * W + nx] = 2;
                    stack.push_back({nx, ny});
                }
            }
            int x0 = W, y0 = H, x1 = 0, y1 = 0;
            for (auto& [gx, gy] : group) {
                x0 = std::min(x0, gx);
                y0 = std::min(y0, gy);
                x1 = std::max(x1, gx);
                y1 = std::max(y1, gy);
            }
            // Count only groups whose top-left lies in the middle copy of the tile.
            bool middle = x0 >= tile.w && x0 < 2 * tile.w && y0 >= tile.h && y0 < 2 * tile.h;
            if (middle && group.size() >= 2 && group.size() <= 12 && x1 - x0 < 4 && y1 - y0 < 4) ++spots;
        }
    return spots;
}

// The tile numbers of a map file, cell by cell (25 a row).
inline std::vector<int> mapCells(const std::string& mapText) {
    std::vector<int> cells;
    std::string token;
    std::istringstream in(mapText);
    while (std::getline(in, token, ',')) {
        std::istringstream num(token);
        int n;
        if (num >> n) cells.push_back(n);
    }
    return cells;
}

// The tile numbers a map file uses, with the frames of its animated water tiles.
inline std::vector<int> tilesUsed(const std::string& mapText) {
    const std::vector<int> cells = mapCells(mapText);
    const std::set<int> used(cells.begin(), cells.end());
    std::set<int> all = used;
    for (int n : used) {
        if (n >= 28 && n <= 31) all.insert({n + 180, n + 184});
        if (n >= 44 && n <= 47) all.insert({n + 180, n + 184});
    }
    return std::vector<int>(all.begin(), all.end());
}

// The mean colour of one screen of the stage: map rows firstRow .. firstRow + rows - 1 of a
// map file (25 tiles a row), drawn from the tile sheet.
inline std::array<double, 3> screenMean(const Image& chip, const std::string& mapText, int firstRow, int rows) {
    const std::vector<int> cells = mapCells(mapText);
    std::array<double, 3> sum{0, 0, 0};
    long n = 0;
    for (int r = firstRow; r < firstRow + rows; ++r)
        for (int col = 0; col < 25; ++col) {
            std::size_t i = std::size_t(r) * 25 + col;
            if (i >= cells.size()) continue;
            int t = cells[i];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const std::uint8_t* p = chip.at((t % 16) * 16 + x, (t / 16) * 16 + y);
                    for (int k = 0; k < 3; ++k) sum[std::size_t(k)] += p[k];
                    ++n;
                }
        }
    for (double& v : sum) v /= double(std::max(n, 1L));
    return sum;
}

inline double luma(double r, double g, double b) { return 0.30 * r + 0.59 * g + 0.11 * b; }

// The warning is a red word, its red pulsing between black and full red, with a black edge.
// It reads over water that stays lighter than the word at every step of the pulse, by at
// least this much luma: the edge and the dark half of the pulse then show as dark on light.
constexpr double kWarningLumaGap = 25.0;
inline double warningGap(const std::array<double, 3>& sea) {
    return luma(sea[0], sea[1], sea[2]) - luma(255, 0, 0);
}

// Everything that moves over the ground: each enemy's cells as the game draws them
// (not their hit pictures) and each bullet.
struct Subject {
    const char* file;
    int x, y, w, h;
    bool bullet;
};

inline std::vector<Subject> subjects() {
    std::vector<Subject> out;
    for (const char* f : {"enemy00_7.png", "enemy00_8.png", "enemy07_7.png", "enemy04_6.png", "enemy04_5.png",
                          "enemy05_1.png"})
        for (int k = 0; k < 24; k += 3) out.push_back({f, 32 * k, 0, 32, 32, false});
    out.push_back({"enemy05_0.png", 0, 0, 32, 32, false});
    out.push_back({"enemy01_7.png", 0, 0, 96, 48, false});
    out.push_back({"enemy01_7.png", 96, 0, 96, 48, false});
    out.push_back({"tama.png", 0, 0, 8, 8, true});
    out.push_back({"tama.png", 0, 16, 8, 8, true});
    for (int k = 0; k < 24; k += 6) out.push_back({"tama.png", 8 * k, 8, 8, 8, true});
    return out;
}

// The colours of the enemy bullets' rings: what a ground spot must not look like.
inline std::vector<std::array<std::uint8_t, 3>> ringColours(const Image& bullets) {
    std::vector<std::array<std::uint8_t, 3>> out;
    for (const Subject& s : subjects()) {
        if (!s.bullet) continue;
        for (int y = s.y; y < s.y + s.h; ++y)
            for (int x = s.x; x < s.x + s.w; ++x) {
                const std::uint8_t* p = bullets.at(x, y);
                int lum = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
                if (p[3] != 255 || lum < 70 || (p[0] > 230 && p[1] > 230 && p[2] > 230)) continue;  // ink, core
                std::array<std::uint8_t, 3> c{p[0], p[1], p[2]};
                if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            }
    }
    return out;
}

}  // namespace readability
