// Player ships with their bank cells and engine flames, the side gun, the HUD
// and item icons, and the sheet of enemy bullets and player shots.
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

// One bank cell: the level ship squeezed sideways as it rolls, the wing that
// dips turning darker. roll is -2..2, negative rolled left.
Sprite bankCell(const Sprite& level, int roll) {
    if (roll == 0) return finish(level);
    double factor = std::cos(std::abs(roll) * 27.0 * 3.14159265358979 / 180.0);
    Sprite s = scaleX(level, factor, level.w / 2.0);
    const Palette& p = pal();
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            int c = s.at(x, y);
            if (c < 0) continue;
            bool dipping = roll < 0 ? x < s.w / 2 - 2 : x >= s.w / 2 + 2;
            bool rising = roll < 0 ? x >= s.w / 2 + 2 : x < s.w / 2 - 2;
            if (dipping) s.set(x, y, p.darker[size_t(c)]);
            if (rising && std::abs(roll) == 2) s.set(x, y, p.lighter[size_t(c)]);
        }
    return finish(s);
}

// Engine flame frame: a tapering jet with a white core, hanging from the top.
Sprite flameCell(int frame) {
    static const int lengths[4] = {10, 13, 11, 15};
    static const double widths[4] = {3.4, 3.0, 3.7, 3.1};
    int len = lengths[frame];
    Sprite s(16, 16);
    int red = C("red"), orange = C("orange"), yellow = C("yellow"), white = C("white");
    for (int y = 0; y < len; ++y) {
        double t = double(y) / len;
        double hw = widths[frame] * (t < 0.25 ? 1.0 : 1.0 - (t - 0.25) / 0.75) + 0.4;
        for (int x = 0; x < 16; ++x) {
            double d = std::fabs(x + 0.5 - 8.0);
            if (d > hw) continue;
            double r = d / hw;
            int c = red;
            if (r < 0.35 && t < 0.55) c = white;
            else if (r < 0.6 && t < 0.8) c = yellow;
            else if (r < 0.85) c = orange;
            s.set(x, y, c);
        }
    }
    // A few loose sparks below the tip, different in every frame.
    Rng rng(uint32_t(77 + frame));
    for (int i = 0; i < 2; ++i) s.set(6 + rng.range(4), len + rng.range(2), i ? orange : yellow);
    return s;
}

}  // namespace

Canvas shipSheet(const std::string& templateName, bool withFlames) {
    Canvas c(160, withFlames ? 48 : 32);
    const Sprite& level = tpl(templateName);
    for (int roll = -2; roll <= 2; ++roll) c.paste(bankCell(level, roll), 32 * (roll + 2), 0);
    if (withFlames)
        for (int k = 0; k < 4; ++k) c.paste(flameCell(k), 16 * k, 32);
    return c;
}

Canvas gunPicture() {
    Canvas c(14, 18);
    c.paste(finish(tpl("gun")), 0, 0);
    return c;
}

Canvas hudIcons() {
    Canvas c(56, 16);
    c.paste(finish(tpl("iconRed")), 0, 0);
    c.paste(finish(tpl("iconBlue")), 16, 0);
    c.paste(finish(tpl("iconGreen")), 32, 0);
    c.paste(finish(tpl("cross")), 48, 0);
    return c;
}

Canvas itemSheet() {
    Canvas c(32, 64);
    c.paste(tpl("capsule"), 0, 0);
    c.paste(tpl("medal"), 16, 0);
    c.paste(finish(tpl("bomb")), 16, 48);
    return c;
}

namespace {

// Spinning enemy bullet: an orange orb whose bright arc turns with the frame.
Sprite spinningBullet(int frame) {
    Sprite s(8, 8);
    int ink = C("ink"), red = C("red"), orange = C("orange"), yellow = C("yellow"), white = C("white");
    double spin = frame * 15.0 * 3.14159265358979 / 180.0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double dx = x + 0.5 - 4.0, dy = y + 0.5 - 4.0;
            double r = std::sqrt(dx * dx + dy * dy);
            if (r > 4.1) continue;
            int c = ink;
            if (r < 1.6) c = white;
            else if (r < 3.1) {
                double a = std::atan2(-dy, dx) - spin;
                double cosd = std::cos(a);
                c = cosd > 0.55 ? yellow : (cosd > -0.3 ? orange : red);
            }
            s.set(x, y, c);
        }
    return s;
}

}  // namespace

Canvas bulletSheet() {
    Canvas c(192, 32);
    c.paste(tpl("bulletRed"), 0, 0);
    for (int k = 0; k < 24; ++k) c.paste(spinningBullet(k), 8 * k, 8);
    c.paste(tpl("bulletRose"), 0, 16);
    for (int k = 0; k < 24; ++k) c.paste(rotate(tpl("shot"), 15.0 * k - 90.0, 8, 8), 8 * k, 24);
    return c;
}

}  // namespace art
