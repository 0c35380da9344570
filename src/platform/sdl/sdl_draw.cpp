// The SDL kit's pictures and shapes: loading PNG files into textures, whole, rectangle and
// rotated drawing, boxes, circles, triangles and pixels, with the blend mode applied.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/data_file.h"
#include "platform/sdl/sdl_backend.h"

namespace kit {

bool SdlBackend::drawing() const { return running && renderer && !noDraw(); }

KitColor SdlBackend::getColor(int red, int green, int blue) { return makeColor(red, green, blue); }

int SdlBackend::setDrawBlendMode(int mode, int param) {
    blendMode = mode == DX_BLENDMODE_ALPHA ? DX_BLENDMODE_ALPHA : DX_BLENDMODE_NOBLEND;
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

// Shapes: the colour at the current opacity; blending only at less than full opacity.
void SdlBackend::useColor(KitColor color) {
    const bool half = blendMode == DX_BLENDMODE_ALPHA;
    SDL_SetRenderDrawBlendMode(renderer, half ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(colorRed(color)),
                           static_cast<Uint8>(colorGreen(color)),
                           static_cast<Uint8>(colorBlue(color)),
                           static_cast<Uint8>(half ? blendParam : 255));
}

namespace {

// The one place a picture file is decoded: the PNG as an ARGB8888 surface, nullptr for a
// missing or broken file. The decoder gets the very bytes the data-file gate checked, and
// only as a PNG. Safe on any thread (it touches no renderer).
SDL_Surface* decodePicture(const std::string& file) {
    std::vector<unsigned char> bytes;
    if (!readDataFile(file.c_str(), DataKind::Picture, bytes)) return nullptr;
    SDL_Surface* loaded =
        IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "PNG");
    if (!loaded) {
        reportUndecodable(file.c_str(), DataKind::Picture, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// A file's name as the decoding thread keys it ("./Data/a.png" and "Data/a.png" alike).
std::string pictureKey(const std::string& file) {
    return std::filesystem::path(file).lexically_normal().string();
}

}  // namespace

// Window: decodes every PNG in ./Data on a second thread, started before the window opens
// so the decoding overlaps the window's and renderer's start (most of the start-up). The
// game reset asks for them right after; the textures are still made on the main thread.
void SdlBackend::startDecodingPictures() {
    decoding = std::async(std::launch::async, [] {
        std::map<std::string, SDL_Surface*> pictures;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("Data", error)) {
            const std::string name = entry.path().string();
            if (entry.path().extension() != ".png") continue;
            if (SDL_Surface* surface = decodePicture(name)) pictures[pictureKey(name)] = surface;
        }
        return pictures;
    });
}

// The decoded surface of `file`, handed over to the caller (nullptr when the thread did
// not decode it: it is then decoded here).
SDL_Surface* SdlBackend::decodedPicture(const char* file) {
    if (decoding.valid()) decoded = decoding.get();
    auto it = decoded.find(pictureKey(file));
    if (it == decoded.end()) return decodePicture(file);
    SDL_Surface* surface = it->second;
    decoded.erase(it);
    return surface;
}

void SdlBackend::freeDecodedPictures() {
    if (decoding.valid()) decoded = decoding.get();
    for (auto& entry : decoded) SDL_FreeSurface(entry.second);
    decoded.clear();
}

// Loads a PNG once per file name; nullptr for a missing or broken file.
std::shared_ptr<Picture> SdlBackend::loadPicture(const char* file) {
    if (!running || !file) return nullptr;
    auto known = pictureFiles.find(file);
    if (known != pictureFiles.end()) return known->second;
    SDL_Surface* argb = decodedPicture(file);
    if (!argb) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
    if (!texture) {
        SDL_FreeSurface(argb);
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->surface = argb;
    picture->texture = texture;
    pictureFiles[file] = picture;
    return picture;
}

void SdlBackend::freePictures() {
    for (auto& entry : pictureFiles) {
        Picture& p = *entry.second;
        for (SDL_Texture* t : {p.texture, p.opaque, p.halfTexture, p.halfOpaque})
            if (t) SDL_DestroyTexture(t);
        if (p.surface) SDL_FreeSurface(p.surface);
        p = Picture{};
    }
    pictureFiles.clear();
    graphs.clear();
    freeDecodedPictures();
    freeTurnedPictures();
}

void SdlBackend::freeTurnedPictures() {
    for (TurnedPicture& t : turnedPictures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    turnedPictures.clear();
}

// The picture turned by `degrees` about its point (centerX, centerY) and mirrored by `flip`,
// drawn once with the software renderer's own rotation into a texture with that point at
// its middle; nullptr when it cannot be made. Drawing it later is a plain copy, with the
// same pixels the rotation gives. At most 64 are kept; then the set starts over.
const TurnedPicture* SdlBackend::turnedPicture(SDL_Texture* source, const SDL_Rect& area,
                                               int centerX, int centerY, float scale,
                                               double degrees, SDL_RendererFlip flip) {
    for (const TurnedPicture& t : turnedPictures)
        if (t.source == source && t.area.x == area.x && t.area.y == area.y && t.area.w == area.w &&
            t.area.h == area.h && t.centerX == centerX && t.centerY == centerY &&
            t.scale == scale && t.degrees == degrees && t.flip == flip)
            return &t;
    // Every pixel of the turned picture lies within `reach` of the turning point.
    double reach = 0.0;
    for (int cornerX : {0, area.w})
        for (int cornerY : {0, area.h})
            reach = std::max(reach, std::hypot((cornerX - centerX) * static_cast<double>(scale),
                                               (cornerY - centerY) * static_cast<double>(scale)));
    const int half = static_cast<int>(std::ceil(reach)) + 2;
    if (half > 256) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, 2 * half, 2 * half);
    if (!texture) return nullptr;
    if (turnedPictures.size() >= 64) freeTurnedPictures();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, texture);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(source, 255);
    const SDL_FRect dst{half - centerX * scale, half - centerY * scale, area.w * scale, area.h * scale};
    const SDL_FPoint center{centerX * scale, centerY * scale};
    SDL_RenderCopyExF(renderer, source, &area, &dst, degrees, &center, flip);
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    turnedPictures.push_back(
        TurnedPicture{source, area, centerX, centerY, scale, degrees, flip, texture, half});
    return &turnedPictures.back();
}

const Graph* SdlBackend::graph(int handle) const {
    auto it = graphs.find(handle);
    return it == graphs.end() ? nullptr : &it->second;
}

// Transparent drawing uses the picture's alpha channel; opaque drawing uses a twin without
// one, so it ignores the picture's alpha but still takes the blend mode's opacity. Half
// opacity draws from twins of its own (see Picture).
SDL_Texture* SdlBackend::textureFor(Picture& picture, bool transparent) {
    const bool half = blendMode == DX_BLENDMODE_ALPHA;
    SDL_Texture*& twin = transparent ? (half ? picture.halfTexture : picture.texture)
                                     : (half ? picture.halfOpaque : picture.opaque);
    if (!twin && transparent) {
        twin = SDL_CreateTextureFromSurface(renderer, picture.surface);
    } else if (!twin) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture.surface, SDL_PIXELFORMAT_RGB888, 0);
        if (rgb) {
            twin = SDL_CreateTextureFromSurface(renderer, rgb);
            SDL_FreeSurface(rgb);
        }
    }
    SDL_Texture* t = twin ? twin : picture.texture;
    SDL_SetTextureBlendMode(t, (transparent || half) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(half ? blendParam : 255));
    return t;
}

int SdlBackend::loadGraph(const char* file, int) {
    std::shared_ptr<Picture> picture = loadPicture(file);
    if (!picture) return -1;
    const int handle = ++lastHandle;
    graphs[handle] = Graph{picture, SDL_Rect{0, 0, picture->surface->w, picture->surface->h}};
    return handle;
}

// Cuts a sheet into cells, row by row and left to right; cells are clipped to the sheet.
int SdlBackend::loadDivGraph(const char* file, int allNum, int xNum, int, int width, int height,
                             int* handles, int) {
    std::shared_ptr<Picture> picture = allNum > 0 && xNum > 0 ? loadPicture(file) : nullptr;
    for (int i = 0; i < allNum && handles; ++i) {
        handles[i] = -1;
        if (!picture) continue;
        const SDL_Rect cell{(i % xNum) * width, (i / xNum) * height, width, height};
        const SDL_Rect sheet{0, 0, picture->surface->w, picture->surface->h};
        SDL_Rect area;
        if (!SDL_IntersectRect(&cell, &sheet, &area)) continue;
        handles[i] = ++lastHandle;
        graphs[handles[i]] = Graph{picture, area};
    }
    return picture ? 0 : -1;
}

int SdlBackend::drawGraph(int x, int y, int handle, int transparent) {
    const Graph* g = graph(handle);
    if (!g) return -1;
    if (!drawing()) return 0;
    const SDL_Rect dst{x, y, g->area.w, g->area.h};
    SDL_RenderCopy(renderer, textureFor(*g->picture, transparent != KIT_FALSE), &g->area, &dst);
    return 0;
}

// The part of the w x h source rectangle that lies inside the picture lands where it would
// have landed unclipped; the rest of the destination is left as it was.
int SdlBackend::drawRectGraph(int x, int y, int srcX, int srcY, int width, int height,
                              int handle, int transparent, int turn) {
    const Graph* g = graph(handle);
    if (!g) return -1;
    if (!drawing()) return 0;
    const int left = std::max(srcX, 0), top = std::max(srcY, 0);
    const int right = std::min(srcX + width, g->area.w), bottom = std::min(srcY + height, g->area.h);
    if (right <= left || bottom <= top) return 0;
    const SDL_Rect src{g->area.x + left, g->area.y + top, right - left, bottom - top};
    const int dstX = turn ? x + (srcX + width - right) : x + (left - srcX);
    const SDL_Rect dst{dstX, y + (top - srcY), src.w, src.h};
    SDL_RenderCopyEx(renderer, textureFor(*g->picture, transparent != KIT_FALSE), &src, &dst, 0.0,
                     nullptr, turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return 0;
}

// The picture turned by `angle` radians (clockwise on screen) about its point (cx, cy),
// which lands on (x, y).
int SdlBackend::drawRotaGraph2(int x, int y, int centerX, int centerY, double scale, double angle,
                               int handle, int transparent, int turn) {
    const Graph* g = graph(handle);
    if (!g) return -1;
    if (!drawing()) return 0;
    const float s = static_cast<float>(scale);
    const double degrees = angle * 180.0 / M_PI;
    const SDL_RendererFlip flip = turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    SDL_Texture* texture = textureFor(*g->picture, transparent != KIT_FALSE);
    // SDL copies an unturned, unmirrored picture directly; anything else the software
    // renderer draws from a turned picture made once.
    const bool turned = flip != SDL_FLIP_NONE || static_cast<int>(degrees / 360) != degrees / 360;
    // A picture too large for a turned copy is not drawn turned at all: the software
    // renderer's own rotation would allocate as much as the picture at every draw.
    if (softwareRenderer && turned) {
        const TurnedPicture* t = turnedPicture(texture, g->area, centerX, centerY, s, degrees, flip);
        if (!t) return 0;
        SDL_SetTextureAlphaMod(t->texture,
                               static_cast<Uint8>(blendMode == DX_BLENDMODE_ALPHA ? blendParam : 255));
        const SDL_Rect dst{x - t->half, y - t->half, 2 * t->half, 2 * t->half};
        SDL_RenderCopy(renderer, t->texture, nullptr, &dst);
        return 0;
    }
    const SDL_FRect dst{x - centerX * s, y - centerY * s, g->area.w * s, g->area.h * s};
    const SDL_FPoint center{centerX * s, centerY * s};
    SDL_RenderCopyExF(renderer, texture, &g->area, &dst, degrees, &center, flip);
    return 0;
}

// Covers x1..x2-1 and y1..y2-1.
int SdlBackend::drawBox(int x1, int y1, int x2, int y2, KitColor color, int fill) {
    if (!drawing()) return running ? 0 : -1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return 0;
    useColor(color);
    const SDL_Rect r{x1, y1, x2 - x1, y2 - y1};
    if (fill) SDL_RenderFillRect(renderer, &r);
    else SDL_RenderDrawRect(renderer, &r);
    return 0;
}

// A filled circle is one span per row (no overlaps, so half opacity stays even, and far
// cheaper in software than a fan of triangles); an outline is the midpoint circle.
// The rows go to SDL seven at a time: SDL copies fewer than eight rectangles on the stack
// but more on the heap, and a stage frame allocates nothing.
int SdlBackend::drawCircle(int x, int y, int r, KitColor color, int fill) {
    if (!drawing()) return running ? 0 : -1;
    if (r < 0) return 0;
    useColor(color);
    static std::vector<SDL_Rect> rows;
    static std::vector<SDL_Point> points;
    rows.clear();
    points.clear();
    if (fill) {
        const int first = std::max(-r, -y), last = std::min(r, screenHeight - 1 - y);
        for (int dy = first; dy <= last; ++dy) {
            const int half = static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(dy) * dy));
            rows.push_back(SDL_Rect{x - half, y + dy, 2 * half + 1, 1});
        }
        constexpr std::size_t batch = 7;
        for (std::size_t first = 0; first < rows.size(); first += batch)
            SDL_RenderFillRects(renderer, rows.data() + first,
                                static_cast<int>(std::min(batch, rows.size() - first)));
        return 0;
    }
    for (int dx = 0, dy = r, d = 1 - r; dx <= dy; ++dx) {
        const int px[8] = {dx, dy, -dx, -dy, dx, dy, -dx, -dy};
        const int py[8] = {dy, dx, dy, dx, -dy, -dx, -dy, -dx};
        for (int i = 0; i < 8; ++i) points.push_back(SDL_Point{x + px[i], y + py[i]});
        if (d < 0) d += 2 * dx + 3;
        else d += 2 * (dx - dy--) + 5;
    }
    SDL_RenderDrawPoints(renderer, points.data(), static_cast<int>(points.size()));
    return 0;
}

