// Reads the stage layout (terrain letters and enemy placements) and picks every cell's tile.
//
// Neighbours are taken in the grid's row-major order (one step right of column 24 is column 0
// of the next row), because that is how the game draws the two extra columns at the right edge
// of the view: the tiles there join their neighbours exactly as they are shown.
#include "stage_gen.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stagegen {

// Maps a terrain letter to its ground kind and throws on any other letter; readTerrain calls it on
// every letter, so an unknown letter stops the read at its line.
Ground groundOf(char letter) {
    // clang-format off
    switch (letter) {
    case '~': case 'w': return Ground::Water;
    case 'T': return Ground::Forest;
    case '^': return Ground::Rock;
    case ':': return Ground::Sand;
    case '#': case 'R': case 'H': case 'B': case 'F': case 'D': case 'x': return Ground::Concrete;
    case '.': case '=': case 'o': return Ground::Grass;
    default: throw std::runtime_error(std::string("unknown terrain letter '") + letter + "'");
    }
    // clang-format on
}

// Strips spaces, tabs and carriage returns from both ends; a line made only of those gives an
// empty string.
static std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Map lines read "row |25 letters|"; the row number is checked so a slipped line shows up.
static std::vector<char> readTerrain(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<char> terrain;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = trimmed(line);
        // Here '#' marks a comment only at the start of a trimmed line, because '#' is also a
        // concrete letter inside the bars.
        if (t.empty() || t[0] == '#') continue;
        const auto bar = t.find('|'), end = t.rfind('|');
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        // The last '|' must sit exactly kColumns places after the first, so the bars hold exactly
        // 25 letters.
        if (bar == std::string::npos || end != bar + 1 + kColumns)
            throw std::runtime_error(where + "expected 'row |" + std::to_string(kColumns) + " letters|'");
        const int row = std::stoi(t.substr(0, bar));
        // terrain.size() / kColumns is the number of rows read so far, so the rows must be
        // numbered 0, 1, 2 and so on in file order; std::stoi throws if the text before the bar is
        // not a number.
        if (row != static_cast<int>(terrain.size()) / kColumns)
            throw std::runtime_error(where + "row number " + std::to_string(row) + " out of sequence");
        for (int c = 0; c < kColumns; ++c) {
            const char letter = t[bar + 1 + c];
            // Called only so that an unknown letter throws here, with no line number in the
            // message.
            groundOf(letter);
            terrain.push_back(letter);
        }
    }
    // Demands exactly kRows rows.
    if (static_cast<int>(terrain.size()) != kCells)
        throw std::runtime_error(path + ": expected " + std::to_string(kRows) + " rows");
    return terrain;
}

// Placement lines read "row type column [column ...]".
static std::vector<int> readEnemies(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<int> enemies(kCells, 0);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Unlike the map, a '#' anywhere in a line starts a comment here.
        const std::string t = trimmed(line.substr(0, line.find('#')));
        if (t.empty()) continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        std::istringstream fields(t);
        int row = -1, type = -1, col = -1, count = 0;
        if (!(fields >> row >> type) || row < 0 || row >= kRows || type < 1 || type > 6)
            throw std::runtime_error(where + "expected 'row type column...' with type 1..6");
        while (fields >> col) {
            if (col < 0 || col >= kColumns) throw std::runtime_error(where + "column out of range");
            int& cell = enemies[static_cast<std::size_t>(row) * kColumns + col];
            // A cell may be claimed only once, even across different lines.
            if (cell != 0) throw std::runtime_error(where + "cell already holds an enemy");
            cell = type;
            ++count;
        }
        // Rejects a line with no columns, and one whose list stops at something that is not a
        // number, such as "3 2 4 x".
        if (count == 0 || !fields.eof()) throw std::runtime_error(where + "bad column list");
    }
    return enemies;
}

Layout readLayout(const std::string& mapPath, const std::string& enemyPath) {
    return Layout{readTerrain(mapPath), readEnemies(enemyPath)};
}

