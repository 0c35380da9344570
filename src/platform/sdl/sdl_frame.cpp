// The SDL kit's start-up, window, messages, keys, frame presentation and pacing, and the
// registration of the window and offscreen backends.
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <langinfo.h>
#endif
#include <string>
#include <thread>

#include "platform/fs/files.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/player_controls.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/startup_checks.h"
#include "platform/web/page_keys.h"
#ifdef BRELLIMAR_WINDOW_ICON
#include "window_icon.h"  // drawn by the icon generator into the build folder
#endif

namespace kit {
namespace {

// The kit's scan codes (the keyboard's set-1 codes) and the SDL keys they stand for.
struct KeyPair {
    int code;
    SDL_Scancode sdl;
};
// clang-format off
constexpr KeyPair keyTable[] = {
    {1, SDL_SCANCODE_ESCAPE},   {2, SDL_SCANCODE_1},          {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},        {5, SDL_SCANCODE_4},          {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},        {8, SDL_SCANCODE_7},          {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9},       {11, SDL_SCANCODE_0},         {14, SDL_SCANCODE_BACKSPACE},
    {15, SDL_SCANCODE_TAB},     {16, SDL_SCANCODE_Q},         {17, SDL_SCANCODE_W},
    {18, SDL_SCANCODE_E},       {19, SDL_SCANCODE_R},         {20, SDL_SCANCODE_T},
    {21, SDL_SCANCODE_Y},       {22, SDL_SCANCODE_U},         {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O},       {25, SDL_SCANCODE_P},         {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL},   {30, SDL_SCANCODE_A},         {31, SDL_SCANCODE_S},
    {32, SDL_SCANCODE_D},       {33, SDL_SCANCODE_F},         {34, SDL_SCANCODE_G},
    {35, SDL_SCANCODE_H},       {36, SDL_SCANCODE_J},         {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L},       {42, SDL_SCANCODE_LSHIFT},    {44, SDL_SCANCODE_Z},
    {45, SDL_SCANCODE_X},       {46, SDL_SCANCODE_C},         {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B},       {49, SDL_SCANCODE_N},         {50, SDL_SCANCODE_M},
    {54, SDL_SCANCODE_RSHIFT},  {56, SDL_SCANCODE_LALT},      {57, SDL_SCANCODE_SPACE},
    {157, SDL_SCANCODE_RCTRL},  {200, SDL_SCANCODE_UP},       {203, SDL_SCANCODE_LEFT},
    {205, SDL_SCANCODE_RIGHT},  {208, SDL_SCANCODE_DOWN},
};
// clang-format on

// SDL's X11 dialog shows nothing of a Japanese text unless the locale's character set is
// UTF-8; borrow C.UTF-8 for the question when the environment names no UTF-8 locale.
#ifdef _WIN32
// Windows dialogs take the text as UTF-16 from SDL whatever the locale.
class Utf8Locale {
public:
    Utf8Locale() {}
};
#else
class Utf8Locale {
public:
    Utf8Locale() {
        const char* previous = std::setlocale(LC_CTYPE, nullptr);
        std::string saved = previous ? previous : "C";
        std::setlocale(LC_CTYPE, "");
        const std::string codeset = nl_langinfo(CODESET);
        std::setlocale(LC_CTYPE, saved.c_str());
        if (codeset == "UTF-8") return;
        if (const char* all = std::getenv("LC_ALL")) oldAll = all, hadAll = true;
        setenv("LC_ALL", "C.UTF-8", 1);
        changed = true;
    }
    ~Utf8Locale() {
        if (!changed) return;
        if (hadAll) setenv("LC_ALL", oldAll.c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    bool changed = false;
    bool hadAll = false;
    std::string oldAll;
};
#endif

// The game's icon on the window, for the task bar and the window switcher; it stays when
// the window goes full screen and back. A build without the generated pictures has none.
void setWindowIcon(SDL_Window* window) {
#ifdef BRELLIMAR_WINDOW_ICON
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(windowIconPixels), windowIconSize, windowIconSize, 32,
        windowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
#else
    (void)window;
#endif
}

}  // namespace

int SdlBackend::setGraphMode(int, int, int, int) { return 0; }  // the screen is always 640x480

int SdlBackend::changeWindowMode(int windowedFlag) {
    windowed = windowedFlag != KIT_FALSE;
    return 0;
}

int SdlBackend::setMainWindowText(const char* text) {
    title = text ? text : "";
    if (window) SDL_SetWindowTitle(window, title.c_str());
    return 0;
}

// The Yes/No question, before any window: Return answers Yes, Escape No. Offscreen, and
// whenever the dialog cannot be shown, the answer is No (a window).
int SdlBackend::messageBox(void*, const char* text, const char* caption, int) {
    if (startupAnswer() != 0) return startupAnswer() == IDYES ? IDYES : IDNO;
    if (offscreen) return IDNO;
    if (!windowProblem().empty()) return IDNO;  // no question where no window can open; init says why
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    const SDL_MessageBoxData data = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, nullptr,
        caption ? caption : "", text ? text : "", 2, buttons, nullptr};
    Utf8Locale locale;
    ForkedDieWithUs questionEndsWithGame;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return IDNO;
    return pressed == IDYES ? IDYES : IDNO;
}

int SdlBackend::init() {
    if (running || takeInitFailure()) return -1;
    if (!offscreen && !windowProblem().empty()) {
        std::fprintf(stderr, "brellimar2: cannot open a window: %s\n", windowProblem().c_str());
        return -1;
    }
    if (SDL_Init(0) != 0) return -1;
    IMG_Init(IMG_INIT_PNG);  // before the decoding threads, which would start it too
    if (!offscreen) startFontSearch();
    if (!openVideo()) {
        if (!offscreen)
            std::fprintf(stderr, "brellimar2: cannot open a window: %s\n", windowFailure(SDL_GetError()).c_str());
        fontSearch.finish();
        closeVideo();
        IMG_Quit();
        SDL_Quit();
        return -1;
    }
    openFonts();
    // The controls file names keys as printed on the keyboard: read once the layout is known.
    if (!offscreen) loadPlayerControls();
    // The window opens the sound device and the pads after its first frame (afterFirstFrame).
    firstFrameShown = false;
    audioTaken = false;
    audioTried.store(false);
    if (offscreen) openAudio();
    running = true;
    closed = false;
    takeCloseRequest();
    blendMode = DX_BLENDMODE_NOBLEND;
    blendParam = 255;
    defaultFontType = DX_FONTTYPE_NORMAL;
    lastFrameValid = false;
    nextFrameAt = 0;
    return 0;
}

int SdlBackend::end() {
    if (!running) return -1;
    if (!offscreen) closeGamepads();
    closeAudio();
    closeFonts();
    freePictures();
    closeVideo();
    IMG_Quit();
    SDL_Quit();
    running = false;
    return 0;
}

// Starts SDL's video on a real display. Without one SDL falls back to drivers that show
// nothing; a game nobody can see or quit has not started (chosen on purpose through
// SDL_VIDEODRIVER, they are fine). An X server can refuse a connection made just after the
// previous one closed (the start-up question's own), so a refused display is tried again.
bool SdlBackend::openDisplay() {
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            if ((driver != "offscreen" && driver != "dummy") || std::getenv("SDL_VIDEODRIVER")) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (attempt == 5) return false;
        SDL_Delay(40);
    }
}

// Window: a resizable 640x480 window (or desktop full screen) whose renderer draws into a
// 640x480 texture, scaled with its aspect kept on present. Offscreen: a software renderer
// into a 640x480 surface.
bool SdlBackend::openVideo() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (offscreen) {
        screen = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32,
                                                SDL_PIXELFORMAT_RGB888);
        lastFrame = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32,
                                                   SDL_PIXELFORMAT_RGB888);
        if (!screen || !lastFrame) return false;
        renderer = SDL_CreateSoftwareRenderer(screen);
        softwareRenderer = true;
        return renderer != nullptr;
    }
    if (!openDisplay()) return false;
    // Full screen takes the desktop's size from the start, so the picture fills the screen
    // even where no window manager acts on the full-screen request.
    SDL_DisplayMode desktop;
    const bool full = !windowed && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
