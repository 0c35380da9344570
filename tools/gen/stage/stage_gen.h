// Stage data generator: draws the tile sheet, compiles the readable stage layout into the
// two stage files and renders a map overview for review.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stagegen {

constexpr int kColumns = 25;
constexpr int kRows = 500;
constexpr int kCells = kColumns * kRows;
constexpr int kTile = 16;
constexpr int kSheetTiles = 16;  // tiles per sheet row and column
constexpr int kSheetSize = kTile * kSheetTiles;

// The shared palette, colours in file order, looked up by name.
struct Palette {
    std::vector<std::string> names;
    std::vector<std::uint32_t> rgb;            // 0xRRGGBB
    int index(const std::string& name) const;  // throws on an unknown name
};
Palette loadPalette(const std::string& path);

// A picture of palette indices; -1 is a transparent pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<int> px;
    Picture(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h, -1) {}
    int& at(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    int at(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};
void savePicture(const Picture& pic, const Palette& pal, const std::string& path);

// Tile numbers of the sheet. Water uses the animated tiles: deep sea 28..31 (frames 208..215),
// shallow sea 44..47 (frames 224..231). A "mask" names the four corners of a cell that belong
// to the inner terrain: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
namespace tile {
// clang-format off
constexpr int DeepStatic = 0;      // tiles 1..14: deep/shallow edges by mask (bit = shallow corner)
constexpr int ShallowStatic = 15;
constexpr int DeepAnim = 28;        // 28..31
constexpr int ShallowAnim = 44;     // 44..47
constexpr int DeepFrames = 208;     // 208..215
constexpr int ShallowFrames = 224;  // 224..231
constexpr int Grass = 34;           // 34..37 variants
constexpr int GrassCrater = 38;     // 38, 39
constexpr int ConcreteCrater = 40;
constexpr int Islet = 41;
constexpr int ForestEdge = 48;      // 48 + mask - 1 for mask 1..14, fill 62, 63
constexpr int ForestFill = 62;
constexpr int RockEdge = 64;        // 64 + mask - 1, fill 78, 79
constexpr int RockFill = 78;
constexpr int ConcreteEdge = 80;    // 80 + mask - 1, fill 94, 95
constexpr int ConcreteFill = 94;
constexpr int SandEdge = 96;        // 96 + mask - 1, fill 110, 111
constexpr int SandFill = 110;
constexpr int Road = 112;           // 112 + four-neighbour mask (1 N, 2 E, 4 S, 8 W)
constexpr int Runway = 128;         // 128 + 3 * row + column of the 3x3 runway set
constexpr int Hangar = 137;         // 137..140: top-left, top-right, bottom-left, bottom-right
constexpr int Bunker = 141;
constexpr int FuelTank = 142;
constexpr int Radar = 143;
constexpr int Wreck = 144;          // a sunken wreck in shallow water
// clang-format on
}  // namespace tile

// Coast tiles: mask 1..14 (mask bit set = land corner).
inline int coastTile(int mask) { return mask <= 12 ? 15 + mask : 32 + mask - 13; }

// Draws every tile of the 256x256 sheet.
Picture drawTileSheet(const Palette& pal);

// Terrain letters of the layout.
enum class Ground {
    Water,
    Grass,
    Forest,
    Rock,
    Sand,
    Concrete
};

// The stage as read from data-src/stage.
struct Layout {
    std::vector<char> terrain;  // kCells letters, row-major
    std::vector<int> enemies;   // kCells enemy values
};
Layout readLayout(const std::string& mapPath, const std::string& enemyPath);
Ground groundOf(char letter);
// Picks a tile number for every cell from the letters and their neighbours.
std::vector<int> autoTile(const std::vector<char>& terrain);

// Warns on stderr about buildings, craters and wrecks that their neighbours keep from showing
// (a hangar at the edge of its apron, a wreck in deep water); returns how many.
int reportHiddenFeatures(const std::vector<char>& terrain, const std::vector<int>& tiles);

// Renders rows 0..lastRow from the sheet with the enemy placements marked.
Picture drawOverview(const Picture& sheet, const std::vector<int>& tiles,
                     const std::vector<int>& enemies, int lastRow, const Palette& pal);

// Periodic value noise in -1..1 with a period of one tile, so textures join across tiles.
float tileNoise(float x, float y, int seed, int cellsPerTile);
std::uint32_t hash3(int a, int b, int c);

}  // namespace stagegen
