// The boss: a flying fortress coming down the screen, with its main gun under the left
// wing where its bullet fans leave, drawn from shapes.
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

using Pts = std::vector<std::pair<double, double>>;

// Mirrors a left-side shape about the fortress's centre line (x 90).
Pts mirrored(const Pts& pts) {
    Pts o;
    for (auto& p : pts) o.push_back({180.0 - p.first, p.second});
    return o;
}

void both(Sprite& s, const Pts& pts, int c) {
    fillPoly(s, pts, c);
    fillPoly(s, mirrored(pts), c);
}

// Rivets along a line, every `step` pixels.
void rivets(Sprite& s, int x0, int y0, int x1, int y1, int step, int c) {
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step;
    for (int i = 0; i <= n; ++i) s.set(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), c);
}

Sprite bossBody() {
    Sprite s(180, 128);
    int grey = C("grey"), steel = C("steel"), stone = C("stone"), charcoal = C("charcoal"), slate = C("slate");
    int red = C("red"), pink = C("pink"), umber = C("umber"), orange = C("orange"), yellow = C("yellow");
    int white = C("white"), cyan = C("cyan"), sky = C("sky"), navy = C("navy"), ice = C("ice"), ink = C("ink");

    // Swept wings, trailing toward the top (the fortress flies down the screen).
    int purple = C("purple"), plum = C("plum");
    both(s, {{62, 34}, {8, 14}, {3, 22}, {6, 58}, {62, 86}}, plum);
    both(s, {{62, 40}, {12, 22}, {10, 54}, {62, 78}}, purple);
    both(s, {{40, 34}, {20, 27}, {19, 35}, {40, 43}}, red);  // wing bands
    both(s, {{40, 43}, {19, 35}, {19, 38}, {40, 46}}, umber);
    for (int i = 0; i < 5; ++i) {  // wing panel seams
        line(s, 22 + i * 8, 31 + i * 3, 22 + i * 8, 58 + i * 4, plum);
        line(s, 158 - i * 8, 31 + i * 3, 158 - i * 8, 58 + i * 4, plum);
    }

    // Engine pods at the wing tips, exhausts glowing at the top.
    for (int side = 0; side < 2; ++side) {
        double cx = side ? 163.5 : 16.5;
        fillEllipse(s, cx, 66, 11, 28, charcoal);
        fillEllipse(s, cx, 66, 9, 26, grey);
        fillEllipse(s, cx - 2, 62, 4, 20, steel);
        fillRect(s, int(cx) - 7, 40, 15, 4, slate);
        fillRect(s, int(cx) - 5, 34, 11, 6, orange);
        fillRect(s, int(cx) - 3, 34, 7, 4, yellow);
        fillRect(s, int(cx) - 1, 34, 3, 2, white);
        for (int y = 50; y < 90; y += 6) line(s, int(cx) - 8, y, int(cx) + 8, y, stone);
    }

    // Main hull: a long armoured hexagon ending in a prow at the bottom.
    both(s, {{90, 4}, {64, 12}, {56, 40}, {58, 96}, {74, 118}, {90, 126}}, slate);
    both(s, {{90, 7}, {66, 14}, {59, 40}, {61, 95}, {76, 115}, {90, 122}}, grey);
    fillPoly(s, {{66, 14}, {59, 40}, {61, 95}, {68, 95}, {66, 40}, {71, 16}}, steel);  // lit flank
    fillPoly(s, mirrored({{66, 14}, {59, 40}, {61, 95}, {68, 95}, {66, 40}, {71, 16}}), stone);
    // Armour plates down the middle.
    for (int i = 0; i < 6; ++i) {
        int y = 20 + i * 15;
        fillRect(s, 72, y, 36, 12, stone);
        fillRect(s, 72, y, 36, 1, steel);
        fillRect(s, 72, y, 1, 12, steel);
        fillRect(s, 72, y + 11, 36, 1, charcoal);
        fillRect(s, 107, y, 1, 12, charcoal);
    }
    rivets(s, 63, 20, 63, 92, 6, charcoal);
    rivets(s, 117, 20, 117, 92, 6, charcoal);

    // Bridge: a glass dome in a ring.
    fillEllipse(s, 90, 56, 16, 14, charcoal);
    fillEllipse(s, 90, 56, 14, 12, navy);
    fillEllipse(s, 90, 56, 11, 9, sky);
    fillEllipse(s, 87, 53, 6, 5, cyan);
    fillEllipse(s, 85, 51, 2.5, 2, ice);
    s.set(84, 50, white);

    // Prow: the glowing red eye and hazard chevrons.
    fillEllipse(s, 90, 106, 9, 7, ink);
    fillEllipse(s, 90, 106, 7, 5, red);
    fillEllipse(s, 89, 105, 4, 3, pink);
    fillEllipse(s, 88, 104, 1.5, 1.2, white);
    for (int i = 0; i < 4; ++i) {
        line(s, 72 + i * 3, 88, 78 + i * 3, 94, yellow);
        line(s, 108 - i * 3, 88, 102 - i * 3, 94, yellow);
    }

    // Small guns along the prow.
    for (int side = 0; side < 2; ++side) {
        int x = side ? 112 : 64;
        fillEllipse(s, x + 3.5, 100, 4, 4, charcoal);
        fillEllipse(s, x + 3.5, 100, 2.5, 2.5, steel);
        fillRect(s, x + 3, 103, 2, 9, grey);
    }

    // Radar masts on both shoulders.
    for (int side = 0; side < 2; ++side) {
        int cx = side ? 149 : 31;
        fillEllipse(s, cx, 14, 9, 6, charcoal);
        fillEllipse(s, cx, 14, 7, 4, steel);
        line(s, cx - 6, 14, cx + 6, 14, grey);
        fillRect(s, cx - 1, 6, 3, 8, grey);
        s.set(cx, 5, red);
    }

    // Main gun: a twin-barrel turret slung under the left wing, aimed down and to the right,
    // the way its bullet fans go; the fans leave from between the muzzles, about (35, 79).
    auto barrel = [&](double x0, double y0, double x1, double y1, double half, int c) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const double nx = (y1 - y0) / len * half, ny = -(x1 - x0) / len * half;
        fillPoly(s, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
    };
    for (const double side : {2.0, -2.0}) {  // two barrels, each an ink outline round steel
        const double ox = 0.85 * side, oy = -0.53 * side;
        barrel(26 + ox, 62 + oy, 37 + ox, 80 + oy, 1.9, ink);
        barrel(26 + ox, 62 + oy, 36.4 + ox, 79 + oy, 0.9, side > 0 ? steel : grey);
    }
    fillEllipse(s, 25, 61, 8, 7, ink);
    fillEllipse(s, 25, 61, 7, 6, charcoal);
    fillEllipse(s, 24.5, 60.5, 5, 4, red);
    fillEllipse(s, 23, 59, 2, 1.5, pink);
    return s;
}

// The hit picture is drawn over the boss, not instead of it: a thin white veil over the
// hull so the plating still shows through, brighter along the hull's rim, and the ink
// outline turned into a hot yellow edge. The boss's bullets keep their dark rings
// against it.
Canvas hitGlow(const Sprite& lit, int outlineColour) {
    Canvas c(lit.w, lit.h);
    auto body = [&](int x, int y) { return lit.solid(x, y) && lit.at(x, y) != outlineColour; };
    for (int y = 0; y < lit.h; ++y)
        for (int x = 0; x < lit.w; ++x) {
            if (!lit.solid(x, y)) continue;
            if (!body(x, y)) {
                c.put(x, y, rgba(C("yellow"), 128));
                continue;
            }
            bool rim = !body(x - 1, y) || !body(x + 1, y) || !body(x, y - 1) || !body(x, y + 1);
            c.put(x, y, rim ? rgba(C("white"), 96) : rgba(C("white"), 24));
        }
    return c;
}

}  // namespace

Canvas bossPicture(bool flashed) {
    Sprite lit = finish(bossBody());
    if (flashed) return hitGlow(lit, C("ink"));
    Canvas c(180, 128);
    c.paste(lit, 0, 0);
    return c;
}

}  // namespace art
