// Palette, pixel templates, sprite passes and PNG output for the picture generator.
#include "art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace art {

namespace {
// Shared palette that loadPalette fills and that C, pal, rgba and the template loader read, so
// loadPalette must run before any colour lookup or template load.
Palette gPalette;
// Templates collected by loadAllTemplates; a name loaded again replaces the earlier sprite.
std::map<std::string, Sprite> gTemplates;

// Strips spaces, tabs and carriage returns at both ends, so "  ab \r" becomes "ab" and a line of
// only blanks becomes empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> readLines(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
}  // namespace

// Linear search by name; if a name appears twice, the first index wins.
int Palette::index(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    throw std::runtime_error("unknown colour " + name);
}

// Integer weighted sum of the channels: pure white gives 255, pure red (255,0,0) gives 7650/100 =
// 76.
int Palette::lum(int i) const {
    const Rgba& c = colours[size_t(i)];
    return (c.r * 30 + c.g * 59 + c.b * 11) / 100;
}

const Palette& pal() { return gPalette; }
int C(const char* name) { return gPalette.index(name); }

// Reads "name hex" lines, then "name lighter darker" ramp lines.
void loadPalette(const std::string& paletteFile, const std::string& rampFile) {
    // Starts from an empty palette, so a second call drops every earlier colour and ramp and
    // renumbers the indices.
    gPalette = Palette{};
    for (const std::string& raw : readLines(paletteFile)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::string name, hex;
        ss >> name >> hex;
        // Parses the hex word; stoul throws on a non-hex word. For "ff8000" the shifts and byte
        // casts give r 255, g 128, b 0, and bits above the low 24 are dropped.
        unsigned v = unsigned(std::stoul(hex, nullptr, 16));
        gPalette.names.push_back(name);
        gPalette.colours.push_back(Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255});
    }
    size_t n = gPalette.names.size();
    // -1 marks a colour that has no ramp line yet.
    gPalette.lighter.assign(n, -1);
    gPalette.darker.assign(n, -1);
    for (const std::string& raw : readLines(rampFile)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::string name, light, dark;
        ss >> name >> light >> dark;
        // index throws on any unknown name here; a second line for the same colour overwrites the
        // first.
        int i = gPalette.index(name);
        gPalette.lighter[size_t(i)] = gPalette.index(light);
        gPalette.darker[size_t(i)] = gPalette.index(dark);
    }
    // Each ramp line sets lighter and darker together, so checking lighter alone finds every
    // colour without a ramp.
    for (size_t i = 0; i < n; ++i)
        if (gPalette.lighter[i] < 0) throw std::runtime_error("no ramp for " + gPalette.names[i]);
}

