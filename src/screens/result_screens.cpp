// Result screens: the defeat and the clear screen that end a game.
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

std::int32_t defeatGrey = 255;
std::int32_t defeatFadeStep = 5;
std::int32_t defeatLeaving = 0;
std::int32_t defeatMusicStopped = 0;
std::int32_t defeatZWasDown = 0, defeatSpaceWasDown = 0;

std::int32_t clearColourLimit = 255;
std::int32_t clearFadeStep = 5;
std::int32_t clearLeaving = 0;
std::int32_t clearZWasDown = 0, clearSpaceWasDown = 0;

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
            resetGame();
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
            resetGame();
        }
    }

    if (confirmPressed(clearZWasDown, clearSpaceWasDown)) clearLeaving = 1;
}
