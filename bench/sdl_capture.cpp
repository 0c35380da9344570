// Wrappers around the SDL calls the kit draws with (linked with -Wl,--wrap=NAME), the
// capture of one frame's calls, and their replay as bare SDL calls.
#include "sdl_capture.h"

#include <map>
#include <vector>

// The real SDL functions behind the wrapped names.
extern "C" {
// With the linker's --wrap=NAME, each __real_NAME resolves to the real SDL function. Calling these
// directly sends a call to SDL without passing back through the __wrap_ functions below, so the
// replay is neither recorded nor counted.
int __real_SDL_RenderClear(SDL_Renderer* r);
int __real_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect);
int __real_SDL_RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int count);
int __real_SDL_RenderDrawRect(SDL_Renderer* r, const SDL_Rect* rect);
int __real_SDL_RenderDrawPoint(SDL_Renderer* r, int x, int y);
int __real_SDL_RenderDrawPoints(SDL_Renderer* r, const SDL_Point* points, int count);
int __real_SDL_RenderDrawLines(SDL_Renderer* r, const SDL_Point* points, int count);
int __real_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                              const int* indices, int ni);
int __real_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst);
int __real_SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                            const SDL_Rect* dst, double angle, const SDL_Point* center,
                            SDL_RendererFlip flip);
int __real_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip);
int __real_SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 a);
int __real_SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode);
int __real_SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode);
int __real_SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha);
int __real_SDL_SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue);
}