int SdlBackend::drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color,
                             int fill) {
    if (!drawing()) return running ? 0 : -1;
    useColor(color);
    if (!fill) {
        const SDL_Point outline[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}};
        SDL_RenderDrawLines(renderer, outline, 4);
        return 0;
    }
    const SDL_Color c{static_cast<Uint8>(colorRed(color)), static_cast<Uint8>(colorGreen(color)),
                      static_cast<Uint8>(colorBlue(color)),
                      static_cast<Uint8>(blendMode == DX_BLENDMODE_ALPHA ? blendParam : 255)};
    const SDL_Vertex v[3] = {
        {SDL_FPoint{static_cast<float>(x1), static_cast<float>(y1)}, c, SDL_FPoint{0, 0}},
        {SDL_FPoint{static_cast<float>(x2), static_cast<float>(y2)}, c, SDL_FPoint{0, 0}},
        {SDL_FPoint{static_cast<float>(x3), static_cast<float>(y3)}, c, SDL_FPoint{0, 0}},
    };
    SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
    return 0;
}

int SdlBackend::drawPixel(int x, int y, KitColor color) {
    if (!drawing()) return running ? 0 : -1;
    useColor(color);
    SDL_RenderDrawPoint(renderer, x, y);
    return 0;
}

}  // namespace kit
