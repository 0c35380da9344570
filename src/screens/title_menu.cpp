// Title menu: the title picture, GAME PLAY / OPTION / EXIT and the turning red triangle.
#include <cmath>

#include "combat/combat.h"
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

std::int32_t titleSelection = 0;
std::int32_t cursorAngles[3] = {0, 120, 240};
std::int32_t cursorCentreX = 65;
std::int32_t cursorCentreY = 190;
std::int32_t fontTypeSet = 0;
// Held, as on every start of a screen (holdKeysOver): keys held when the program starts are
// no presses on the first title.
std::int32_t titleUpWasDown = 1, titleDownWasDown = 1, titleZWasDown = 1, titleSpaceWasDown = 1;

namespace {

struct TitleItem {
    const char* text;
    int x, y;
    std::int32_t leadsTo;
};

const TitleItem titleItems[3] = {
    {"GAME PLAY", 280, 260, IntroCurtain},
    {"OPTION", 280, 280, Options},
    {"EXIT", 280, 300, Quit},
};

}  // namespace

bool screenKeyPressed(int scanCode, std::int32_t wasDown) {
    return CheckHitKey(scanCode) != 0 && wasDown == 0;
}

// The screen that starts in the next frame records the keys held now as its previous frame:
// a key still held from the screen before (the press that opened this one, fire held from the
// stage) acts only once released and pressed again.
void holdKeysOver(std::int32_t scene) {
    const auto held = [](int key) -> std::int32_t { return CheckHitKey(key) != 0 ? 1 : 0; };
    const std::int32_t up = held(KEY_INPUT_UP), down = held(KEY_INPUT_DOWN);
    const std::int32_t left = held(KEY_INPUT_LEFT), right = held(KEY_INPUT_RIGHT);
    const std::int32_t z = held(KEY_INPUT_Z), x = held(KEY_INPUT_X), space = held(KEY_INPUT_SPACE);
    switch (scene) {
    case Title:
        titleUpWasDown = up, titleDownWasDown = down;
        titleZWasDown = z, titleSpaceWasDown = space;
        break;
    case Options:
        optionUpWasDown = up, optionDownWasDown = down, optionZWasDown = z;
        optionSpaceWasDown = space, optionRightWasDown = right, optionLeftWasDown = left;
        break;
    case ShipSelect:
        selectRightWasDown = right, selectLeftWasDown = left, selectZWasDown = z;
        selectSpaceWasDown = space, selectXWasDown = x;
        break;
    case Stage: manualPrevZ = z, bombPrevX = x; break;
    case Defeat: defeatZWasDown = z, defeatSpaceWasDown = space; break;
    case Clear: clearZWasDown = z, clearSpaceWasDown = space; break;
    default: break;  // the curtains and the launch read no keys
    }
}

// One frame of the title menu; called by the main loop in scene Title after its tune check.
// The triangle is drawn before it follows the selection, so it trails a move by one frame.
void runTitleMenu() {
    for (auto& angle : cursorAngles) angle = (angle + 2) % 360;

    if (fontTypeSet == 0) {
        ChangeFontType(DX_FONTTYPE_ANTIALIASING_EDGE);
        fontTypeSet = 1;
    }

    int cornerX[3];
    int cornerY[3];
    for (int i = 0; i < 3; ++i) {
        const double radians = cursorAngles[i] * 0.0174532925;
        cornerX[i] = 200 + static_cast<int>(5.0 * std::cos(radians) + cursorCentreX);
        cornerY[i] = 80 + static_cast<int>(5.0 * std::sin(radians) + cursorCentreY);
    }

    DrawGraph(200, 80, titleImage, KIT_FALSE);
    DrawTriangle(cornerX[0], cornerY[0], cornerX[1], cornerY[1], cornerX[2], cornerY[2],
                 GetColor(255, 0, 0), KIT_TRUE);

    if (screenKeyPressed(KEY_INPUT_UP, titleUpWasDown)) {
        titleSelection -= 1;
        if (titleSelection < 0) titleSelection = 2;
    }
    if (screenKeyPressed(KEY_INPUT_DOWN, titleDownWasDown)) {
        titleSelection += 1;
        if (titleSelection > 2) titleSelection = 0;
    }
    if (screenKeyPressed(KEY_INPUT_Z, titleZWasDown) ||
        screenKeyPressed(KEY_INPUT_SPACE, titleSpaceWasDown)) {
        fontTypeSet = 0;
        if (titleSelection >= 0 && titleSelection <= 2)
            currentScene = titleItems[titleSelection].leadsTo;
    }

    cursorCentreY = 190 + 20 * titleSelection;

    const KitColor edge = GetColor(0, 100, 255);
    for (int i = 0; i < 3; ++i) {
        const KitColor colour =
            i == titleSelection ? GetColor(255, 255, 255) : GetColor(128, 128, 128);
        DrawString(titleItems[i].x, titleItems[i].y, titleItems[i].text, colour, edge);
    }

    titleUpWasDown = CheckHitKey(KEY_INPUT_UP);
    titleDownWasDown = CheckHitKey(KEY_INPUT_DOWN);
    titleZWasDown = CheckHitKey(KEY_INPUT_Z);
    titleSpaceWasDown = CheckHitKey(KEY_INPUT_SPACE);
}
