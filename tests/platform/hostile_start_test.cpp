// The game started with names a hostile or careless user gives: a recording name that is a
// device, a folder or a link, key scripts that are devices or folders, a relative name from a
// folder that was deleted, a data folder without Data/. Each is told in one line before any
// window opens (a video driver that does not exist stops a game that went further).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../command_run.h"

namespace fs = std::filesystem;

namespace {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "hostile_start_" + std::to_string(getpid()) + "_" + name;
}

TEST(HostileStart, BadNamesEndWithCodeTwoAndOneLine) {
    const std::string folder = tempPath("folder.keys"), link = tempPath("link.keys");
    fs::create_directories(folder);
    fs::remove(link);
    fs::create_symlink("/dev/null", link);
    const std::string gone = "mkdir -p '" + tempPath("gone") + "' && cd '" + tempPath("gone") + "' && rmdir \"$PWD\" && ";
    const struct {
        std::string shell;    // the game is "$G"
        std::string message;  // the one line
    } cases[] = {
        {"\"$G\" --window --record /dev/null", "brellimar2: cannot record to /dev/null: a device or pipe, not a file"},
        {"\"$G\" --window --record '" + folder + "'", "brellimar2: cannot record to " + folder + ": a folder, not a file"},
        {"\"$G\" --window --record '" + link + "'", "brellimar2: cannot record to " + link + ": a link; name the file itself"},
        {gone + "\"$G\" --window --record rel.keys",
         "brellimar2: cannot record to rel.keys: the folder it is relative to cannot be found (No such file or directory)"},
        {"\"$G\" --window --replay /dev/zero", "brellimar2: cannot read key script /dev/zero: a device, not a file"},
        {"\"$G\" --window --replay '" + folder + "'", "brellimar2: cannot read key script " + folder + ": a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell);
        const std::string script = tempPath("run.sh");
        std::ofstream(script) << memoryLimit << "export SDL_VIDEODRIVER=nonexistent\nG='" BRELLIMAR_BINARY_DIR
                                 "/brellimar2'\n"
                              << c.shell << " </dev/null >/dev/null\n";
        const CommandRun run = runCommand("timeout -s KILL 30 bash '" + script + "'", tempPath("err.txt"));
        EXPECT_TRUE(exitedWith(run, 2)) << "status " << run.status;
        EXPECT_EQ(run.errorLines.size(), 1u);
        if (run.errorLines.empty()) continue;
        EXPECT_EQ(run.errorLines[0], c.message);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "the device is still there";
}

// --data at a folder without Data/: one line says so, then the game goes on as before (here
// to the missing window).
TEST(HostileStart, ADataFolderWithoutDataIsNamed) {
    const std::string command = "SDL_VIDEODRIVER=nonexistent timeout -s KILL 30 '" BRELLIMAR_BINARY_DIR
                                "/brellimar2' --window --data '" BRELLIMAR_DATA_DIR "' </dev/null >/dev/null";
    const CommandRun run = runCommand(command, tempPath("err.txt"));
    EXPECT_TRUE(exitedWith(run, 255)) << "status " << run.status;
    ASSERT_EQ(run.errorLines.size(), 2u);
    EXPECT_EQ(run.errorLines[0], "brellimar2: no data folder found in " BRELLIMAR_DATA_DIR
                                 " (it holds no Data folder): no pictures or sound");
    EXPECT_EQ(run.errorLines[1].rfind("brellimar2: cannot open a window", 0), 0u) << run.errorLines[1];
}

}  // namespace
