// Helpers shared by the tile drawings: a window onto one tile of the sheet, the corner field
// that shapes every terrain edge, and the textures that must join across neighbouring tiles.
#pragma once

#include "stage_gen.h"

#include <cmath>

namespace stagegen {

// Colour indices of the palette by role, resolved once from the names.
struct Colours {
    int black, ink, plum, umber, rust, orange, sand, skin, yellow, lime, grass, teal, forest,
        olive, slate, navy, sea, blue, sky, cyan, ice, white, steel, grey, stone, charcoal,
        purple, red, pink, rose, moss, bronze;
    explicit Colours(const Palette& p);
};

// One 16x16 tile of the sheet.
struct TileView {
    Picture& sheet;
    int ox, oy;
    TileView(Picture& s, int number) : sheet(s), ox((number % kSheetTiles) * kTile), oy((number / kSheetTiles) * kTile) {}
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < kTile && y < kTile) sheet.at(ox + x, oy + y) = c;
    }
    int get(int x, int y) const { return sheet.at(ox + x, oy + y); }
};

// Paints every pixel of one tile with colourAt(x, y).
template <class F>
void paintTile(Picture& sheet, int number, F colourAt) {
    TileView t(sheet, number);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) t.set(x, y, colourAt(x, y));
}

// Paints a set of edge tiles (masks 1..14 at firstEdge + mask - 1) and its fill (mask 15)
// with colourAt(mask, x, y).
template <class F>
void paintEdgeSet(Picture& sheet, int firstEdge, int fill, F colourAt) {
    for (int mask = 1; mask < 16; ++mask)
        paintTile(sheet, mask == 15 ? fill : firstEdge + mask - 1, [&](int x, int y) { return colourAt(mask, x, y); });
}

// Signed distance in pixels from a pixel to the edge of the inner terrain of a corner mask
// (positive inside). The edge runs through the middle of the cell where two corners differ and
// is bent by periodic noise; along a tile border it depends only on that border's two corners,
// which is what lets neighbouring tiles join without seams.
float cornerDistance(int mask, int x, int y, float noiseAmp, int seed);

// Square-cut variant for built-up ground: every quarter of the cell follows its own corner.
bool quarterInside(int mask, int x, int y);

// Textures that repeat every tile, so every tile that shows this ground joins its neighbours.
int grassTexture(const Colours& c, int x, int y);
int shallowTexture(const Colours& c, int x, int y);
int deepTexture(const Colours& c, int x, int y);
int sandTexture(const Colours& c, int x, int y);

// A shell crater of the given radius centred at (cx, cy) in the tile.
void drawCrater(TileView& t, const Colours& c, float cx, float cy, float radius);

// Painters for the groups of tiles.
void drawWaterTiles(Picture& sheet, const Colours& c);
void drawGroundTiles(Picture& sheet, const Colours& c);
void drawBuiltTiles(Picture& sheet, const Colours& c);

}  // namespace stagegen
