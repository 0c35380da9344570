// The list of generated pictures with the cells the game reads from each, and
// the contact sheet that shows them all at a glance.
#include "pictures.h"

namespace art {

namespace {

// A row of n cells of w x h starting at (x, y).
std::vector<Cell> row(int x, int y, int w, int h, int n) {
    std::vector<Cell> cells;
    // Cell k starts k*w to the right of x, so row(0, 32, 16, 16, 4) gives cells at x 0, 16, 32 and
    // 48, all at y 32.
    for (int k = 0; k < n; ++k) cells.push_back({x + k * w, y, w, h});
    return cells;
}

// Takes a by value and appends b, so the cells keep their order: a's first, then b's.
std::vector<Cell> join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A single cell that covers the whole canvas, for pictures the game reads in one piece.
std::vector<Cell> whole(const Canvas& c) { return {{0, 0, c.w, c.h}}; }

Picture directional(const char* file, const char* sprite, int shadow) {
    // The first 24 cells lie along y 0 and the next 24 along y 32, which is where directionSheet
    // pastes each cell's flash.
    return {file, directionSheet(sprite, shadow), join(row(0, 0, 32, 32, 24), row(0, 32, 32, 32, 24))};
}

}  // namespace

// Pictures are pushed in the order the header calls load order, and the contact sheet lays them
// out in the same order.
std::vector<Picture> allPictures() {
    std::vector<Picture> out;
    std::vector<Cell> ship = row(0, 0, 32, 32, 5);
    // The red ship has the five 32x32 ship cells plus four 16x16 cells on the row below.
    out.push_back({"jiki.png", shipSheet("shipRed", true), join(ship, row(0, 32, 16, 16, 4))});
    out.push_back({"jiki2.png", shipSheet("shipBlue", false), ship});
    out.push_back({"jiki3.png", shipSheet("shipGreen", false), ship});
    Canvas title = titlePicture();
    out.push_back({"title.png", title, whole(title)});
    out.push_back(directional("enemy00_7.png", "fighter", 3));
    out.push_back(directional("enemy04_6.png", "tankBody", 1));
    out.push_back(directional("enemy04_5.png", "tankTurret", 1));
    out.push_back(directional("enemy00_8.png", "raider", 3));
    out.push_back(directional("enemy07_7.png", "gunship", 3));
    out.push_back({"enemy05_0.png", baseSheet(), {{0, 0, 32, 32}, {0, 32, 32, 32}}});
    out.push_back(directional("enemy05_1.png", "baseTurret", 2));
    out.push_back({"enemy01_7.png", largeCraftSheet(), join(row(0, 0, 96, 48, 2), row(0, 48, 96, 48, 2))});
    out.push_back({"bakuhatsu.png", explosionSheet(), row(0, 0, 80, 80, 9)});
    out.push_back(
        {"hahen.png", debrisSheet(), join(join(row(0, 0, 16, 16, 16), row(0, 16, 16, 16, 7)), row(0, 32, 16, 16, 4))});
    Canvas gun = gunPicture();
    out.push_back({"gun.png", gun, whole(gun)});
    out.push_back({"Item.png", itemSheet(), {{0, 0, 16, 16}, {16, 0, 16, 16}, {16, 48, 16, 16}}});
    Canvas deck = battleshipPicture();
    out.push_back({"senkan.png", deck, whole(deck)});
    out.push_back({"jiki_3.png", hudIcons(), join(row(0, 0, 16, 16, 3), {{48, 0, 8, 8}})});
    // clang-format off
    out.push_back({"ch.png", curtainPicture(),
                   {{0, 0, 79, 136}, {161, 0, 79, 136}, {0, 186, 79, 136}, {162, 187, 79, 136}, {0, 136, 64, 50},
                    {177, 135, 64, 50}, {78, 0, 85, 136}, {78, 186, 85, 136}, {95, 135, 50, 52}, {0, 320, 30, 131}}});
    // clang-format on
    out.push_back({"tama.png", bulletSheet(),
                   join(join({{0, 0, 8, 8}, {0, 16, 8, 8}}, row(0, 8, 8, 8, 24)), row(0, 24, 8, 8, 24))});
    Canvas boss = bossPicture(false);
    out.push_back({"boss01.png", boss, whole(boss)});
    // Both boss files take their single cell from the size of the unflashed picture.
    out.push_back({"boss01_.png", bossPicture(true), whole(boss)});
    return out;
}

Canvas contactSheet(const std::vector<Picture>& pictures) {
    // Each picture gets a label strip 20 pixels tall above it for its file name.
    const int width = 1600, gap = 12, label = 20;
    struct Place {
        int x, y, scale;
    };
    std::vector<Place> places;
    int x = gap, y = gap, shelf = 0;
    for (const Picture& p : pictures) {
        int area = p.canvas.w * p.canvas.h;
        // Small pictures are drawn larger. The 720x80 explosion sheet has an area of 57600, which
        // is over 160*96 = 15360, but it fits within 800x128, so it gets scale 2. The 240x451
        // curtain is taller than 128, so it gets scale 1.
        int scale = area <= 160 * 96 ? 3 : (p.canvas.w <= 800 && p.canvas.h <= 128 ? 2 : 1);
        int w = p.canvas.w * scale, h = p.canvas.h * scale + label;
        // Pictures are packed onto shelves. When a picture would cross the right margin, a new
        // shelf starts below the tallest picture on the current one.
        if (x + w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        places.push_back({x, y, scale});
        // The step to the right is the wider of the picture and its label, so file names never
        // overlap.
        x += std::max(w, textWidth(p.file, 2)) + gap;
        shelf = std::max(shelf, h);
    }
    // The sheet's height is known only after the layout pass, which is why the drawing is a second
    // loop.
    Canvas sheet(width, y + shelf + gap);
    sheet.fill(0, 0, sheet.w, sheet.h, rgba(C("ink")));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        Place pl = places[i];
        Sprite text(textWidth(p.file, 2), 16);
        drawText(text, 0, 0, p.file, C("ice"), 2);
        sheet.paste(text, pl.x, pl.y);
        int top = pl.y + label, s = pl.scale;
        for (int py = 0; py < p.canvas.h * s; ++py)
            for (int px = 0; px < p.canvas.w * s; ++px) {
                // The picture is drawn over an 8-pixel checkerboard so its transparent pixels
                // show. Each sheet pixel reads its source at (px/s, py/s).
                bool dark = ((px / 8) + (py / 8)) % 2;
                sheet.put(pl.x + px, top + py, rgba(C(dark ? "stone" : "grey")));
                sheet.blend(pl.x + px, top + py, p.canvas.get(px / s, py / s));
            }
        for (const Cell& c : p.cells) {  // outline every cell the game reads
            // The outline lies one pixel outside the scaled cell. For a cell at x 16, 16 wide, at
            // scale 2, the cell spans 32..63 and its edges fall at 31 and 64.
            int cx = pl.x + c.x * s - 1, cy = top + c.y * s - 1, cw = c.w * s + 1, ch = c.h * s + 1;
            for (int k = 0; k <= cw; ++k) {
                sheet.put(cx + k, cy, rgba(C("rose")));
                sheet.put(cx + k, cy + ch, rgba(C("rose")));
            }
            for (int k = 0; k <= ch; ++k) {
                sheet.put(cx, cy + k, rgba(C("rose")));
                sheet.put(cx + cw, cy + k, rgba(C("rose")));
            }
        }
    }
    return sheet;
}

}  // namespace art
