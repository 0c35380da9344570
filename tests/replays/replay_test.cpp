// Whole-game replays: every tests/replays/*.keys script is played by the headless runner
// and its state lines are compared with the recorded tests/replays/*.states. A changed
// behaviour shows as the first differing state line, field by field. The runner plays on the
// build's pictures and sounds with the stage files kept in tests/replays/stage, so edits to
// the stage design do not disturb the replays.
//
// BRELLIMAR_RECORD_REPLAYS=1 writes the .states files from the current game instead of
// comparing (scripts/record-replays does this).
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state_lines.h"

namespace fs = std::filesystem;

namespace {

using statelines::fieldsOf;
using statelines::readLines;
using statelines::runnerArguments;

// The folder holds the .keys scripts, their recorded .states and the stage/ files.
const fs::path replayDir = BRELLIMAR_SOURCE_DIR "/tests/replays";
const std::string runner = BRELLIMAR_BINARY_DIR "/brellimar2-headless";

// A folder whose Data/ holds the build's data files, with the stage files of the replays.
fs::path replayDataFolder() {
    // One folder per process, so CTest may run the replays side by side.
    const fs::path root =
        fs::path(::testing::TempDir()) / ("brellimar_replay_data_" + std::to_string(getpid()));
    const fs::path data = root / "Data";
    // Anything left from an earlier run of the same process id is removed first.
    fs::remove_all(root);
    fs::create_directories(data);
    // Each data file is linked, not copied, so the pictures and sounds come from the current
    // build.
    for (const auto& entry : fs::directory_iterator(BRELLIMAR_DATA_DIR))
        fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const char* name : {"Mapdata.txt", "enemydata.txt"}) {
        // The link is removed before the copy: copy_file with default options fails when the
        // destination exists, and writing through the link would change the build's own data file.
        fs::remove(data / name);
        fs::copy_file(replayDir / "stage" / name, data / name);
    }
    return root;
}

// A readable account of the first difference between recorded and played lines, or "".
std::string firstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    // The loop compares only the lines both sides have. A length difference is reported after it,
    // and only when that shared part matches.
    const std::size_t n = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (want[i] == got[i]) continue;
        std::string out = "first difference at state line " + std::to_string(i + 1) + ":\n";
        const auto w = fieldsOf(want[i]), g = fieldsOf(got[i]);
        for (std::size_t f = 0; f < std::max(w.size(), g.size()); ++f) {
            const std::string name = f < w.size() ? w[f].first : g[f].first;
            const std::string wv = f < w.size() ? w[f].second : "<none>";
            const std::string gv = f < g.size() ? g[f].second : "<none>";
            if (wv != gv) out += "  " + name + ": recorded " + wv + ", played " + gv + "\n";
        }
        return out + "  recorded: " + want[i] + "\n  played:   " + got[i] + "\n";
    }
    // For 2 recorded lines and 1 played, n is 1, so want[1] is shown as the first extra line.
    if (want.size() != got.size())
        return "recorded " + std::to_string(want.size()) + " state lines, played " +
               std::to_string(got.size()) + "; the first extra line is:\n  " +
               (want.size() > got.size() ? want[n] : got[n]) + "\n";
    // An empty result is what the callers treat as a match.
    return "";
}

// Only the stems of .keys files are taken. They are sorted, so the tests get a stable order; a
// missing .states file is caught later in the test.
std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replayDir))
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Plays a key script on the replays' data folder; the state lines go to `out`.
void play(const fs::path& keys, const std::string& args, const std::string& out) {
    // Being static, the folder is built on the first play of the process and shared by every later
    // one.
    static const fs::path data = replayDataFolder();
    // `args` brings its own leading space, as in " --frames 3700". The state lines go to `out`,
    // and standard error goes beside it in `out`.err.
    const std::string command = "'" + runner + "' --input '" + keys.string() + "' --data '" +
                                data.string() + "'" + args + " >'" + out + "' 2>'" + out + ".err'";
    const int status = std::system(command.c_str());
    // These ASSERTs return only from play, so each caller checks HasFatalFailure afterwards.
    ASSERT_TRUE(WIFEXITED(status)) << command;
    ASSERT_EQ(WEXITSTATUS(status), 0) << command << "\n" << statelines::tail(out + ".err");
}

