// Game keys held by the page's own controls (the touch pad and buttons drawn around the
// picture): the page calls brellimar_page_key(code, held) with a kit scan code, and the
// window backend ORs these keys into CheckHitKey beside the keyboard and the pads, so the
// game, and a recording of it, see nothing but its own keys. Only a web page has them.
#pragma once

namespace kit {

#ifdef __EMSCRIPTEN__
// Whether the page holds the key now, or pressed it since the frame before this one began
// (a touch shorter than a frame still counts once).
bool pageHoldsKey(int scanCode);
// A new frame begins (ProcessMessage): presses from before it become this frame's taps.
void pageKeysNewFrame();
#else
inline bool pageHoldsKey(int) { return false; }
inline void pageKeysNewFrame() {}
#endif

}  // namespace kit
