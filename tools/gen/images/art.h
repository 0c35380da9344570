// Picture generator: indexed sprites on the game's palette, the passes that
// finish them (rotation, outline, top-left light, flash, drop shadow) and
// RGBA canvases that are written out as PNG.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

// Sprite pixels hold a palette index; these two values are not colours.
constexpr int kNone = -1;    // transparent
constexpr int kShadow = -2;  // translucent drop shadow

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The 32 named colours and, for each, a lighter and a darker neighbour.
struct Palette {
    std::vector<std::string> names;
    std::vector<Rgba> colours;
    std::vector<int> lighter, darker;
    int index(const std::string& name) const;  // throws on an unknown name
    int lum(int i) const;                      // perceived brightness 0..255
};

const Palette& pal();
void loadPalette(const std::string& paletteFile, const std::string& rampFile);
int C(const char* name);  // palette index by name

// An indexed picture: palette indices, kNone or kShadow.
struct Sprite {
    int w = 0, h = 0;
    std::vector<int> px;
    Sprite() = default;
    Sprite(int w_, int h_, int fill = kNone) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    int at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? kNone : px[size_t(y) * w + x]; }
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    bool solid(int x, int y) const { return at(x, y) >= 0; }
};

// Pixel templates read from text: a legend maps characters to palette names.
// "sprite NAME" starts a grid and "end" closes it; "sprite NAME mirror" gives
// the left half of each row, which is mirrored into a symmetric sprite.
std::map<std::string, Sprite> loadTemplates(const std::string& file);
const Sprite& tpl(const std::string& name);  // from every file loaded so far
bool hasTpl(const std::string& name);
void loadAllTemplates(const std::string& dir);

// Geometry passes on indexed sprites.
Sprite scale2x(const Sprite& s);
// Turns s counter-clockwise on screen by `degrees` into a w x h cell, centred,
// sampling an 8x edge-preserving enlargement at the inverse-rotated centre of
// every target pixel, so edges stay clean without new colours.
Sprite rotate(const Sprite& s, double degrees, int w, int h);
Sprite flipV(const Sprite& s);
Sprite scaleX(const Sprite& s, double factor, double pivotX);
Sprite crop(const Sprite& s, int x, int y, int w, int h);

// Shapes drawn in one palette colour (pixel centres inside the shape).
void fillRect(Sprite& s, int x, int y, int w, int h, int c);
void fillEllipse(Sprite& s, double cx, double cy, double rx, double ry, int c);
void fillPoly(Sprite& s, const std::vector<std::pair<double, double>>& pts, int c);
void line(Sprite& s, int x0, int y0, int x1, int y1, int c);
// Replaces colour `from` by `to` inside a rectangle.
void recolour(Sprite& s, int x, int y, int w, int h, int from, int to);

// Finishing passes.
void outline(Sprite& s, int colour);               // ink around the silhouette (4-neighbours)
void light(Sprite& s, int outlineColour);          // light from the top-left on the rim
void dropShadow(Sprite& s, int dx, int dy);        // shadow where the body is not
Sprite flash(const Sprite& s, int outlineColour);  // bright hit picture, no shadow
// Outline, light and (when shadowOffset > 0) a drop shadow, in that order.
Sprite finish(Sprite s, int shadowOffset = 0);

// Deterministic random numbers for procedural drawing.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int range(int n) { return int(next() % uint32_t(n)); }
    double unit() { return double(next() & 0xffff) / 65536.0; }
};

// An RGBA picture being assembled.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    Rgba get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? Rgba{} : px[size_t(y) * w + x]; }
    void put(int x, int y, Rgba c);    // replaces the pixel
    void blend(int x, int y, Rgba c);  // source-over
    void fill(int x, int y, int w, int h, Rgba c);
    void paste(const Sprite& s, int x, int y);  // blends sprite pixels
    void paste(const Canvas& c, int x, int y);
};

Rgba rgba(int paletteIndex, int alpha = 255);
Rgba shadowColour();

// Writes an RGBA PNG through SDL2_image; returns false on failure.
bool savePng(const Canvas& c, const std::string& path);

}  // namespace art
