// The file, path and process layer on the names a Windows player meets: a folder with
// spaces and Japanese in its name, bytes that text mode would change (0x1A ends a text-mode
// read on Windows, "\n" becomes "\r\n" there), a rename onto an existing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/data_file.h"
#include "platform/fs/files.h"
#include "platform/fs/guarded_io.h"

namespace {

// Every scratch path below contains spaces and Japanese characters, so each kit call in these
// tests runs on such names.
const std::string awkwardFolder = "brellimar ゲーム フォルダ";

std::string scratchFolder() {
    // The process id keeps separate runs of the test binary out of each other's folders, and
    // kit::pathOf turns the UTF-8 string into the path std::filesystem is given.
    const std::string folder = ::testing::TempDir() + awkwardFolder + " " + std::to_string(kit::processId());
    std::filesystem::create_directories(kit::pathOf(folder));
    return folder;
}

bool writeAll(const std::string& path, const std::string& bytes) {
    std::FILE* f = kit::openFile(path, "w");
    if (!f) return false;
    // Success needs both the full byte count and a successful fclose, since buffered bytes may
    // only fail to reach the file when the stream closes.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

std::string readAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    // The marker string can never equal the bytes the tests compare against, so a failed read
    // shows up as a mismatch that names the cause.
    if (!kit::readDataFile(path.c_str(), kit::DataKind::Stage, bytes)) return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Files, JapaneseNamesAndEveryByteSurvive) {
    const std::string folder = scratchFolder();
    // The length is given because the literal holds a '\0': the 44 bytes run through "zero", while
    // a C-string constructor would stop at byte 40.
    const std::string bytes("line\nnext\r\nend\x1a after the text-mode end\0zero", 44);
    for (const std::string name : {"画像 1.png", "plain.txt", "効果音.wav"}) {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(writeAll(path, bytes)) << path;
        EXPECT_EQ(readAll(path), bytes) << path;
        std::FILE* stream = kit::openFile(path, "r");
        ASSERT_NE(stream, nullptr);
        // Four spare bytes let fread report the true length; any extra byte read would survive the
        // resize and break the comparison.
        std::string again(bytes.size() + 4, '?');
        again.resize(std::fread(&again[0], 1, again.size(), stream));
        std::fclose(stream);
        EXPECT_EQ(again, bytes) << "the \"r\" mode reads binary too";
    }
    std::filesystem::remove_all(kit::pathOf(folder));
}

TEST(Files, ReplaceFileOverwritesAnExistingName) {
    const std::string folder = scratchFolder();
    const std::string part = folder + "/記録.keys.part", final = folder + "/記録.keys";
    ASSERT_TRUE(writeAll(final, "old"));
    ASSERT_TRUE(writeAll(part, "new"));
    // Must succeed even though the final name already exists.
    EXPECT_TRUE(kit::replaceFile(part, final));
    EXPECT_EQ(readAll(final), "new");
    EXPECT_FALSE(std::filesystem::exists(kit::pathOf(part)));
    EXPECT_FALSE(kit::replaceFile(part, final)) << "the source is gone now";
    EXPECT_TRUE(kit::removeFile(final));
    EXPECT_FALSE(kit::removeFile(final));
    std::filesystem::remove_all(kit::pathOf(folder));
}

TEST(Files, FolderAndProgramPaths) {
    const std::string folder = scratchFolder();
    // The working folder is restored before the scratch folder is removed, so later tests do not
    // run inside a deleted folder.
    const auto before = std::filesystem::current_path();
    ASSERT_TRUE(kit::enterFolder(folder));
    // Only the last path component is compared, which sidesteps differences in how the rest of the
    // current path is spelled.
    EXPECT_EQ(kit::utf8Of(std::filesystem::current_path().filename()), kit::utf8Of(kit::pathOf(folder).filename()));
    EXPECT_FALSE(kit::enterFolder(folder + "/missing"));
    std::filesystem::current_path(before);
    std::filesystem::remove_all(kit::pathOf(folder));

    const std::string exe = kit::executablePath();
    EXPECT_TRUE(std::filesystem::is_regular_file(kit::pathOf(exe))) << exe;
    EXPECT_NE(exe.find("test_platform"), std::string::npos) << exe;
    EXPECT_GT(kit::processId(), 0);
}

TEST(Files, TheGateSaysWhatANameIs) {
    const std::string folder = scratchFolder();
    const kit::ReadHandle asFolder = kit::openForReading(folder);
    EXPECT_EQ(asFolder.type, kit::FileType::Folder);
    // A folder may or may not come back with a descriptor, so it is closed only when one was
    // given.
    if (asFolder.fd >= 0) kit::closeHandle(asFolder.fd);
    ASSERT_TRUE(writeAll(folder + "/五.bin", "12345"));
    const kit::ReadHandle file = kit::openForReading(folder + "/五.bin");
    ASSERT_GE(file.fd, 0);
    EXPECT_EQ(file.type, kit::FileType::Regular);
    EXPECT_EQ(file.size, 5u);
    char buffer[8];
    // The buffer holds 8 bytes but only the 5 of "12345" exist, so readSome must return the count
    // actually read.
    EXPECT_EQ(kit::readSome(file.fd, buffer, sizeof buffer), 5);
    kit::closeHandle(file.fd);
    EXPECT_LT(kit::openForReading(folder + "/missing").fd, 0);
    std::filesystem::remove_all(kit::pathOf(folder));
}

// The names Windows would not give a file of exactly that name, refused before anything
// starts there; the rules are plain string rules, so they are tested on every system.
TEST(Files, NamesWindowsWouldChangeAreRefused) {
    const struct {
        const char* name;
        const char* problem;  // a part of the reason, "" when the name is fine
    } cases[] = {
        {"CON", "device name"},
        {"NUL", "device name"},
        {"aux", "device name"},
        {"COM1", "device name"},
        {"lpt9", "device name"},
        {"con.keys", "device name"},
        {"NUL.txt", "device name"},
        {"C:\\games\\Nul .keys", "device name"},
        {"recordings/com3.keys", "device name"},
        {"\\\\?\\C:\\games\\r.keys", "\\\\?\\ path"},
        {"//?/C:/games/r.keys", "\\\\?\\ path"},
        {"\\\\.\\CON", "\\\\.\\ path"},
        {"r.keys.", "ending in a dot or a space"},
        {"C:\\games\\r.keys ", "ending in a dot or a space"},
        {"r.keys", ""},
        {"COM10.keys", ""},
        {"console.keys", ""},
        {"CONSOLE", ""},
        {"C:\\games\\.\\r.keys", ""},
        {"..", ""},
        {"recordings\\nul-free.keys", ""},
    };
    for (const auto& c : cases) {
        const std::string problem = kit::windowsNameProblem(c.name);
        // An empty expected problem requires an exactly empty answer; otherwise only a part of the
        // reason is looked for, e.g. "Nul .keys" must still be named a device and "COM10.keys"
        // must pass.
        if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.name;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}
