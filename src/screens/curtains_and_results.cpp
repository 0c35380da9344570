// Curtains and result screens: the shutter that closes over the playfield between the
// title and the ship select and after a stage, and the defeat and clear screens that end a game.
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

// Pieces of the curtain picture in drawing order; a phase shows every piece whose first
// phase it has reached. The sheet's top 240x320 is the closed curtain as it lies over the
// playfield; the bar below it at (0, 320) is used twice.
// clang-format off
const CurtainPiece CurtainPieceTable[11] = {
    {200, 80, 0, 0, 79, 136, 0},      {361, 80, 161, 0, 79, 136, 0},
    {200, 266, 0, 186, 79, 136, 0},   {362, 267, 162, 187, 79, 136, 0},
    {200, 216, 0, 136, 64, 50, 1},    {377, 215, 177, 135, 64, 50, 1},
    {263, 174, 0, 320, 30, 131, 2},   {344, 174, 0, 320, 30, 131, 2},
    {278, 80, 78, 0, 85, 136, 3},     {278, 266, 78, 186, 85, 136, 3},
    {295, 215, 95, 135, 50, 52, 4},
};
// clang-format on

// Closing, shut, opening; the counter runs up by 2 a frame, so a step of 15 lasts 8 frames
// and the shut step of 180 lasts 91. Step 9 only marks the end.
const std::int32_t curtainStepPhase[10] = {0, 1, 2, 3, 4, 3, 2, 1, 0, -1};
const std::int32_t curtainStepDuration[10] = {15, 15, 15, 15, 180, 15, 15, 15, 15, 0};

std::int32_t curtainStep = 0;
std::int32_t curtainPhase = 0;
std::int32_t curtainCounter = 0;

// One frame of a curtain; called by the main loop in the two curtain scenes. Kind 0 leads to
// the ship select, 1 to the clear screen, 2 to the defeat screen.
void runCurtain(int kind) {
    for (const CurtainPiece& piece : CurtainPieceTable) {
        if (piece.firstPhase > curtainPhase) continue;
        DrawRectGraph(piece.screenX, piece.screenY, piece.sheetX, piece.sheetY, piece.width,
                      piece.height, curtainImage, KIT_TRUE, KIT_FALSE);
    }

    curtainCounter += 2;
    if (curtainCounter > curtainStepDuration[curtainStep]) {
        if (curtainStep < 9) curtainStep += 1;
        curtainCounter = 0;
        curtainPhase = curtainStepPhase[curtainStep];
    }

    if (curtainPhase == -1) {
        curtainPhase = 0;
        curtainStep = 0;
        curtainCounter = 0;
        if (kind == 0) currentScene = ShipSelect;
        if (kind == 1) currentScene = Clear;
        if (kind == 2) currentScene = Defeat;
    }
}

// --- result screens ---

std::int32_t defeatGrey = 255;
std::int32_t defeatFadeStep = 5;
std::int32_t defeatLeaving = 0;
std::int32_t defeatMusicStopped = 0;
// The result screens' key records start every visit as if Z and Space had been held the frame
// before: a key still held from the stage (fire, in AUTO mode) confirms only once it has been
// released and pressed again. Set at program start and again whenever a screen leaves.
std::int32_t defeatZWasDown = 1, defeatSpaceWasDown = 1;

std::int32_t clearColourLimit = 255;
std::int32_t clearFadeStep = 5;
std::int32_t clearLeaving = 0;
std::int32_t clearZWasDown = 1, clearSpaceWasDown = 1;

namespace {

// Z or else Space held now and not held at the end of this screen's previous frame; then
// the screen's records take the keys as they are now.
bool confirmPressed(std::int32_t& zWasDown, std::int32_t& spaceWasDown) {
    const bool pressed =
        screenKeyPressed(KEY_INPUT_Z, zWasDown) || screenKeyPressed(KEY_INPUT_SPACE, spaceWasDown);
    zWasDown = CheckHitKey(KEY_INPUT_Z);
    spaceWasDown = CheckHitKey(KEY_INPUT_SPACE);
    return pressed;
}

struct ClearText {
    int x, y;
    const char* text;
};

const ClearText clearTexts[3] = {
    {300, 200, "おめでとう！！"},
    {220, 220, "あなたはクリアしました。"},
    {220, 240, "次はもっと上のレベルを!!"},
};

}  // namespace

// One frame of the defeat screen; called by the main loop in scene Defeat. The stage's music
// is stopped once, then the defeat tune repeats; it keeps playing on the title afterwards.
void runDefeatScreen() {
    if (defeatMusicStopped == 0) {
        StopMusic();
        defeatMusicStopped = 1;
    }

    const KitColor grey = GetColor(defeatGrey, defeatGrey, defeatGrey);
    DrawString(200, 200, "あなたは負けました。", grey, 0);
    DrawString(200, 220, "次こそクリアしましょう。", grey, 0);

    if (CheckMusic() == 0) PlayMusic(datafile::defeatMusic, DX_PLAYTYPE_LOOP);

    if (defeatLeaving == 1) {
        defeatGrey -= defeatFadeStep;
        if (defeatGrey < 0) {
            currentScene = Title;
            defeatLeaving = 0;
            defeatGrey = 255;
            defeatMusicStopped = 0;
            defeatZWasDown = defeatSpaceWasDown = 1;
            resetGame();
            return;  // a press in the leaving frame must not start the next visit fading
        }
    }

    if (confirmPressed(defeatZWasDown, defeatSpaceWasDown)) defeatLeaving = 1;
}

// One frame of the clear screen; called by the main loop in scene Clear. Every text takes a
// fresh random colour each frame, its components kept below a limit that falls to 0 as the
// screen fades out.
void runClearScreen() {
    StopMusic();

    for (const ClearText& text : clearTexts) {
        const int blue = gameRand() % clearColourLimit;
        const int green = gameRand() % clearColourLimit;
        const int red = gameRand() % clearColourLimit;
        DrawString(text.x, text.y, text.text, GetColor(red, green, blue), 0);
    }

    if (clearLeaving == 1) {
        clearColourLimit -= clearFadeStep;
        if (clearColourLimit <= 0) {
            currentScene = Title;
            clearLeaving = 0;
            clearColourLimit = 255;
            clearZWasDown = clearSpaceWasDown = 1;
            resetGame();
            return;  // a press in the leaving frame must not start the next visit fading
        }
    }

    if (confirmPressed(clearZWasDown, clearSpaceWasDown)) clearLeaving = 1;
}
