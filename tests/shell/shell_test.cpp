// The main loop, the pause key, the ways the program ends, the game reset, the options
// and the random generator, run against the recording kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// The name is the text before the first space; a line with no space comes back whole.
std::string callName(const std::string& line) { return line.substr(0, line.find(' ')); }

std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const auto& line : kitCallLog()) names.push_back(callName(line));
    return names;
}

// Counts log lines whose name equals `name` exactly, since "DrawBox" does not match "DrawBoxAA".
int countCalls(const std::string& name) {
    int n = 0;
    for (const auto& line : kitCallLog()) n += callName(line) == name;
    return n;
}

// Each test starts on the recording backend with a kit that starts, no keys held and no music
// playing. The startup answer is IDNO, and the pause state is cleared by hand. gameStartup must
// succeed, and the log is then cleared, so each test sees only its own calls.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitUseBackend(KitBackend::Recording);
        kitSetInitFails(false);
        kitSetHeldKeys({});
        kitSetMusicPlaying(false);
        kitSetStartupAnswer(IDNO);
        paused = 0;
        pauseKeyWasDown = 0;
        ASSERT_EQ(gameStartup(), 0);
        kitClearCallLog();
    }
    void TearDown() override { gameShutdown(); }
};

// resetGame restarts the generator. Whether 0 or 37 values were drawn before it, the next five are
// the same.
TEST_F(ShellTest, RandomSequenceRestartsAfterEveryReset) {
    const int expected[5] = {103, 26079, 18073, 24951, 18538};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 37 * round; ++i) gameRand();  // draws left over from a game
        resetGame();
        for (int want : expected) EXPECT_EQ(gameRand(), want) << "round " << round;
    }
}

TEST_F(ShellTest, ResetRestoresGameStateButKeepsWhatItShould) {
    paused = 1;
    // With gameOptions set as shown, the reset gives difficulty 0 and 1 for the five other
    // settings, while paused keeps its 1.
    gameOptions = {2, 1, 0, 0, 0, 1};
    lives = 0;
    bombsLeft = 2;
    playerX = 7.0f;
    scrollY = -1;
    cameraX = 50;
    currentScene = Clear;
    outcome = 9;
    bossHitPoints = 5;
    bossCircleAngle = 3;
    enemyTable[42].active = 1;
    enemyTable[42].hitPoints = 77;
    playerShots[999].active = 1;
    enemyBullets[0].active = 1;
    explosionTable[3].active = 1;

    resetGame();

    EXPECT_EQ(paused, 1);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(shotType, 1);
    EXPECT_EQ(invincible, 1);
    EXPECT_EQ(particle, 1);
    EXPECT_EQ(pauseType, 1);
    EXPECT_EQ(shiftKey, 1);
    EXPECT_EQ(lives, 5);
    EXPECT_EQ(bombsLeft, 7);
    EXPECT_FLOAT_EQ(playerX, 120.0f);
    EXPECT_FLOAT_EQ(playerY, 256.0f);
    EXPECT_EQ(scrollY, 4480);
    EXPECT_EQ(cameraX, 192);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(outcome, -1);
    EXPECT_EQ(bossHitPoints, 2000);
    EXPECT_EQ(bossCircleAngle, 90);
    EXPECT_EQ(enemyTable[42].active, 0);
    // Table entries lose only their active flag; fields such as hitPoints keep their old values.
    EXPECT_EQ(enemyTable[42].hitPoints, 77);  // only the flag is cleared
    EXPECT_EQ(playerShots[999].active, 0);
    EXPECT_EQ(enemyBullets[0].active, 0);
    EXPECT_EQ(explosionTable[3].active, 0);
}

// Difficulties 0, 1 and 2 give 2500, 5000 and 10000. Any other value leaves bossHitPoints as it
// was.
TEST_F(ShellTest, BossHitPointsFollowDifficulty) {
    const struct {
        int difficulty;
        int expected;
    } cases[] = {{0, 2500}, {1, 5000}, {2, 10000}, {3, 1234}, {-1, 1234}};
    for (const auto& c : cases) {
        bossHitPoints = 1234;
        difficulty = c.difficulty;
        setBossHitPoints();
        EXPECT_EQ(bossHitPoints, c.expected) << "difficulty " << c.difficulty;
    }
}