// Works line by line in two states. Outside a grid it reads legend and sprite lines; inside a grid
// it collects rows until "end". Legend entries stay in force for all later sprites in the same
// file.
std::map<std::string, Sprite> loadTemplates(const std::string& file) {
    std::map<std::string, Sprite> out;
    std::map<char, int> legend;
    // '.' is transparent unless an "=" line maps it to a colour.
    legend['.'] = kNone;
    std::vector<std::string> rows;
    std::string name;
    bool mirror = false, inGrid = false;
    int lineNo = 0;
    for (const std::string& raw : readLines(file)) {
        ++lineNo;
        std::string line = trim(raw);
        if (!inGrid) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ss(line);
            std::string word;
            ss >> word;
            if (word == "=") {
                std::string ch, colour;
                ss >> ch >> colour;
                // Only the first character of the legend word is used as the key.
                legend[ch[0]] = gPalette.index(colour);
            } else if (word == "sprite") {
                std::string opt;
                ss >> name >> opt;
                // Any option word other than "mirror" gives a plain sprite.
                mirror = opt == "mirror";
                inGrid = true;
                rows.clear();
            } else {
                throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": unexpected " + word);
            }
            continue;
        }
        // Grid rows are trimmed too, so leading blanks in a row are lost and an indented "end"
        // still closes the grid.
        if (line == "end") {
            size_t w = 0;
            for (auto& r : rows) w = std::max(w, r.size());
            // Width is the longest row, doubled when mirrored. With mirrored rows "ab" and "abc",
            // w is 3 and the sprite is 6 by 2; in a plain sprite, short rows keep kNone on the
            // right from the Sprite fill.
            Sprite s(int(mirror ? w * 2 : w), int(rows.size()));
            for (size_t y = 0; y < rows.size(); ++y) {
                // Half rows end at the mirror line, so short ones are padded on the left.
                if (mirror) rows[y].insert(0, w - rows[y].size(), '.');
                for (size_t x = 0; x < rows[y].size(); ++x) {
                    auto it = legend.find(rows[y][x]);
                    if (it == legend.end())
                        throw std::runtime_error(file + ": sprite " + name + ": no colour for '" +
                                                 std::string(1, rows[y][x]) + "'");
                    s.set(int(x), int(y), it->second);
                    // Column x lands at 2w-1-x, so with w 3 column 0 goes to 5 and column 2 to 3,
                    // meeting at the middle.
                    if (mirror) s.set(int(2 * w - 1 - x), int(y), it->second);
                }
            }
            // A repeated sprite name in one file keeps the last grid.
            out[name] = s;
            inGrid = false;
            continue;
        }
        rows.push_back(line);
    }
    // A file that ends inside a grid is rejected rather than losing the last sprite.
    if (inGrid) throw std::runtime_error(file + ": sprite " + name + " has no end");
    return out;
}

void loadAllTemplates(const std::string& dir) {
    // Files load in this fixed order, so a name in a later file replaces the same name from an
    // earlier one.
    for (const char* f : {"ships.txt", "enemies.txt", "items.txt", "font.txt"}) {
        for (auto& kv : loadTemplates(dir + "/" + f)) gTemplates[kv.first] = kv.second;
    }
}

bool hasTpl(const std::string& name) { return gTemplates.count(name) > 0; }

// Throws for an unknown name; the returned reference points into the shared map.
const Sprite& tpl(const std::string& name) {
    auto it = gTemplates.find(name);
    if (it == gTemplates.end()) throw std::runtime_error("no template " + name);
    return it->second;
}

// Edge-preserving doubling: each pixel becomes a 2x2 block, and a corner takes a neighbour's
// colour only where two neighbours agree along that corner. No new colours appear, and neighbours
// off the edge read as kNone.
Sprite scale2x(const Sprite& s) {
    Sprite o(s.w * 2, s.h * 2);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // a is above, b right, c left and d below the pixel p.
            int p = s.at(x, y), a = s.at(x, y - 1), b = s.at(x + 1, y), c = s.at(x - 1, y), d = s.at(x, y + 1);
            int e0 = p, e1 = p, e2 = p, e3 = p;
            if (c == a && c != d && a != b) e0 = a;
            if (a == b && a != c && b != d) e1 = b;
            if (d == c && d != b && c != a) e2 = c;
            if (b == d && b != a && d != c) e3 = d;
            o.set(2 * x, 2 * y, e0);
            o.set(2 * x + 1, 2 * y, e1);
            o.set(2 * x, 2 * y + 1, e2);
            o.set(2 * x + 1, 2 * y + 1, e3);
        }
    return o;
}

