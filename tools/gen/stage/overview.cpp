// The review picture: the visible part of the stage drawn from the tile sheet, with every enemy
// placement marked by a coloured box and its type number, and row numbers down the left side.
// Dotted lines mark the right edge of the view while the ship keeps left, and the stage's edge.
#include "stage_gen.h"

namespace stagegen {

namespace {

constexpr int kMargin = 28;

const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

void drawDigit(Picture& pic, int x, int y, int digit, int colour, int scale) {
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 3; ++gx) {
            if (kDigits[digit][gy * 3 + gx] != '1') continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) {
                    const int px = x + gx * scale + sx, py = y + gy * scale + sy;
                    if (px >= 0 && py >= 0 && px < pic.width && py < pic.height) pic.at(px, py) = colour;
                }
        }
}

void drawNumber(Picture& pic, int x, int y, int value, int colour) {
    const std::string text = std::to_string(value);
    for (std::size_t k = 0; k < text.size(); ++k) drawDigit(pic, x + static_cast<int>(k) * 4, y, text[k] - '0', colour, 1);
}

}  // namespace

Picture drawOverview(const Picture& sheet, const std::vector<int>& tiles, const std::vector<int>& enemies,
                     int lastRow, const Palette& pal) {
    const int rows = lastRow + 1;
    // Two more columns at the right show what the game draws past column 24 when the camera is
    // far right: the first two cells of the next row.
    Picture pic(kMargin + (kColumns + 2) * kTile, rows * kTile);
    const int black = pal.index("black"), white = pal.index("white"), grey = pal.index("grey");
    for (int& p : pic.px) p = black;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns + 2; ++c) {
            const int t = tiles[static_cast<std::size_t>(r) * kColumns + c];
            if (t < 0 || t > 255) continue;
            const int sx = (t % kSheetTiles) * kTile, sy = (t / kSheetTiles) * kTile;
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) pic.at(kMargin + c * kTile + x, r * kTile + y) = sheet.at(sx + x, sy + y);
        }
        if (r % 10 == 0) {
            drawNumber(pic, 2, r * kTile + 2, r, white);
            for (int x = kMargin - 6; x < kMargin; ++x) pic.at(x, r * kTile) = white;
        }
    }
    // The columns in view while the ship keeps left of the camera's push point.
    for (int y = 0; y < pic.height; y += 4) {
        pic.at(kMargin + 240, y) = grey;
        pic.at(kMargin + kColumns * kTile, y) = grey;
    }
    const int colours[7] = {0, pal.index("yellow"), pal.index("orange"), pal.index("red"),
                            pal.index("cyan"), pal.index("rose"), pal.index("white")};
    // An enemy appears with its picture's top-left corner two rows above its placement, in the
    // placement's column; the box shows where (type 6 is three columns wider and one row taller).
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int type = enemies[static_cast<std::size_t>(r) * kColumns + c];
            if (type < 1 || type > 6) continue;
            const int x0 = kMargin + c * kTile, y0 = (r - 2) * kTile;
            const int w = type == 6 ? 96 : 32, h = type == 6 ? 48 : 32;
            auto plot = [&](int x, int y, int colour) {
                if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) pic.at(x, y) = colour;
            };
            for (int k = 0; k < w; ++k) {
                plot(x0 + k, y0, colours[type]);
                plot(x0 + k, y0 + h - 1, colours[type]);
            }
            for (int k = 0; k < h; ++k) {
                plot(x0, y0 + k, colours[type]);
                plot(x0 + w - 1, y0 + k, colours[type]);
            }
            for (int y = 8; y < 24; ++y)
                for (int x = 10; x < 22; ++x) plot(x0 + x, y0 + y, black);
            // Ground pairs (types 3 and 5) appear only on Normal and Hard: hollow digits mark them.
            drawDigit(pic, x0 + 13, y0 + 11, type, colours[type], 2);
            if (type == 3 || type == 5)
                for (int y = 12; y < 20; ++y) plot(x0 + 11, y0 + y, colours[type]);
        }
    return pic;
}

}  // namespace stagegen
