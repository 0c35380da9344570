// The window's scaling on a real X server (the smoke label runs this under Xvfb). A test
// picture of one-pixel stripes is presented at three window sizes and read back from the
// X server: the picture keeps its shape between black bars; at a whole factor every game
// pixel is an exact block; elsewhere every game pixel comes out equally wide (nearest
// neighbour alone at 1.458 would make them one or two screen pixels wide). The captures,
// and the title picture at each size, are saved in review/ of the build folder for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "window_test_util.h"
// Last: Xlib's macros (None, Bool, ...) clash with the test framework.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

constexpr Uint32 blue = 0x0000FF, white = 0xFFFFFF, black = 0;

// The test picture: blue, with a band of one-pixel columns (white on odd x) and a band of
// one-pixel rows (white on odd y).
Uint32 gamePixel(int x, int y) {
    const bool inX = x >= 100 && x < 540;
    if (inX && y >= 100 && y < 200) return x % 2 ? white : black;
    if (inX && y >= 260 && y < 380) return y % 2 ? white : black;
    return blue;
}

void drawTestPicture() {
    ClearDrawScreen();
    DrawBox(0, 0, 640, 480, GetColor(0, 0, 255), KIT_TRUE);
    DrawBox(100, 100, 540, 200, 0, KIT_TRUE);
    DrawBox(100, 260, 540, 380, 0, KIT_TRUE);
    for (int x = 101; x < 540; x += 2) DrawBox(x, 100, x + 1, 200, GetColor(255, 255, 255), KIT_TRUE);
    for (int y = 261; y < 380; y += 2) DrawBox(100, y, 540, y + 1, GetColor(255, 255, 255), KIT_TRUE);
}

// The window's pixels as 0xRRGGBB, read from the X server.
struct Capture {
    int w = 0, h = 0;
    std::vector<Uint32> px;
    Uint32 at(int x, int y) const { return px[size_t(y) * w + x]; }
    double red(int x, int y) const { return (at(x, y) >> 16) / 255.0; }
};

Capture capture(SDL_Window* window) {
    Capture c;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return c;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, attributes.width,
                              attributes.height, AllPlanes, ZPixmap);
    if (!image) return c;
    c.w = attributes.width;
    c.h = attributes.height;
    c.px.resize(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.px[size_t(y) * c.w + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return c;
}

void save(const Capture& c, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < c.h; ++y)
        std::copy_n(&c.px[size_t(y) * c.w], c.w,
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

struct Size {
    int w, h;
    // where the 640x480 picture must land: its shape kept, centred
    int x, y, shownW, shownH;
    bool whole;  // a whole factor: exact nearest neighbour
};

// How much white each white game pixel of a stripe band puts on one line of the window:
// the sum of the red channel over the screen pixels whose centres fall within half a game
// pixel of it. Even scaling gives every stripe nearly the same sum, the scale itself.
std::vector<double> stripeWeights(const Capture& c, const Size& s, bool columns) {
    const double scale = double(s.shownW) / 640;
    std::vector<double> weights;
    const int first = columns ? 101 : 261, last = columns ? 537 : 377;
    const int across = columns ? s.y + int((150 + 0.5) * scale) : s.x + int((320 + 0.5) * scale);
    const int origin = columns ? s.x : s.y, length = columns ? s.shownW : s.shownH;
    for (int stripe = first; stripe <= last; stripe += 2) {
        double sum = 0;
        for (int j = 0; j < length; ++j) {
            const double game = (j + 0.5) / scale;
            if (game < stripe - 0.5 || game >= stripe + 1.5) continue;
            sum += columns ? c.red(origin + j, across) : c.red(across, origin + j);
        }
        weights.push_back(sum);
    }
    return weights;
}

TEST(WindowScalingOnX, EveryGamePixelComesOutEquallyWideAtAnyWindowSize) {
    if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "needs an X display";
    windowtest::KitWindow kit(KIT_TRUE);
    ASSERT_NE(kit.window, nullptr);
    SDL_RendererInfo renderer{};
    SDL_GetRendererInfo(SDL_GetRenderer(kit.window), &renderer);
    std::printf("renderer: %s\n", renderer.name);
    std::filesystem::create_directories(BRELLIMAR_BINARY_DIR "/review");
    const int title = LoadGraph(BRELLIMAR_DATA_DIR "/title.png", KIT_FALSE);
    const Size sizes[] = {
        {1024, 700, 45, 0, 933, 700, false},      // 1.458: smooth only
        {1280, 960, 0, 0, 1280, 960, true},       // exactly 2
        {1920, 1080, 240, 0, 1440, 1080, false},  // 2 whole, then 1.125 smoothly
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        SDL_SetWindowPosition(kit.window, 0, 0);  // the X server reads back only what is on screen
        SDL_SetWindowSize(kit.window, s.w, s.h);
        int w = 0, h = 0;
        for (int i = 0; i < 200 && (w != s.w || h != s.h); ++i) {
            ProcessMessage();
            SDL_GetWindowSize(kit.window, &w, &h);
            SDL_Delay(10);
        }
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        for (int i = 0; i < 3; ++i) {
            ProcessMessage();
            drawTestPicture();
            ScreenFlip();
        }
        const Capture c = capture(kit.window);
        ASSERT_EQ(c.w, s.w);
        ASSERT_EQ(c.h, s.h);
        save(c, BRELLIMAR_BINARY_DIR "/review/window-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");

        // black bars beside the picture, and the picture reaching to them
        int barPixels = 0, litBars = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (x < s.x || x >= s.x + s.shownW || y < s.y || y >= s.y + s.shownH)
                    ++barPixels, litBars += c.at(x, y) != black;
        EXPECT_EQ(litBars, 0) << "of " << barPixels;
        EXPECT_EQ(c.at(s.x, s.y), blue);
        EXPECT_EQ(c.at(s.x + s.shownW - 1, s.y + s.shownH - 1), blue);

        if (s.whole) {
            const int k = s.shownW / 640;
            int wrong = 0;
            for (int y = 0; y < s.shownH; ++y)
                for (int x = 0; x < s.shownW; ++x)
                    wrong += c.at(s.x + x, s.y + y) != gamePixel(x / k, y / k);
            EXPECT_EQ(wrong, 0);
        }
        const double scale = double(s.shownW) / 640;
        for (bool columns : {true, false}) {
            const std::vector<double> weights = stripeWeights(c, s, columns);
            const auto [low, high] = std::minmax_element(weights.begin(), weights.end());
            EXPECT_LT(*high - *low, 0.5) << (columns ? "columns" : "rows") << " from " << *low
                                         << " to " << *high;
            double mean = 0;
            for (double v : weights) mean += v / weights.size();
            EXPECT_NEAR(mean, scale, 0.15) << (columns ? "columns" : "rows");
        }

        // For a look at real pixel art: the title picture and some text, saved beside.
        for (int i = 0; i < 2; ++i) {
            ProcessMessage();
            ClearDrawScreen();
            DrawGraph(200, 80, title, KIT_FALSE);
            DrawString(220, 420, "Brellimar2 GAME PLAY", GetColor(255, 255, 255), 0);
            ScreenFlip();
        }
        save(capture(kit.window), BRELLIMAR_BINARY_DIR "/review/title-" + std::to_string(s.w) +
                                      "x" + std::to_string(s.h) + ".png");
    }
}

}  // namespace
