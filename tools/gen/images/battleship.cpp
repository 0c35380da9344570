// The battleship seen from above, bow at the top: a flight deck whose runway
// runs at x 104..136 where the ship stands at launch, gun turrets along both
// sides, the bridge island on the right, all on a dark sea.
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

constexpr int kW = 240, kH = 1120;
constexpr int kBowTip = 24, kBowEnd = 260;

// Half-width of the hull at row y, measured from the centre line x 120.
double hullHalf(int y) {
    if (y < kBowTip) return 0;
    if (y < kBowEnd) {
        double t = double(y - kBowTip) / (kBowEnd - kBowTip);
        return 100.0 * std::sqrt(t);
    }
    return 100.0;
}

void sea(Sprite& s, Rng& rng) {
    fillRect(s, 0, 0, kW, kH, C("sea"));
    for (int i = 0; i < 900; ++i) {  // wave crests and troughs
        int x = rng.range(kW), y = rng.range(kH), len = 3 + rng.range(6);
        fillRect(s, x, y, len, 1, i % 3 ? C("navy") : C("sky"));
        if (i % 3 == 0) s.set(x + 1, y - 1, C("ice"));
    }
}

void hull(Sprite& s) {
    int edge = C("charcoal"), deck = C("stone"), light = C("grey");
    for (int y = kBowTip; y < kH; ++y) {
        double h = hullHalf(y);
        int x0 = int(std::lround(120 - h)), x1 = int(std::lround(120 + h));
        // Shadow of the hull on the water to the right and below.
        fillRect(s, x1, y + 3, 5, 1, C("ink"));
        fillRect(s, x0, y, x1 - x0, 1, deck);
        fillRect(s, x0, y, 3, 1, light);     // lit port side
        fillRect(s, x1 - 3, y, 3, 1, edge);  // starboard in shade
        if (x1 - x0 > 12) fillRect(s, x0 + 3, y, 1, 1, C("steel"));
    }
    // Deck plates: seams every 24 rows and along the runway edges.
    for (int y = kBowEnd; y < kH; y += 24) {
        double h = hullHalf(y);
        fillRect(s, int(124 - h), y, int(2 * h) - 8, 1, C("charcoal"));
    }
    // A wake of foam where the bow cuts the water.
    for (int y = kBowTip; y < kBowEnd; y += 2) {
        double h = hullHalf(y);
        s.set(int(120 - h) - 2, y, C("white"));
        s.set(int(120 - h) - 4, y + 1, C("ice"));
        s.set(int(120 + h) + 2, y, C("white"));
        s.set(int(120 + h) + 4, y + 1, C("ice"));
    }
}

void runway(Sprite& s) {
    int top = 70;
    fillRect(s, 104, top, 32, kH - top, C("slate"));
    fillRect(s, 104, top, 1, kH - top, C("white"));
    fillRect(s, 135, top, 1, kH - top, C("white"));
    for (int y = top + 6; y < kH; y += 20) fillRect(s, 119, y, 2, 10, C("yellow"));  // centre dashes
    // edge lights
    for (int y = top + 4; y < kH; y += 16) {
        s.set(102, y, C("yellow"));
        s.set(137, y, C("yellow"));
        s.set(102, y + 1, C("orange"));
        s.set(137, y + 1, C("orange"));
    }
    // Catapult track and the launch arrows at the bow end.
    fillRect(s, 116, top, 1, kH - top, C("charcoal"));
    fillRect(s, 123, top, 1, kH - top, C("charcoal"));
    for (int i = 0; i < 4; ++i) {
        int y = top + 14 + i * 12;
        line(s, 112, y + 6, 120, y, C("orange"));
        line(s, 127, y + 6, 120, y, C("orange"));
    }
    // Hazard stripes where the runway ends at the bow.
    for (int x = 104; x < 136; ++x)
        for (int y = top; y < top + 4; ++y) s.set(x, y, ((x + y) / 3) % 2 ? C("yellow") : C("ink"));
}

