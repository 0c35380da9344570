// The SDL kit's pictures and shapes: loading PNG files into textures, whole, rectangle and
// rotated drawing, boxes, circles, triangles and pixels, with the blend mode applied.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/fs/data_file.h"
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

// The one place a picture file is decoded: the checked bytes of a PNG as an ARGB8888
// surface, nullptr for a broken one (named once on standard error). Safe on any thread (it
// touches no renderer).
SDL_Surface* decodePicture(const std::vector<unsigned char>& bytes, const std::string& file) {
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

// A picture's width and height from its header (the gate has checked it is there).
int headerSide(const std::vector<unsigned char>& bytes, int at) {
    return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// Decodes `picture` if nobody has begun to; returns once it is decoded or has failed.
void decodeLatePicture(Picture& picture) {
    LateState waiting = LateState::Waiting;
    if (picture.state.compare_exchange_strong(waiting, LateState::Decoding)) {
        picture.decoded = decodePicture(picture.file, picture.name);
        picture.state.store(picture.decoded ? LateState::Decoded : LateState::Failed);
        return;
    }
    while (picture.state.load() == LateState::Decoding) std::this_thread::yield();  // the other thread has it
}

}  // namespace

// Loads a PNG once per file name; nullptr for a missing or broken file. Window, before the
// first frame: only the gate's checks run now (the size comes from the header); the picture
// is decoded when first drawn, or on the background thread after the first frame.
std::shared_ptr<Picture> SdlBackend::loadPicture(const char* file) {
    if (!running || !file) return nullptr;
    auto known = pictureFiles.find(file);
    if (known != pictureFiles.end()) return known->second;
    auto picture = std::make_shared<Picture>();
    if (!readDataFile(file, DataKind::Picture, picture->file)) return nullptr;
    picture->name = file;
    picture->width = headerSide(picture->file, 16);
    picture->height = headerSide(picture->file, 20);
    picture->state.store(LateState::Waiting);
    if (offscreen || firstFrameShown) {
        decodeLatePicture(*picture);
        takeDecodedPicture(*picture);
        if (!picture->texture) return nullptr;
    } else {
        latePictures.push_back(picture);
    }
    pictureFiles[file] = picture;
    return picture;
}

// Main thread: a decoded picture becomes its texture.
void SdlBackend::takeDecodedPicture(Picture& picture) {
    if (picture.texture || picture.state.load() != LateState::Decoded) return;
    picture.surface = picture.decoded;
    picture.decoded = nullptr;
    picture.file = std::vector<unsigned char>();
    picture.width = picture.surface->w;
    picture.height = picture.surface->h;
    picture.texture = SDL_CreateTextureFromSurface(renderer, picture.surface);
    if (picture.texture) return;
    SDL_FreeSurface(picture.surface);
    picture.surface = nullptr;
    picture.state.store(LateState::Failed);
}

// Whether the picture can be drawn, decoding it on the spot when it is asked for before
// the background thread got to it.
bool SdlBackend::pictureReady(Picture& picture) {
    if (picture.texture) return true;
    decodeLatePicture(picture);
    takeDecodedPicture(picture);
    return picture.texture != nullptr;
}

// Window, once the first frame is shown: what it did not need is decoded in the background,
// in the order it was loaded.
void SdlBackend::startPictureWork() {
    stopLateWork.store(false);
    std::vector<std::shared_ptr<Picture>> list = latePictures;
    pictureWork.start([this, list] {
        for (const auto& picture : list) {
            if (stopLateWork.load()) break;
            decodeLatePicture(*picture);
        }
        endSdlOnThisThread();
    });
}

// Window, after every frame: at most one decoded picture becomes a texture, so no frame
// stalls on many. Without threads the next picture is decoded here, one a frame.
void SdlBackend::takeOnePicture() {
    while (!latePictures.empty() && (latePictures.front()->texture ||
                                     latePictures.front()->state.load() == LateState::Failed))
        latePictures.erase(latePictures.begin());
    if (latePictures.empty()) return;
    Picture& next = *latePictures.front();
    if (!backgroundThreads()) decodeLatePicture(next);
    if (next.state.load() != LateState::Decoded) return;
    takeDecodedPicture(next);
    latePictures.erase(latePictures.begin());
}

void SdlBackend::freePictures() {
    stopLateWork.store(true);
    pictureWork.finish();
    latePictures.clear();
    for (auto& entry : pictureFiles) {
        Picture& p = *entry.second;
        for (SDL_Texture* t : {p.texture, p.opaque, p.halfTexture, p.halfOpaque})
            if (t) SDL_DestroyTexture(t);
        for (SDL_Surface* surface : {p.surface, p.decoded})
            if (surface) SDL_FreeSurface(surface);
        p.surface = p.decoded = nullptr;
        p.texture = p.opaque = p.halfTexture = p.halfOpaque = nullptr;
        p.file = std::vector<unsigned char>();
        p.state.store(LateState::Failed);
    }
    pictureFiles.clear();
    graphs.clear();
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

// Draws `area` of `source` turned by `degrees` about its point (centerX, centerY), which
// lands on (x, y), mirrored by `flip` first, from the smallest part of `area` that covers
// the 640x480 screen: the screen's corners are turned back into the picture.
void SdlBackend::drawTurnedOnScreenPart(SDL_Texture* source, const SDL_Rect& area, int x, int y,
                                        int centerX, int centerY, float scale, double degrees,
                                        SDL_RendererFlip flip) {
    if (scale <= 0.0f) return;
    const bool mirrored = flip & SDL_FLIP_HORIZONTAL;
    const double radians = degrees * M_PI / 180.0, c = std::cos(radians), sn = std::sin(radians);
    double left = area.w, right = 0.0, top = area.h, bottom = 0.0;
    for (int cornerX : {0, screenWidth})
        for (int cornerY : {0, screenHeight}) {
            const double dx = cornerX - x, dy = cornerY - y;
            const double u = (c * dx + sn * dy) / scale + centerX;  // in the mirrored picture
            const double v = (-sn * dx + c * dy) / scale + centerY;
            const double column = mirrored ? area.w - u : u;
            left = std::min(left, column), right = std::max(right, column);
            top = std::min(top, v), bottom = std::max(bottom, v);
        }
    const int u0 = std::max(0, static_cast<int>(std::floor(left)) - 2);
    const int u1 = std::min(area.w, static_cast<int>(std::ceil(right)) + 2);
    const int v0 = std::max(0, static_cast<int>(std::floor(top)) - 2);
    const int v1 = std::min(area.h, static_cast<int>(std::ceil(bottom)) + 2);
    if (u1 <= u0 || v1 <= v0) return;
    const SDL_Rect part{area.x + u0, area.y + v0, u1 - u0, v1 - v0};
    const float partLeft = static_cast<float>(mirrored ? area.w - u1 : u0) * scale;  // in the whole picture's box
    const float partTop = static_cast<float>(v0) * scale;
    const SDL_FRect dst{x - centerX * scale + partLeft, y - centerY * scale + partTop, part.w * scale, part.h * scale};
    const SDL_FPoint center{centerX * scale - partLeft, centerY * scale - partTop};
    SDL_RenderCopyExF(renderer, source, &part, &dst, degrees, &center, flip);
}

const Graph* SdlBackend::graph(int handle) const {
    auto it = graphs.find(handle);
    return it == graphs.end() ? nullptr : &it->second;
}

// Transparent drawing uses the picture's alpha channel; opaque drawing uses a twin without
// one, so it ignores the picture's alpha but still takes the blend mode's opacity. Half
// opacity draws from twins of its own (see Picture).
SDL_Texture* SdlBackend::textureFor(Picture& picture, bool transparent) {
    if (!pictureReady(picture)) return nullptr;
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
    graphs[handle] = Graph{picture, SDL_Rect{0, 0, picture->width, picture->height}};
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
        const SDL_Rect sheet{0, 0, picture->width, picture->height};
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
    SDL_Texture* texture = textureFor(*g->picture, transparent != KIT_FALSE);
    if (!texture) return 0;
    const SDL_Rect dst{x, y, g->area.w, g->area.h};
    SDL_RenderCopy(renderer, texture, &g->area, &dst);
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
    SDL_Texture* texture = textureFor(*g->picture, transparent != KIT_FALSE);
    if (!texture) return 0;
    SDL_RenderCopyEx(renderer, texture, &src, &dst, 0.0, nullptr,
                     turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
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
    if (!texture) return 0;
    // SDL copies an unturned, unmirrored picture directly; anything else the software
    // renderer draws from a turned picture made once.
    const bool turned = flip != SDL_FLIP_NONE || static_cast<int>(degrees / 360) != degrees / 360;
    // A picture too large for a turned copy is drawn turned directly, but only the part of
    // it that can land on the screen: the software renderer's own rotation allocates as
    // much as the part it turns, at every draw.
    if (softwareRenderer && turned) {
        const TurnedPicture* t = turnedPicture(texture, g->area, centerX, centerY, s, degrees, flip);
        if (!t) {
            drawTurnedOnScreenPart(texture, g->area, x, y, centerX, centerY, s, degrees, flip);
            return 0;
        }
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
