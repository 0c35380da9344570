// brellimar2-drawn-window: the empty window's start plus the draws of the game's first
// title frame, with plain pictures of the same sizes and formats: the 640x480 back-buffer
// texture, its clear and four black boxes, one 240x320 opaque picture, six small blended
// strings with a colour, and the back buffer onto the window. The start-up comparison
// times it beside the game: the difference to the empty window is what drawing that frame
// costs any SDL2 program on the machine's renderer, the difference to the game what the
// game does besides.
#include "bench_window.h"

namespace {

SDL_Texture* plainPicture(SDL_Renderer* renderer, int w, int h, Uint32 format, Uint32 pixel) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, pixel);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace

int main(int, char**) {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!openBaselineWindow(SDL_RENDERER_TARGETTEXTURE, window, renderer)) return 1;
    SDL_Texture* back = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 640, 480);
    if (!back || SDL_SetRenderTarget(renderer, back) != 0) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);

    SDL_Texture* picture = plainPicture(renderer, 240, 320, SDL_PIXELFORMAT_RGB888, 0x336699);
    SDL_Texture* text = plainPicture(renderer, 72, 16, SDL_PIXELFORMAT_ARGB8888, 0x80FFFFFF);
    if (!picture || !text) return 1;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer);
    const SDL_Rect boxes[4] = {{0, 0, 640, 80}, {0, 400, 640, 80}, {0, 80, 200, 320}, {440, 80, 200, 320}};
    for (const SDL_Rect& box : boxes) SDL_RenderFillRect(renderer, &box);
    const SDL_Rect field{200, 80, 240, 320};
    SDL_RenderCopy(renderer, picture, nullptr, &field);
    for (int i = 0; i < 6; ++i) {
        SDL_SetTextureColorMod(text, i % 2 ? 128 : 0, 100, 255);
        const SDL_Rect line{280, 260 + 20 * (i / 2), 72, 16};
        SDL_RenderCopy(renderer, text, nullptr, &line);
    }

    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, back, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Quit();
    return 0;
}
