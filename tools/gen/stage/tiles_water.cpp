// Water tiles: the animated deep and shallow sea, their joins, the coast set, islets and wrecks.
#include "tile_paint.h"

namespace stagegen {

namespace {

struct Anchor { int x, y; };
// Where the wave crests of each of the four water variants sit; kept off the tile border so
// every frame of every variant meets its neighbours on plain water.
const Anchor kCrests[4][2] = {{{2, 3}, {8, 10}}, {{9, 2}, {3, 11}}, {{5, 6}, {10, 13}}, {{10, 5}, {2, 8}}};

struct WaveColours { int low, mid, high; };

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
    if (d >= -2.6f) return (x + y) % 2 == 0 ? c.sky : c.sea;
    return shallowTexture(c, x, y);
}

}  // namespace

void drawWaterTiles(Picture& sheet, const Colours& c) {
    auto deep = [&](int x, int y) { return deepTexture(c, x, y); };
    auto shallow = [&](int x, int y) { return shallowTexture(c, x, y); };
    const WaveColours deepWaves{c.sea, c.sea, c.blue}, shallowWaves{c.blue, c.sky, c.ice};
    for (int v = 0; v < 4; ++v)
        for (int f = 0; f < 3; ++f) {
            const int step = f == 0 ? 0 : f == 1 ? 180 : 184;  // 28 -> 208 -> 212, 44 -> 224 -> 228
            drawWaterFrame(sheet, tile::DeepAnim + v + step, kCrests[v], deep, deepWaves, f);
            drawWaterFrame(sheet, tile::ShallowAnim + v + step, kCrests[(v + 2) % 4], shallow, shallowWaves, f);
        }
    // Deep water fading into the shallows (mask bits: shallow corners), tiles 0..15.
    for (int mask = 0; mask < 16; ++mask)
        paintTile(sheet, tile::DeepStatic + mask, [&](int x, int y) {
            const float d = cornerDistance(mask, x, y, 3.5f, 51);
            if (d > 0.8f) return shallowTexture(c, x, y);
            if (d < -0.8f) return deepTexture(c, x, y);
            return (x + y) % 2 == 0 ? c.sea : c.navy;
        });
    for (int mask = 1; mask < 15; ++mask)
        paintTile(sheet, coastTile(mask), [&](int x, int y) { return coastColour(c, x, y, cornerDistance(mask, x, y, 2.0f, 61)); });
    // A rock standing in the shallows with surf around it (a lone land square).
    paintTile(sheet, tile::Islet, [&](int x, int y) {
        const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
        const float r = std::sqrt(dx * dx + dy * dy) + 0.8f * tileNoise(static_cast<float>(x), static_cast<float>(y), 71, 4);
        if (r < 4.5f) return (dx + dy < -2.0f) ? c.grey : (dx + dy > 2.5f ? c.charcoal : c.stone);
        if (r < 6.0f) return (x + y) % 2 == 0 ? c.ice : c.white;
        if (r < 7.0f && (x + y) % 2 == 0) return c.sky;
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
