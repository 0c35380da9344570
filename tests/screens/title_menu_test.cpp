// The title menu: selection edges, choices, key records, the font type and the drawing.
#include "screen_fixture.h"

namespace screentest {
namespace {

// Adds nothing to ScreenTest. Tests that do not set titleSelection or currentScene take the
// fixture's starting state; the second test expects that state to have selection 0 on the title,
// since its two down frames end at 1.
class TitleMenuTest : public ScreenTest {};

// One table row: the selection before the frame, the keys held during that single frame, and the
// selection and scene expected after it.
struct TitleCase {
    const char* name;
    int selection;
    std::initializer_list<int> keys;
    int wantSelection;
    int wantScene;
};

// Three items (0 GAME PLAY, 1 OPTION, 2 EXIT) wrap at both ends, and up with down in one frame
// cancel. A choice acts on the selection after this frame's move: from 0, up with Z moves to 2 and
// then chooses Quit.
TEST_F(TitleMenuTest, OneFrameOfKeysMovesAndChooses) {
    const TitleCase cases[] = {
        {"up from GAME PLAY wraps to EXIT", 0, {KEY_INPUT_UP}, 2, Title},
        {"down from EXIT wraps to GAME PLAY", 2, {KEY_INPUT_DOWN}, 0, Title},
        {"down from GAME PLAY", 0, {KEY_INPUT_DOWN}, 1, Title},
        {"up and down together", 1, {KEY_INPUT_UP, KEY_INPUT_DOWN}, 1, Title},
        {"Z on GAME PLAY", 0, {KEY_INPUT_Z}, 0, IntroCurtain},
        {"Space on OPTION", 1, {KEY_INPUT_SPACE}, 1, Options},
        {"Z and Space on EXIT", 2, {KEY_INPUT_Z, KEY_INPUT_SPACE}, 2, Quit},
        {"up and Z choose the item above", 0, {KEY_INPUT_UP, KEY_INPUT_Z}, 2, Quit},
        {"down and Space choose the item below", 0, {KEY_INPUT_DOWN, KEY_INPUT_SPACE}, 1, Options},
        {"no key", 1, {}, 1, Title},
    };
    for (const auto& c : cases) {
        // Each case begins from putScreensAtStart and then forces scene and selection, so one
        // case's frame leaves nothing for the next.
        putScreensAtStart();
        currentScene = Title;
        titleSelection = c.selection;
        frame(runTitleMenu, c.keys);
        EXPECT_EQ(titleSelection, c.wantSelection) << c.name;
        EXPECT_EQ(currentScene, c.wantScene) << c.name;
    }
}

// Keys act on the frame they go down, not while held. A Z held from the choosing frame still
// counts as held when the title comes back, but a Space choice leaves Z unheld, so a later Z is a
// new press.
TEST_F(TitleMenuTest, HeldKeysActOnceAndRecordsSurviveOtherScreens) {
    frame(runTitleMenu, {KEY_INPUT_DOWN});
    frame(runTitleMenu, {KEY_INPUT_DOWN});
    EXPECT_EQ(titleSelection, 1);

    // Left with Z: Z still held on return does not choose again.
    titleSelection = 1;
    frame(runTitleMenu, {KEY_INPUT_Z});
    ASSERT_EQ(currentScene, Options);
    currentScene = Title;
    frame(runTitleMenu, {KEY_INPUT_Z});
    EXPECT_EQ(currentScene, Title);

    // Left with Space: a Z held on return is a fresh press.
    frame(runTitleMenu, {});
    frame(runTitleMenu, {KEY_INPUT_SPACE});
    ASSERT_EQ(currentScene, Options);
    currentScene = Title;
    frame(runTitleMenu, {KEY_INPUT_Z});
    EXPECT_EQ(currentScene, Options);
}

// ChangeFontType 1 comes first in the opening frame, before any drawing. A plain later frame does
// not repeat it, and neither does the frame that chooses. The first title frame after a choice
// sets it again.
TEST_F(TitleMenuTest, FontTypeIsSetOnFirstFrameAndAgainAfterAChoice) {
    frame(runTitleMenu);
    EXPECT_EQ(calls("ChangeFontType"), std::vector<std::string>{"ChangeFontType 1"});
    EXPECT_EQ(kitCallLog().front(), "ChangeFontType 1") << "set before anything is drawn";
    frame(runTitleMenu);
    // calls sees only the latest frame's log, as this empty result on the second frame shows.
    EXPECT_TRUE(calls("ChangeFontType").empty());
    frame(runTitleMenu, {KEY_INPUT_SPACE});
    EXPECT_TRUE(calls("ChangeFontType").empty());
    currentScene = Title;
    frame(runTitleMenu);
    EXPECT_EQ(calls("ChangeFontType").size(), 1u);
}

TEST_F(TitleMenuTest, DrawsPictureTriangleAndItemsInOrder) {
    titleSelection = 1;
    // cursorCentreY 210 puts the triangle's centre at y 290, 80 lower, which sits level with
    // OPTION's text at y 280. Items step down 20 from 260, and only the selected one is white.
    cursorCentreY = 210;
    frame(runTitleMenu);
    const std::string white = colour(255, 255, 255), grey = colour(128, 128, 128);
    const std::string edge = colour(0, 100, 255);
    const auto drawn = calls({"DrawGraph", "DrawTriangle", "DrawString"});
    const std::vector<std::string> want = {
        "DrawGraph 200 80 " + std::to_string(titleImage) + " 0",
        // corners at 2, 122 and 242 degrees around (265, 290)
        "DrawTriangle 269 290 262 294 262 285 " + colour(255, 0, 0) + " 1",
        "DrawString 280 260 \"GAME PLAY\" " + grey + " " + edge,
        "DrawString 280 280 \"OPTION\" " + white + " " + edge,
        "DrawString 280 300 \"EXIT\" " + grey + " " + edge,
    };
    EXPECT_EQ(drawn, want);
}

// On the frame of the press, the highlight is already on OPTION while the triangle is still at y
// 270. The triangle reaches 290 on the next frame.
TEST_F(TitleMenuTest, TriangleFollowsTheHighlightOneFrameLate) {
    frame(runTitleMenu, {KEY_INPUT_DOWN});
    const auto first = calls("DrawTriangle");
    const auto firstItems = calls("DrawString");
    frame(runTitleMenu, {});
    const auto second = calls("DrawTriangle");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The highlight moves at once, the triangle a frame later (about y 270, then 290).
    EXPECT_EQ(firstItems[1], "DrawString 280 280 \"OPTION\" " + colour(255, 255, 255) + " " +
                                 colour(0, 100, 255));
    EXPECT_EQ(first[0], "DrawTriangle 269 270 262 274 262 265 " + colour(255, 0, 0) + " 1");
    EXPECT_EQ(second[0], "DrawTriangle 269 290 262 294 262 285 " + colour(255, 0, 0) + " 1")
        << "corners at 4, 124 and 244 degrees land on the same pixels as 2, 122, 242";
}

// The corners turn 2 degrees a frame and are kept 120 apart. 179 frames give 358 and 238, which is
// 358 + 240 - 360; frame 180 brings them back to 0, 120 and 240.
TEST_F(TitleMenuTest, CursorTurnsOnceIn180Frames) {
    for (int i = 0; i < 179; ++i) frame(runTitleMenu);
    EXPECT_EQ(cursorAngles[0], 358);
    EXPECT_EQ(cursorAngles[2], 238);
    frame(runTitleMenu);
    EXPECT_EQ(cursorAngles[0], 0);
    EXPECT_EQ(cursorAngles[1], 120);
    EXPECT_EQ(cursorAngles[2], 240);
}

}  // namespace
}  // namespace screentest