#ifdef __EMSCRIPTEN__
    // A web page's canvas stays 640x480: the page scales it by whole factors, which is
    // cheaper than the renderer's own enlarging and just as sharp.
    const Uint32 flags = 0;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    window = full ? SDL_CreateWindow(title.c_str(), 0, 0, desktop.w, desktop.h, flags)
                  : SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     screenWidth, screenHeight, flags);
    if (!window) return false;
    setWindowIcon(window);
    // Vsync only where the display runs at 60 Hz; the frame timer paces everything else.
    SDL_DisplayMode mode;
    bool sixtyHertz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
                      mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                    (sixtyHertz ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer = SDL_CreateRenderer(window, -1, rflags);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return false;
    SDL_RendererInfo info;
    softwareRenderer = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    backBuffer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   screenWidth, screenHeight);
    if (!backBuffer || SDL_SetRenderTarget(renderer, backBuffer) != 0) return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return true;
}

void SdlBackend::closeVideo() {
    if (enlarged) SDL_DestroyTexture(enlarged);
    if (backBuffer) SDL_DestroyTexture(backBuffer);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (screen) SDL_FreeSurface(screen);
    if (lastFrame) SDL_FreeSurface(lastFrame);
    enlarged = nullptr;
    enlargedFactor = 0;
    backBuffer = nullptr;
    renderer = nullptr;
    window = nullptr;
    screen = nullptr;
    lastFrame = nullptr;
}

