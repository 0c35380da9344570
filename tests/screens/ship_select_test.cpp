// The ship select: confirms over a run, going back, turning the carousel, the values stored
// and the drawing of the slots.
#include "screen_fixture.h"

namespace screentest {
namespace {

// Every test starts on ship select at angle 0, with the red ship in front and confirmCount 0.
class ShipSelectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        currentScene = ShipSelect;
    }
    // Runs ship-select frames with no key until the carousel rests; returns how many ran.
    int framesUntilRest() {
        int n = 0;
        // The bound of 100 frames makes a carousel that never rests fail the frame count instead
        // of hang.
        while ((turningForward || turningBackward) && n < 100) {
            frame(runShipSelect);
            ++n;
        }
        return n;
    }
};

TEST_F(ShipSelectTest, FirstConfirmOfARunOnlyCountsLaterOnesLaunch) {
    // A confirmCount of 0 marks the first confirm of a run, which only counts and leaves the
    // screen open.
    frame(runShipSelect, {KEY_INPUT_Z});
    EXPECT_EQ(confirmCount, 1);
    EXPECT_EQ(currentScene, ShipSelect);
    frame(runShipSelect, {KEY_INPUT_Z});
    EXPECT_EQ(currentScene, ShipSelect) << "a held Z is not a second press";
    // This frame releases Z, so the next Z is a new press.
    frame(runShipSelect);
    frame(runShipSelect, {KEY_INPUT_SPACE, KEY_INPUT_Z});
    EXPECT_EQ(confirmCount, 2) << "Z and Space together count once";
    EXPECT_EQ(currentScene, Launch);

    // A later visit in the same run: one press.
    currentScene = ShipSelect;
    // Releases the keys held before. With confirmCount already 2, a single press launches.
    frame(runShipSelect);
    frame(runShipSelect, {KEY_INPUT_SPACE});
    EXPECT_EQ(currentScene, Launch);
}

TEST_F(ShipSelectTest, XGoesBackToTheTitleEvenWithAConfirm) {
    confirmCount = 5;
    // X and Z together: the confirm is still counted, but X wins and the screen goes back to the
    // title.
    frame(runShipSelect, {KEY_INPUT_X, KEY_INPUT_Z});
    EXPECT_EQ(currentScene, Title);
    EXPECT_EQ(confirmCount, 6);

    // X still held when the screen runs again: it waits for a new press.
    currentScene = ShipSelect;
    // An X held since the last frame is not a new press.
    frame(runShipSelect, {KEY_INPUT_X});
    EXPECT_EQ(currentScene, ShipSelect);
    frame(runShipSelect, {});
    frame(runShipSelect, {KEY_INPUT_X});
    EXPECT_EQ(currentScene, Title);
}

// One turn case: the start angle, an arrow held for one frame, and the frames until rest counting
// the pressing frame. It also holds the angle, ship type, speed and shot power stored at rest.
struct TurnCase {
    const char* name;
    int startAngle;
    int key;
    int wantFrames;
    int wantAngle;
    int wantType;
    float wantSpeed;
    int wantPower;
};

