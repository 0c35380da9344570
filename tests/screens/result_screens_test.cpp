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

TEST_F(ResultScreenTest, KeyHeldWhenAResultScreenStartsCountsAsAPress) {
    frame(runDefeatScreen, {KEY_INPUT_Z});
    EXPECT_EQ(defeatLeaving, 1);
    frame(runClearScreen, {KEY_INPUT_SPACE});
    EXPECT_EQ(clearLeaving, 1);
}

TEST_F(ResultScreenTest, PressInTheLeavingFrameStartsTheNextVisitFading) {
    defeatLeaving = 1;
    defeatGrey = 4;
    currentScene = Defeat;
    frame(runDefeatScreen, {KEY_INPUT_Z});
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(defeatLeaving, 1);
}

TEST_F(ResultScreenTest, ClearFadesOver51FramesWithColoursBelowTheLimit) {
    currentScene = Clear;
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