Sprite rotate(const Sprite& s, double degrees, int w, int h) {
    // Three doublings make an 8x copy, which is why source coordinates are multiplied by 8 below.
    Sprite big = scale2x(scale2x(scale2x(s)));
    double r = degrees * 3.14159265358979323846 / 180.0;
    double c = std::cos(r), sn = std::sin(r);
    // Snaps tiny cosine and sine values to zero so turns of 90, 180 and 270 degrees sample exact
    // pixel centres.
    if (std::fabs(c) < 1e-9) c = 0;
    if (std::fabs(sn) < 1e-9) sn = 0;
    Sprite o(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps each target pixel centre back into source coordinates around the two centres.
            // With 16x16 source and cell at 0 degrees, x 0 gives dx -7.5 and sx 0.5, so big column
            // 4 inside source column 0; samples outside read kNone.
            double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
            double sx = s.w / 2.0 + dx * c - dy * sn;
            double sy = s.h / 2.0 + dx * sn + dy * c;
            o.set(x, y, big.at(int(std::floor(sx * 8)), int(std::floor(sy * 8))));
        }
    return o;
}

Sprite flipV(const Sprite& s) {
    Sprite o(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) o.set(x, s.h - 1 - y, s.at(x, y));
    return o;
}

// Stretches horizontally about pivotX on a 4x enlargement, reading row y*4+2, the middle of source
// row y. With factor 2 and pivot 8, x 12 gives sx 8 + 4.5/2 = 10.25, big column 41, inside source
// column 10.
Sprite scaleX(const Sprite& s, double factor, double pivotX) {
    Sprite big = scale2x(scale2x(s));
    Sprite o(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            double sx = pivotX + (x + 0.5 - pivotX) / factor;
            o.set(x, y, big.at(int(std::floor(sx * 4)), y * 4 + 2));
        }
    return o;
}

// Areas beyond the source read as kNone.
Sprite crop(const Sprite& s, int x0, int y0, int w, int h) {
    Sprite o(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) o.set(x, y, s.at(x0 + x, y0 + y));
    return o;
}

void fillRect(Sprite& s, int x0, int y0, int w, int h, int c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) s.set(x, y, c);
}

// Non-positive radii draw nothing. Scans the bounding box and fills each pixel whose centre lies
// inside the ellipse.
void fillEllipse(Sprite& s, double cx, double cy, double rx, double ry, int c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) s.set(x, y, c);
        }
}

// Scanline fill at pixel centre height y+0.5. Each edge counts only when it spans that height
// half-open, so shared vertices are not counted twice and horizontal edges are skipped. Sorted
// crossings pair up even-odd, and x runs over pixels whose centres lie between a pair.
void fillPoly(Sprite& s, const std::vector<std::pair<double, double>>& pts, int c) {
    double minY = 1e9, maxY = -1e9;
    for (auto& p : pts) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y) {
        double py = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto a = pts[i], b = pts[(i + 1) % pts.size()];
            if ((a.second <= py && b.second > py) || (b.second <= py && a.second > py))
                xs.push_back(a.first + (py - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) s.set(x, y, c);
    }
}

// Integer error-term stepping that plots both endpoints and stops exactly on the last one.
void line(Sprite& s, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        s.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void recolour(Sprite& s, int x0, int y0, int w, int h, int from, int to) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (s.at(x, y) == from) s.set(x, y, to);
}

// Reads from a copy so ink just drawn does not count as silhouette and thicken the outline;
// kShadow pixels count as empty and can be inked over.
void outline(Sprite& s, int colour) {
    Sprite src = s;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            if (src.solid(x, y)) continue;
            if (src.solid(x - 1, y) || src.solid(x + 1, y) || src.solid(x, y - 1) || src.solid(x, y + 1))
                s.set(x, y, colour);
        }
}

// Needs the lighter and darker ramps from loadPalette. Outline pixels count as outside, so the rim
// just inside the ink is shaded. A pixel open at the top or left is lightened even if it is also
// open at the bottom or right.
void light(Sprite& s, int outlineColour) {
    Sprite src = s;
    const Palette& p = pal();
    auto outside = [&](int x, int y) { return !src.solid(x, y) || src.at(x, y) == outlineColour; };
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            int c = src.at(x, y);
            if (c < 0 || c == outlineColour) continue;
            if (outside(x - 1, y) || outside(x, y - 1))
                s.set(x, y, p.lighter[size_t(c)]);
            else if (outside(x + 1, y) || outside(x, y + 1))
                s.set(x, y, p.darker[size_t(c)]);
        }
}

