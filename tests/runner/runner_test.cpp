// The headless runner as a program: argument errors, state lines, the end of a run,
// screenshots, and the same state with and without drawing.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string runner = BRELLIMAR_BINARY_DIR "/brellimar2-headless";

struct RunResult {
    int code;
    std::vector<std::string> out;  // standard output, line by line
    std::vector<std::string> err;  // standard error, line by line
};

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// CTest runs the tests of this file side by side, each in its own process: keep their files apart.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "runner_" + std::to_string(getpid()) + "_" + name;
}

std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    std::ofstream(path) << text;
    return path;
}

// Runs the runner with `args` (already quoted where needed), from the build folder.
RunResult run(const std::string& args) {
    const std::string out = tempPath("stdout.txt"), err = tempPath("stderr.txt");
    const std::string command = "cd '" BRELLIMAR_BINARY_DIR "' && '" + runner + "' " + args + " >'" +
                                out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1000, linesOf(out), linesOf(err)};
}

// The value of a JSON field in a state line, as its text.
std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) return "<missing>";
    const auto start = at + key.size();
    return line.substr(start, line.find_first_of(",}", start) - start);
}

// Key script that plays from the title through the ship select and launch into the stage,
// then moves, fires and bombs.
const char* const intoTheStage =
    "# title: GAME PLAY\n60 Z\n61\n"
    "# ship select: the second confirm launches\n400 Z\n401\n420 Z\n421\n"
    "1500 Z Left   # fire while moving\n1700 Z Right Up\n1900 Z X\n1910 Z\n";

TEST(Runner, BadArgumentsEndWithCodeTwoAndOneLine) {
    const std::string badKey = writeScript("badkey.txt", "10 Z\n20 Jump\n");
    const std::string badFrame = writeScript("badframe.txt", "ten Z\n");
    const std::string backwards = writeScript("backwards.txt", "20 Z\n10 X\n");
    const char* const cases[] = {
        "--frames 0",        "--frames abc",         "--frames",
        "--bogus",           "--state 1,,3",         "--state-every -2",
        "--screenshot 10",   "--screenshot x:a.png", "--input /no/such/script.txt",
        "--data /no/such/folder",
    };
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    for (const std::string& script : {badKey, badFrame, backwards}) all.push_back("--input '" + script + "'");
    for (const std::string& args : all) {
        RunResult r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        ASSERT_EQ(r.err.size(), 1u) << args;
        EXPECT_EQ(r.err[0].rfind("brellimar2-headless: ", 0), 0u) << r.err[0];
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST(Runner, PrintsOneStateLinePerChosenPassWithEveryField) {
    RunResult r = run("--frames 12 --state 2,7 --state-every 5");
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.out.size(), 4u);
    const char* const frames[] = {"2", "5", "7", "10"};
    for (size_t i = 0; i < r.out.size(); ++i) EXPECT_EQ(field(r.out[i], "frame"), frames[i]);
    const char* const names[] = {
        "frame", "currentScene", "paused", "outcome", "playerX", "playerY", "shipType",
        "shipSpeed", "shotPower", "lives", "bombsLeft", "playerHit", "hitTimer", "scrollY",
        "cameraX", "difficulty", "shotType", "particle", "pauseType", "shiftKey", "invincible",
        "bossActive", "bossDefeated", "bossHitPoints", "bossX", "bossY", "bossPhase",
        "warningCounter", "bombActive", "bombRadius", "titleSelection", "optionCursor",
        "carouselAngle", "curtainPhase", "enemies", "enemyBullets", "playerShots", "explosions",
        "fragments", "sparks", "checksum", "musicTestTrack", "soundTestNumber",
        "trackInfoTimer", "turningForward", "turningBackward", "confirmCount", "launchCounter",
        "defeatGrey", "defeatLeaving", "clearColourLimit", "clearLeaving"};
    std::string expectedKeys;
    for (const char* n : names) expectedKeys += std::string(expectedKeys.empty() ? "" : ",") + n;
    std::string keys;
    const std::string& line = r.out[0];
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if ((line[i] != '{' && line[i] != ',') || line[i + 1] != '"') continue;
        const size_t close = line.find('"', i + 2);
        keys += std::string(keys.empty() ? "" : ",") + line.substr(i + 2, close - i - 2);
    }
    EXPECT_EQ(keys, expectedKeys);
    // Fresh game: title scene, the reset's camera and scroll, no result yet.
    EXPECT_EQ(field(line, "currentScene"), "0");
    EXPECT_EQ(field(line, "outcome"), "-1");
    EXPECT_EQ(field(line, "scrollY"), "4480");
    EXPECT_EQ(field(line, "cameraX"), "192");
}

