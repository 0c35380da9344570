// The stage HUD and the pause text.
#include "combat_fixture.h"

namespace {

using HudTest = CombatTest;

TEST_F(HudTest, NewGameShowsIconCrossLivesBombIconAndStock) {
    const std::string white = std::to_string(GetColor(255, 255, 255));
    // Each DrawRectGraph line ends with the two flag arguments, which the recorder logs as 1 and
    // 0.
    const std::string t = " 1 0";
    struct Case {
        int type;
        int iconX;  // -1: no icon
    };
    // Ship types with an icon each take their own 16-pixel-wide cell of the icon sheet; type 3
    // gets no icon line, so its HUD begins at the cross.
    const Case cases[] = {{BloodRed, 0}, {CoolBlue, 16}, {ParsleyGreen, 32}, {3, -1}};
    for (const auto& c : cases) {
        shipType = c.type;
        kitClearCallLog();
        drawHud();
        std::vector<std::string> want;
        if (c.iconX >= 0)
            want.push_back("DrawRectGraph 200 368 " + std::to_string(c.iconX) + " 0 16 16 " +
                           handle(hudIcons) + t);
        want.push_back("DrawRectGraph 218 368 48 0 8 8 " + handle(hudIcons) + t);
        want.push_back("DrawFormatString 232 368 " + white + " \"5\"");
        want.push_back("DrawRectGraph 250 368 16 48 16 16 " + handle(itemSheet) + t);
        want.push_back("DrawFormatString 264 368 " + white + " \"x7\"");
        std::vector<std::string> got;
        // GetColor lookups are logged as well, so they are dropped and only the draw calls are
        // compared, in order.
        for (const auto& line : kitCallLog())
            if (line.rfind("GetColor", 0) != 0) got.push_back(line);
        EXPECT_EQ(got, want) << "ship type " << c.type;
    }
}

TEST_F(HudTest, PauseTextOnlyWhilePaused) {
    // Unpaused, nothing is drawn; paused, the white text sits at 300,240.
    drawPauseText();
    EXPECT_TRUE(calls("DrawString").empty());
    paused = 1;
    drawPauseText();
    EXPECT_EQ(calls("DrawString"),
              (std::vector<std::string>{"DrawString 300 240 \"PAUSE\" " +
                                        std::to_string(GetColor(255, 255, 255)) + " 0"}));
}

}  // namespace
