// The window both start-up baselines open, as the game opens its own: a resizable 640x480
// window titled like the game's and an accelerated renderer with vsync where the display
// runs at 60 Hz (software where no accelerated one starts). False when SDL cannot show it.
#pragma once

#include <SDL.h>

inline bool openBaselineWindow(Uint32 rendererFlags, SDL_Window*& window, SDL_Renderer*& renderer) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow("Brellimar2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_RESIZABLE);
    if (!window) return false;
    SDL_DisplayMode mode;
    const bool sixtyHertz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
                            mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    renderer = SDL_CreateRenderer(window, -1,
                                  SDL_RENDERER_ACCELERATED | rendererFlags |
                                      (sixtyHertz ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer != nullptr;
}
