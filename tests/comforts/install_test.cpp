// `cmake --install` of this build into a temporary prefix, then the installed game started
// from an unrelated folder: it finds its data through the prefix (moved elsewhere after the
// install, to show nothing points back at the install path) and shows the title picture.
// Without an installed data folder the same binary runs black. The game runs on SDL's
// dummy video driver, which saves every presented frame as a BMP in the working directory.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Install : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        char name[] = "/tmp/brellimar-install-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        // A zenity that answers the start-up question with No (a window).
        fs::create_directories(root / "fakebin");
        std::ofstream(root / "fakebin/zenity") << "#!/bin/sh\necho No\n";
        fs::permissions(root / "fakebin/zenity", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts the game from `folder`, waits for its fifth frame, ends it as a window manager
    // would and returns the third frame, which `home` (its working directory) holds.
    SDL_Surface* runGame(const fs::path& game, const fs::path& folder, const fs::path& home,
                         int& exitCode) {
        fs::create_directories(folder);
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(99);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
            const std::string path = (root / "fakebin").string() + ":" + std::getenv("PATH");
            setenv("PATH", path.c_str(), 1);
            execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(home / "SDL_window1-00000005.bmp") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
        return SDL_LoadBMP((home / "SDL_window1-00000003.bmp").c_str());
    }
};

Uint32 pixel(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
}

TEST_F(Install, InstalledGameStartsFromAnotherFolder) {
    const std::string command = std::string("\"") + BRELLIMAR_CMAKE + "\" --install \"" +
                                BRELLIMAR_BINARY_DIR + "\" --prefix \"" + (root / "prefix").string() +
                                "\" > \"" + (root / "install.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(root / "install.log");

    const fs::path prefix = root / "prefix";
    EXPECT_TRUE(fs::exists(prefix / "bin/brellimar2"));
    EXPECT_TRUE(fs::exists(prefix / "share/brellimar2/Data/title.png"));
    EXPECT_TRUE(fs::exists(prefix / "share/brellimar2/Data/Mapdata.txt"));
    const std::string entry = readFile(prefix / "share/applications/brellimar2.desktop");
    EXPECT_NE(entry.find("\nExec=brellimar2\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=brellimar2\n"), std::string::npos);
    SDL_Surface* icon = IMG_Load((prefix / "share/icons/hicolor/128x128/apps/brellimar2.png").c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 128);
    EXPECT_EQ(icon->h, 128);
    SDL_FreeSurface(icon);

    // The prefix moves; the game still finds share/brellimar2 from its own place.
    const fs::path moved = root / "moved";
    fs::rename(prefix, moved);
    int code = -1;
    SDL_Surface* frame = runGame(moved / "bin/brellimar2", root / "elsewhere",
                                 moved / "share/brellimar2", code);
    ASSERT_NE(frame, nullptr) << "no frame saved in the installed data folder's home";
    EXPECT_EQ(code, 0);
    SDL_Surface* title = IMG_Load((moved / "share/brellimar2/Data/title.png").c_str());
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->w, 240);
    ASSERT_EQ(title->h, 320);
    // Most of the playfield is the title picture (the menu and ships cover the rest);
    // outside it the screen is black.
    int same = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) same += pixel(frame, 200 + x, 80 + y) == pixel(title, x, y);
    EXPECT_GT(same, 240 * 320 * 3 / 4);
    EXPECT_EQ(pixel(frame, 100, 240), 0u);
    SDL_FreeSurface(title);
    SDL_FreeSurface(frame);

    // The executable alone, without its data: it runs where it was started, black but for
    // the menu's text (the font comes from the system).
    fs::create_directories(root / "bare/bin");
    fs::copy_file(moved / "bin/brellimar2", root / "bare/bin/brellimar2");
    fs::permissions(root / "bare/bin/brellimar2", fs::perms::owner_all);
    frame = runGame(root / "bare/bin/brellimar2", root / "nodata", root / "nodata", code);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(code, 0);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) lit += pixel(frame, x, y) != 0;
    EXPECT_LT(lit, 240 * 320 / 20);
    SDL_FreeSurface(frame);
}

}  // namespace