std::string outputPath(const std::string& name) {
    return ::testing::TempDir() + "brellimar_replay_" + name + "_" + std::to_string(getpid()) + ".out";
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, StateLinesMatchTheRecording) {
    const fs::path keys = replayDir / (GetParam() + ".keys");
    const fs::path states = replayDir / (GetParam() + ".states");
    // A script with no "# runner:" line, or one with nothing after the tag, gives "" and fails
    // here.
    const std::string args = runnerArguments(keys);
    ASSERT_FALSE(args.empty()) << keys << " has no '# runner:' line";
    const std::string out = outputPath(GetParam());
    play(keys, args, out);
    if (HasFatalFailure()) return;
    const std::vector<std::string> played = readLines(out);
    ASSERT_FALSE(played.empty());

    // Only the variable's presence is checked, so any value, "0" included, switches to recording.
    if (std::getenv("BRELLIMAR_RECORD_REPLAYS")) {
        // The played output replaces the recording as it stands, and nothing is compared in this
        // mode.
        fs::copy_file(out, states, fs::copy_options::overwrite_existing);
        std::printf("recorded %zu state lines into %s\n", played.size(), states.c_str());
        return;
    }
    ASSERT_TRUE(fs::exists(states)) << states << " is missing: run scripts/record-replays";
    const std::string difference = firstDifference(readLines(states), played);
    if (!difference.empty()) ADD_FAILURE() << "replay " << GetParam() << ", " << difference;
}

