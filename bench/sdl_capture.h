// Capture of the SDL drawing calls the kit makes, and their replay as bare SDL calls.
// The bench links with `-Wl,--wrap=` for each SDL call listed in sdl_capture.cpp, so every
// call the kit's SDL backend makes passes through a wrapper that forwards it unchanged and,
// between captureBegin() and captureEnd(), also writes it down. The replay then issues the
// same draws, with the same textures and rectangles, on the same renderer, the way a
// hand-written SDL program would: each texture's blend mode and modulation and the
// renderer's draw colour are set only when they change.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace bench {

void captureBegin();
void captureEnd();

// Draw calls written down by the last capture (clears, copies, fills, shapes).
std::size_t capturedDraws();
// SDL calls the replay makes per pass (draws plus the state changes they need).
std::size_t replayCalls();
// The renderer the captured calls drew on (nullptr before a capture).
SDL_Renderer* capturedRenderer();
// SDL calls the kit made during the capture, draws and state setters together.
std::size_t capturedCalls();

// Issues the captured calls as bare SDL calls, then presents (which flushes the software
// renderer's queue, so the pixels are really drawn).
void replay();

}  // namespace bench
