// The fuzzer's seed corpus as a regression test: every file passes the same check the fuzz
// target runs (both loaders against an independent reading, then stage frames over the grid).
// The independent reading is pinned to the file rules first, so the check cannot drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/data_file.h"
#include "stage_reader_check.h"

namespace {

struct ReadingCase {
    const char* name;
    std::string text;
    std::vector<std::int32_t> values;
};

TEST(StageReaderReference, FollowsTheFileRules) {
    const ReadingCase cases[] = {
        {"commas and line breaks", "1,2,\n3,", {1, 2, 3}},
        {"blanks without commas", "4 5\t6\r\n7", {4, 5, 6, 7}},
        {"blank before a comma stops", "1,2 ,3", {1, 2}},
        {"two commas stop", "5,,6", {5}},
        {"signs", "-3,+4,", {-3, 4}},
        {"a lone sign stops", "1,- 2,3", {1}},
        {"clamped to 32 bits", "2147483648,-99999999999,", {INT32_MAX, INT32_MIN}},
        {"a NUL byte stops", std::string("1,\0" "2,", 5), {1}},
        {"garbage first", "x1,2", {}},
        {"empty", "", {}},
    };
    for (const ReadingCase& c : cases) EXPECT_EQ(stagecheck::referenceValues(c.text), c.values) << c.name;
    // Never more than the grid holds.
    std::string many;
    for (int i = 0; i < stageCellCount + 50; ++i) many += "9,";
    EXPECT_EQ(stagecheck::referenceValues(many).size(), static_cast<std::size_t>(stageCellCount));
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(BRELLIMAR_SOURCE_DIR "/tests/fuzz/corpus"))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(StageReaderCorpus, EverySeedLoadsAsReadAndPlays) {
    const std::vector<std::string> files = corpusFiles();
    ASSERT_GE(files.size(), 10u);
    const std::string scratch = ::testing::TempDir() + "brellimar_corpus_stage.txt";
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stagecheck::checkStageBytes(bytes, scratch), "") << file;
    }
}

// The tune gate's seeds: the crafted one (a frame far larger than its tag) is refused, every
// other one, a tag of each version with padding, footer, extended header or trailers, passes.
TEST(TuneGateCorpus, EachSeedPassesOrIsRefusedAsItsNameSays) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRELLIMAR_SOURCE_DIR "/tests/fuzz/corpus-tune")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string problem = kit::mp3Problem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        const bool crafted = entry.path().filename().string().rfind("huge_", 0) == 0;
        EXPECT_EQ(problem.empty(), !crafted) << entry.path() << ": " << problem;
        ++seeds;
    }
    EXPECT_GE(seeds, 8);
}

}  // namespace