TEST_F(ShipSelectTest, ATurnBringsTheNextShipInFrontAndStoresItsValues) {
    // Right adds 120 degrees and Left takes 120 away, wrapping at 360, in steps of 10 per frame,
    // so a turn takes 12 frames. Left from 0 takes 13, because its first frame only moves the
    // angle to 360. Red stores speed 2 and power 2, green 4 and 2, blue 2 and 5.
    const TurnCase cases[] = {
        {"right from red", 0, KEY_INPUT_RIGHT, 12, 120, ParsleyGreen, 4.0f, 2},
        {"left from red", 0, KEY_INPUT_LEFT, 13, 240, CoolBlue, 2.0f, 5},
        {"right from blue", 240, KEY_INPUT_RIGHT, 12, 0, BloodRed, 2.0f, 2},
        {"left from green", 120, KEY_INPUT_LEFT, 12, 0, BloodRed, 2.0f, 2},
        {"right from green", 120, KEY_INPUT_RIGHT, 12, 240, CoolBlue, 2.0f, 5},
    };
    for (const auto& c : cases) {
        putScreensAtStart();
        carouselAngle = c.startAngle;
        // These sentinels expose any value stored during the turn.
        shipType = -1;
        shipSpeed = 0.0f;
        shotPower = 0;
        frame(runShipSelect, {c.key});
        ASSERT_EQ(calls("PlaySoundMem"),
                  std::vector<std::string>{"PlaySoundMem " + std::to_string(cursorSound) + " 1 0"})
            << c.name;
        EXPECT_EQ(shipType, -1) << c.name << ": nothing stored while turning";
        // With no ship in front, only the two instruction lines are drawn.
        EXPECT_TRUE(calls("DrawFormatString").size() == 2u) << c.name << ": no ship name";
        const int frames = 1 + framesUntilRest();
        EXPECT_EQ(frames, c.wantFrames) << c.name;
        EXPECT_EQ(carouselAngle, c.wantAngle) << c.name;
        EXPECT_EQ(shipType, c.wantType) << c.name;
        EXPECT_EQ(shipSpeed, c.wantSpeed) << c.name;
        EXPECT_EQ(shotPower, c.wantPower) << c.name;
    }
}

TEST_F(ShipSelectTest, ArrowsDuringATurnSoundButNeverLeaveTheCarouselBetweenShips) {
    // First arrow, second arrow three frames later, where the carousel comes to rest.
    struct PressCase { int first; int second; int framesLeft; int wantAngle; };
    // The second press falls on frame 3 of the turn. A Right turn then has 12 - 3 = 9 frames left
    // and a Left turn 13 - 3 = 10, whichever arrow comes second.
    const PressCase cases[] = {
        {KEY_INPUT_RIGHT, KEY_INPUT_RIGHT, 9, 120},
        {KEY_INPUT_RIGHT, KEY_INPUT_LEFT, 9, 120},
        {KEY_INPUT_LEFT, KEY_INPUT_LEFT, 10, 240},
        {KEY_INPUT_LEFT, KEY_INPUT_RIGHT, 10, 240},
    };
    for (const auto& c : cases) {
        putScreensAtStart();
        // Three frames: the first press, a release, and the second press.
        frame(runShipSelect, {c.first});
        frame(runShipSelect);
        frame(runShipSelect, {c.second});
        EXPECT_EQ(calls("PlaySoundMem").size(), 1u) << "the second press still sounds";
        EXPECT_EQ(framesUntilRest(), c.framesLeft);
        EXPECT_EQ(carouselAngle, c.wantAngle);
        // One more frame shows the second press queued no turn.
        frame(runShipSelect);
        EXPECT_EQ(carouselAngle, c.wantAngle) << "no turn left over";
    }

    // Both arrows pressed together at rest: one turn only.
    putScreensAtStart();
    // Both arrows together: each one sounds, but the carousel only turns forward, to 120.
    frame(runShipSelect, {KEY_INPUT_RIGHT, KEY_INPUT_LEFT});
    EXPECT_EQ(calls("PlaySoundMem").size(), 2u);
    framesUntilRest();
    EXPECT_EQ(carouselAngle, 120);
}

TEST_F(ShipSelectTest, ConfirmDuringATurnLaunchesTheShipThatStoodInFront) {
    // A confirmCount of 1 makes the next press launch.
    confirmCount = 1;
    // A frame at rest stores the red ship's values.
    frame(runShipSelect);
    ASSERT_EQ(shipType, BloodRed);
    frame(runShipSelect, {KEY_INPUT_RIGHT});
    // Z during the turn launches with the values stored before the turn began.
    frame(runShipSelect, {KEY_INPUT_Z});
    EXPECT_EQ(currentScene, Launch);
    EXPECT_EQ(shipType, BloodRed);
    EXPECT_EQ(shipSpeed, 2.0f);
    EXPECT_EQ(shotPower, 2);
}

