// The curtain: a steel blast shutter over the playfield, cut into the pieces
// the curtain screen draws one phase after another (corner panels, side
// panels, two locking bars, middle panels, the lock hub), and the bar
// picture below it at (0, 320).
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

struct Rect {
    int x, y, w, h;
};

// Where each piece lies on the sheet, in the order the screen draws them.
const Rect kCorner[4] = {{0, 0, 79, 136}, {161, 0, 79, 136}, {0, 186, 79, 134}, {162, 187, 78, 133}};
const Rect kSide[2] = {{0, 136, 64, 50}, {177, 135, 63, 50}};
const Rect kMiddle[2] = {{78, 0, 85, 136}, {78, 186, 85, 134}};
const Rect kHub = {95, 135, 50, 52};
// Where the bars land on the closed curtain.
const Rect kBars[2] = {{63, 94, 30, 131}, {144, 94, 30, 131}};

// Horizontal shutter slats in a riveted frame; `tone` 0 is light steel, 1 darker.
void panel(Sprite& s, Rect r, int tone) {
    const int face = tone ? C("stone") : C("grey");
    const int lit = tone ? C("grey") : C("steel");
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            int row = (y - r.y) % 8;
            int c = row == 0 ? lit : (row == 6 ? C("charcoal") : (row == 7 ? C("slate") : face));
            s.set(x, y, c);
        }
    // Frame: dark seam outside, a lit top-left edge and a shaded bottom-right.
    fillRect(s, r.x, r.y, r.w, 1, C("ink"));
    fillRect(s, r.x, r.y, 1, r.h, C("ink"));
    fillRect(s, r.x, r.y + r.h - 1, r.w, 1, C("ink"));
    fillRect(s, r.x + r.w - 1, r.y, 1, r.h, C("ink"));
    fillRect(s, r.x + 1, r.y + 1, r.w - 2, 2, C("ice"));
    fillRect(s, r.x + 1, r.y + 1, 2, r.h - 2, C("ice"));
    fillRect(s, r.x + 1, r.y + r.h - 3, r.w - 2, 2, C("charcoal"));
    fillRect(s, r.x + r.w - 3, r.y + 1, 2, r.h - 2, C("charcoal"));
    for (int x = r.x + 6; x < r.x + r.w - 4; x += 12) {  // rivets along the top and bottom
        s.set(x, r.y + 5, C("white"));
        s.set(x + 1, r.y + 6, C("slate"));
        s.set(x, r.y + r.h - 7, C("white"));
        s.set(x + 1, r.y + r.h - 6, C("slate"));
    }
}

// Yellow and black warning stripes in a rectangle.
void hazard(Sprite& s, Rect r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) s.set(x, y, ((x + y) / 4) % 2 ? C("yellow") : C("ink"));
}

// The locking bar: a vertical piston lit from the left, with clamp heads.
void bar(Sprite& s, int x0, int y0, Rect clip) {
    const int ramp[30] = {C("ink"), C("charcoal"), C("grey"), C("steel"), C("ice"), C("ice"), C("steel"),
                          C("steel"), C("grey"), C("grey"), C("grey"), C("grey"), C("grey"), C("stone"),
                          C("stone"), C("stone"), C("stone"), C("stone"), C("stone"), C("charcoal"),
                          C("charcoal"), C("charcoal"), C("charcoal"), C("charcoal"), C("slate"), C("slate"),
                          C("slate"), C("slate"), C("charcoal"), C("ink")};
    auto inClip = [&](int x, int y) {
        return x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h;
    };
    for (int y = 0; y < 131; ++y)
        for (int x = 0; x < 30; ++x) {
            int c = ramp[x];
            bool head = y < 14 || y >= 117;
            if (head) {
                c = (y == 0 || y == 130 || x == 0 || x == 29) ? C("ink")
                    : ((x + y) / 4) % 2                       ? C("yellow")
                                                              : C("ink");
                if (y == 13 || y == 117) c = C("ink");
            } else if (x < 6 || x > 23) {
                c = (y % 10 == 0) ? C("ink") : ramp[x];  // guide rails with bolts
            } else if ((y - 14) % 26 == 0) {
                c = C("charcoal");  // piston segments
            }
            if (inClip(x0 + x, y0 + y)) s.set(x0 + x, y0 + y, c);
        }
}

// The hub in the middle: a round lock with a red ring and a turning bolt.
void hub(Sprite& s, Rect r) {
    panel(s, r, 1);
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    fillEllipse(s, cx + 2, cy + 2, 21, 21, C("ink"));
    fillEllipse(s, cx, cy, 21, 21, C("charcoal"));
    fillEllipse(s, cx, cy, 19, 19, C("red"));
    fillEllipse(s, cx - 1, cy - 1, 17, 17, C("pink"));
    fillEllipse(s, cx, cy, 15, 15, C("umber"));
    fillEllipse(s, cx, cy, 13, 13, C("grey"));
    fillEllipse(s, cx - 2, cy - 2, 8, 8, C("steel"));
    fillRect(s, int(cx) - 12, int(cy) - 2, 24, 5, C("charcoal"));
    fillRect(s, int(cx) - 12, int(cy) - 2, 24, 1, C("steel"));
    fillRect(s, int(cx) - 2, int(cy) - 12, 5, 24, C("charcoal"));
    fillRect(s, int(cx) - 2, int(cy) - 12, 1, 24, C("steel"));
    fillEllipse(s, cx, cy, 3, 3, C("yellow"));
}

}  // namespace

Canvas curtainPicture() {
    Sprite s(240, 451);
    for (const Rect& r : kCorner) panel(s, r, 0);
    // Warning stripes on the inner edges of the corner panels.
    hazard(s, {70, 4, 6, 128});
    hazard(s, {165, 4, 6, 128});
    hazard(s, {70, 190, 6, 128});
    hazard(s, {166, 191, 6, 126});
    for (const Rect& r : kSide) panel(s, r, 0);
    fillRect(s, 24, 156, 20, 6, C("ink"));  // handles
    fillRect(s, 24, 156, 20, 1, C("charcoal"));
    fillRect(s, 197, 155, 20, 6, C("ink"));
    fillRect(s, 197, 155, 20, 1, C("charcoal"));
    for (const Rect& r : kMiddle) panel(s, r, 1);
    hub(s, kHub);
    // The middle panels and the hub are drawn after the bars, so they carry
    // the bars' picture wherever they cover them.
    for (const Rect& b : kBars) {
        for (const Rect& r : kMiddle) bar(s, b.x, b.y, r);
        bar(s, b.x, b.y, kHub);
    }
    // The bar picture itself.
    bar(s, 0, 320, {0, 320, 30, 131});
    Canvas c(240, 451);
    c.paste(s, 0, 0);
    return c;
}

}  // namespace art
