// The game's main loop in a web page (Emscripten builds only; see main_web.cpp).
#pragma once

// Hands the loop to the browser: `pass` runs one pass of the game (false once the game has
// ended), `finish` shuts it down and gives the exit code. Returns at once; the browser then
// calls the page's display frames, and each runs as many passes as the game's clock is due.
void runInPage(bool (*pass)(), int (*finish)(), bool replaying);