TEST_F(ShellTest, CatalogueLoadsOnceInItsOrderAndLaterResetsReuseIt) {
    // Restarts from scratch with the log cleared, so startup's loads are recorded. The fixture's
    // own startup was logged before its clear.
    gameShutdown();
    kitUseBackend(KitBackend::Recording);
    kitClearCallLog();
    ASSERT_EQ(gameStartup(), 0);
    std::vector<std::string> loads;
    for (const auto& line : kitCallLog()) {
        const std::string name = callName(line);
        if (name == "LoadGraph" || name == "LoadDivGraph" || name == "LoadSoundMem") loads.push_back(line);
    }
    // 1 + 16 + 8 + 6 = 31 loads, with the indexes below fixing where each named file falls.
    ASSERT_EQ(loads.size(), 1u + 16u + 8u + 6u);
    EXPECT_NE(loads[0].find("MapChip.png"), std::string::npos);
    EXPECT_NE(loads[1].find("jiki.png"), std::string::npos);
    EXPECT_NE(loads[16].find("Item.png"), std::string::npos);
    EXPECT_NE(loads[17].find("warning.wav"), std::string::npos);
    EXPECT_NE(loads[24].find("birou.wav"), std::string::npos);
    EXPECT_NE(loads[25].find("senkan.png"), std::string::npos);
    EXPECT_NE(loads[30].find("boss01_.png"), std::string::npos);

    const int bullets = bulletSheet;
    const int shot = shotSound;
    kitClearCallLog();
    // A reset must load nothing again and keep the handles startup got.
    resetGame();
    EXPECT_EQ(countCalls("LoadGraph") + countCalls("LoadDivGraph") + countCalls("LoadSoundMem"), 0);
    EXPECT_EQ(bulletSheet, bullets);
    EXPECT_EQ(shotSound, shot);
}

TEST_F(ShellTest, FrameRunsInOrderAndMasksThePlayfield) {
    // Scene 5 matches no screen, so this frame shows only the loop's own calls. These are message
    // handling, two key checks around the clear, one colour, four boxes and the flip.
    currentScene = 5;  // no screen: only the loop's own steps remain
    ASSERT_TRUE(gameFrame());
    const std::vector<std::string> names = callNames();
    const std::vector<std::string> expected = {"ProcessMessage", "CheckHitKey", "ClearDrawScreen",
                                               "CheckHitKey", "GetColor", "DrawBox",
                                               "DrawBox", "DrawBox", "DrawBox",
                                               "ScreenFlip"};
    EXPECT_EQ(names, expected);
    std::vector<std::string> boxes;
    for (const auto& line : kitCallLog())
        if (callName(line) == "DrawBox") boxes.push_back(line.substr(0, line.rfind(' ', line.rfind(' ') - 1)));
    // The four boxes cover everything except x 200 to 440 and y 80 to 400, a 240 by 320 area.
    const std::vector<std::string> expectedBoxes = {"DrawBox 0 0 640 80", "DrawBox 0 0 200 480",
                                                    "DrawBox 440 80 640 480", "DrawBox 200 400 640 480"};
    EXPECT_EQ(boxes, expectedBoxes);
}

// S toggles pause only on a frame where it goes from up to down, even in a scene with no screen.
// Holding it, or releasing it, changes nothing.
TEST_F(ShellTest, PauseKeyTogglesOnItsEdgeInAnyScene) {
    currentScene = 5;
    const struct {
        bool sHeld;
        int pausedAfter;
    } frames[] = {{true, 1}, {true, 1}, {true, 1}, {false, 1}, {true, 0}, {false, 0}, {true, 1}};
    for (const auto& f : frames) {
        kitSetHeldKeys(f.sHeld ? std::vector<int>{KEY_INPUT_S} : std::vector<int>{});
        ASSERT_TRUE(gameFrame());
        EXPECT_EQ(paused, f.pausedAfter);
    }
}

// Escape ends the frame before the clear and the flip. The two shutdowns that follow must call
// DxLib_End only once, and the exit code stays 0.
TEST_F(ShellTest, EscapeEndsTheLoopBeforeAnythingIsDrawn) {
    currentScene = Stage;
    kitSetHeldKeys({KEY_INPUT_ESCAPE});
    EXPECT_FALSE(gameFrame());
    EXPECT_EQ(countCalls("ClearDrawScreen"), 0);
    EXPECT_EQ(countCalls("ScreenFlip"), 0);
    gameShutdown();
    gameShutdown();
    EXPECT_EQ(countCalls("DxLib_End"), 1);
    EXPECT_EQ(gameExitCode(), 0);
}

// The Quit scene shuts the kit down within the frame itself, with no mask and no flip. The later
// gameShutdown adds no second DxLib_End.
TEST_F(ShellTest, QuitShutsDownOnceAndPresentsNothingMore) {
    currentScene = Quit;
    EXPECT_FALSE(gameFrame());
    EXPECT_EQ(countCalls("DxLib_End"), 1);
    EXPECT_EQ(countCalls("DrawBox"), 0);
    EXPECT_EQ(countCalls("ScreenFlip"), 0);
    gameShutdown();
    EXPECT_EQ(countCalls("DxLib_End"), 1);
    EXPECT_EQ(gameExitCode(), 0);
}

