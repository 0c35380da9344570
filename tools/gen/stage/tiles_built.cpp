// Built-up tiles: concrete aprons, dirt roads, the runway, hangars, bunkers, fuel tanks, radar.
#include "tile_paint.h"

#include <algorithm>

namespace stagegen {

namespace {

// Dark weathered slabs: the grey and steel of the aircraft and turrets stay light against them.
int concreteTexture(const Colours& c, int x, int y) {
    if (x % 8 == 7 || y % 8 == 7) return c.slate;
    if (hash3(x, y, 111) % 31u == 0) return c.stone;
    return c.charcoal;
}

// Concrete is cut square, a quarter cell at a time, with a lit kerb and a shadow on the grass.
int concreteEdgeColour(const Colours& c, int mask, int x, int y) {
    auto in = [&](int px, int py) {
        return quarterInside(mask, std::clamp(px, 0, kTile - 1), std::clamp(py, 0, kTile - 1));
    };
    if (in(x, y)) {
        if (!in(x, y - 1) || !in(x - 1, y)) return c.steel;
        if (!in(x, y + 1) || !in(x + 1, y)) return c.charcoal;
        return concreteTexture(c, x, y);
    }
    if (in(x, y - 1) || in(x - 1, y) || in(x - 1, y - 1)) return c.slate;
    return grassTexture(c, x, y);
}

// Dirt road across grass; mask bits are the joined sides (1 north, 2 east, 4 south, 8 west).
int roadColour(const Colours& c, int mask, int x, int y) {
    auto across = [](int v) { return v >= 4 && v <= 11; };
    const bool hub = across(x) && across(y);
    const bool north = across(x) && y < 4 && (mask & 1), south = across(x) && y > 11 && (mask & 4);
    const bool east = across(y) && x > 11 && (mask & 2), west = across(y) && x < 4 && (mask & 8);
    if (!(hub || north || south || east || west)) return grassTexture(c, x, y);
    const bool crossing = hub && (mask & 5) && (mask & 10);
    const bool vertical = north || south || (hub && (mask & 5) && !(mask & 10));
    const int side = vertical ? x : y;
    if (!crossing && (side == 4 || side == 11)) return c.olive;
    if (!crossing && (side == 6 || side == 9)) return c.rust;
    return hash3(x, y, 121) % 9u == 0 ? c.sand : c.bronze;
}

// The runway, three tiles wide, with threshold stripes at both ends and a dashed centre line.
int runwayColour(const Colours& c, int row, int col, int x, int y) {
    if ((col == 0 && x == 0) || (col == 2 && x == 15) || (row == 0 && y == 0) || (row == 2 && y == 15)) return c.ink;
    if ((col == 0 && x == 2) || (col == 2 && x == 13)) return c.ice;
    if (row == 1 && col == 1 && (x == 7 || x == 8) && y >= 3 && y <= 10) return c.white;
    if (row != 1) {
        const int band = row == 0 ? y : 15 - y;
        if (band == 2) return c.ice;
        if (band >= 4 && band <= 11 && x % 4 >= 1 && x % 4 <= 2 && !(col == 0 && x < 4) && !(col == 2 && x > 11))
            return c.white;
    }
    // Asphalt, as dark as the concrete around it, so the grey bombers taking off read.
    return hash3(x, y, 131) % 11u == 0 ? c.slate : c.charcoal;
}

// A round-roofed hangar drawn across four tiles, its open door facing south.
int hangarColour(const Colours& c, int gx, int gy) {
    if (gx >= 2 && gx <= 28 && gy >= 3 && gy <= 26) {
        // A green-painted roof, so the grey aircraft parked and flying over it read.
        if (gx == 2 || gx == 28 || gy == 3) return c.ink;
        if (gy <= 7) return c.lime;
        if (gy <= 15) return gx % 4 == 0 ? c.forest : c.grass;
        if (gy <= 22) return gx % 4 == 0 ? c.olive : c.forest;
        return gx >= 9 && gx <= 21 ? c.ink : c.charcoal;
    }
    if ((gx >= 29 && gx <= 30 && gy >= 5 && gy <= 28) || (gy >= 27 && gy <= 28 && gx >= 4 && gx <= 30)) return c.slate;
    return concreteTexture(c, gx % kTile, gy % kTile);
}

// Small round structures on concrete with a shadow to the lower right.
int roundBuildingColour(const Colours& c, int number, int x, int y) {
    const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r >= 6.2f) {
        const float sx = dx - 1.5f, sy = dy - 1.5f;
        return std::sqrt(sx * sx + sy * sy) < 6.2f ? c.slate : concreteTexture(c, x, y);
    }
    if (number == tile::Bunker) {  // a concrete pillbox under camouflage, lit from the top left
        if (y == 10 && x >= 5 && x <= 10) return c.ink;
        const float lx = dx + 2.0f, ly = dy + 2.0f, lit = std::sqrt(lx * lx + ly * ly);
        if (r > 5.2f) return dx + dy > 0 ? c.slate : c.charcoal;
        return lit < 2.0f ? c.moss : (lit < 5.5f ? c.olive : c.forest);
    }
    if (number == tile::FuelTank) {
        if (r < 1.5f) return c.grey;
        if (r > 3.2f && r < 4.2f) return c.teal;  // a red ring round a white top would read as a bullet
        return r > 5.2f ? c.stone : (dx + dy < -3.0f ? c.white : c.steel);
    }
    if (x == 7 && y == 7) return c.red;  // radar: a dish on its mast
    if (std::fabs(dx + dy) < 0.8f && r < 4.0f) return c.steel;
    if (std::fabs(dx + dy) < 2.2f && r < 5.0f) return c.ice;
    return r > 5.2f ? c.charcoal : c.stone;
}

}  // namespace

void drawBuiltTiles(Picture& sheet, const Colours& c) {
    paintEdgeSet(sheet, tile::ConcreteEdge, tile::ConcreteFill,
                 [&](int mask, int x, int y) { return concreteEdgeColour(c, mask, x, y); });
    paintTile(sheet, tile::ConcreteFill + 1, [&](int x, int y) {  // a painted taxi mark and an oil stain
        if ((y == 7 && x >= 3 && x <= 12) || (x == 7 && y >= 3 && y <= 12)) return c.bronze;
        if (x >= 11 && x <= 12 && y >= 11 && y <= 12) return c.charcoal;
        return concreteTexture(c, x, y);
    });
    for (int mask = 0; mask < 16; ++mask)
        paintTile(sheet, tile::Road + mask, [&](int x, int y) { return roadColour(c, mask, x, y); });
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            paintTile(sheet, tile::Runway + 3 * row + col, [&](int x, int y) { return runwayColour(c, row, col, x, y); });
    for (int part = 0; part < 4; ++part)
        paintTile(sheet, tile::Hangar + part,
                  [&](int x, int y) { return hangarColour(c, (part % 2) * kTile + x, (part / 2) * kTile + y); });
    for (int number : {tile::Bunker, tile::FuelTank, tile::Radar})
        paintTile(sheet, number, [&](int x, int y) { return roundBuildingColour(c, number, x, y); });
    paintTile(sheet, tile::ConcreteCrater, [&](int x, int y) { return concreteTexture(c, x, y); });
    TileView t(sheet, tile::ConcreteCrater);
    drawCrater(t, c, 8.0f, 8.0f, 5.0f);
    const int crack[6][2] = {{1, 3}, {2, 3}, {3, 4}, {12, 13}, {13, 13}, {14, 14}};
    for (const auto& p : crack) t.set(p[0], p[1], c.ink);
}

}  // namespace stagegen