TEST(Runner, EscapeEndsTheRunWithTheGamesOwnCode) {
    const std::string script = writeScript("escape.txt", "# hold Escape from pass 4\n4 Escape\n");
    RunResult r = run("--input '" + script + "' --frames 100 --state-every 1 --timedemo");
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(field(r.out.back(), "frame"), "4");
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_EQ(r.err[0].rfind("frames 4 seconds ", 0), 0u) << r.err[0];
    EXPECT_NE(r.err[0].find(" fps "), std::string::npos);
}

TEST(Runner, KeysAreHeldFromTheirPassUntilTheNextLine) {
    // S pressed at pass 3 toggles pause; released at 5, pressed again at 8.
    const std::string script = writeScript("pause.txt", "3 S\n5\n8 S\n");
    RunResult r = run("--input '" + script + "' --frames 9 --state-every 1");
    ASSERT_EQ(r.out.size(), 9u);
    const char* const expected = "001111100";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(field(r.out[i], "paused"), std::string(1, expected[i])) << "pass " << i + 1;
}

TEST(Runner, ScreenshotsAre640By480Pictures) {
    const std::string early = tempPath("shot5.png"), late = tempPath("shot40.png");
    std::remove(early.c_str());
    std::remove(late.c_str());
    RunResult r = run("--frames 40 --screenshot 5:'" + early + "' --screenshot 40:'" + late + "'");
    ASSERT_EQ(r.code, 0);
    for (const std::string& path : {early, late}) {
        SDL_Surface* picture = IMG_Load(path.c_str());
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_EQ(picture->w, 640);
        EXPECT_EQ(picture->h, 480);
        SDL_FreeSurface(picture);
    }
    // Asking for a picture while drawing is off is an error, not a silent black file.
    RunResult noDraw = run("--frames 3 --no-draw --screenshot 2:'" + tempPath("none.png") + "'");
    EXPECT_EQ(noDraw.code, 2);
}

TEST(Runner, DrawingOrNotGivesTheSameStateLines) {
    const std::string script = writeScript("stage.txt", intoTheStage);
    RunResult drawn = run("--input '" + script + "' --frames 2200 --state-every 100");
    RunResult notDrawn = run("--input '" + script + "' --frames 2200 --state-every 100 --no-draw");
    ASSERT_EQ(drawn.code, 0);
    ASSERT_EQ(drawn.out.size(), 22u);
    EXPECT_EQ(drawn.out, notDrawn.out);
    // The run did leave the title, and the checksum follows the game from pass to pass.
    EXPECT_NE(field(drawn.out.back(), "currentScene"), "0");
    EXPECT_NE(field(drawn.out[20], "checksum"), field(drawn.out[21], "checksum"));
}

TEST(Runner, EnemyListHoldsEveryActiveSlotAsTypeRolePosition) {
    const std::string script = writeScript("enemies.txt", intoTheStage);
    RunResult plain = run("--input '" + script + "' --frames 1200 --state 1200 --no-draw");
    RunResult listed = run("--input '" + script + "' --frames 1200 --state-every 100 --no-draw --enemies");
    ASSERT_EQ(listed.code, 0);
    ASSERT_EQ(listed.out.size(), 12u);
    ASSERT_EQ(plain.out.size(), 1u);
    EXPECT_EQ(plain.out[0].find("enemyList"), std::string::npos);
    // The list is the last field and changes nothing before it.
    const std::string& last = listed.out.back();
    const auto at = last.find(",\"enemyList\":[");
    ASSERT_NE(at, std::string::npos) << last;
    EXPECT_EQ(last.substr(0, at) + "}", plain.out[0]);
    int entriesSeen = 0;
    for (const std::string& line : listed.out) {
        const std::string list = line.substr(line.find("\"enemyList\":") + 12);
        int entries = 0;
        for (std::size_t open = list.find('[', 1); open != std::string::npos; open = list.find('[', open + 1)) {
            int type = 0, role = -1;
            float x = 0, y = 0;
            ASSERT_EQ(std::sscanf(list.c_str() + open, "[%d,%d,%f,%f]", &type, &role, &x, &y), 4) << list;
            EXPECT_TRUE(type >= 1 && type <= 6) << list;
            EXPECT_TRUE(role == 0 || role == 1) << list;
            EXPECT_TRUE(x >= 200 && x <= 600 && y >= 8 && y <= 400) << list;
            ++entries;
        }
        EXPECT_EQ(std::to_string(entries), field(line, "enemies")) << line;
        entriesSeen += entries;
    }
    EXPECT_GT(entriesSeen, 0) << "the stage released enemies";
}

