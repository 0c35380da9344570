// The corner field, the periodic noise and the shared ground textures of the tile sheet, and
// the water tiles: the animated deep and shallow sea, their joins, the coast set, islets, wrecks.
#include "tile_paint.h"

#include <algorithm>

namespace stagegen {

Colours::Colours(const Palette& p)
    : black(p.index("black")), ink(p.index("ink")), plum(p.index("plum")), umber(p.index("umber")),
      rust(p.index("rust")), orange(p.index("orange")), sand(p.index("sand")), skin(p.index("skin")),
      yellow(p.index("yellow")), lime(p.index("lime")), grass(p.index("grass")), teal(p.index("teal")),
      forest(p.index("forest")), olive(p.index("olive")), slate(p.index("slate")), navy(p.index("navy")),
      sea(p.index("sea")), blue(p.index("blue")), sky(p.index("sky")), cyan(p.index("cyan")),
      ice(p.index("ice")), white(p.index("white")), steel(p.index("steel")), grey(p.index("grey")),
      stone(p.index("stone")), charcoal(p.index("charcoal")), purple(p.index("purple")),
      red(p.index("red")), pink(p.index("pink")), rose(p.index("rose")), moss(p.index("moss")),
      bronze(p.index("bronze")) {}

std::uint32_t hash3(int a, int b, int c) {
    std::uint32_t h = 2166136261u;
    for (int v : {a, b, c}) {
        h ^= static_cast<std::uint32_t>(v);
        h *= 16777619u;
        h ^= h >> 13;
    }
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

static float latticeValue(int ix, int iy, int seed, int cells) {
    ix = ((ix % cells) + cells) % cells;
    iy = ((iy % cells) + cells) % cells;
    return static_cast<float>(hash3(ix, iy, seed) % 2001u) / 1000.0f - 1.0f;
}

float tileNoise(float x, float y, int seed, int cellsPerTile) {
    const float step = static_cast<float>(kTile) / static_cast<float>(cellsPerTile);
    const float gx = x / step, gy = y / step;
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    float fx = gx - static_cast<float>(ix), fy = gy - static_cast<float>(iy);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = latticeValue(ix, iy, seed, cellsPerTile);
    const float b = latticeValue(ix + 1, iy, seed, cellsPerTile);
    const float c = latticeValue(ix, iy + 1, seed, cellsPerTile);
    const float d = latticeValue(ix + 1, iy + 1, seed, cellsPerTile);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

float cornerDistance(int mask, int x, int y, float noiseAmp, int seed) {
    if (mask == 15) return 99.0f;
    if (mask == 0) return -99.0f;
    const float tl = (mask & 1) ? 1.0f : 0.0f, tr = (mask & 2) ? 1.0f : 0.0f;
    const float bl = (mask & 4) ? 1.0f : 0.0f, br = (mask & 8) ? 1.0f : 0.0f;
    const float u = (static_cast<float>(x) + 0.5f) / kTile, v = (static_cast<float>(y) + 0.5f) / kTile;
    float f = tl * (1 - u) * (1 - v) + tr * u * (1 - v) + bl * (1 - u) * v + br * u * v;
    // Saddles (two opposite corners) lean towards joining the inner terrain.
    if (mask == 9 || mask == 6) f += 0.06f;
    const float du = ((tr - tl) * (1 - v) + (br - bl) * v) / kTile;
    const float dv = ((bl - tl) * (1 - u) + (br - tr) * u) / kTile;
    const float grad = std::max(std::sqrt(du * du + dv * dv), 1.0f / 40.0f);
    float d = (f - 0.5f) / grad;
    if (noiseAmp > 0) {
        const float n = 0.65f * tileNoise(static_cast<float>(x), static_cast<float>(y), seed, 4) +
                        0.35f * tileNoise(static_cast<float>(x), static_cast<float>(y), seed + 1, 8);
        d += noiseAmp * n;
    }
    return d;
}

bool quarterInside(int mask, int x, int y) {
    const int bit = (y < kTile / 2 ? 0 : 2) + (x < kTile / 2 ? 0 : 1);
    return (mask >> bit) & 1;
}

// Grass: broad patches of lighter and darker turf with scattered blades, each lit on top.
int grassTexture(const Colours& c, int x, int y) {
    const float n = tileNoise(static_cast<float>(x), static_cast<float>(y), 11, 4);
    if (hash3(x, y, 12) % 23u == 0) return c.grass;
    if (hash3(x, (y + kTile - 1) % kTile, 12) % 23u == 0) return c.olive;
    if (n > 0.45f && (x + 2 * y) % 4 == 0) return c.moss;
    if (n < -0.5f && (x + 2 * y) % 4 == 2) return c.olive;
    return c.forest;
}

// Shallows: green-blue over sand, lighter than the open sea.
int shallowTexture(const Colours& c, int x, int y) {
    const float n = tileNoise(static_cast<float>(x), static_cast<float>(y), 21, 4);
    if (n > 0.5f && (x + y) % 2 == 0) return c.cyan;
    return c.teal;
}

// Open sea: the same water the battleship launches from (sea blue with navy troughs), light
// enough that dark text and the red warning read over it.
int deepTexture(const Colours& c, int x, int y) {
    const float n = tileNoise(static_cast<float>(x), static_cast<float>(y), 31, 4);
    if (n < -0.7f && (x + y) % 2 == 0) return c.navy;
    return c.sea;
}

int sandTexture(const Colours& c, int x, int y) {
    const std::uint32_t h = hash3(x, y, 41);
    if (h % 17u == 0) return c.skin;
    if (h % 23u == 1) return c.bronze;
    return c.sand;
}

Picture drawTileSheet(const Palette& pal) {
    Picture sheet(kSheetSize, kSheetSize);
    const Colours c(pal);
    drawWaterTiles(sheet, c);
    drawGroundTiles(sheet, c);
    drawBuiltTiles(sheet, c);
    return sheet;
}

namespace {

struct Anchor {
    int x, y;
};
// Where the wave crests of each of the four water variants sit; kept off the tile border so
// every frame of every variant meets its neighbours on plain water.
const Anchor kCrests[4][2] = {{{2, 3}, {8, 10}}, {{9, 2}, {3, 11}}, {{5, 6}, {10, 13}}, {{10, 5}, {2, 8}}};

struct WaveColours {
    int low, mid, high;
};

// One frame of animated water: a swell (frame 0) rises into a crest (1) and breaks up (2).
// The game may show neighbouring cells on different frames, so frames differ only inside.
template <class Texture>
void drawWaterFrame(Picture& sheet, int number, const Anchor (&crests)[2], Texture texture,
                    const WaveColours& w, int frame) {
    paintTile(sheet, number, texture);
    TileView t(sheet, number);
    for (const Anchor& a : crests) {
        if (frame == 0) {
            t.set(a.x + 1, a.y, w.low);
            t.set(a.x + 2, a.y, w.low);
        } else if (frame == 1) {
            for (int i = 0; i < 4; ++i) t.set(a.x + i, a.y, w.mid);
            t.set(a.x + 1, a.y - 1, w.high);
            t.set(a.x + 2, a.y - 1, w.high);
        } else {
            t.set(a.x, a.y + 1, w.low);
            t.set(a.x + 3, a.y + 1, w.low);
            t.set(a.x + 1, a.y, w.mid);
            t.set(a.x + 2, a.y, w.low);
        }
    }
}

// Shore: grass, a sand beach, wet sand, a line of surf, then shallow water.
int coastColour(const Colours& c, int x, int y, float d) {
    if (d >= 5.5f) return grassTexture(c, x, y);
    if (d >= 4.5f) return (x + y) % 2 == 0 ? c.olive : sandTexture(c, x, y);
    if (d >= 1.5f) return sandTexture(c, x, y);
    if (d >= 0.0f) return hash3(x, y, 62) % 5u == 0 ? c.sand : c.bronze;
    if (d >= -1.2f) return hash3(x, y, 63) % 3u == 0 ? c.white : c.ice;
    if (d >= -2.6f) return (x + y) % 2 == 0 ? c.cyan : c.teal;
    return shallowTexture(c, x, y);
}

}  // namespace

void drawWaterTiles(Picture& sheet, const Colours& c) {
    auto deep = [&](int x, int y) { return deepTexture(c, x, y); };
    auto shallow = [&](int x, int y) { return shallowTexture(c, x, y); };
    const WaveColours deepWaves{c.navy, c.navy, c.sky}, shallowWaves{c.sea, c.cyan, c.ice};
    for (int v = 0; v < 4; ++v)
        for (int f = 0; f < 3; ++f) {
            const int step = f == 0   ? 0
                             : f == 1 ? 180
                                      : 184;  // 28 -> 208 -> 212, 44 -> 224 -> 228
            drawWaterFrame(sheet, tile::DeepAnim + v + step, kCrests[v], deep, deepWaves, f);
            drawWaterFrame(sheet, tile::ShallowAnim + v + step, kCrests[(v + 2) % 4], shallow, shallowWaves, f);
        }
    // Deep water fading into the shallows (mask bits: shallow corners), tiles 0..15.
    for (int mask = 0; mask < 16; ++mask)
        paintTile(sheet, tile::DeepStatic + mask, [&](int x, int y) {
            const float d = cornerDistance(mask, x, y, 3.5f, 51);
            if (d > 0.8f) return shallowTexture(c, x, y);
            if (d < -0.8f) return deepTexture(c, x, y);
            return (x + y) % 2 == 0 ? c.sea : c.teal;
        });
    for (int mask = 1; mask < 15; ++mask)
        paintTile(sheet, coastTile(mask), [&](int x, int y) { return coastColour(c, x, y, cornerDistance(mask, x, y, 2.0f, 61)); });
    // A rock standing in the shallows with surf around it (a lone land square).
    paintTile(sheet, tile::Islet, [&](int x, int y) {
        const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
        const float r = std::sqrt(dx * dx + dy * dy) + 0.8f * tileNoise(static_cast<float>(x), static_cast<float>(y), 71, 4);
        if (r < 4.5f) return (dx + dy < -2.0f) ? c.grey : (dx + dy > 2.5f ? c.charcoal : c.stone);
        if (r < 6.0f) return (x + y) % 2 == 0 ? c.ice : c.white;
        if (r < 7.0f && (x + y) % 2 == 0) return c.cyan;
        return shallowTexture(c, x, y);
    });
    // The rusting hull of a sunken ship seen through shallow water.
    paintTile(sheet, tile::Wreck, [&](int x, int y) {
        const int along = x + y, across = x - y;
        if (along < 6 || along > 24 || across < -3 || across > 3) return shallowTexture(c, x, y);
        if (across == -3 || across == 3) return c.umber;
        return along % 5 == 0 ? c.rust : c.slate;
    });
}

}  // namespace stagegen
