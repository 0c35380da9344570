// The runner's writes are checked: a screenshot or state lines that cannot be written (a
// full disk, here /dev/full; a closed standard output) end the run with exit code 2 and one
// line on standard error, never a cut file and exit code 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../command_run.h"

namespace {

struct WriteCase {
    const char* name;
    std::string arguments;  // options, then where standard output goes
};

TEST(RunnerWrites, AFailedWriteEndsWithCodeTwoAndOneLine) {
    const std::string err = ::testing::TempDir() + "runner_writes_" + std::to_string(getpid()) + ".txt";
    const std::string out = " >'" + ::testing::TempDir() + "runner_writes_out_" + std::to_string(getpid()) + ".txt'";
    const WriteCase cases[] = {
        {"screenshot on a full disk", "--frames 5 --screenshot 5:/dev/full" + out},
        {"state lines on a full disk", "--frames 300 --state-every 1 >/dev/full"},
        {"state lines to a closed output", "--frames 300 --state-every 1 >&-"},
        {"a few state lines to a closed output", "--frames 5 --state 5 >&-"},
    };
    for (const WriteCase& c : cases) {
        const std::string command = "cd '" BRELLIMAR_BINARY_DIR "' && '" BRELLIMAR_BINARY_DIR "/brellimar2-headless' " +
                                    c.arguments;
        const CommandRun run = runCommand(command, err);
        EXPECT_TRUE(exitedWith(run, 2)) << c.name << ": status " << run.status;
        const std::vector<std::string>& lines = run.errorLines;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].rfind("brellimar2-headless: ", 0), 0u) << lines[0];
    }
}

}  // namespace
