// The title picture: a dusk sky over the sea, the "Brellimar2" logo in the
// game's pixel font, and the three ships climbing out of the lower right. The
// band where the menu is written (x 55..200, y 175..240) is plain dark sea.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace art {

namespace {

double bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Vertical gradient through a list of colours, ordered-dithered between steps.
void gradient(Sprite& s, int y0, int y1, const std::vector<int>& colours) {
    for (int y = y0; y < y1; ++y) {
        double t = double(y - y0) / double(y1 - y0) * double(colours.size() - 1);
        int i = std::min(int(t), int(colours.size()) - 2);
        double f = t - i;
        for (int x = 0; x < s.w; ++x) s.set(x, y, f > bayer4(x, y) ? colours[size_t(i) + 1] : colours[size_t(i)]);
    }
}

std::string glyphName(char ch) {
    if (ch == '.') return "glyph_dot";
    if (ch == '_') return "glyph_under";
    if (ch >= 'A' && ch <= 'Z') {
        std::string cap = std::string("glyph_cap_") + char(ch - 'A' + 'a');
        return hasTpl(cap) ? cap : std::string("glyph_") + char(ch - 'A' + 'a');
    }
    return std::string("glyph_") + ch;
}

// Copies a finished sprite, scaled by a whole factor, onto s.
void pasteScaled(Sprite& s, const Sprite& src, int x0, int y0, int scale) {
    for (int y = 0; y < src.h * scale; ++y)
        for (int x = 0; x < src.w * scale; ++x) {
            int c = src.at(x / scale, y / scale);
            if (c >= 0) s.set(x0 + x, y0 + y, c);
        }
}

// The logo: blocky letters filled with a warm gradient, an ink outline and a
// deep drop shadow toward the bottom-right.
void drawLogo(Sprite& s, int y0) {
    const std::string text = "Brellimar2";
    const int scale = 4;
    int w = textWidth(text, scale);
    int x0 = (s.w - w) / 2;
    Sprite mask(s.w, 8 * scale + 8);
    drawText(mask, x0, 2, text, C("white"), scale);
    // Drop shadow, then the outline, then the fill.
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x)
            if (mask.solid(x - 3, y - 3) && !mask.solid(x, y)) s.set(x, y0 + y, C("plum"));
    Sprite body = mask;
    outline(body, C("ink"));
    const int fills[6] = {C("white"), C("yellow"), C("yellow"), C("orange"), C("orange"), C("red")};
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x) {
            if (body.at(x, y) == C("ink")) {
                s.set(x, y0 + y, C("ink"));
            } else if (mask.solid(x, y)) {
                int band = std::min(5, std::max(0, (y - 2) * 6 / (7 * scale)));
                int c = fills[band];
                if (!mask.solid(x - 1, y) || !mask.solid(x, y - 1)) c = C("white");
                s.set(x, y0 + y, c);
            }
        }
    // A red and white banner underneath, like a squadron stripe.
    int by = y0 + mask.h + 2;
    fillRect(s, x0 - 6, by, w + 12, 3, C("red"));
    fillRect(s, x0 - 6, by + 3, w + 12, 1, C("white"));
    fillRect(s, x0 - 6, by + 4, w + 12, 1, C("umber"));
}

}  // namespace

// Width of a glyph up to its last lit column, so letters sit one pixel apart.
int glyphWidth(const Sprite& g) {
    int w = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.solid(x, y)) w = std::max(w, x + 1);
    return w;
}

int textWidth(const std::string& text, int scale) {
    int w = 0;
    for (char ch : text) w += (glyphWidth(tpl(glyphName(ch))) + 1) * scale;
    return text.empty() ? 0 : w - scale;
}

int drawText(Sprite& s, int x, int y, const std::string& text, int c, int scale) {
    int start = x;
    for (char ch : text) {
        const Sprite& g = tpl(glyphName(ch));
        for (int gy = 0; gy < g.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx)
                if (g.solid(gx, gy)) fillRect(s, x + gx * scale, y + gy * scale, scale, scale, c);
        x += (glyphWidth(g) + 1) * scale;
    }
    return x - start;
}

// Rows of the title picture kept calm behind the menu.
constexpr int kMenuBandTop = 176, kMenuBandBottom = 242;

Canvas titlePicture() {
    Sprite s(240, 320, C("ink"));
    const int horizon = 150;
    gradient(s, 0, horizon, {C("ink"), C("navy"), C("purple"), C("pink"), C("orange")});
    // Stars in the dark upper sky.
    Rng rng(2026);
    for (int i = 0; i < 40; ++i) {
        int x = rng.range(240), y = rng.range(70);
        s.set(x, y, y < 40 ? C("white") : C("ice"));
    }
    // The setting sun, cut by the horizon, with two cloud bars across it.
    fillEllipse(s, 172, horizon, 26, 26, C("orange"));
    fillEllipse(s, 172, horizon, 22, 22, C("yellow"));
    fillEllipse(s, 170, horizon - 4, 14, 14, C("white"));
    fillRect(s, 130, horizon - 18, 90, 2, C("pink"));
    fillRect(s, 120, horizon - 10, 110, 3, C("rose"));
    fillRect(s, 140, horizon - 30, 50, 1, C("pink"));
    // Sea: dark, calm, brightest under the sun.
    gradient(s, horizon, 320, {C("purple"), C("navy"), C("ink"), C("ink")});
    // The sun's reflection: broken bars that narrow toward the viewer.
    for (int i = 0; i < 8; ++i) {
        int y = horizon + 2 + i * 3;
        int half = 24 - i * 3;
        int shift = (i % 2) * 3;
        fillRect(s, 172 - half + shift, y, half - 2, 1, i < 3 ? C("yellow") : C("orange"));
        fillRect(s, 174 + shift, y, half - 4, 1, i < 3 ? C("yellow") : C("orange"));
        fillRect(s, 12 + (i * 29) % 90, y + 1, 8, 1, C("purple"));
    }
    // A calm band of still dark water behind GAME PLAY / OPTION / EXIT (drawn at picture
    // rows 180..236) and the cursor to their left, so the grey items read on one flat colour.
    fillRect(s, 0, kMenuBandTop, 240, kMenuBandBottom - kMenuBandTop, C("ink"));
    fillRect(s, 0, kMenuBandTop - 1, 240, 1, C("navy"));
    fillRect(s, 0, kMenuBandBottom, 240, 1, C("navy"));
    for (int i = 0; i < 26; ++i) {  // distant wave glints outside the menu band
        int x = rng.range(236), y = 244 + rng.range(74);
        fillRect(s, x, y, 3, 1, C("navy"));
    }

    drawLogo(s, 36);

    // The three ships climbing away, red in front, nose up.
    Sprite red = finish(tpl("shipRed")), blue = finish(tpl("shipBlue")), green = finish(tpl("shipGreen"));
    pasteScaled(s, blue, 30, 262, 1);
    pasteScaled(s, green, 212, 250, 1);
    pasteScaled(s, red, 150, 246, 2);
    // Short flame under each.
    for (int i = 0; i < 4; ++i) {
        fillRect(s, 181 - (i < 2), 306 + 2 * i, 6 - 2 * (i / 2) + 2 * (i < 2), 2, i < 2 ? C("white") : C("yellow"));
    }
    fillRect(s, 45, 293, 2, 3, C("yellow"));
    fillRect(s, 227, 281, 2, 3, C("yellow"));

    Canvas c(240, 320);
    c.paste(s, 0, 0);
    return c;
}

}  // namespace art
