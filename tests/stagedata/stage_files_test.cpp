// The generated stage files: format, value ranges, level rules and a reproducible build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 25, kRows = 500, kCells = kColumns * kRows;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a stage file the way the game does: 12500 reads of "%d,". Fails the test on a read
// that stores nothing, and checks that nothing but whitespace follows.
std::vector<int> loadLikeTheGame(const std::string& path) {
    std::vector<int> values;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        ADD_FAILURE() << "missing " << path << " (build the data_stage target first)";
        return values;
    }
    for (int k = 0; k < kCells; ++k) {
        int v = 0;
        if (std::fscanf(f, "%d,", &v) != 1) {
            ADD_FAILURE() << path << ": read " << k << " failed";
            break;
        }
        values.push_back(v);
    }
    int extra = 0;
    if (std::fscanf(f, " %d", &extra) == 1) ADD_FAILURE() << path << ": values after the 12500th";
    std::fclose(f);
    return values;
}

// The written form: 500 lines, each of 25 values with a comma straight after every value.
void expectLineFormat(const std::string& path) {
    std::istringstream text(readText(path));
    std::string line;
    int lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        std::size_t pos = 0;
        for (int c = 0; c < kColumns; ++c) {
            std::size_t used = 0;
            ASSERT_NO_THROW(std::stoi(line.substr(pos), &used)) << path << " line " << lines;
            pos += used;
            ASSERT_LT(pos, line.size()) << path << " line " << lines;
            ASSERT_EQ(line[pos], ',') << path << " line " << lines << " column " << c;
            ++pos;
        }
        EXPECT_EQ(pos, line.size()) << path << " line " << lines << " has more than 25 values";
    }
    EXPECT_EQ(lines, kRows) << path;
}

const std::string kData = BRELLIMAR_DATA_DIR;
const std::string kMapFile = kData + "/Mapdata.txt";
const std::string kEnemyFile = kData + "/enemydata.txt";

TEST(StageFiles, BothFilesHoldTwelveThousandFiveHundredValuesInTheLoaderFormat) {
    for (const std::string& path : {kMapFile, kEnemyFile}) {
        SCOPED_TRACE(path);
        expectLineFormat(path);
        EXPECT_EQ(loadLikeTheGame(path).size(), static_cast<std::size_t>(kCells));
    }
}

TEST(StageFiles, EveryVisibleCellHasATileOfTheSheet) {
    const std::vector<int> tiles = loadLikeTheGame(kMapFile);
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(kCells));
    // Rows 0..299 scroll into view; cells (300, 0) and (300, 1) show at the right edge.
    for (int i = 0; i < 301 * kColumns; ++i) {
        EXPECT_GE(tiles[i], 0) << "row " << i / kColumns << " column " << i % kColumns;
        EXPECT_LE(tiles[i], 255) << "row " << i / kColumns << " column " << i % kColumns;
    }
}

TEST(StageFiles, EnemyPlacementsAreValidReleasedAndCoverEveryType) {
    const std::vector<int> enemies = loadLikeTheGame(kEnemyFile);
    ASSERT_EQ(enemies.size(), static_cast<std::size_t>(kCells));
    int count[7] = {};
    for (int i = 0; i < kCells; ++i) {
        const int row = i / kColumns;
        ASSERT_GE(enemies[i], 0) << "row " << row;
        ASSERT_LE(enemies[i], 6) << "row " << row;
        if (enemies[i] == 0) continue;
        EXPECT_LE(row, 280) << "a placement in row " << row << " is never released";
        ++count[enemies[i]];
    }
    for (int type = 1; type <= 6; ++type) EXPECT_GT(count[type], 0) << "type " << type << " never appears";
}

// A ground unit appears with its 32x32 picture on the two rows above its placement and the
// placement's column and the next; those four cells and their neighbours must be dry land.
TEST(StageFiles, GroundUnitsStandOnLand) {
    const std::vector<int> enemies = loadLikeTheGame(kEnemyFile);
    ASSERT_EQ(enemies.size(), static_cast<std::size_t>(kCells));
    std::vector<std::string> rows;
    std::istringstream map(readText(std::string(BRELLIMAR_SOURCE_DIR) + "/data-src/stage/map.txt"));
    std::string line;
    while (std::getline(map, line)) {
        const auto bar = line.find('|');
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        rows.push_back(line.substr(bar + 1, kColumns));
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    auto dry = [&](int r, int c) {
        if (r < 0 || c < 0 || c >= kColumns) return false;
        return rows[r][c] != '~' && rows[r][c] != 'w';
    };
    int ground = 0;
    for (int i = 0; i < kCells; ++i) {
        if (enemies[i] != 3 && enemies[i] != 5) continue;
        ++ground;
        const int r = i / kColumns, c = i % kColumns;
        for (int fr = r - 3; fr <= r; ++fr)
            for (int fc = c - 1; fc <= c + 2; ++fc)
                EXPECT_TRUE(dry(fr, fc)) << "type " << enemies[i] << " placed at row " << r << " column " << c
                                         << " has water at row " << fr << " column " << fc;
    }
    EXPECT_GT(ground, 0);
}

TEST(StageFiles, TheGeneratorWritesTheSameBytesEveryRun) {
    // A folder of this process's own, so builds testing side by side do not meet.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("brellimar-stagegen-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(tmp);
    const std::string gen = std::string(BRELLIMAR_BINARY_DIR) + "/tools/gen/stage/brellimar-stagegen";
    const std::string src = BRELLIMAR_SOURCE_DIR;
    for (const char* run : {"a", "b"}) {
        const std::string cmd = gen + " " + src + "/data-src/stage " + src + "/data-src/palette.txt " +
                                (tmp / run).string() + " " + (tmp / run / "overview.png").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char* name : {"MapChip.png", "Mapdata.txt", "enemydata.txt", "overview.png"}) {
        const std::string a = readText((tmp / "a" / name).string()), b = readText((tmp / "b" / name).string());
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
    }
    // The build's own files come from the same sources.
    EXPECT_TRUE(readText((tmp / "a" / "Mapdata.txt").string()) == readText(kMapFile));
    EXPECT_TRUE(readText((tmp / "a" / "enemydata.txt").string()) == readText(kEnemyFile));
    std::filesystem::remove_all(tmp);
}

}  // namespace