// Each test is named after its script stem, so a stem must hold only letters, digits and
// underscores for googletest to accept it.
INSTANTIATE_TEST_SUITE_P(Games, Replay, ::testing::ValuesIn(replayNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The recordings against the game's timeline, so a re-recording cannot quietly take in a
// broken behaviour. Frames are main-loop passes; a scene written in a pass shows in its line.
struct TimelineFact {
    const char* replay;
    // A main-loop pass, matched against the "frame" field of a state line.
    long frame;
    const char* field;
    // The value is compared as text, so string values must include their quotes.
    const char* value;
    const char* why;
};

// The facts are checked against the .states files on disk, so a re-recording is checked too. The
// 5176 of easy_auto_clear is the stage start at 636 plus 4480 unpaused frames plus 60 paused ones.
const TimelineFact timeline[] = {
    {"easy_auto_clear", 180, "currentScene", "8", "GAME PLAY chosen: the intro curtain"},
    {"easy_auto_clear", 300, "curtainPhase", "4", "curtain frame 120 lies in the closed stretch 33..123"},
    {"easy_auto_clear", 335, "currentScene", "1", "the curtain's 155th frame hands over to the ship select"},
    {"easy_auto_clear", 410, "carouselAngle", "240", "Left turned the blue ship to the front"},
    {"easy_auto_clear", 410, "shotPower", "5", "the blue ship's shot power"},
    {"easy_auto_clear", 600, "bossHitPoints", "2500", "the launch sets Easy's boss hit points"},
    {"easy_auto_clear", 636, "currentScene", "3", "the launch's 226th frame starts the stage"},
    {"easy_auto_clear", 636, "playerY", "336", "the ship's starting place"},
    {"easy_auto_clear", 1059, "scrollY", "4117", "no scrolling while paused"},
    {"easy_auto_clear", 5176, "scrollY", "0", "4480 unpaused stage frames (plus 60 paused) reach the top"},
    {"easy_auto_clear", 5476, "bossActive", "0", "300 frames of warning, paused ones included"},
    {"easy_auto_clear", 5477, "bossActive", "1", "the boss enters 301 frames after the top"},
    {"easy_auto_clear", 5878, "currentScene", "10", "301 frames of destruction after the defeat at 5577"},
    {"easy_auto_clear", 5878, "outcome", "9", "a won stage"},
    {"easy_auto_clear", 6033, "currentScene", "9", "the outro curtain leads to the clear screen"},
    {"easy_auto_clear", 6250, "currentScene", "9", "the clear texts fade for 51 frames after the confirm at 6200"},
    {"easy_auto_clear", 6251, "currentScene", "0", "back on the title"},
    {"easy_auto_clear", 6251, "bombsLeft", "7", "the game reset"},
    {"easy_auto_clear", 6251, "invincible", "1", "the reset keeps invincibility"},
    {"easy_auto_clear", 6600, "currentScene", "2", "after the first game one confirm launches"},
    {"normal_manual_defeat", 596, "bossHitPoints", "5000", "Normal's boss hit points"},
    {"normal_manual_defeat", 938, "playerHit", "1", "a hit"},
    {"normal_manual_defeat", 1238, "lives", "4", "taken at the end of the hit's 301 frames"},
    {"normal_manual_defeat", 3659, "paused", "1", "paused while the hit of 3522 counts down"},
    {"normal_manual_defeat", 3822, "lives", "0", "the hit of 3522 ends on time through the pause"},
    {"normal_manual_defeat", 4134, "outcome", "4", "the sixth hit (from 3834) loses the game"},
    {"normal_manual_defeat", 4289, "currentScene", "4", "the outro curtain leads to the defeat screen"},
    {"normal_manual_defeat", 4851, "currentScene", "4", "the defeat texts fade for 52 frames after the confirm at 4800"},
    {"normal_manual_defeat", 4852, "currentScene", "0", "back on the title"},
    {"normal_manual_defeat", 4852, "difficulty", "0", "the reset puts the difficulty back to Easy"},
    {"normal_manual_defeat", 4852, "shotType", "1", "the reset keeps MANUAL"},
    {"hard_two_games", 600, "bossHitPoints", "10000", "Hard's boss hit points"},
    {"hard_two_games", 5216, "scrollY", "0", "4480 unpaused stage frames plus a 100-frame pause"},
    {"hard_two_games", 5517, "bossActive", "1", "301 frames after the top"},
    {"hard_two_games", 6734, "currentScene", "10", "301 frames after the defeat at 6433"},
    {"hard_two_games", 7069, "currentScene", "9", "Z still held from the stage is no confirm"},
    {"hard_two_games", 7069, "clearLeaving", "0", "Z released at 7060 has not been pressed again"},
    {"hard_two_games", 7070, "clearLeaving", "1", "the new press confirms"},
    {"hard_two_games", 7120, "currentScene", "9", "the clear texts fade for 51 frames after the confirm at 7070"},
    {"hard_two_games", 7121, "currentScene", "0", "back on the title"},
    {"hard_two_games", 10825, "outcome", "4", "the second game is lost"},
    {"hard_two_games", 10980, "currentScene", "4", "the outro curtain leads to the defeat screen"},
    {"hard_two_games", 11668, "currentScene", "7", "EXIT ends the run"},
    {"quick_launch", 210, "currentScene", "2", "launched on the third frame of the first turn"},
    {"quick_launch", 210, "carouselAngle", "30", "the carousel never stood still"},
    {"quick_launch", 436, "shotPower", "2", "the red ship's shot power all the same"},
    {"quick_launch", 460, "playerX", "344", "20 frames at the red ship's 2 pixels, slow mode off"},
    {"quick_launch", 700, "explosions", "2", "its shots destroy the first enemies"},
};

// The line of `frame` in a recording, or "" when it holds none.
std::string lineAt(const std::vector<std::string>& lines, long frame) {
    // The trailing comma keeps frame 30 from matching a line of frame 300. The frame must also be
    // the first field of the line.
    const std::string key = "{\"frame\":" + std::to_string(frame) + ",";
    for (const std::string& line : lines)
        if (line.rfind(key, 0) == 0) return line;
    return "";
}

TEST(ReplayRecordings, FollowTheGameTimeline) {
    for (const TimelineFact& fact : timeline) {
        // The file is read again for each fact. A missing recording reads as no lines, so it fails
        // just below as a missing frame.
        const std::string line = lineAt(readLines(replayDir / (std::string(fact.replay) + ".states")), fact.frame);
        ASSERT_FALSE(line.empty()) << fact.replay << " records no line for frame " << fact.frame;
        EXPECT_EQ(statelines::field(line, fact.field), fact.value) << fact.replay << " frame " << fact.frame << ": " << fact.why;
    }
}

// Fire held from the stage into the defeat screen: Hard, MANUAL, the ship sits still with Z
// held until its last life is lost. The screen waits; a release and a new press start the
// 52-frame fade. (The clear screen's case is in hard_two_games above.)
TEST(ResultScreens, FireHeldIntoTheDefeatScreenWaitsForAFreshPress) {
    const fs::path keys = ::testing::TempDir() + "brellimar_defeat_fire_held_" + std::to_string(getpid()) + ".keys";
    // A line with a frame and a key presses it from that pass on; a frame alone releases it. So Z
    // is held from 700 through 3599 and pressed again at 3610.
    std::ofstream(keys) << "# Title: OPTION; Hard, MANUAL, EXIT; GAME PLAY; two confirms\n"
                           "30 Down\n31\n40 Space\n41\n60 Left\n61\n70 Down\n71\n80 Z\n81\n"
                           "90 Up\n91\n100 Up\n101\n110 Z\n111\n130 Up\n131\n140 Z\n141\n"
                           "400 Z\n401\n410 Space\n411\n"
                           "# fire held from the stage on, released at 3600, pressed at 3610\n"
                           "700 Z\n3600\n3610 Z\n3620\n";
    const std::string out = outputPath("defeat_fire_held");
    // With one state line per pass, line f − 1 holds frame f, which is why exactly 3700 lines are
    // expected.
    play(keys, " --frames 3700 --no-draw --state-every 1", out);
    if (HasFatalFailure()) return;
    const std::vector<std::string> lines = readLines(out);
    ASSERT_EQ(lines.size(), 3700u);
    auto at = [&](long frame, const char* name) { return statelines::field(lines[frame - 1], name); };
    long defeatFrom = 0;
    for (long f = 1; f <= 3700 && !defeatFrom; ++f)
        if (at(f, "currentScene") == "4") defeatFrom = f;
    // The defeat must come after Z is held at 700 and well before its release at 3600; otherwise
    // the held key is never tested on the defeat screen.
    ASSERT_GT(defeatFrom, 700);
    ASSERT_LT(defeatFrom, 3500) << "the game is lost well before the key is released";
    // Through every frame up to the new press, the screen stays and does not start leaving.
    for (long f = defeatFrom; f < 3610; ++f) {
        ASSERT_EQ(at(f, "currentScene"), "4") << "frame " << f;
        ASSERT_EQ(at(f, "defeatLeaving"), "0") << "frame " << f << ": Z held since the stage confirmed";
    }
    EXPECT_EQ(at(3610, "defeatLeaving"), "1");
    EXPECT_EQ(at(3610, "defeatGrey"), "255");
    // The grey falls by 5 a frame from 255, reaching 0 at 3661. Frames 3610 to 3661 are the 52
    // frames of fade, and the title comes at 3662.
    EXPECT_EQ(at(3611, "defeatGrey"), "250");
    EXPECT_EQ(at(3661, "currentScene"), "4");
    EXPECT_EQ(at(3661, "defeatGrey"), "0");
    EXPECT_EQ(at(3662, "currentScene"), "0") << "52 frames of fade after the press";
    EXPECT_EQ(at(3662, "defeatGrey"), "255");
}

// The comparison itself: a changed field is named with both values, a missing line counted.
TEST(ReplayDiff, NamesTheFirstChangedFieldsAndCountsMissingLines) {
    // Two lines, the second of which the test later changes in lives and checksum.
    const std::vector<std::string> recorded = {"{\"frame\":300,\"lives\":5,\"checksum\":\"aa\"}",
                                               "{\"frame\":600,\"lives\":4,\"checksum\":\"bb\"}"};
    std::vector<std::string> played = recorded;
    EXPECT_EQ(firstDifference(recorded, played), "");
    played[1] = "{\"frame\":600,\"lives\":3,\"checksum\":\"cc\"}";
    const std::string diff = firstDifference(recorded, played);
    EXPECT_NE(diff.find("state line 2"), std::string::npos) << diff;
    EXPECT_NE(diff.find("lives: recorded 4, played 3"), std::string::npos) << diff;
    EXPECT_NE(diff.find("checksum: recorded \"bb\", played \"cc\""), std::string::npos) << diff;
    // The frame is the same on both sides, so it must not be named.
    EXPECT_EQ(diff.find("frame:"), std::string::npos) << diff;
    played.pop_back();
    // After pop_back the one played line equals the first recorded one, so only the count is
    // reported.
    EXPECT_NE(firstDifference(recorded, played).find("recorded 2 state lines, played 1"), std::string::npos);
}

}  // namespace