int SdlBackend::processMessage() {
    if (!running) return -1;
    if (takeCloseRequest()) closed = true;
    if (!offscreen) {
        std::fill(std::begin(tapped), std::end(tapped), false);
        gamepadNewFrame();
        pageKeysNewFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (handleGamepadEvent(event)) continue;
            if (isWindowModeToggle(event)) toggleFullScreen(window);
            // A key pressed and released between two frames still counts once; auto-repeat
            // events are no taps, or a key released in a frame that also got one would
            // read as held one frame after its release.
            if (event.type == SDL_KEYDOWN && !event.key.repeat)
                tapped[event.key.keysym.scancode] = true;
            if (event.type == SDL_QUIT) closed = true;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
                closed = true;
        }
        for (const KeyPair& k : keyTable) heldInPass[k.code] = checkHitKey(k.code) != 0;
    }
    return closed ? -1 : 0;
}

int SdlBackend::setDrawScreen(int) { return running ? 0 : -1; }

int SdlBackend::clearDrawScreen() {
    if (!drawing()) return -1;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return 0;
}

int SdlBackend::screenFlip() {
    if (!running) return -1;
    if (offscreen) {
        if (!noDraw()) copyPresentedFrame();
        return 0;
    }
    presentScaled();
    afterFirstFrame();
    waitForNextFrame();
    return 0;
}

// Window, after each present: the first one starts what the first frame did not need (the
// pads, the sound device and the sounds, the pictures not drawn yet); every later one takes
// what that work has finished: the sound device, a tune that has arrived, and one decoded
// picture.
void SdlBackend::afterFirstFrame() {
    if (!firstFrameShown) {
        firstFrameShown = true;
        openGamepads();
        startAudioWork();
        startPictureWork();
        return;
    }
    mixerReady(!musicAsked.empty() && !backgroundThreads());
    startArrivedTune();
    takeOnePicture();
}

namespace {

// Where the 640x480 picture goes on a w x h window: as large as fits with its shape kept,
// centred between black bars (the rectangle SDL's logical size gives).
SDL_Rect letterbox(int w, int h) {
    const double wanted = double(screenWidth) / screenHeight, real = double(w) / h;
    if (std::abs(wanted - real) < 0.0001) return {0, 0, w, h};
    if (wanted > real) {
        const int shownH = static_cast<int>(std::floor(screenHeight * (double(w) / screenWidth)));
        return {0, (h - shownH) / 2, w, shownH};
    }
    const int shownW = static_cast<int>(std::floor(screenWidth * (double(h) / screenHeight)));
    return {(w - shownW) / 2, 0, shownW, h};
}

}  // namespace

// Window: the picture onto the window. It is first enlarged by the largest whole factor
// that fits, every game pixel a block of factor x factor (nearest neighbour), then the
// rest of the way smoothly (linear), so every game pixel comes out equally wide at any
// window size. At a whole factor the picture goes straight to the window, nearest
// neighbour only; below factor 2 the smooth step alone does it.
void SdlBackend::presentScaled() {
    SDL_SetRenderTarget(renderer, nullptr);  // the output size is the target's while one is set
    int outW = screenWidth, outH = screenHeight;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const SDL_Rect shown = letterbox(std::max(outW, 1), std::max(outH, 1));
    const int factor = std::max(1, std::min(shown.w / screenWidth, shown.h / screenHeight));
    const bool whole = shown.w == factor * screenWidth && shown.h == factor * screenHeight;
    SDL_Texture* picture = backBuffer;
    SDL_Texture* big = whole || factor == 1 ? nullptr : enlargedPicture(factor);
    SDL_SetTextureScaleMode(backBuffer, whole || big ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (big) {
        SDL_SetRenderTarget(renderer, big);
        SDL_RenderCopy(renderer, backBuffer, nullptr, nullptr);
        picture = big;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);  // the bars beside the scaled picture
    SDL_RenderCopy(renderer, picture, nullptr, &shown);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, backBuffer);
}

