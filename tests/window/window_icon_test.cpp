// The window's icon on a real X server (the smoke label runs this under Xvfb): the window
// carries the game's icon in _NET_WM_ICON, in a window and in full screen, pixel for pixel
// the 64x64 picture the icon generator drew.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "window_test_util.h"
// Last: it brings in Xlib, whose macros (None, Bool, ...) clash with the test framework.
#include <SDL_syswm.h>

namespace {

// The window's _NET_WM_ICON as xprop reads it from the X server: width, height, then one
// 0xAARRGGBB word per pixel.
std::vector<unsigned long> iconProperty(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    const std::string command = "xprop -id " + std::to_string(info.info.x11.window) +
                                " -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        ADD_FAILURE() << "xprop: " << text;
        return {};
    }
    std::istringstream numbers(text.substr(equals + 1));
    std::vector<unsigned long> words;
    std::string item;
    while (std::getline(numbers, item, ',')) words.push_back(std::stoul(item, nullptr, 0));
    return words;
}

void expectGameIcon(SDL_Window* window) {
    SDL_Surface* drawn = IMG_Load(BRELLIMAR_BINARY_DIR "/icons/64x64/brellimar2.png");
    ASSERT_NE(drawn, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    ASSERT_NE(argb, nullptr);
    const std::vector<unsigned long> icon = iconProperty(window);
    ASSERT_EQ(icon.size(), 2u + 64 * 64) << "no 64x64 icon on the window";
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    int differing = 0;
    for (int y = 0; y < 64; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < 64; ++x) {
            const Uint32 want = row[x] >> 24 ? row[x] : 0;  // one value for every clear pixel
            differing += (icon[2 + y * 64 + x] & 0xFFFFFFFFu) != want;
        }
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(argb);
}

TEST(WindowIconOnX, TheWindowCarriesTheGameIconInAWindowAndInFullScreen) {
    if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "needs an X display";
    for (int windowed : {KIT_TRUE, KIT_FALSE}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        windowtest::KitWindow kit(windowed);
        ASSERT_NE(kit.window, nullptr);
        expectGameIcon(kit.window);
    }
}

}  // namespace
