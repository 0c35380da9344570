// Natural ground tiles: grass, forest, the canyon's rock plateaus, sand and craters in grass.
#include "tile_paint.h"

namespace stagegen {

namespace {

// Tree crowns of a few sizes sit on a staggered grid that repeats every tile (the crowns at
// x 0 and 16 are the same tree); light comes from the top left.
int canopyColour(const Colours& c, int x, int y, bool autumn) {
    static const float cx[5] = {4, 12, 0, 8, 16}, cy[5] = {4, 3, 12, 11, 12}, radius[5] = {4.6f, 4.2f, 4.4f, 4.9f, 4.4f};
    int best = -1;
    float bestGap = 1e9f, bdx = 0, bdy = 0, bestR = 0;
    for (int oy = -16; oy <= 16; oy += 16)
        for (int i = 0; i < 5; ++i) {
            const float dx = static_cast<float>(x) + 0.5f - cx[i];
            const float dy = static_cast<float>(y) + 0.5f - (cy[i] + static_cast<float>(oy));
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r - radius[i] < bestGap) {
                bestGap = r - radius[i];
                best = i;
                bdx = dx;
                bdy = dy;
                bestR = r;
            }
        }
    if (bestGap > 0) return c.slate;
    const bool dark = best == 3, odd = autumn && best == 1;
    if (bestGap > -1.2f && bdx + bdy > 0.5f) return odd ? c.bronze : (dark ? c.slate : c.forest);
    // Autumn crowns are dull olive lit in moss: no bright spot that could pass for a bullet.
    if (bdx + bdy < -0.45f * radius[best] && bestR > 1.2f && bestGap < -1.0f) return odd ? c.moss : (dark ? c.teal : c.grass);
    return odd ? c.olive : (dark ? c.forest : c.teal);
}

float roundness(int x, int y, float cx, float cy) {
    const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
    return std::sqrt(dx * dx + dy * dy);
}

void drawGrass(Picture& sheet, const Colours& c) {
    paintTile(sheet, tile::Grass, [&](int x, int y) { return grassTexture(c, x, y); });
    const int fx[4] = {3, 10, 6, 12}, fy[4] = {4, 3, 10, 12};
    paintTile(sheet, tile::Grass + 1, [&](int x, int y) {  // flowers
        for (int i = 0; i < 4; ++i) {
            if (x == fx[i] && y == fy[i]) return i % 2 ? c.ice : c.white;  // no yellow: it would read as a bullet
            if (x == fx[i] + 1 && y == fy[i] + 1) return c.olive;
        }
        return grassTexture(c, x, y);
    });
    paintTile(sheet, tile::Grass + 2, [&](int x, int y) {  // a shrub and its shadow
        const float r = roundness(x, y, 8.0f, 8.0f);
        if (r < 3.6f) return static_cast<float>(x + y) < 14.0f ? c.grass : c.teal;
        if (roundness(x, y, 9.0f, 9.0f) < 3.6f) return c.slate;
        return grassTexture(c, x, y);
    });
    const int px[3] = {4, 11, 8}, py[3] = {5, 7, 12};
    paintTile(sheet, tile::Grass + 3, [&](int x, int y) {  // pebbles
        for (int i = 0; i < 3; ++i) {
            if (y == py[i] && x == px[i]) return c.steel;
            if (y == py[i] && x == px[i] + 1) return c.grey;
            if (y == py[i] + 1 && x == px[i] + 1) return c.slate;
        }
        return grassTexture(c, x, y);
    });
}

// Dark red-brown rock, kept apart from the sand and bronze of the tanks that cross it.
int rockTop(const Colours& c, int x, int y) {
    const float n = tileNoise(static_cast<float>(x), static_cast<float>(y), 91, 4);
    if (hash3(x, y, 92) % 19u == 0) return c.plum;
    if (n > 0.4f) return (x + y) % 2 == 0 ? c.rust : c.umber;
    if (n < -0.5f) return (x + y) % 2 == 0 ? c.plum : c.umber;
    return c.umber;
}

// A plateau of red rock; where the ground lies south of it a cliff face drops down.
int rockColour(const Colours& c, int mask, int x, int y) {
    auto inside = [&](int yy) { return cornerDistance(mask, x, yy, 1.5f, 93) >= 0; };
    const float d = cornerDistance(mask, x, y, 1.5f, 93);
    if (d >= 1.0f) return rockTop(c, x, y);
    if (d >= 0.0f) return inside(y - 2) ? c.plum : c.rust;
    for (int k = 1; k <= 5; ++k)
        if (inside(y - k)) return (x % 3 == 0 || k >= 4) ? c.ink : c.plum;
    // The side walls show as a narrow darker band.
    for (int k = 1; k <= 2; ++k)
        if (cornerDistance(mask, x - k, y, 1.5f, 93) >= 0 || cornerDistance(mask, x + k, y, 1.5f, 93) >= 0)
            return (y % 3 == 0) ? c.ink : c.plum;
    if (d > -1.2f || inside(y - 6)) return c.olive;
    return grassTexture(c, x, y);
}

}  // namespace

