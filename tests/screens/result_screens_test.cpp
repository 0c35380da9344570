// The defeat and clear screens: music, fading, confirm edges, and the reset at the end.
#include "screen_fixture.h"

namespace screentest {
namespace {

class ResultScreenTest : public ScreenTest {};

// Grey level of the first defeat text drawn in the last frame, or -1.
int defeatTextGrey() {
    for (const auto& line : calls("DrawString")) {
        if (line.find("あなたは負けました。") == std::string::npos) continue;
        const unsigned long colourValue = std::stoul(line.substr(line.rfind('"') + 2));
        return static_cast<int>(colourValue & 0xFF);
    }
    return -1;
}

TEST_F(ResultScreenTest, DefeatFadesOver52FramesThenResetsTheGame) {
    currentScene = Defeat;
    difficulty = 2;
    shotType = 1;
    invincible = 1;
    playerX = 10.0f;
    frame(runDefeatScreen);
    EXPECT_EQ(defeatTextGrey(), 255);
    frame(runDefeatScreen, {KEY_INPUT_SPACE});
    EXPECT_EQ(defeatLeaving, 1);
    std::vector<int> greys;
    while (currentScene == Defeat && greys.size() < 100) {
        frame(runDefeatScreen, {KEY_INPUT_SPACE, KEY_INPUT_Z});
        greys.push_back(defeatTextGrey());
    }
    ASSERT_EQ(greys.size(), 52u);
    EXPECT_EQ(greys.front(), 255);
    EXPECT_EQ(greys[1], 250);
    EXPECT_EQ(greys.back(), 0);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(defeatGrey, 255);
    EXPECT_EQ(defeatLeaving, 0) << "keys held through the fade are no new press";
    EXPECT_EQ(defeatMusicStopped, 0);
    // The reset ran: the difficulty is Easy again, the shot type and invincibility are kept.
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(shotType, 1);
    EXPECT_EQ(invincible, 1);
    EXPECT_EQ(playerX, 120.0f);
}

TEST_F(ResultScreenTest, DefeatStopsTheStageMusicOnceThenRepeatsItsOwnTune) {
    kitSetMusicPlaying(true);
    frame(runDefeatScreen);
    const std::string defeatTune = "PlayMusic " + quoted(datafile::defeatMusic) + " 3";
    EXPECT_EQ(calls("StopMusic").size(), 1u);
    EXPECT_TRUE(logHas(defeatTune));
    frame(runDefeatScreen);
    EXPECT_TRUE(calls("StopMusic").empty());
    EXPECT_TRUE(calls("PlayMusic").empty()) << "still playing";
    kitSetMusicPlaying(false);
    frame(runDefeatScreen);
    EXPECT_TRUE(logHas(defeatTune));
}

// A key held as a screen starts (fire held from the stage) is no confirm until released and
// pressed again; this holds for the first visit and for every later one, also when the
// leaving frame itself saw a new press.
struct ResultScreen {
    const char* name;
    void (*run)();
    std::int32_t* leaving;
    int confirmKey;
    int fadeFrames;  // frames after the confirming one, the last of them leaving
};

const ResultScreen resultScreens[] = {
    {"defeat", runDefeatScreen, &defeatLeaving, KEY_INPUT_Z, 52},
    {"clear", runClearScreen, &clearLeaving, KEY_INPUT_SPACE, 51},
};

TEST_F(ResultScreenTest, HeldKeyWaitsForAFreshPressOnEveryVisit) {
    for (const ResultScreen& screen : resultScreens) {
        SCOPED_TRACE(screen.name);
        for (int visit = 0; visit < 2; ++visit) {
            currentScene = screen.run == runDefeatScreen ? Defeat : Clear;
            for (int i = 0; i < 30; ++i) frame(screen.run, {screen.confirmKey});
            EXPECT_EQ(*screen.leaving, 0) << "visit " << visit;
            frame(screen.run);
            EXPECT_EQ(*screen.leaving, 0);
            frame(screen.run, {screen.confirmKey});
            EXPECT_EQ(*screen.leaving, 1);
            int frames = 0;
            // The key goes down and up through the fade and is pressed in the leaving frame.
            while (currentScene != Title && frames < 100) {
                ++frames;
                const bool held = (screen.fadeFrames - frames) % 2 == 0;
                frame(screen.run, held ? std::initializer_list<int>{screen.confirmKey}
                                       : std::initializer_list<int>{});
            }
            EXPECT_EQ(frames, screen.fadeFrames);
            EXPECT_EQ(*screen.leaving, 0) << "the leaving press carried into the next visit";
        }
    }
}

TEST_F(ResultScreenTest, ClearFadesOver51FramesWithColoursBelowTheLimit) {
    currentScene = Clear;
    frame(runClearScreen);
    frame(runClearScreen, {KEY_INPUT_Z});
    ASSERT_EQ(clearLeaving, 1);
    int frames = 0;
    while (currentScene == Clear && frames < 100) {
        const int limit = clearColourLimit;
        frame(runClearScreen);
        ++frames;
        EXPECT_EQ(calls("StopMusic").size(), 1u);
        const auto texts = calls("DrawString");
        ASSERT_EQ(texts.size(), 3u);
        for (const auto& line : texts) {
            const unsigned long c = std::stoul(line.substr(line.rfind('"') + 2));
            EXPECT_LT(static_cast<int>((c >> 16) & 0xFF), limit);
            EXPECT_LT(static_cast<int>((c >> 8) & 0xFF), limit);
            EXPECT_LT(static_cast<int>(c & 0xFF), limit);
        }
    }
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(clearColourLimit, 255);
    EXPECT_EQ(clearLeaving, 0);
}

TEST_F(ResultScreenTest, ClearTextsTakeBlueGreenRedFromTheGenerator) {
    gameSrand(1234);
    int draws[9];
    for (int& d : draws) d = gameRand();
    gameSrand(1234);
    frame(runClearScreen);
    const std::string edge = " 0";
    const std::vector<std::string> want = {
        "DrawString 300 200 \"おめでとう！！\" " + colour(draws[2] % 255, draws[1] % 255, draws[0] % 255) + edge,
        "DrawString 220 220 \"あなたはクリアしました。\" " + colour(draws[5] % 255, draws[4] % 255, draws[3] % 255) + edge,
        "DrawString 220 240 \"次はもっと上のレベルを!!\" " + colour(draws[8] % 255, draws[7] % 255, draws[6] % 255) + edge,
    };
    EXPECT_EQ(calls("DrawString"), want);
}

}  // namespace
}  // namespace screentest
