// Key scripts and recordings given names a hostile or careless user would give: devices,
// folders, pipes, huge or unreadable files, bytes that would upset a terminal, links planted
// where the recording's temporary file would go, and names that change under a recording.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/guarded_io.h"
#include "shell/key_script.h"
#include "shell/recording.h"

namespace fs = std::filesystem;

namespace {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "hostile_" + std::to_string(getpid()) + "_" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << text;
}

// Each name is refused quickly, with a one-line reason naming the file, never read as an
// empty script: a folder, a device, a file past the size cap (sparse: no disk used), and a
// file whose read fails (/proc/self/mem reads EIO). A device that never ends and a FIFO nobody
// writes to are tried through the runner, where a fault cannot take this process's memory or
// hold it forever (tests/runner/hostile_runner_test.cpp).
TEST(KeyScriptFiles, OnlyReadableRegularFilesWithinTheCap) {
    const std::string folder = tempPath("folder");
    fs::create_directories(folder);
    const std::string huge = tempPath("huge.keys");
    writeText(huge, "10 Z\n");
    fs::resize_file(huge, keyScriptSizeLimit + 1);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "a folder, not a file"},
        {"/dev/null", "a device, not a file"},
        {huge, "more than the " + std::to_string(keyScriptSizeLimit)},
        {"/proc/self/mem", "Input/output error"},
        {tempPath("missing.keys"), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<KeyScriptLine> lines;
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(readKeyScript(c.path, lines, error));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(error.rfind("cannot read key script " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // A link to a regular file is read like the file.
    const std::string script = tempPath("real.keys"), link = tempPath("link.keys");
    writeText(script, "10 Z\n");
    fs::remove(link);
    fs::create_symlink(script, link);
    std::vector<KeyScriptLine> lines;
    std::string error;
    ASSERT_TRUE(readKeyScript(link, lines, error)) << error;
    EXPECT_EQ(lines.size(), 1u);
}

// Words quoted from a script come out as printable text: escape sequences, NUL bytes and
// bytes of 128 and up as \xHH, and long words cut short.
TEST(KeyScriptFiles, QuotedBytesAreSafeForATerminal) {
    const struct {
        std::string text;
        std::string quoted;  // as the message must show it
    } cases[] = {
        {std::string("10 Z\x1b[2J\x1b]0;owned\x07\n"), "'Z\\x1b[2J\\x1b]0;owned\\x07'"},
        {std::string("10 Z\0X\n", 7), "'Z\\x00X'"},  // the NUL no longer cuts the message
        {"10 Z\xe3\x82\xa2\\\n", "'Z\\xe3\\x82\\xa2\\\\'"},
        {"1" + std::string(500, '0') + "x\n", "'1" + std::string(39, '0') + "...'"},
        {"# end 1\x9b"
         "2 checksum 0123456789abcdef\n",
         "'1\\x9b2'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::printable(c.text, 200));
        const std::string path = tempPath("quoted.keys");
        writeText(path, c.text);
        std::vector<KeyScriptLine> lines;
        std::string error;
        ASSERT_FALSE(readKeyScript(path, lines, error));
        EXPECT_NE(error.find(c.quoted), std::string::npos) << kit::printable(error, 400);
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << int(static_cast<unsigned char>(ch));
        EXPECT_LT(error.size(), path.size() + 300);
    }
}

// Records two passes and the end into `path`; returns what finish() said.
bool recordShortSession(const std::string& path) {
    KeyRecording recording;
    if (!recording.open(path)) return false;
    recording.pass(2, 1);
    recording.pass(3, 0);
    return recording.finish(3, 0x1234);
}

const char* const shortSession = "2 Escape\n3\n# end 3 checksum 0000000000001234\n";

// A link planted under the temporary name the recording used to take (FILE.part<pid>) is
// never followed: the file it points to keeps its bytes, and the recording still lands.
TEST(RecordingFiles, APlantedLinkIsNeverFollowed) {
    const std::string victim = tempPath("victim.txt"), path = tempPath("planted.keys");
    writeText(victim, "precious");
    fs::remove(path);
    const std::string planted = path + ".part" + std::to_string(getpid());
    fs::remove(planted);
    fs::create_symlink(victim, planted);
    EXPECT_TRUE(recordShortSession(path));
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_EQ(readText(path), shortSession);
    EXPECT_TRUE(fs::is_symlink(planted)) << "the planted link is left alone";
}

// The finished recording takes an existing file's permissions, and a new file gets those of
// any new file (0666 less the umask).
TEST(RecordingFiles, KeepsAnExistingFilesPermissions) {
    const mode_t mask = umask(022);
    const std::string existing = tempPath("existing.keys"), fresh = tempPath("fresh.keys");
    writeText(existing, "old\n");
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    fs::remove(fresh);
    EXPECT_TRUE(recordShortSession(existing));
    EXPECT_TRUE(recordShortSession(fresh));
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(existing.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readText(existing), shortSession);
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Names a finished recording may not replace are told at the start, before any play.
TEST(RecordingFiles, NamesThatAreNoFileAreRefusedAtTheStart) {
    const std::string folder = tempPath("folder.keys"), fifo = tempPath("fifo.keys"), link = tempPath("link.keys"),
                      file = tempPath("file.keys");
    fs::create_directories(folder);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeText(file, "");
    fs::remove(link);
    fs::create_symlink(file, link);
    const struct {
        std::string path;
        const char* problem;  // "" when the name may take a recording
    } cases[] = {
        {folder, "a folder"},
        {"/dev/null", "a device"},
        {fifo, "pipe"},
        {link, "a link"},
        {file, ""},
        {tempPath("new.keys"), ""},
    };
    for (const auto& c : cases) {
        const std::string problem = recordingTargetProblem(c.path);
        if (*c.problem) EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
        else EXPECT_EQ(problem, "") << c.path;
    }
}

// A complete recording whose name cannot be taken at the end (a folder appeared there during
// the session) is kept under its temporary name, and that name is said.
TEST(RecordingFiles, AFailedRenameKeepsTheFinishedRecording) {
    const std::string path = tempPath("taken.keys");
    fs::remove_all(path);
    testing::internal::CaptureStderr();
    {
        KeyRecording recording;
        ASSERT_TRUE(recording.open(path));
        recording.pass(2, 1);
        fs::create_directories(path + "/inside");
        EXPECT_FALSE(recording.finish(2, 0x1234));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string marker = "the recording is kept in ";
    const auto at = said.find(marker);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.rfind("brellimar2: cannot record to " + path + ": ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    const std::string kept = said.substr(at + marker.size(), said.size() - 1 - at - marker.size());
    EXPECT_EQ(readText(kept), "2 Escape\n# end 2 checksum 0000000000001234\n");
    fs::remove(kept);
    fs::remove_all(path);
}

}  // namespace