TEST_F(ShipSelectTest, DrawsInstructionsSlotsAndTheShipInFront) {
    frame(runShipSelect);
    const std::string white = colour(255, 255, 255), red = colour(255, 0, 0);
    const std::string alpha = "SetDrawBlendMode 1 128", opaque = "SetDrawBlendMode 0 255";
    auto slot = [](int x, int y, int sheet) {
        return "DrawRectGraph " + std::to_string(x) + " " + std::to_string(y) + " 64 0 32 32 " +
               std::to_string(sheet) + " 1 0";
    };
    // Taking the three call kinds in log order puts each blend mode change between the slot draws
    // it affects.
    const auto drawn = calls({"DrawFormatString", "DrawRectGraph", "SetDrawBlendMode"});
    // The expected draws are the instructions, then the front red slot opaque. Blue and green each
    // come half-transparent and are followed by a reset to opaque. The name and description come
    // last, in red.
    const std::vector<std::string> want = {
        "DrawFormatString 200 80 " + white + " \"３機の自機から１機の\"",
        "DrawFormatString 200 100 " + white + " \"自機を選択してください。\"",
        opaque, slot(304, 290, shipSheetRed),
        alpha, slot(373, 215, shipSheetBlue), opaque,
        alpha, slot(234, 214, shipSheetGreen), opaque,
        "DrawFormatString 200 120 " + red + " \"ブラッドレッド機\"",
        "DrawFormatString 200 140 " + red + " \"安定性が高い\"",
    };
    EXPECT_EQ(drawn, want);
}

TEST_F(ShipSelectTest, NamesAndColoursOfTheOtherShips) {
    carouselAngle = 120;
    frame(runShipSelect);
    EXPECT_TRUE(logHas("DrawFormatString 200 120 " + colour(0, 150, 0) + " \"パセリグリーン機\""));
    EXPECT_TRUE(logHas("DrawFormatString 200 140 " + colour(0, 150, 0) + " \"移動速度が高い\""));
    carouselAngle = 240;
    frame(runShipSelect);
    EXPECT_TRUE(logHas("DrawFormatString 200 120 " + colour(0, 100, 255) + " \"クールブルー機\""));
    EXPECT_TRUE(logHas("DrawFormatString 200 140 " + colour(0, 100, 255) + " \"攻撃力が高い\""));
}

TEST_F(ShipSelectTest, ShipAt90IsSolidAndShipAt270HalfTransparent) {
    // Mid-turn frames: slot 0 reaches 90 (y just above 240), slot 2 reaches 270 (just below).
    struct MidTurn { int angleBefore; int sheet; int x, y; bool half; };
    const MidTurn cases[] = {
        {80, shipSheetRed, 384, 240, false},
        {20, shipSheetGreen, 224, 239, true},
    };
    for (const auto& c : cases) {
        carouselAngle = c.angleBefore;
        // With turningForward set, this frame steps the angle by 10 before drawing. The slot
        // positions checked are therefore those after the step.
        turningForward = 1;
        frame(runShipSelect);
        const std::string draw = "DrawRectGraph " + std::to_string(c.x) + " " +
                                 std::to_string(c.y) + " 64 0 32 32 " + std::to_string(c.sheet) +
                                 " 1 0";
        const auto& log = kitCallLog();
        // Finds the slot's draw, then checks the blend mode set just before it.
        size_t at = 0;
        while (at < log.size() && log[at] != draw) ++at;
        ASSERT_LT(at, log.size()) << draw;
        EXPECT_EQ(log[at - 1], c.half ? "SetDrawBlendMode 1 128" : "SetDrawBlendMode 0 255");
    }
}

TEST_F(ShipSelectTest, BackwardTurnFromRedShowsRedInFrontOnceMore) {
    // Left at 0 first sets the angle to 360, which still has red in front but drawn at x 303. The
    // next frame steps the angle down by 10.
    frame(runShipSelect, {KEY_INPUT_LEFT});
    EXPECT_EQ(carouselAngle, 360);
    EXPECT_TRUE(logHas("DrawRectGraph 303 290 64 0 32 32 " + std::to_string(shipSheetRed) + " 1 0"));
    frame(runShipSelect);
    EXPECT_EQ(carouselAngle, 350);
}

}  // namespace
}  // namespace screentest
