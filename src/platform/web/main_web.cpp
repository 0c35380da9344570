// The game's main loop in a web page. The browser draws at the display's own rate (60, 120,
// 144 Hz or less); the game steps at 60 passes a second whatever that rate is: pass n is due
// n/60 s after the clock started, and each display frame runs the passes that are due, four
// at most. A page that falls further behind (a hidden tab, a slow machine) restarts the clock
// instead of rushing through the passes it missed.
//
// The page (index.html, recordings.js) reads the game's own pass counter, its screen, its
// renderer and how the game ended through the functions exported below, checks key scripts
// with the game's own reader, and learns of the first frame through Module.onFirstFrame and
// of the game's end through Module.onGameEnd.
#include "platform/web/main_web.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "screens/screens.h"
#include "shell/key_script.h"
#include "shell/shell.h"

namespace {

// Emscripten's file system starts with a umask of 0777: a file the game creates (the
// recording of the game) would have no permissions, and the page could not read it back.
const bool filesReadable = (umask(022), true);

constexpr double passMs = 1000.0 / 60.0;
constexpr int mostPassesPerFrame = 4;
// A display frame whose time comes within a quarter pass of the next due pass runs it: the
// browser's frame times jitter, and at 60 Hz a frame a hair early must not skip its pass.
constexpr double earlyMs = passMs / 4;
// A replay in fast mode runs passes for this long in each display frame.
constexpr double fastBudgetMs = 12.0;

bool (*gamePass)() = nullptr;
int (*gameFinish)() = nullptr;
bool fastReplay = false;
double nextPassAt = -1;
bool firstFrameShown = false;
// How the game went, for the page's list of kept games: the last stage result shown, and the
// screen the game ended on.
int lastResult = -1;  // Defeat, Clear or -1
std::string ending;

const char* sceneName(int scene) {
    switch (scene) {
    case Title: return "the title";
    case ShipSelect: return "the ship select";
    case Launch: return "the launch";
    case Stage: return "the stage";
    case Defeat: return "the defeat screen";
    case Options: return "the options";
    case IntroCurtain:
    case OutroCurtain: return "a curtain";
    case Clear: return "the clear screen";
    default: return "the game";
    }
}

void noteEnding() {
    ending = currentScene == Quit ? "EXIT on the title" : std::string("Escape in ") + sceneName(currentScene);
    if (lastResult == Defeat) ending += ", after a defeat";
    if (lastResult == Clear) ending += ", after a clear";
}

const char* rendererName() {
    for (Uint32 id = 1; id < 8; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) return info.name;
    }
    return "none";
}

// One pass; at the game's end the loop stops and the page is told.
bool runPass() {
    if (gamePass()) {
        if (currentScene == Defeat || currentScene == Clear) lastResult = currentScene;
        if (!firstFrameShown) {
            firstFrameShown = true;
            EM_ASM(
                {
                    console.log("brellimar2: first frame at " + $0.toFixed(0) + " ms, renderer " + UTF8ToString($1));
                    if (Module.onFirstFrame) Module.onFirstFrame();
                },
                emscripten_get_now(), rendererName());
        }
        return true;
    }
    noteEnding();
    const int code = gameFinish();
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, code);
    return false;
}

void onDisplayFrame() {
    const double now = emscripten_get_now();
    if (fastReplay) {
        while (emscripten_get_now() - now < fastBudgetMs)
            if (!runPass()) return;
        return;
    }
    if (nextPassAt < 0 || now - nextPassAt > mostPassesPerFrame * passMs) nextPassAt = now;
    for (int i = 0; i < mostPassesPerFrame && now >= nextPassAt - earlyMs; ++i) {
        if (!runPass()) return;
        nextPassAt += passMs;
    }
}

}  // namespace

void runInPage(bool (*pass)(), int (*finish)(), bool replaying) {
    gamePass = pass;
    gameFinish = finish;
    fastReplay = replaying && EM_ASM_INT({ return Module.fastReplay ? 1 : 0; });
    emscripten_set_main_loop(onDisplayFrame, 0, 0);
    // The first pass at once, not a display frame later: its picture is then on the canvas
    // for the browser's next frame. Its clock starts here.
    onDisplayFrame();
}

// For the page and its tests: the game's pass counter, its screen, the renderer drawing,
// whether a tune plays, how the game ended, what a key script holds, and a few fields of
// the play (the runner's names) as a JSON object.
extern "C" {
EMSCRIPTEN_KEEPALIVE double brellimar_passes() { return static_cast<double>(framePass); }
EMSCRIPTEN_KEEPALIVE int brellimar_scene() { return currentScene; }
EMSCRIPTEN_KEEPALIVE const char* brellimar_renderer() { return rendererName(); }
EMSCRIPTEN_KEEPALIVE int brellimar_music_playing() { return Mix_PlayingMusic(); }
// After the game's end: e.g. "Escape in the stage, after a defeat".
EMSCRIPTEN_KEEPALIVE const char* brellimar_ending() { return ending.c_str(); }
// Reads the key script at `path` as a replay would: "ok END LAST" (END the recorded end pass,
// 0 when the script has no end line; LAST the pass of its last key line), or the reason it
// cannot be played.
EMSCRIPTEN_KEEPALIVE const char* brellimar_check_script(const char* path) {
    static std::string result;
    std::vector<KeyScriptLine> lines;
    KeyScriptEnd end;
    std::string error;
    if (readKeyScript(path, lines, error, &end))
        result = "ok " + std::to_string(end.pass) + " " + std::to_string(lines.empty() ? 0 : lines.back().frame);
    else
        result = error;
    return result.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* brellimar_play_state() {
    static char text[256];
    int shots = 0;
    for (const PlayerShot& shot : playerShots) shots += shot.active != 0;
    std::snprintf(text, sizeof text,
                  "{\"playerX\":%.9g,\"playerY\":%.9g,\"bombsLeft\":%d,\"bombActive\":%d,"
                  "\"playerShots\":%d,\"paused\":%d,\"titleSelection\":%d}",
                  static_cast<double>(playerX), static_cast<double>(playerY), bombsLeft,
                  bombActive, shots, static_cast<int>(paused), static_cast<int>(titleSelection));
    return text;
}
}