// The title starts its tune only when the kit reports no music playing. The log line ends in the
// file name followed by " 1".
TEST_F(ShellTest, TitleStartsItsTuneOnlyWhenNoneIsPlaying) {
    currentScene = Title;
    kitSetMusicPlaying(true);
    ASSERT_TRUE(gameFrame());
    EXPECT_EQ(countCalls("PlayMusic"), 0);
    kitSetMusicPlaying(false);
    kitClearCallLog();
    ASSERT_TRUE(gameFrame());
    ASSERT_EQ(countCalls("PlayMusic"), 1);
    for (const auto& line : kitCallLog()) {
        if (callName(line) == "PlayMusic") {
            EXPECT_NE(line.find("タイトル-01.mp3\" 1"), std::string::npos) << line;
        }
    }
}

TEST_F(ShellTest, OptionScreenStopsTheMusicOnlyOnItsFirstVisit) {
    // With the record cleared, the first options frame stops the music; the second frame, without
    // a reset, does not.
    optionsMusicStopped = 0;
    currentScene = Options;
    ASSERT_TRUE(gameFrame());
    EXPECT_EQ(countCalls("StopMusic"), 1);
    currentScene = Options;
    kitClearCallLog();
    ASSERT_TRUE(gameFrame());
    EXPECT_EQ(countCalls("StopMusic"), 0);
}

// The reset must clear the record that the stage music was stopped, or the second game's
// warning leaves the stage music playing and never starts the boss music.
TEST_F(ShellTest, EveryGameWarningSwapsTheStageMusicForTheBossMusic) {
    // The exact log line expected when the boss music starts: the boss file with " 3".
    const std::string bossTune = std::string("PlayMusic \"") + datafile::bossMusic + "\" 3";
    for (int game = 1; game <= 2; ++game) {
        resetGame();
        // Music is reported as playing before each game's 302 calls. StopMusic and the boss
        // PlayMusic must each come once, and only on call 301; the second game checks that the
        // reset brought this back.
        scrollY = 0;
        kitSetMusicPlaying(true);  // the stage music
        for (int frame = 1; frame <= 302; ++frame) {
            kitClearCallLog();
            updateBossWarning();
            const bool swap = frame == 301;
            EXPECT_EQ(countCalls("StopMusic"), swap ? 1 : 0) << "game " << game << " frame " << frame;
            EXPECT_EQ(countCalls("PlayMusic"), swap ? 1 : 0) << "game " << game << " frame " << frame;
            const auto& log = kitCallLog();
            EXPECT_EQ(std::count(log.begin(), log.end(), bossTune), swap ? 1 : 0)
                << "game " << game << " frame " << frame;
        }
        EXPECT_EQ(bossActive, 1) << "game " << game;
    }
}

TEST_F(ShellTest, UnknownScenesAndOutcomesShowOnlyTheMask) {
    // Scene numbers outside the known scenes, negatives included, draw the four mask boxes and no
    // picture.
    for (int scene : {5, 11, -3, 1000}) {
        currentScene = scene;
        kitClearCallLog();
        ASSERT_TRUE(gameFrame());
        EXPECT_EQ(countCalls("DrawBox"), 4) << scene;
        EXPECT_EQ(countCalls("DrawRectGraph") + countCalls("DrawGraph"), 0) << scene;
    }
    // OutroCurtain with outcome -1 draws no picture either.
    currentScene = OutroCurtain;
    outcome = -1;
    kitClearCallLog();
    ASSERT_TRUE(gameFrame());
    EXPECT_EQ(countCalls("DrawRectGraph") + countCalls("DrawGraph"), 0);
}

// Runs without the fixture. A kit that fails to start makes startup and the exit code -1 before
// any file is loaded, and the flag is cleared afterwards so later tests start normally.
TEST(ShellStartup, KitThatCannotStartEndsWithMinusOneBeforeLoading) {
    kitUseBackend(KitBackend::Recording);
    kitSetStartupAnswer(IDNO);
    kitSetInitFails(true);
    kitClearCallLog();
    EXPECT_EQ(gameStartup(), -1);
    EXPECT_EQ(gameExitCode(), -1);
    EXPECT_EQ(countCalls("LoadGraph") + countCalls("LoadSoundMem") + countCalls("LoadDivGraph"), 0);
    kitSetInitFails(false);
}

TEST(ShellStartup, AnswerChoosesWindowOrFullScreen) {
    const struct {
        int answer;
        const char* expected;
    } cases[] = {{IDYES, "ChangeWindowMode 0"}, {IDNO, "ChangeWindowMode 1"}};
    for (const auto& c : cases) {
        kitUseBackend(KitBackend::Recording);
        kitSetStartupAnswer(c.answer);
        kitClearCallLog();
        ASSERT_EQ(gameStartup(), 0);
        bool seen = false;
        for (const auto& line : kitCallLog()) seen = seen || line == c.expected;
        EXPECT_TRUE(seen) << c.expected;
        gameShutdown();
    }
}

}  // namespace