// The texture for the whole-factor step, made again only when the factor changes (the
// window was resized or went full screen). Null if the renderer cannot make it; the
// picture is then scaled smoothly in one step.
SDL_Texture* SdlBackend::enlargedPicture(int factor) {
    if (enlarged && enlargedFactor == factor) return enlarged;
    if (enlarged) SDL_DestroyTexture(enlarged);
    enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 screenWidth * factor, screenHeight * factor);
    enlargedFactor = enlarged ? factor : 0;
    if (enlarged) SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    return enlarged;
}

// Offscreen: the software renderer queues its work; flush it, then keep the picture.
void SdlBackend::copyPresentedFrame() {
    SDL_RenderFlush(renderer);
    SDL_BlitSurface(screen, nullptr, lastFrame, nullptr);
    lastFrameValid = true;
}

// Keeps the window at 60 frames a second: frame n is due at start + n/60 s. A frame that
// comes late by more than a few frames (a hitch, a dragged window) restarts the schedule
// instead of rushing to catch up.
void SdlBackend::waitForNextFrame() {
#ifdef __EMSCRIPTEN__
    return;  // in a web page the browser calls every frame, and main_web.cpp's clock paces it
#endif
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const std::uint64_t period = freq / 60;
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (nextFrameAt == 0 || now > nextFrameAt + 4 * period) {
        frameCountBase = now;
        framesPaced = 0;
    }
    ++framesPaced;
    nextFrameAt = frameCountBase + framesPaced * freq / 60;
    const std::uint64_t spinMargin = freq / 1000;  // the last millisecond is spent spinning
    while (now < nextFrameAt) {
        std::uint64_t left = nextFrameAt - now;
        if (left > spinMargin)
            std::this_thread::sleep_for(std::chrono::nanoseconds((left - spinMargin) * 1000000000ULL / freq));
        else
            std::this_thread::yield();
        now = SDL_GetPerformanceCounter();
    }
}

int SdlBackend::checkHitKey(int scanCode) {
    if (offscreen) return heldKey(scanCode) ? 1 : 0;
    if (!running) return 0;
    // A replay plays the script's keys; only a real Escape gets through, to end it.
    if (scriptedKeys() && (heldKey(scanCode) || scanCode != KEY_INPUT_ESCAPE)) return heldKey(scanCode) ? 1 : 0;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    // The game's own keys are pressed by the player's controls, the others by their place.
    GameKey key;
    if (gameKeyOfCode(scanCode, key)) {
        for (int where : playerControls().keys[static_cast<int>(key)])
            if (state[where] || tapped[where]) return 1;
        return gamepadHoldsKey(scanCode) || pageHoldsKey(scanCode) ? 1 : 0;
    }
    for (const KeyPair& k : keyTable)
        if (k.code == scanCode)
            return state[k.sdl] || tapped[k.sdl] || gamepadHoldsKey(scanCode) || pageHoldsKey(scanCode) ? 1 : 0;
    return 0;
}

bool SdlBackend::keyHeldInLastPass(int scanCode) {
    if (offscreen) return heldKey(scanCode);
    return scanCode >= 0 && scanCode < 256 && heldInPass[scanCode];
}

// The PNG goes through our own stdio stream, so a write that fails (a full disk) is seen:
// the encoder does not check its writes.
bool SdlBackend::saveLastFrame(const std::string& pngPath) {
    if (!lastFrameValid) return false;
    std::FILE* file = openFile(pngPath, "wb");
    if (!file) return false;
    SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
    bool saved = out && IMG_SavePNG_RW(lastFrame, out, 1) == 0;
    saved = std::fflush(file) == 0 && !std::ferror(file) && saved;
    return std::fclose(file) == 0 && saved;
}

long SdlBackend::lastFramePixel(int x, int y) {
    if (!lastFrameValid || x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return -1;
    const auto* row = static_cast<const Uint8*>(lastFrame->pixels) + y * lastFrame->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    return static_cast<long>(pixel & 0xFFFFFF);
}

SdlBackend& sdlBackend(bool offscreenBackend) {
    static SdlBackend windowBackend(false);
    static SdlBackend offscreenInstance(true);
    return offscreenBackend ? offscreenInstance : windowBackend;
}

}  // namespace kit

void kitInstallSdlBackends() {
    kit::registerBackend(KitBackend::Window, &kit::sdlBackend(false));
    kit::registerBackend(KitBackend::Offscreen, &kit::sdlBackend(true));
}

long kitTextRasterisations() {
    switch (kitCurrentBackend()) {
    case KitBackend::Window: return kit::sdlBackend(false).textRasterisations();
    case KitBackend::Offscreen: return kit::sdlBackend(true).textRasterisations();
    default: return 0;
    }
}
