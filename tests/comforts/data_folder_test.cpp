// Where the game looks for its data folder, and the move of the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/fs/data_folder.h"

namespace {

TEST(DataFolder, SearchOrder) {
    const std::string exe = "/opt/game/bin";
    const std::string installed = "../share/brellimar2";
    const struct {
        std::set<std::string> folders;  // the Data folders that exist
        std::string expected;           // the folder to enter ("" = stay)
    } cases[] = {
        {{"Data", "/opt/game/bin/Data", "/opt/game/share/brellimar2/Data"}, ""},
        {{"/opt/game/bin/Data", "/opt/game/share/brellimar2/Data"}, "/opt/game/bin"},
        {{"/opt/game/share/brellimar2/Data"}, "/opt/game/share/brellimar2"},
        {{"/opt/game/share/Data", "/opt/share/brellimar2/Data"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::set<std::string> asked;
        auto exists = [&](const std::string& path) {
            asked.insert(path);
            return c.folders.count(path) > 0;
        };
        EXPECT_EQ(kit::dataFolderToEnter(exe, installed, exists), c.expected);
        EXPECT_TRUE(asked.count("Data"));
    }
}

TEST(DataFolder, UnknownExecutableFolderStays) {
    EXPECT_EQ(kit::dataFolderToEnter("", "../share/brellimar2",
                                     [](const std::string&) { return true; }),
              "");
}

// This test program lies in build/tests, one folder below the build's Data/. Started from
// a folder without Data, or with a Data folder that is not the game's, it moves to the build
// folder; from one whose Data holds the stage file it stays.
TEST(DataFolder, EntersTheFolderItFinds) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path bare = fs::temp_directory_path() / ("brellimar-nodata-" + std::to_string(getpid()));
    fs::create_directories(bare);
    for (bool unrelatedData : {false, true}) {
        SCOPED_TRACE(unrelatedData);
        if (unrelatedData) std::ofstream(bare / "Data/notes.txt") << "not the game's\n";
        fs::current_path(bare);
        const std::string entered = kit::enterDataFolder("..");
        ASSERT_FALSE(entered.empty());
        EXPECT_EQ(fs::canonical(entered), fs::canonical(BRELLIMAR_BINARY_DIR));
        EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(BRELLIMAR_BINARY_DIR));
        if (!unrelatedData) fs::create_directories(bare / "Data");
    }

    std::ofstream(bare / "Data/Mapdata.txt") << "0\n";
    fs::current_path(bare);
    EXPECT_EQ(kit::enterDataFolder(".."), "");
    EXPECT_EQ(fs::current_path(), bare);
    fs::current_path(before);
    fs::remove_all(bare);
}

}  // namespace