// The runner's --bullets and --sounds: the lists come after every other field, change nothing
// before them, and follow the game pass by pass.
TEST(Runner, BulletListAndSoundsFollowThePass) {
    const std::string script = writeScript("bullets.txt", intoTheStage);
    RunResult plain = run("--input '" + script + "' --frames 2000 --state-every 1 --no-draw");
    RunResult listed = run("--input '" + script + "' --frames 2000 --state-every 1 --no-draw --bullets --sounds");
    ASSERT_EQ(listed.code, 0);
    ASSERT_EQ(listed.out.size(), 2000u);
    ASSERT_EQ(plain.out.size(), 2000u);
    int bulletsSeen = 0;
    std::vector<std::string> passesWith[2];  // sound lists of the passes that start a bomb / do not
    for (std::size_t i = 0; i < listed.out.size(); ++i) {
        const std::string& line = listed.out[i];
        const auto at = line.find(",\"bulletList\":[");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(line.substr(0, at) + "}", plain.out[i]);
        const auto soundsAt = line.find(",\"sounds\":[");
        ASSERT_NE(soundsAt, std::string::npos) << line;
        const std::string list = line.substr(at + 14, soundsAt - at - 14);
        int entries = 0;
        for (std::size_t open = list.find('[', 1); open != std::string::npos; open = list.find('[', open + 1)) {
            float x = 0, y = 0, angle = -1;
            int aim = -1, sprite = -1;
            ASSERT_EQ(std::sscanf(list.c_str() + open, "[%f,%f,%f,%d,%d]", &x, &y, &angle, &aim, &sprite), 5) << list;
            EXPECT_TRUE(angle >= 0 && angle < 360) << list;
            EXPECT_TRUE(aim >= 0 && aim <= 2) << list;
            // Random bullets are the animated ones; aimed and fixed ones are still pictures.
            EXPECT_EQ(aim == 2, sprite == 0) << list;
            ++entries;
        }
        EXPECT_EQ(std::to_string(entries), field(line, "enemyBullets")) << line;
        bulletsSeen += entries;
        passesWith[i + 1 == 1900].push_back(line.substr(soundsAt + 10, line.size() - soundsAt - 11));
    }
    EXPECT_GT(bulletsSeen, 0) << "the enemies fired";
    // X pressed at pass 1900 with Z held: the bomb launch and the gun in that pass, the launch only there.
    ASSERT_EQ(passesWith[1].size(), 1u);
    EXPECT_NE(passesWith[1][0].find("\"birou.wav\""), std::string::npos) << passesWith[1][0];
    int gunPasses = 0, sortiePasses = 0;
    for (const std::string& sounds : passesWith[0]) {
        EXPECT_EQ(sounds.find("birou.wav"), std::string::npos) << sounds;
        gunPasses += sounds.find("\"gun.wav\"") != std::string::npos;
        sortiePasses += sounds == "[\"syutugeki.wav\"]";
    }
    // AUTO fire sounds every 8th pass while Z is held in the stage; the launch starts its sound once.
    EXPECT_GT(gunPasses, 40);
    EXPECT_EQ(sortiePasses, 1);
}

