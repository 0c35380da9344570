// Curtains: their length, the pieces drawn in each frame and the scene each kind leads to.
#include "screen_fixture.h"

namespace screentest {
namespace {

class CurtainTest : public ScreenTest {};

// Pieces drawn in every frame of one whole curtain, until the scene changes.
std::vector<int> piecesPerFrame(int kind, int scene) {
    // Each entry counts the DrawRectGraph calls logged during one runCurtain, since the log is
    // cleared just before it.
    std::vector<int> pieces;
    currentScene = scene;
    // The loop ends when runCurtain changes the scene; the 400-frame cap keeps a curtain that
    // never ends from looping forever, so the size checks fail instead.
    while (currentScene == scene && pieces.size() < 400) {
        kitClearCallLog();
        runCurtain(kind);
        pieces.push_back(static_cast<int>(calls("DrawRectGraph").size()));
    }
    return pieces;
}

TEST_F(CurtainTest, LastsFrame155AndIsFullyClosedInFrames33To123) {
    // Closing takes four 8-frame steps of 4, 6, 8 and 10 pieces (32 frames); then 91 closed
    // frames; then the same 32 in reverse: 32 + 91 + 32 = 155.
    std::vector<int> want;
    for (int pieces : {4, 6, 8, 10}) want.insert(want.end(), 8, pieces);
    want.insert(want.end(), 91, 11);
    for (int pieces : {10, 8, 6, 4}) want.insert(want.end(), 8, pieces);
    ASSERT_EQ(want.size(), 155u);

    const auto got = piecesPerFrame(0, IntroCurtain);
    EXPECT_EQ(got, want);
    EXPECT_EQ(currentScene, ShipSelect);
    // The counters are back at zero after the scene change, so the next curtain starts from its
    // first frame.
    EXPECT_EQ(curtainStep, 0);
    EXPECT_EQ(curtainPhase, 0);
    EXPECT_EQ(curtainCounter, 0);
    // Frames 33 and 123 (counted from 1) are the first and last fully closed ones.
    EXPECT_EQ(got[31], 10);
    // Indices count from 0, so 32 is frame 33 and 122 is frame 123, giving the 91 closed frames.
    EXPECT_EQ(got[32], 11);
    EXPECT_EQ(got[122], 11);
    EXPECT_EQ(got[123], 10);
}

TEST_F(CurtainTest, EachKindLeadsToItsSceneAndTheNextCurtainStartsFresh) {
    struct KindCase { int kind; int scene; };
    const KindCase cases[] = {{1, Clear}, {2, Defeat}, {0, ShipSelect}};
    for (const auto& c : cases) {
        // Each kind runs on the state the previous curtain left, so a full 155 frames shows the
        // reset took effect.
        const auto frames = piecesPerFrame(c.kind, OutroCurtain);
        EXPECT_EQ(frames.size(), 155u) << "kind " << c.kind;
        EXPECT_EQ(currentScene, c.scene) << "kind " << c.kind;
    }
}

TEST_F(CurtainTest, ClosedCurtainDrawsAllElevenPiecesInOrder) {
    // Sets the closed state directly instead of playing through the closing steps.
    curtainStep = 4;
    curtainPhase = 4;
    frame([] { runCurtain(0); });
    const std::string h = " " + std::to_string(curtainImage) + " 1 0";
    const std::vector<std::string> want = {
        "DrawRectGraph 200 80 0 0 79 136" + h,      "DrawRectGraph 361 80 161 0 79 136" + h,
        "DrawRectGraph 200 266 0 186 79 136" + h,   "DrawRectGraph 362 267 162 187 79 136" + h,
        "DrawRectGraph 200 216 0 136 64 50" + h,    "DrawRectGraph 377 215 177 135 64 50" + h,
        "DrawRectGraph 263 174 0 320 30 131" + h,   "DrawRectGraph 344 174 0 320 30 131" + h,
        "DrawRectGraph 278 80 78 0 85 136" + h,     "DrawRectGraph 278 266 78 186 85 136" + h,
        "DrawRectGraph 295 215 95 135 50 52" + h,
    };
    // The log is compared as a sequence, so the draw order matters as well as the count.
    EXPECT_EQ(kitCallLog(), want);
}

}  // namespace
}  // namespace screentest