// A turret with three barrels pointing to the bow.
void turret(Sprite& s, int cx, int cy) {
    fillEllipse(s, cx + 2, cy + 2, 11, 11, C("ink"));  // shadow
    fillEllipse(s, cx, cy, 11, 11, C("charcoal"));
    fillEllipse(s, cx, cy, 9, 9, C("grey"));
    fillEllipse(s, cx - 2, cy - 2, 5, 5, C("steel"));
    for (int i = -1; i <= 1; ++i) {
        fillRect(s, cx + i * 4, cy - 22, 2, 16, C("charcoal"));
        fillRect(s, cx + i * 4, cy - 22, 1, 16, C("steel"));
    }
    fillRect(s, cx - 5, cy + 4, 10, 2, C("stone"));
}

// Bridge island on the starboard side with mast, radar and funnel.
void island(Sprite& s, int y0) {
    fillRect(s, 176, y0 + 6, 40, 180, C("ink"));  // shadow
    fillRect(s, 170, y0, 40, 180, C("charcoal"));
    fillRect(s, 172, y0 + 2, 36, 176, C("grey"));
    fillRect(s, 172, y0 + 2, 36, 2, C("steel"));
    fillRect(s, 172, y0 + 2, 2, 176, C("steel"));
    for (int y = y0 + 14; y < y0 + 170; y += 18) fillRect(s, 176, y, 28, 3, C("navy"));  // window rows
    for (int y = y0 + 14; y < y0 + 170; y += 18) fillRect(s, 176, y, 28, 1, C("cyan"));
    fillEllipse(s, 190, y0 + 60, 10, 10, C("charcoal"));  // radar dish
    fillEllipse(s, 189, y0 + 59, 7, 7, C("steel"));
    line(s, 182, y0 + 59, 196, y0 + 59, C("charcoal"));
    fillRect(s, 182, y0 + 110, 18, 30, C("ink"));  // funnel
    fillRect(s, 184, y0 + 112, 14, 26, C("charcoal"));
    fillRect(s, 186, y0 + 114, 10, 2, C("stone"));
    s.set(190, y0 + 20, C("red"));
    s.set(191, y0 + 20, C("red"));
}

// Lift platform in the deck with hazard borders.
void lift(Sprite& s, int x0, int y0) {
    for (int y = y0; y < y0 + 40; ++y)
        for (int x = x0; x < x0 + 48; ++x) {
            bool border = x < x0 + 3 || y < y0 + 3 || x >= x0 + 45 || y >= y0 + 37;
            s.set(x, y, border ? (((x + y) / 3) % 2 ? C("yellow") : C("ink")) : C("charcoal"));
        }
    for (int y = y0 + 8; y < y0 + 36; y += 8) fillRect(s, x0 + 5, y, 38, 1, C("slate"));
}

}  // namespace

Canvas battleshipPicture() {
    Rng rng(1941);
    Sprite s(kW, kH);
    sea(s, rng);
    hull(s);
    runway(s);
    // Turrets on both sides of the runway, the forward pair on the bow.
    const int turretRows[] = {200, 330, 470, 880, 1010};
    for (int y : turretRows) {
        turret(s, 60, y);
        if (y < 560 || y > 800) turret(s, 180, y);
    }
    island(s, 580);
    lift(s, 30, 600);
    lift(s, 30, 740);
    // Small anti-aircraft mounts and vents along both deck edges.
    for (int y = 280; y < kH; y += 36) {
        fillRect(s, 26, y, 6, 6, C("charcoal"));
        fillRect(s, 27, y + 1, 3, 3, C("steel"));
        if (y < 570 || y > 780) {
            fillRect(s, 208, y, 6, 6, C("charcoal"));
            fillRect(s, 209, y + 1, 3, 3, C("steel"));
        }
    }
    // Anchor chains on the bow, either side of the runway.
    for (int i = 0; i < 14; ++i) {
        s.set(92 - i / 2, 96 + i * 3, C("grey"));
        s.set(92 - i / 2, 97 + i * 3, C("charcoal"));
        s.set(148 + i / 2, 96 + i * 3, C("grey"));
        s.set(148 + i / 2, 97 + i * 3, C("charcoal"));
    }
    // Weathering: scuffs and oil spots on the deck plates, never on the runway.
    for (int i = 0; i < 700; ++i) {
        int x = rng.range(kW), y = kBowEnd + rng.range(kH - kBowEnd);
        if (x > 98 && x < 142) continue;
        if (s.at(x, y) == C("stone")) s.set(x, y, i % 4 ? C("charcoal") : C("grey"));
    }
    Canvas c(kW, kH);
    c.paste(s, 0, 0);
    return c;
}

}  // namespace art
