// The runner given what a hostile or careless user gives it: stop signals, devices, folders
// and pipes as key scripts, an end line that claims an endless run, relative names from a
// folder that was deleted, and a data folder without Data/. Each run is bounded in time and
// memory, so a fault shows as a failure rather than a stuck or swapping machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../command_run.h"

namespace fs = std::filesystem;

namespace {

const std::string runner = BRELLIMAR_BINARY_DIR "/brellimar2-headless";

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "hostile_runner_" + std::to_string(getpid()) + "_" + name;
}

// Runs `shell` (which starts the runner as "$R") under a memory and time limit; standard
// output is dropped.
CommandRun bounded(const std::string& shell) {
    const std::string script = tempPath("run.sh");
    std::ofstream(script) << memoryLimit << "R='" << runner << "'\ncd '" BRELLIMAR_BINARY_DIR "' || exit 99\n"
                          << shell << " >/dev/null\n";
    return runCommand("timeout -s KILL 30 bash '" + script + "'", tempPath("err.txt"));
}

TEST(HostileRunner, StopSignalsEndTheRunAtOnce) {
    for (int stop : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(stop);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // As an interactive shell would start it, whatever this test inherited.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            if (!freopen("/dev/null", "w", stdout) || chdir(BRELLIMAR_BINARY_DIR) != 0) _exit(100);
            execl(runner.c_str(), runner.c_str(), "--frames", "2000000000", "--no-draw", static_cast<char*>(nullptr));
            _exit(101);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // well into the main loop
        kill(pid, stop);
        int status = 0;
        pid_t done = 0;
        const auto sent = std::chrono::steady_clock::now();
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 10 s after the signal";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;
        // Ended by the signal, as the shell then reports 128 + N (with job control on, as in a
        // terminal: a shell without it starts background jobs with SIGINT ignored).
        const CommandRun shell = bounded("set -m; \"$R\" --frames 2000000000 --no-draw & sleep 0.7; kill -" +
                                         std::to_string(stop) + " $!; wait $!; exit $?");
        EXPECT_TRUE(exitedWith(shell, 128 + stop)) << "status " << shell.status;
    }
}

TEST(HostileRunner, BadInputsEndWithCodeTwoAndOneLine) {
    const std::string folder = tempPath("folder"), fifo = tempPath("fifo.keys");
    fs::create_directories(folder);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string endless = tempPath("endless.keys"), hour = tempPath("hour.keys");
    std::ofstream(endless) << "60 Z\n61\n# end 4611686018427387904 checksum 0123456789abcdef\n";
    std::ofstream(hour) << "# end 216001 checksum 0123456789abcdef\n";
    // A folder that no longer exists, as the working folder of the runner.
    const std::string gone = "mkdir -p '" + tempPath("gone") + "' && cd '" + tempPath("gone") + "' && rmdir \"$PWD\" && ";
    const struct {
        std::string shell;
        std::string message;  // a piece of the one line
    } cases[] = {
        {"\"$R\" --input /dev/zero", "cannot read key script /dev/zero: a device, not a file"},
        {"\"$R\" --input '" + folder + "'", "a folder, not a file"},
        {"\"$R\" --input '" + fifo + "'", "a pipe, not a file"},
        {"\"$R\" --input /proc/self/mem", "Input/output error"},
        {"\"$R\" --input '" + endless + "' --verify --no-draw", "end line's pass 4611686018427387904 lies beyond the 216000"},
        {"\"$R\" --input '" + hour + "' --verify --no-draw", "216001"},
        {gone + "\"$R\" --input play.keys", "cannot use play.keys: the folder it is relative to cannot be found"},
        {gone + "\"$R\" --screenshot 5:shot.png", "cannot use shot.png: the folder it is relative to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell);
        const auto started = std::chrono::steady_clock::now();
        const CommandRun run = bounded(c.shell);
        EXPECT_TRUE(exitedWith(run, 2)) << "status " << run.status;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(run.errorLines.size(), 1u);
        if (run.errorLines.empty()) continue;
        EXPECT_EQ(run.errorLines[0].rfind("brellimar2-headless: ", 0), 0u) << run.errorLines[0];
        EXPECT_NE(run.errorLines[0].find(c.message), std::string::npos) << run.errorLines[0];
    }
}

// --data at a folder without Data/ (the Data folder itself, an easy mistake) says so in one
// line, then plays as before without pictures and sound.
TEST(HostileRunner, ADataFolderWithoutDataIsNamed) {
    const CommandRun run = bounded("\"$R\" --data '" BRELLIMAR_DATA_DIR "' --frames 5");
    EXPECT_TRUE(exitedWith(run, 0)) << "status " << run.status;
    ASSERT_EQ(run.errorLines.size(), 1u);
    EXPECT_EQ(run.errorLines[0], "brellimar2-headless: no data folder found in " BRELLIMAR_DATA_DIR
                                 " (it holds no Data folder): no pictures or sound");
    const CommandRun fine = bounded("\"$R\" --data '" BRELLIMAR_BINARY_DIR "' --frames 5");
    EXPECT_TRUE(exitedWith(fine, 0));
    EXPECT_TRUE(fine.errorLines.empty());
}

}  // namespace