// Marks as shadow each non-solid pixel that has a solid pixel at (x-dx, y-dy), reading the
// unchanged copy.
void dropShadow(Sprite& s, int dx, int dy) {
    Sprite src = s;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (!src.solid(x, y) && src.solid(x - dx, y - dy)) s.set(x, y, kShadow);
}

// kNone and kShadow pixels stay kNone, so the hit picture has no shadow. Body colours map by
// brightness: a lum of 100 is above 60 but not above 110, so it becomes ice.
Sprite flash(const Sprite& s, int outlineColour) {
    Sprite o(s.w, s.h);
    int white = C("white"), ice = C("ice"), yellow = C("yellow");
    for (size_t i = 0; i < s.px.size(); ++i) {
        int c = s.px[i];
        if (c < 0) continue;
        if (c == outlineColour)
            o.px[i] = C("orange");
        else
            o.px[i] = pal().lum(c) > 110 ? white : (pal().lum(c) > 60 ? ice : yellow);
    }
    return o;
}

// Outline comes first because light treats the outline colour as outside; the shadow comes last so
// it also follows the inked edge.
Sprite finish(Sprite s, int shadowOffset) {
    int ink = C("ink");
    outline(s, ink);
    light(s, ink);
    if (shadowOffset > 0) dropShadow(s, shadowOffset, shadowOffset);
    return s;
}

void Canvas::put(int x, int y, Rgba c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
}

// Non-premultiplied source-over. Over an opaque pixel, alpha 96 gives da = 255*159/255 = 159 and
// oa 255, so each channel is (src*96 + dst*159)/255.
void Canvas::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w || y >= h || c.a == 0) return;
    Rgba& d = px[size_t(y) * w + x];
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    d.r = uint8_t((c.r * sa + d.r * da) / oa);
    d.g = uint8_t((c.g * sa + d.g * da) / oa);
    d.b = uint8_t((c.b * sa + d.b * da) / oa);
    d.a = uint8_t(oa);
}

void Canvas::fill(int x0, int y0, int fw, int fh, Rgba c) {
    for (int y = y0; y < y0 + fh; ++y)
        for (int x = x0; x < x0 + fw; ++x) put(x, y, c);
}

// Palette pixels replace the canvas, kShadow blends the translucent shadow colour, and kNone
// leaves the canvas as it is.
void Canvas::paste(const Sprite& s, int x0, int y0) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            int c = s.at(x, y);
            if (c >= 0)
                put(x0 + x, y0 + y, rgba(c));
            else if (c == kShadow)
                blend(x0 + x, y0 + y, shadowColour());
        }
}

// Every pixel is blended, so fully transparent pixels of c change nothing.
void Canvas::paste(const Canvas& c, int x0, int y0) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) blend(x0 + x, y0 + y, c.get(x, y));
}

// i must be a real palette index; kNone and kShadow are not valid here.
Rgba rgba(int i, int alpha) {
    Rgba c = pal().colours[size_t(i)];
    c.a = uint8_t(alpha);
    return c;
}

Rgba shadowColour() { return rgba(C("ink"), 96); }

// Copies the canvas row by row, stepping rows by the surface pitch; RGBA32 stores the bytes in r,
// g, b, a order.
bool savePng(const Canvas& c, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < c.h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < c.w; ++x) {
            Rgba p = c.get(x, y);
            if (p.a == 0) p = Rgba{};  // one value for every transparent pixel
            row[4 * x] = p.r;
            row[4 * x + 1] = p.g;
            row[4 * x + 2] = p.b;
            row[4 * x + 3] = p.a;
        }
    }
    // IMG_SavePNG returns 0 on success; the surface is freed whether or not the write worked.
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace art
