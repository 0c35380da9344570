// Choosing and steering the kit's backend. Used by the entry points (game, headless
// runner) and by tests; game folders never include this.
#pragma once

#include <string>
#include <vector>

enum class KitBackend {
    Window,     // SDL2 window, real audio, 60 fps pacing
    Offscreen,  // SDL2 software renderer into a 640x480 surface, dummy audio, no pacing
    Recording,  // no SDL at all: logs every call as a text line, keys from the test
};

// Register the window and offscreen backends. Defined in the SDL part of the kit
// (src/platform/sdl); the game and the runner call it once before kitUseBackend. Without it
// only the recording double exists, and selecting another backend makes DxLib_Init fail.
void kitInstallSdlBackends();

// Select the backend; call before DxLib_Init (and again after DxLib_End to switch).
// Until the first call the recording double is selected.
void kitUseBackend(KitBackend backend);
KitBackend kitCurrentBackend();

// Keys held from now on (scan codes). Offscreen and Recording read keys only from here;
// the window backend reads the real keyboard.
void kitSetHeldKeys(const std::vector<int>& scanCodes);

// Window: keys come from kitSetHeldKeys instead of the keyboard and pads; only a real Escape
// still counts, so the player can end a replay.
void kitSetScriptedKeys(bool scripted);

// Whether the key was held in the last main-loop pass, as CheckHitKey answered after the last
// ProcessMessage. The window backend keeps the answer after DxLib_End, so a recording can
// note the keys of the pass that ended the game.
bool kitKeyHeldInLastPass(int scanCode);

// The last answer of the start-up question (IDYES or IDNO; 0 before it was asked).
int kitLastStartupAnswer();

// Answer the start-up question without asking anyone (offscreen and recording always do;
// the window backend asks the player unless this is set).
void kitSetStartupAnswer(int answer);  // IDYES or IDNO; 0 = ask

// Offscreen/window: drawing operations do nothing while set (the game still runs).
void kitSetNoDraw(bool noDraw);

// Offscreen and recording: the next ProcessMessage reports the window as closed.
void kitRequestClose();

// Offscreen: save the picture presented by the last ScreenFlip as a PNG. Returns true on success.
bool kitSaveLastFrame(const std::string& pngPath);
// Offscreen: read back a pixel of the last presented frame as 0xRRGGBB (-1 outside).
long kitLastFramePixel(int x, int y);
// While kept (off at first): every effect and tune the game asked to play (PlaySoundMem with
// a loaded handle, PlayMusic) since the last take, by file name without its folder, in call
// order; a call the three-copy rule turns away is listed too. Any backend; the headless
// runner's --sounds.
void kitKeepSoundCalls(bool keep);
std::vector<std::string> kitTakeSoundCalls();
// Window/offscreen: how many strings the backend has rasterised since the program started.
// Drawn strings are cached, so drawing the same text again (in any colour) does not raise it.
long kitTextRasterisations();

// Recording: every kit call since the last clear, one line each, e.g.
//   "DrawRectGraph 200 80 64 0 32 32 7 1 0"
// Integers print as integers, doubles with %g, strings in double quotes, colours as the
// GetColor value in decimal. Handles are the values the Load calls returned.
const std::vector<std::string>& kitCallLog();
void kitClearCallLog();
// Recording: sounds and music play logically. PlaySoundMem starts a buffer (by the rotation
// rule) and PlayMusic starts the music; they then play until stopped, until DxLib_Init, or
// until a test ends them here. CheckSoundMem / CheckMusic report that state (0 at first).
// kitSetSoundPlaying(h, false) ends every buffer of h; true marks all of them playing.
void kitSetSoundPlaying(int handle, bool playing);
void kitSetMusicPlaying(bool playing);
// Recording: one play buffer of a sound handle (0..2), to follow the rotation rule.
void kitSetSoundBufferPlaying(int handle, int buffer, bool playing);
bool kitSoundBufferPlaying(int handle, int buffer);
// Recording: make the next DxLib_Init fail (returns -1); once, then it works again.
void kitSetInitFails(bool fails);