namespace {

// The cell a row-major step away, or the cell itself beyond either end of the grid.
int step(int i, int dr, int dc) {
    // Row-major: step(24, 0, 1) gives 25, column 0 of row 1. Past either end of the grid the cell
    // stands in for its missing neighbour, so the top and bottom edges count as more of the same
    // cell.
    const int j = i + dr * kColumns + dc;
    return (j < 0 || j >= kCells) ? i : j;
}

// The four cells around each corner of cell i: top-left, top-right, bottom-left, bottom-right.
template <class Pred>
int cornerMask(int i, Pred inside) {
    // Bit k is set when the cell and the three cells around corner k are all inside. For example,
    // land with water only to its right loses the top-right and bottom-right corners, which gives
    // mask 1 + 4 = 5.
    static const int dr[4] = {-1, -1, 1, 1}, dc[4] = {-1, 1, -1, 1};
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        if (inside(i) && inside(step(i, dr[k], 0)) && inside(step(i, 0, dc[k])) && inside(step(i, dr[k], dc[k])))
            mask |= 1 << k;
    return mask;
}

// A 2x2 pattern from row and column parity: row 3, column 4 gives 1 * 2 + 0 = 2.
int variantOf(int i) { return (i / kColumns % 2) * 2 + (i % kColumns % 2); }

}  // namespace