namespace bench {
namespace {

// The first eleven kinds are draws that the wrappers record. The last five appear only in
// replayOps, where captureEnd places them before the draws that need them.
enum class Kind {
    Clear, FillRect, FillRects, DrawRect, DrawPoint, DrawPoints, DrawLines, Geometry,
    Copy, CopyEx, CopyExF,
    // state changes the replay inserts
    DrawColor, DrawBlend, TextureBlend, TextureAlpha, TextureColor,
};

// The state a draw depends on: the renderer's draw colour and blend mode for shapes and
// clears, the texture's blend mode and modulation for copies.
struct DrawState {
    // Holds the renderer's draw colour for shapes. For a texture, r, g and b hold its colour
    // modulation and a holds its alpha modulation.
    SDL_Color color{};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

// One recorded call. Which fields matter depends on kind. Batched rectangles, points and vertices
// live in the shared pools below and are addressed through first and count, so every Op has the
// same size.
struct Op {
    explicit Op(Kind k) : kind(k) {}
    Kind kind;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{}, dst{};
    // These flags keep the difference between a null pointer and a rectangle or centre. The replay
    // passes nullptr wherever the kit did, so "whole texture" or "whole target" stays whole.
    bool hasSrc = false, hasDst = false, hasCenter = false;
    SDL_FRect fdst{};
    SDL_Point center{};
    SDL_FPoint fcenter{};
    double angle = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    int x = 0, y = 0;
    // A start index and a length, so that FillRects with count 3 after 5 stored rectangles records
    // first 5 and count 3.
    std::size_t first = 0, count = 0;  // into rects, points or vertices
    DrawState state;                   // what the draw needs (set by the capture)
};

// Only gates recording. The wrappers forward every call whether or not this is set.
bool capturing = false;
// The renderer of the most recent recorded draw. The replay issues every op on this one renderer.
SDL_Renderer* renderer = nullptr;
// During a capture, counts recorded draws plus every state setter call, including setters that
// repeat the current value.
std::size_t callsSeen = 0;
std::vector<Op> captured;
std::vector<Op> replayOps;
std::vector<SDL_Rect> rects;
std::vector<SDL_Point> points;
std::vector<SDL_Vertex> vertices;

// Reads the colour and blend mode back from the renderer at the moment of the draw. The recorded
// state is the one in force, however many setter calls came before. These getters are not wrapped,
// so they add nothing to callsSeen.
DrawState rendererState(SDL_Renderer* r) {
    DrawState s;
    SDL_GetRenderDrawColor(r, &s.color.r, &s.color.g, &s.color.b, &s.color.a);
    SDL_GetRenderDrawBlendMode(r, &s.blend);
    return s;
}

// The texture counterpart of rendererState, reading modulation and blend mode straight from the
// texture.
DrawState textureState(SDL_Texture* t) {
    DrawState s;
    SDL_GetTextureColorMod(t, &s.color.r, &s.color.g, &s.color.b);
    SDL_GetTextureAlphaMod(t, &s.color.a);
    SDL_GetTextureBlendMode(t, &s.blend);
    return s;
}

// Writes down a shape or clear drawn with the renderer's colour.
Op& recordShape(Kind kind, SDL_Renderer* r) {
    // Returns a reference to the new back element. The next push_back may reallocate the vector,
    // so callers fill in the extra fields at once and do not keep the reference.
    renderer = r;
    ++callsSeen;
    Op op(kind);
    op.state = rendererState(r);
    captured.push_back(op);
    return captured.back();
}

// Writes down a copy of a texture with its current blend mode and modulation.
Op& recordCopy(Kind kind, SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src) {
    // A null texture is forwarded and recorded, but its state stays at the defaults: zero colour
    // and SDL_BLENDMODE_NONE.
    renderer = r;
    ++callsSeen;
    Op op(kind);
    op.texture = t;
    if (t) op.state = textureState(t);
    if (src) op.src = *src, op.hasSrc = true;
    captured.push_back(op);
    return captured.back();
}

}  // namespace

// Clearing the pools restarts every first index at zero, so indices from an earlier capture cannot
// leak into this one.
void captureBegin() {
    captured.clear();
    rects.clear();
    points.clear();
    vertices.clear();
    callsSeen = 0;
    capturing = true;
}

// Turns the captured draws into the replay list: before each draw, only the state calls
// whose values differ from what the replay last set (everything at a texture's first use).
void captureEnd() {
    // All tracked state starts unknown. For example, two copies of one texture, both blended with
    // alpha 255, with colours (0,100,255) then (128,100,255), become TextureBlend, TextureAlpha,
    // TextureColor, Copy, then only TextureColor, Copy.
    capturing = false;
    replayOps.clear();
    // Records, per texture pointer, the state the replay will have set last.
    std::map<SDL_Texture*, DrawState> textures;
    SDL_Color colour{};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool colourKnown = false, blendKnown = false;
    for (const Op& op : captured) {
        if (op.kind == Kind::Copy || op.kind == Kind::CopyEx || op.kind == Kind::CopyExF) {
            auto it = textures.find(op.texture);
            const bool known = it != textures.end();
            // The default DrawState is never actually compared: when the texture is unknown,
            // !known short-circuits each test.
            const DrawState was = known ? it->second : DrawState{};
            const DrawState& now = op.state;
            Op set(Kind::TextureBlend);
            set.texture = op.texture;
            set.state = now;
            // A single Op is reused for all three setters, changing only its kind. Each push_back
            // copies it.
            if (!known || was.blend != now.blend) replayOps.push_back(set);
            set.kind = Kind::TextureAlpha;
            if (!known || was.color.a != now.color.a) replayOps.push_back(set);
            set.kind = Kind::TextureColor;
            if (!known || was.color.r != now.color.r || was.color.g != now.color.g ||
                was.color.b != now.color.b)
                replayOps.push_back(set);
            textures[op.texture] = now;
        } else if (op.kind != Kind::Geometry || op.texture == nullptr) {
            Op set(Kind::DrawColor);
            set.state = op.state;
            const SDL_Color& c = op.state.color;
            // All four channels are compared, so a change in alpha alone also emits a DrawColor.
            if (!colourKnown || c.r != colour.r || c.g != colour.g || c.b != colour.b ||
                c.a != colour.a) {
                replayOps.push_back(set);
                colour = c;
                colourKnown = true;
            }
            // a clear ignores the blend mode, so a bare program would not set it for one
            if (op.kind != Kind::Clear && (!blendKnown || blend != op.state.blend)) {
                set.kind = Kind::DrawBlend;
                replayOps.push_back(set);
                blend = op.state.blend;
                blendKnown = true;
            }
        }
        // Each draw follows its own state calls, so replayOps keeps the captured draw order.
        replayOps.push_back(op);
    }
}

std::size_t capturedDraws() { return captured.size(); }
std::size_t capturedCalls() { return callsSeen; }
// Compared with capturedCalls, this shows how many setter calls the change-only replay leaves out.
std::size_t replayCalls() { return replayOps.size(); }
SDL_Renderer* capturedRenderer() { return renderer; }

// Walks replayOps once through the __real_ functions, then presents. Without a recorded renderer,
// nothing is drawn or presented.
void replay() {
    SDL_Renderer* r = renderer;
    if (!r) return;
    for (const Op& op : replayOps) {
        // Recreates the null or non-null pointers exactly as the kit passed them.
        const SDL_Rect* src = op.hasSrc ? &op.src : nullptr;
        const SDL_Rect* dst = op.hasDst ? &op.dst : nullptr;
        switch (op.kind) {
        case Kind::Clear: __real_SDL_RenderClear(r); break;
        case Kind::FillRect: __real_SDL_RenderFillRect(r, dst); break;
        case Kind::FillRects:
            // The pointer goes into the shared pool at this draw's first rectangle. The pool is
            // not touched between captureEnd and the replay.
            __real_SDL_RenderFillRects(r, &rects[op.first], static_cast<int>(op.count));
            break;
        case Kind::DrawRect: __real_SDL_RenderDrawRect(r, dst); break;
        case Kind::DrawPoint: __real_SDL_RenderDrawPoint(r, op.x, op.y); break;
        case Kind::DrawPoints:
            __real_SDL_RenderDrawPoints(r, &points[op.first], static_cast<int>(op.count));
            break;
        case Kind::DrawLines:
            __real_SDL_RenderDrawLines(r, &points[op.first], static_cast<int>(op.count));
            break;
        case Kind::Geometry:
            // Only geometry without indices was recorded, so passing no indices matches the
            // original call.
            __real_SDL_RenderGeometry(r, op.texture, &vertices[op.first], static_cast<int>(op.count),
                                      nullptr, 0);
            break;
        case Kind::Copy: __real_SDL_RenderCopy(r, op.texture, src, dst); break;
        case Kind::CopyEx:
            __real_SDL_RenderCopyEx(r, op.texture, src, dst, op.angle,
                                    op.hasCenter ? &op.center : nullptr, op.flip);
            break;
        case Kind::CopyExF:
            __real_SDL_RenderCopyExF(r, op.texture, src, &op.fdst, op.angle,
                                     op.hasCenter ? &op.fcenter : nullptr, op.flip);
            break;
        case Kind::DrawColor:
            __real_SDL_SetRenderDrawColor(r, op.state.color.r, op.state.color.g, op.state.color.b,
                                          op.state.color.a);
            break;
        case Kind::DrawBlend: __real_SDL_SetRenderDrawBlendMode(r, op.state.blend); break;
        case Kind::TextureBlend: __real_SDL_SetTextureBlendMode(op.texture, op.state.blend); break;
        case Kind::TextureAlpha: __real_SDL_SetTextureAlphaMod(op.texture, op.state.color.a); break;
        case Kind::TextureColor:
            __real_SDL_SetTextureColorMod(op.texture, op.state.color.r, op.state.color.g,
                                          op.state.color.b);
            break;
        }
    }
    // SDL_RenderPresent is not among the wrapped names here, so this call goes straight to SDL.
    SDL_RenderPresent(r);
}

}  // namespace bench

using bench::Kind;

// The wrappers: forward every call; while capturing, also write it down.
extern "C" {

// Each wrapper records before forwarding, so the read-back state is exactly what the real draw
// will use.
int __wrap_SDL_RenderClear(SDL_Renderer* r) {
    if (bench::capturing) bench::recordShape(Kind::Clear, r);
    return __real_SDL_RenderClear(r);
}

int __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    if (bench::capturing) {
        bench::Op& op = bench::recordShape(Kind::FillRect, r);
        if (rect) op.dst = *rect, op.hasDst = true;
    }
    return __real_SDL_RenderFillRect(r, rect);
}

// An empty batch is neither recorded nor counted in callsSeen, because the counting happens inside
// recordShape. It is still forwarded.
int __wrap_SDL_RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int count) {
    if (bench::capturing && count > 0) {
        bench::Op& op = bench::recordShape(Kind::FillRects, r);
        op.first = bench::rects.size();
        op.count = static_cast<std::size_t>(count);
        // The copy into the pool is needed because the caller's array may be reused or freed after
        // the call returns.
        bench::rects.insert(bench::rects.end(), rects, rects + count);
    }
    return __real_SDL_RenderFillRects(r, rects, count);
}

