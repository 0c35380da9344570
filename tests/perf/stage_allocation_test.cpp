// Once the game runs, a stage frame allocates nothing: the real game on the offscreen kit,
// drawing into its software renderer with the generated Data folder. A first game's stage
// shows every picture, text and sound once; the second game's stage is then counted from
// its start to the boss's warning (the boss music that follows is loaded when it starts).
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "../offscreen_game.h"
#include "combat/combat.h"
#include "counting_allocator.h"
#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// Stage play in rounds of four seconds: fire held throughout, weaving left and right, a
// slow stretch, up and down, a short pause and a bomb.
std::vector<int> stageKeys(int frame) {
    const int t = frame % 240;
    std::vector<int> keys{KEY_INPUT_Z};
    if (t < 60) keys.push_back(KEY_INPUT_LEFT);
    else if (t < 120) keys.push_back(KEY_INPUT_RIGHT);
    else if (t < 150) keys.insert(keys.end(), {KEY_INPUT_LEFT, KEY_INPUT_LSHIFT});
    else if (t < 170) keys.push_back(KEY_INPUT_UP);
    else if (t < 190) keys.push_back(KEY_INPUT_DOWN);
    if (t == 195 || t == 215) keys.push_back(KEY_INPUT_S);
    if (t == 230) keys.push_back(KEY_INPUT_X);
    return keys;
}

// Outside the stage, a tap of Z every 20 frames: GAME PLAY, the ship confirmed and
// launched, the result screen left.
using offscreengame::tapUntil;

class StageAllocations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        running = offscreengame::start(true);
    }
    static void TearDownTestSuite() {
        kitSetHeldKeys({});
        gameShutdown();
    }
    // The keys of `frames` stage frames, worked out beforehand so that the test itself
    // allocates nothing while it counts.
    static std::vector<std::vector<int>> keyPlan(int frames) {
        std::vector<std::vector<int>> plan;
        for (int i = 0; i < frames; ++i) plan.push_back(stageKeys(i));
        return plan;
    }
    static bool running;
};
bool StageAllocations::running = false;

TEST_F(StageAllocations, TheCounterSeesTheGameAndTheLibrariesAllocate) {
    if (!alloc_count::available()) GTEST_SKIP() << "the sanitizer replaces the allocator";
    static std::vector<int>* volatile kept;  // volatile: the pair cannot be optimised away
    alloc_count::start();
    kept = new std::vector<int>(64);
    EXPECT_EQ(alloc_count::stop(), 2);  // the vector and its elements, through operator new
    EXPECT_NE(alloc_count::firstStack(), "");
    delete kept;
    alloc_count::start();
    void* volatile block = SDL_malloc(100);
    EXPECT_EQ(alloc_count::stop(), 1);  // a shared library's allocation is seen too
    SDL_free(block);
}

TEST_F(StageAllocations, SecondGamesStageFramesAllocateNothing) {
    if (!alloc_count::available()) GTEST_SKIP() << "the sanitizer replaces the allocator";
    ASSERT_TRUE(running) << "the game did not start (is Data/ generated?)";
    const std::vector<std::vector<int>> plan = keyPlan(8000);

    // The first game: its stage to the warning, then lost the way the last life ends it,
    // through the closing curtain and the defeat screen back to the title.
    ASSERT_TRUE(tapUntil(Stage));
    int frame = 0;
    while (currentScene == Stage && scrollY > 0 && frame < 8000) {
        kitSetHeldKeys(plan[frame++]);
        ASSERT_TRUE(gameFrame());
    }
    ASSERT_EQ(currentScene, Stage) << "the first game's stage ended early";
    outcome = 4;
    currentScene = OutroCurtain;
    ASSERT_TRUE(tapUntil(Title));
    // The HUD's counts: a text is rasterised the first time it shows. Both games lose the
    // same lives and bombs if they play alike; drawing every count makes sure.
    for (int n = 0; n <= 7; ++n) {
        DrawFormatString(0, 0, GetColor(255, 255, 255), "%d", n);
        DrawFormatString(0, 0, GetColor(255, 255, 255), "x%d", n);
    }

    // The second game: its stage frames are counted until the warning begins.
    ASSERT_TRUE(tapUntil(Stage));
    const int bombsAtStart = bombsLeft;
    frame = 0;
    bool stillPlaying = true;
    alloc_count::start();
    while (stillPlaying && currentScene == Stage && scrollY > 0 && frame < 8000) {
        kitSetHeldKeys(plan[frame++]);
        stillPlaying = gameFrame();
    }
    const long allocations = alloc_count::stop();
    ASSERT_TRUE(stillPlaying);
    EXPECT_EQ(allocations, 0) << "over " << frame << " stage frames; the first one from:\n"
                              << alloc_count::firstStack();
    EXPECT_GT(frame, 2000) << "too short a stage to show much";
    EXPECT_LT(bombsLeft, bombsAtStart) << "the counted frames set off no bomb";
}

}  // namespace
