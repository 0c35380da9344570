// brellimar2-empty-window: the least an SDL2 program does to show the game's window: a
// resizable 640x480 window titled like the game's, an accelerated renderer with vsync where
// the display runs at 60 Hz (the game's own choice), one cleared frame presented. The
// start-up comparison times it beside the game.
#include "bench_window.h"

int main(int, char**) {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!openBaselineWindow(0, window, renderer)) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
