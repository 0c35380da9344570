// The game's start on a real X server (the smoke label runs this under Xvfb): the window
// shows the same first title frame as the offscreen kit, which loads everything before it,
// although the window decodes its pictures lazily; pictures outside the catalogue are never
// decoded; and where the window cannot open, its one line is all that is said.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
// Last: Xlib's macros (None, Bool, ...) clash with the test framework.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

// The 640x480 window's pixels as 0xRRGGBB, read from the X server.
std::vector<Uint32> windowPixels() {
    std::vector<Uint32> px;
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return px;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!image) return px;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) px.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return px;
}

// Starts the game on `backend` in the current folder and runs its first pass.
bool firstPass(KitBackend backend) {
    kitInstallSdlBackends();
    kitUseBackend(backend);
    kitSetStartupAnswer(IDNO);
    return gameStartup() == 0 && gameFrame();
}

void endGame() {
    gameShutdown();
    kitSetStartupAnswer(0);
    kitUseBackend(KitBackend::Recording);
}

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The offscreen kit, which decodes every picture as it is loaded, shows the first frame as
// it always was; its first frame comes from the headless runner, in a process of its own
// (the title's font setting lasts as long as the process).
TEST(FirstFrameOnX, TheWindowShowsTheSameTitleAsTheOffscreenKit) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    ASSERT_EQ(chdir(BRELLIMAR_BINARY_DIR), 0);
    if (access("Data/title.png", R_OK) != 0) GTEST_SKIP() << "no data folder";
    const std::string shot = ::testing::TempDir() + "first_frame_" + std::to_string(getpid()) + ".png";
    const std::string runner = "'" BRELLIMAR_BINARY_DIR "/brellimar2-headless' --frames 1 --screenshot '1:" + shot + "' >/dev/null";
    ASSERT_EQ(std::system(runner.c_str()), 0) << runner;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << shot;
    SDL_Surface* offscreen = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    std::remove(shot.c_str());
    ASSERT_TRUE(offscreen && offscreen->w == 640 && offscreen->h == 480);
    std::vector<Uint32> loadedFirst;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            loadedFirst.push_back(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(offscreen->pixels) + y * offscreen->pitch)[x] & 0xFFFFFF);
    SDL_FreeSurface(offscreen);

    ASSERT_TRUE(firstPass(KitBackend::Window));
    const std::vector<Uint32> shown = windowPixels();
    endGame();
    ASSERT_EQ(shown.size(), loadedFirst.size()) << "the window could not be read back";
    long differ = 0, titlePixels = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(shown[i] >> shift & 0xFF) - int(loadedFirst[i] >> shift & 0xFF)) > 8) {
                ++differ;
                break;
            }
        titlePixels += loadedFirst[i] != 0;
    }
    EXPECT_GT(titlePixels, 20000) << "the title picture is in the offscreen frame";
    // The window's renderer may blend the text's edges a few steps apart from the software one.
    EXPECT_EQ(differ, 0) << "pixels of the first window frame that differ from the offscreen one";
}

// A data folder of links to the generated files, plus files of its own.
std::string dataCopy(const std::string& name) {
    const fs::path root = fs::path(::testing::TempDir()) / ("firstframe_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Data");
    for (const auto& entry : fs::directory_iterator(BRELLIMAR_DATA_DIR))
        fs::create_symlink(entry.path(), root / "Data" / entry.path().filename());
    return root.string();
}

void writeJunk(const fs::path& path) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << "not a picture at all";
}

TEST(FirstFrameOnX, PicturesOutsideTheCatalogueAreNeverRead) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    if (access(BRELLIMAR_DATA_DIR "/title.png", R_OK) != 0) GTEST_SKIP() << "no data folder";
    const std::string root = dataCopy("unused");
    writeJunk(fs::path(root) / "Data" / "unused.png");
    ASSERT_EQ(chdir(root.c_str()), 0);
    ::testing::internal::CaptureStderr();
    const bool started = firstPass(KitBackend::Window);
    for (int pass = 0; started && pass < 30; ++pass) gameFrame();  // the background decoding's time
    endGame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started);
    EXPECT_EQ(said.find("unused.png"), std::string::npos) << said;
    ASSERT_EQ(chdir(BRELLIMAR_BINARY_DIR), 0);
    fs::remove_all(root);
}

TEST(FirstFrameOnX, AWindowThatCannotOpenIsTheOnlyThingSaid) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    if (access(BRELLIMAR_DATA_DIR "/title.png", R_OK) != 0) GTEST_SKIP() << "no data folder";
    const std::string root = dataCopy("nodisplay");
    writeJunk(fs::path(root) / "Data" / "title.png");  // a refused picture of the catalogue
    ASSERT_EQ(chdir(root.c_str()), 0);
    const std::string display = std::getenv("DISPLAY");
    setenv("DISPLAY", ":9999", 1);  // names a display nobody serves
    ::testing::internal::CaptureStderr();
    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Window);
    kitSetStartupAnswer(IDNO);
    const int started = gameStartup();
    const std::string said = ::testing::internal::GetCapturedStderr();
    setenv("DISPLAY", display.c_str(), 1);
    kitSetStartupAnswer(0);
    kitUseBackend(KitBackend::Recording);
    EXPECT_EQ(started, -1);
    // Only our own lines count: display libraries may add theirs.
    std::string ours;
    for (std::size_t at = said.find("brellimar2: "); at != std::string::npos; at = said.find("brellimar2: ", at + 1))
        ours += said.substr(at, said.find('\n', at) - at + 1);
    EXPECT_EQ(ours, "brellimar2: cannot open a window: display :9999 cannot be opened\n") << said;
    ASSERT_EQ(chdir(BRELLIMAR_BINARY_DIR), 0);
    fs::remove_all(root);
}

}  // namespace