std::vector<int> autoTile(const std::vector<char>& terrain) {
    std::vector<int> tiles(kCells, tile::DeepAnim);
    auto isLand = [&](int i) { return groundOf(terrain[i]) != Ground::Water; };
    // Water within about two cells of land is shallow (the far diagonal is left out, which
    // rounds the shallows' corners).
    std::vector<char> shallow(kCells, 0);
    for (int i = 0; i < kCells; ++i) {
        if (isLand(i)) continue;
        // The break leaves only the column loop; the !shallow[i] test ends the row loop.
        for (int dr = -2; dr <= 2 && !shallow[i]; ++dr)
            for (int dc = -2; dc <= 2; ++dc)
                if (dr * dr + dc * dc <= 5 && isLand(step(i, dr, dc))) {
                    shallow[i] = 1;
                    break;
                }
    }
    std::vector<char> coast(kCells, 0);
    for (int i = 0; i < kCells; ++i) {
        if (isLand(i)) {
            const int m = cornerMask(i, isLand);
            // Land whose four corners are all land is inland; any other land cell is coast, and a
            // mask of 0 marks a lone land square.
            if (m != 15) {
                coast[i] = 1;
                tiles[i] = m == 0 ? tile::Islet : coastTile(m);
            }
        } else if (shallow[i]) {
            // Here land counts as shallow, so the mask bits are the shallow corners, as the
            // DeepStatic tiles expect.
            const int m = cornerMask(i, [&](int j) { return isLand(j) || shallow[j]; });
            if (m == 15) tiles[i] = terrain[i] == 'w' ? tile::Wreck : tile::ShallowAnim + variantOf(i);
            else tiles[i] = m == 0 ? tile::DeepAnim + variantOf(i) : tile::DeepStatic + m;
        } else {
            tiles[i] = tile::DeepAnim + variantOf(i);
        }
    }
    auto inland = [&](int i, Ground g) { return isLand(i) && !coast[i] && groundOf(terrain[i]) == g; };
    // A road joins other road letters and inland concrete, but not coastal concrete.
    auto roadJoins = [&](int j) { return terrain[j] == '=' || inland(j, Ground::Concrete); };
    for (int i = 0; i < kCells; ++i) {
        if (!isLand(i) || coast[i]) continue;
        const char letter = terrain[i];
        const Ground g = groundOf(letter);
        // Hashing row and column makes the random picks repeat on every run.
        const std::uint32_t h = hash3(i / kColumns, i % kColumns, 7);
        // Mostly plain grass; now and then flowers, a shrub or pebbles.
        const int grass = tile::Grass + (h % 16u >= 13u ? static_cast<int>(h % 16u) - 12 : 0);
        if (g == Ground::Grass) {
            if (letter == '=')
                tiles[i] = tile::Road + (roadJoins(step(i, -1, 0)) ? 1 : 0) + (roadJoins(step(i, 0, 1)) ? 2 : 0) +
                           (roadJoins(step(i, 1, 0)) ? 4 : 0) + (roadJoins(step(i, 0, -1)) ? 8 : 0);
            else if (letter == 'o') tiles[i] = tile::GrassCrater + static_cast<int>(h % 2u);
            else tiles[i] = grass;
            continue;
        }
        const int m = cornerMask(i, [&](int j) { return inland(j, g); });
        // Indexed by the Ground value; slots 0 and 1, for water and grass, are never read, because
        // water and grass do not reach this point.
        static const int edge[] = {0, 0, tile::ForestEdge, tile::RockEdge, tile::SandEdge, tile::ConcreteEdge};
        static const int fill[] = {0, 0, tile::ForestFill, tile::RockFill, tile::SandFill, tile::ConcreteFill};
        const int k = static_cast<int>(g);
        // With none of its corners inland on the same ground, the cell is drawn as grass.
        if (m == 0) {
            tiles[i] = grass;
            continue;
        }
        if (m != 15) {
            tiles[i] = edge[k] + m - 1;
            continue;
        }
        // The cell takes the second fill tile when h is divisible by its ground's number, for
        // example 1 in 11 for forest.
        const std::uint32_t odds[] = {1, 1, 11, 13, 3, 17};
        tiles[i] = fill[k] + (h % odds[k] == 0 ? 1 : 0);
        auto same = [&](int dr, int dc) { return terrain[step(i, dr, dc)] == letter; };
        // Buildings replace only a full fill; at an edge the edge tile is kept, and
        // reportHiddenFeatures counts this.
        switch (letter) {
        case 'R':
            // Per axis, 0 means no runway before, 1 runway on both sides and 2 runway before only.
            // Above only, with runway left and right, gives 128 + 3 * 2 + 1 = 135.
            tiles[i] = tile::Runway + 3 * (same(-1, 0) ? (same(1, 0) ? 1 : 2) : 0) +
                       (same(0, -1) ? (same(0, 1) ? 1 : 2) : 0);
            break;
        // +1 with hangar to the left, +2 with hangar above, so a 2x2 block gives 137 to 140.
        case 'H': tiles[i] = tile::Hangar + (same(0, -1) ? 1 : 0) + (same(-1, 0) ? 2 : 0); break;
        case 'B': tiles[i] = tile::Bunker; break;
        case 'F': tiles[i] = tile::FuelTank; break;
        case 'D': tiles[i] = tile::Radar; break;
        case 'x': tiles[i] = tile::ConcreteCrater; break;
        default: break;
        }
    }
    return tiles;
}

// Checks each feature letter against the tile autoTile gave it and prints each feature that is not
// shown. The count is returned.
int reportHiddenFeatures(const std::vector<char>& terrain, const std::vector<int>& tiles) {
    int hidden = 0;
    for (int i = 0; i < kCells; ++i) {
        const char letter = terrain[i];
        const int t = tiles[i];
        bool shown = true;
        switch (letter) {
        case 'R': shown = t >= tile::Runway && t < tile::Runway + 9; break;
        case 'H': shown = t >= tile::Hangar && t < tile::Hangar + 4; break;
        case 'B': shown = t == tile::Bunker; break;
        case 'F': shown = t == tile::FuelTank; break;
        case 'D': shown = t == tile::Radar; break;
        case 'x': shown = t == tile::ConcreteCrater; break;
        case 'w': shown = t == tile::Wreck; break;
        case 'o': shown = t == tile::GrassCrater || t == tile::GrassCrater + 1; break;
        default: break;
        }
        if (shown) continue;
        ++hidden;
        std::fprintf(stderr, "map: row %d column %d: '%c' is hidden by its neighbours\n", i / kColumns, i % kColumns, letter);
    }
    return hidden;
}

}  // namespace stagegen