// A shell crater: scorched ring, lit rim, dark pit.
void drawCrater(TileView& t, const Colours& c, float cx, float cy, float radius) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy) / radius;
            if (r < 0.45f) t.set(x, y, r < 0.25f ? c.ink : c.plum);
            else if (r < 0.8f) t.set(x, y, dx + dy < 0 ? c.umber : c.rust);
            else if (r < 1.0f) t.set(x, y, dx + dy < 0 ? c.sand : c.bronze);
            else if (r < 1.4f && (x + y) % 2 == 0) t.set(x, y, c.olive);
        }
}

void drawGroundTiles(Picture& sheet, const Colours& c) {
    drawGrass(sheet, c);
    paintEdgeSet(sheet, tile::ForestEdge, tile::ForestFill, [&](int mask, int x, int y) {
        const float d = cornerDistance(mask, x, y, 3.0f, 81);
        if (d >= 0) return canopyColour(c, x, y, false);
        if (d > -1.6f && (x + y) % 2 == 0) return c.olive;
        return grassTexture(c, x, y);
    });
    paintTile(sheet, tile::ForestFill + 1, [&](int x, int y) { return canopyColour(c, x, y, true); });
    paintEdgeSet(sheet, tile::RockEdge, tile::RockFill, [&](int mask, int x, int y) { return rockColour(c, mask, x, y); });
    paintTile(sheet, tile::RockFill + 1, [&](int x, int y) {  // a boulder on the plateau
        const float r = roundness(x, y, 8.0f, 7.5f);
        const int s = x + y - 15;
        if (r < 4.5f) return s < -2 ? c.skin : (s > 2 ? c.umber : c.sand);
        if (r < 5.5f && s > 0) return c.plum;
        return rockTop(c, x, y);
    });
    paintEdgeSet(sheet, tile::SandEdge, tile::SandFill, [&](int mask, int x, int y) {
        const float d = cornerDistance(mask, x, y, 2.5f, 101);
        if (d >= 1.0f) return sandTexture(c, x, y);
        if (d >= 0.0f) return (x + y) % 2 == 0 ? c.moss : c.sand;
        return grassTexture(c, x, y);
    });
    paintTile(sheet, tile::SandFill + 1, [&](int x, int y) {  // wind ripples
        const int wave = (x / 3) % 2;
        if (x >= 2 && x <= 13 && (y == 4 + wave || y == 10 + wave)) return c.bronze;
        return sandTexture(c, x, y);
    });
    for (int v = 0; v < 2; ++v) {
        paintTile(sheet, tile::GrassCrater + v, [&](int x, int y) { return grassTexture(c, x, y); });
        TileView t(sheet, tile::GrassCrater + v);
        if (v == 0) drawCrater(t, c, 8.0f, 8.0f, 5.5f);
        else {
            drawCrater(t, c, 5.0f, 5.5f, 3.5f);
            drawCrater(t, c, 11.0f, 11.0f, 3.0f);
        }
    }
}

}  // namespace stagegen