TEST(Runner, RelativePathsMeanTheStartingFolderNotTheDataFolder) {
    const std::string data = tempPath("data_for_paths");
    ASSERT_EQ(std::system(("rm -rf '" + data + "' && mkdir -p '" + data + "'").c_str()), 0);
    const std::string name = "runner_" + std::to_string(getpid()) + "_relative";
    const std::string here = BRELLIMAR_BINARY_DIR "/";
    std::ofstream(here + name + ".keys") << "3 S\n";
    std::remove((here + name + ".png").c_str());
    RunResult r = run("--data '" + data + "' --input " + name + ".keys --frames 5 --state 4 --screenshot 4:" + name + ".png");
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(field(r.out[0], "paused"), "1") << "the key script was read from the starting folder";
    std::ifstream shot(here + name + ".png");
    EXPECT_TRUE(shot.good()) << "the screenshot lands in the starting folder";
    std::ifstream stray(data + "/" + name + ".png");
    EXPECT_FALSE(stray.good()) << "nothing is written into the data folder";
    std::remove((here + name + ".keys").c_str());
    std::remove((here + name + ".png").c_str());
}

TEST(Runner, MissingDataFolderRunsAndEscapeEndsWithZero) {
    const std::string empty = tempPath("empty_data");
    ASSERT_EQ(std::system(("mkdir -p '" + empty + "'").c_str()), 0);
    const std::string script = writeScript("quit.txt", "30 Escape\n");
    const std::string shot = tempPath("empty.png");
    RunResult r = run("--data '" + empty + "' --input '" + script + "' --frames 100 --state 29 --screenshot 29:'" + shot + "'");
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(field(r.out[0], "currentScene"), "0");
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    SDL_FreeSurface(picture);
}

// --verify plays to a recording's end line and compares the checksum there: silent and 0 when
// it matches, 1 and one line when the state differs or the game ended first; a script without
// an end line, or --frames short of it, is a bad argument.
TEST(Runner, VerifyComparesTheChecksumAtTheRecordedEnd) {
    const std::string keys = "60 Z\n61\n400 Z\n401\n420 Z\n421\n1500 Z Left\n";
    const std::string plain = writeScript("verify_plain.txt", keys);
    RunResult truth = run("--input '" + plain + "' --frames 1600 --state 1600 --no-draw");
    ASSERT_EQ(truth.code, 0);
    ASSERT_EQ(truth.out.size(), 1u);
    std::string sum = field(truth.out[0], "checksum");
    sum = sum.substr(1, sum.size() - 2);  // without the quotes
    std::string other = sum;
    other[15] = other[15] == '0' ? '1' : '0';

    const std::string good = writeScript("verify_good.txt", keys + "# end 1600 checksum " + sum + "\n");
    const std::string wrong = writeScript("verify_wrong.txt", keys + "# end 1600 checksum " + other + "\n");
    const std::string early = writeScript("verify_early.txt", "30 Escape\n# end 40 checksum " + sum + "\n");

    RunResult ok = run("--input '" + good + "' --verify --no-draw");
    EXPECT_EQ(ok.code, 0);
    EXPECT_TRUE(ok.err.empty()) << ok.err[0];
    EXPECT_TRUE(ok.out.empty());
    // Running on past the end is allowed; the check is made at the end pass.
    EXPECT_EQ(run("--input '" + good + "' --verify --frames 1700 --no-draw").code, 0);

    const struct {
        std::string args;
        int code;
        std::string message;
    } faults[] = {
        {"--input '" + wrong + "' --verify --no-draw", 1, "checksum " + sum + " at pass 1600, recorded " + other},
        {"--input '" + early + "' --verify", 1, "ended at pass 30, before the recorded end at pass 40"},
        {"--input '" + plain + "' --verify", 2, "--verify needs an --input"},
        {"--verify", 2, "--verify needs an --input"},
        {"--input '" + good + "' --verify --frames 1599", 2, "stops before the recorded end at pass 1600"},
    };
    for (const auto& f : faults) {
        RunResult r = run(f.args);
        EXPECT_EQ(r.code, f.code) << f.args;
        ASSERT_EQ(r.err.size(), 1u) << f.args;
        EXPECT_EQ(r.err[0].rfind("brellimar2-headless: ", 0), 0u) << r.err[0];
        EXPECT_NE(r.err[0].find(f.message), std::string::npos) << r.err[0];
    }
}

}  // namespace