int __wrap_SDL_RenderDrawRect(SDL_Renderer* r, const SDL_Rect* rect) {
    if (bench::capturing) {
        bench::Op& op = bench::recordShape(Kind::DrawRect, r);
        if (rect) op.dst = *rect, op.hasDst = true;
    }
    return __real_SDL_RenderDrawRect(r, rect);
}

int __wrap_SDL_RenderDrawPoint(SDL_Renderer* r, int x, int y) {
    if (bench::capturing) {
        bench::Op& op = bench::recordShape(Kind::DrawPoint, r);
        op.x = x;
        op.y = y;
    }
    return __real_SDL_RenderDrawPoint(r, x, y);
}

// Shared by DrawPoints and DrawLines. Both keep their points in the same pool, and their kind
// tells the replay which call to make.
static void recordPoints(Kind kind, SDL_Renderer* r, const SDL_Point* points, int count) {
    bench::Op& op = bench::recordShape(kind, r);
    op.first = bench::points.size();
    op.count = static_cast<std::size_t>(count);
    bench::points.insert(bench::points.end(), points, points + count);
}

int __wrap_SDL_RenderDrawPoints(SDL_Renderer* r, const SDL_Point* points, int count) {
    if (bench::capturing && count > 0) recordPoints(Kind::DrawPoints, r, points, count);
    return __real_SDL_RenderDrawPoints(r, points, count);
}

