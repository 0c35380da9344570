// The game started where no window can open: no question is asked, one line on standard
// error says what is missing, and the exit code is -1 (255), whatever the display drivers
// would have printed on their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../command_run.h"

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

}  // namespace
