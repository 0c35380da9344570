// The stage HUD: ship icon and lives, bomb icon and stock, and "PAUSE" while paused.
#include "combat/combat.h"
#include "platform/kit.h"
#include "shell/shell.h"

// Lives and bombs near the bottom of the playfield, in screen coordinates.
// Stage frame, every frame.
void drawHud() {
    int iconX = -1;
    switch (shipType) {
    case BloodRed: iconX = 0; break;
    case CoolBlue: iconX = 16; break;
    case ParsleyGreen: iconX = 32; break;
    default: break;
    }
    if (iconX >= 0) DrawRectGraph(200, 368, iconX, 0, 16, 16, hudIcons, KIT_TRUE, KIT_FALSE);
    DrawRectGraph(218, 368, 48, 0, 8, 8, hudIcons, KIT_TRUE, KIT_FALSE);
    DrawFormatString(232, 368, GetColor(255, 255, 255), "%d", lives);
    DrawRectGraph(250, 368, 16, 48, 16, 16, itemSheet, KIT_TRUE, KIT_FALSE);
    DrawFormatString(264, 368, GetColor(255, 255, 255), "x%d", bombsLeft);
}

// "PAUSE" in the middle of the playfield while paused. Stage frame, every frame.
void drawPauseText() {
    if (paused == 1) DrawString(300, 240, "PAUSE", GetColor(255, 255, 255), 0);
}