int __wrap_SDL_RenderDrawLines(SDL_Renderer* r, const SDL_Point* points, int count) {
    if (bench::capturing && count > 0) recordPoints(Kind::DrawLines, r, points, count);
    return __real_SDL_RenderDrawLines(r, points, count);
}

int __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                              const int* indices, int ni) {
    // Indexed or empty geometry is forwarded only. It is not recorded, not counted, and left out
    // of the replay.
    if (bench::capturing && nv > 0 && !indices) {
        bench::Op& op = bench::recordShape(Kind::Geometry, r);
        op.texture = t;
        op.first = bench::vertices.size();
        op.count = static_cast<std::size_t>(nv);
        bench::vertices.insert(bench::vertices.end(), v, v + nv);
    }
    return __real_SDL_RenderGeometry(r, t, v, nv, indices, ni);
}

int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    if (bench::capturing) {
        bench::Op& op = bench::recordCopy(Kind::Copy, r, t, src);
        if (dst) op.dst = *dst, op.hasDst = true;
    }
    return __real_SDL_RenderCopy(r, t, src, dst);
}

int __wrap_SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                            const SDL_Rect* dst, double angle, const SDL_Point* center,
                            SDL_RendererFlip flip) {
    if (bench::capturing) {
        bench::Op& op = bench::recordCopy(Kind::CopyEx, r, t, src);
        if (dst) op.dst = *dst, op.hasDst = true;
        if (center) op.center = *center, op.hasCenter = true;
        op.angle = angle;
        op.flip = flip;
    }
    return __real_SDL_RenderCopyEx(r, t, src, dst, angle, center, flip);
}

int __wrap_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip) {
    if (bench::capturing) {
        bench::Op& op = bench::recordCopy(Kind::CopyExF, r, t, src);
        // The float rectangle goes into fdst, which the replay always passes by address.
        if (dst) op.fdst = *dst;
        if (center) op.fcenter = *center, op.hasCenter = true;
        op.angle = angle;
        op.flip = flip;
    }
    return __real_SDL_RenderCopyExF(r, t, src, dst, angle, center, flip);
}

// State setters are only counted: the capture reads the state back at each draw.
int __wrap_SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 a) {
    // No value is stored here, since the draw that follows reads the state back itself.
    if (bench::capturing) ++bench::callsSeen;
    return __real_SDL_SetRenderDrawColor(r, red, green, blue, a);
}

int __wrap_SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
    if (bench::capturing) ++bench::callsSeen;
    return __real_SDL_SetRenderDrawBlendMode(r, mode);
}

int __wrap_SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode) {
    if (bench::capturing) ++bench::callsSeen;
    return __real_SDL_SetTextureBlendMode(t, mode);
}

int __wrap_SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha) {
    if (bench::capturing) ++bench::callsSeen;
    return __real_SDL_SetTextureAlphaMod(t, alpha);
}

int __wrap_SDL_SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue) {
    if (bench::capturing) ++bench::callsSeen;
    return __real_SDL_SetTextureColorMod(t, red, green, blue);
}

}  // extern "C"
