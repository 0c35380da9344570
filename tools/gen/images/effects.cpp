// Explosion frames and spinning debris pieces.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

struct Blob {
    double dx, dy, scale;
};

// 4x4 ordered dither threshold, 0..1.
double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Heat of the fireball at a point: the strongest of the overlapping blobs,
// with the offset from that blob's centre in units of its radius.
struct Heat {
    double h = 0, ox = 0, oy = 0;
};

Heat heatAt(const std::vector<Blob>& blobs, double cx, double cy, double spread, double radius, double x, double y) {
    Heat best;
    for (const Blob& b : blobs) {
        double bx = cx + b.dx * spread, by = cy + b.dy * spread, r = radius * b.scale;
        double d = std::hypot(x - bx, y - by);
        if (1.0 - d / r > best.h) best = {1.0 - d / r, (x - bx) / r, (y - by) / r};
    }
    return best;
}

// One 80x80 explosion frame. The blast starts near the top-left corner, which
// the game puts on the centre of what blew up, and rolls down and right as
// the ground scrolls under it, cooling from white fire into grey smoke. The
// blast centre (cx, cy) is given by explosionSheet, which keeps it in the cell.
Sprite explosionFrame(int frame, const std::vector<Blob>& blobs, double cx, double cy) {
    static const double radius[9] = {9, 15, 19, 21, 22, 22, 21, 20, 18};
    static const double spread[9] = {0.2, 0.5, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0};
    static const double temp[9] = {1.6, 1.35, 1.1, 0.85, 0.62, 0.45, 0.3, 0.2, 0.1};
    static const double density[9] = {1, 1, 1, 1, 0.95, 0.85, 0.7, 0.5, 0.3};
    int white = C("white"), yellow = C("yellow"), orange = C("orange"), red = C("red"), umber = C("umber");
    int grey = C("grey"), stone = C("stone"), charcoal = C("charcoal"), slate = C("slate");
    Sprite s(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            Heat heat = heatAt(blobs, cx, cy, spread[frame], radius[frame], x + 0.5, y + 0.5);
            double h = heat.h;
            if (h <= 0) continue;
            if (h < 0.35 && bayer(x, y) > density[frame] * (0.4 + h * 1.8)) continue;
            // Each puff is lit from the top-left and shaded on its lower right.
            double facing = heat.ox + heat.oy;  // -1.4 (top-left rim) .. 1.4 (bottom-right rim)
            double v = h * temp[frame] - facing * 0.08;
            int c;
            if (v > 0.75) c = white;
            else if (v > 0.55) c = yellow;
            else if (v > 0.38) c = orange;
            else if (v > 0.26) c = red;
            else if (v > 0.2) c = umber;
            else c = facing < -0.5 ? grey : (facing < 0.25 ? stone : (facing < 0.8 ? charcoal : slate));
            s.set(x, y, c);
        }
    // Sparks thrown out in the first frames.
    if (frame <= 2) {
        Rng rng(uint32_t(401 + frame));
        for (int i = 0; i < 10; ++i) {
            double a = rng.unit() * 6.2831853, d = radius[frame] + 3 + rng.range(10) + frame * 4;
            int x = int(cx + std::cos(a) * d), y = int(cy + std::sin(a) * d);
            if (x < 3 || y < 2 || x > 77 || y > 77) continue;  // a spark never reaches the cell's border
            s.set(x, y, i % 2 ? yellow : white);
            s.set(x + (std::cos(a) > 0 ? -1 : 1), y, orange);
        }
    }
    return s;
}

}  // namespace

Canvas explosionSheet() {
    Rng rng(1985);
    std::vector<Blob> blobs{{0, 0, 1.0}};
    for (int i = 0; i < 9; ++i) {
        double a = rng.unit() * 6.2831853, d = 4 + rng.range(8);
        blobs.push_back({std::cos(a) * d, std::sin(a) * d, 0.45 + rng.unit() * 0.4});
    }
    Canvas c(720, 80);
    for (int k = 0; k < 9; ++k) {
        // Start at the path's point for this frame, then move the blast just far enough
        // that nothing of it touches the cell's border: a cut-off fireball shows a
        // flat edge on screen.
        double cx = 12 + k * 3.0, cy = 12 + k * 3.4;
        Sprite s = explosionFrame(k, blobs, cx, cy);
        for (int pass = 0; pass < 4; ++pass) {
            int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    if (s.solid(x, y)) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
            const int margin = 2;
            int dx = std::max(0, margin - x0) - std::max(0, x1 - (s.w - 1 - margin));
            int dy = std::max(0, margin - y0) - std::max(0, y1 - (s.h - 1 - margin));
            if (dx == 0 && dy == 0) break;
            cx += dx;
            cy += dy;
            s = explosionFrame(k, blobs, cx, cy);
        }
        c.paste(s, 80 * k, 0);
    }
    return c;
}

Canvas debrisSheet() {
    Canvas c(256, 48);
    struct Row {
        const char* name;
        int frames;
    };
    const Row rows[3] = {{"plate", 16}, {"strut", 7}, {"chunk", 4}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < rows[r].frames; ++k) {
            Sprite turned = rotate(tpl(rows[r].name), 360.0 * k / rows[r].frames, 16, 16);
            c.paste(finish(turned), 16 * k, 16 * r);
        }
    return c;
}

}  // namespace art
