// The game started where no window can open: no question is asked, one line on standard
// error says what is missing, and the exit code is -1 (255), whatever the display drivers
// would have printed on their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../command_run.h"
#include "platform/sdl/startup_checks.h"

namespace {

struct NoWindowCase {
    const char* environment;  // for env(1)
    const char* message;      // the line on standard error
};

TEST(StartupWithoutWindow, OneLineSaysWhatIsMissing) {
    const std::string err = ::testing::TempDir() + "startup_" + std::to_string(getpid()) + ".txt";
    const NoWindowCase cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER",
         "brellimar2: cannot open a window: no display (DISPLAY is not set)"},
        {"SDL_VIDEODRIVER=nonexistent", "brellimar2: cannot open a window: no video driver 'nonexistent' (SDL_VIDEODRIVER"},
    };
    for (const NoWindowCase& c : cases) {
        // The time limit stops a game that asks the question after all (on a display).
        const std::string command = "cd '" + ::testing::TempDir() + "' && env " + c.environment +
                                    " timeout -s KILL 20 '" BRELLIMAR_BINARY_DIR "/brellimar2' </dev/null >/dev/null";
        const CommandRun run = runCommand(command, err);
        EXPECT_TRUE(exitedWith(run, 255)) << c.environment << ": status " << run.status;
        const std::vector<std::string>& lines = run.errorLines;
        ASSERT_EQ(lines.size(), 1u) << c.environment;
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
    }
}

// Without a window system, SDL may still show the game on a Linux console through a DRM
// device: where one exists the game lets SDL try; where none does, it says so in one line.
TEST(StartupWithoutWindow, AConsoleWithADrmDeviceMayTry) {
    bool consoleDriver = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) consoleDriver |= SDL_strcasecmp(SDL_GetVideoDriver(i), "KMSDRM") == 0;
    if (!consoleDriver) GTEST_SKIP() << "this SDL has no console driver";
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names) unsetenv(name);

    namespace fs = std::filesystem;
    const fs::path devices = fs::path(::testing::TempDir()) / ("dri_" + std::to_string(getpid()));
    fs::remove_all(devices);
    fs::create_directories(devices);
    EXPECT_EQ(kit::windowProblem(devices.string()), "no display (DISPLAY is not set)") << "no device";
    std::ofstream(devices / "renderD128");  // a render node alone shows nothing
    EXPECT_EQ(kit::windowProblem(devices.string()), "no display (DISPLAY is not set)") << "render node only";
    std::ofstream(devices / "card0");
    EXPECT_EQ(kit::windowProblem(devices.string()), "") << "a card";
    fs::remove_all(devices);

    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
