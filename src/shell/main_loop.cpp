// The program's start-up and its one main loop: the start-up question, the kit, the
// first game reset, then one pass per displayed frame with the scene switch, the
// playfield mask and the present.
#include "shell/shell.h"

#include "combat/combat.h"
#include "platform/kit.h"
#include "screens/screens.h"

std::int32_t currentScene = Title;
std::int32_t paused = 0;
std::int32_t pauseKeyWasDown = 0;
std::int32_t outcome = -1;
std::int32_t optionsMusicStopped = 0;
long framePass = 0;

namespace {
bool kitShutDown = false;  // DxLib_End already called (after Quit)
int exitCode = 0;

// Runs the screen of the current scene; returns false when the scene ends the program.
bool dispatchScene() {
    switch (currentScene) {
    case Title:
        if (CheckMusic() == 0) PlayMusic(datafile::titleMusic, DX_PLAYTYPE_BACK);
        runTitleMenu();
        break;
    case ShipSelect:
        StopMusic();
        runShipSelect();
        break;
    case Launch:
        StopMusic();
        runLaunchSequence();
        setBossHitPoints();
        break;
    case Stage:
        runStageFrame();
        break;
    case Defeat:
        runDefeatScreen();
        break;
    case Options:
        if (optionsMusicStopped == 0) {
            StopMusic();
            optionsMusicStopped = 1;
        }
        runOptionScreen();
        break;
    case Quit:
        DxLib_End();
        kitShutDown = true;
        return false;
    case IntroCurtain:
        StopMusic();
        runCurtain(0);
        break;
    case Clear:
        runClearScreen();
        break;
    case OutroCurtain:
        if (outcome == 9) {
            runCurtain(1);
        } else if (outcome == 4) {
            runCurtain(2);
        }
        break;
    default:  // scene 5 and unknown numbers show the masked black screen
        break;
    }
    return true;
}

// Covers everything outside the 240x320 playfield at (200, 80).
void drawPlayfieldMask() {
    const KitColor black = GetColor(0, 0, 0);
    DrawBox(0, 0, 640, 80, black, KIT_TRUE);
    DrawBox(0, 0, 200, 480, black, KIT_TRUE);
    DrawBox(440, 80, 640, 480, black, KIT_TRUE);
    DrawBox(200, 400, 640, 480, black, KIT_TRUE);
}
}  // namespace

// Start-up, in order: screen mode, full-screen question, window title, kit, first reset.
int gameStartup() {
    kitShutDown = false;
    exitCode = 0;
    framePass = 0;
    SetGraphMode(640, 480, 32, 60);
    const int answer = MessageBoxA(nullptr, "フルスクリーンで起動しますか？", "確認", MB_YESNO);
    ChangeWindowMode(answer == IDYES ? KIT_FALSE : KIT_TRUE);
    SetMainWindowText("Brellimar2");
    if (DxLib_Init() == -1) {
        exitCode = -1;
        return -1;
    }
    SetDrawScreen(DX_SCREEN_BACK);
    forgetLoadedAssets();  // a freshly started kit holds no pictures or sounds yet
    resetGame();
    return 0;
}

// S toggles the pause flag on its press, in every screen.
void togglePauseKey() {
    const int held = CheckHitKey(KEY_INPUT_S) != 0 ? 1 : 0;
    if (pauseKeyWasDown == 0 && held) paused = 1 - paused;
    pauseKeyWasDown = held;
}

// One pass of the main loop; false once the loop has ended.
bool gameFrame() {
    ++framePass;
    if (ProcessMessage() != 0) return false;
    if (CheckHitKey(KEY_INPUT_ESCAPE) != 0) return false;
    ClearDrawScreen();
    togglePauseKey();
    const std::int32_t scene = currentScene;
    if (!dispatchScene()) return false;
    if (currentScene != scene) holdKeysOver(currentScene);
    drawPlayfieldMask();
    ScreenFlip();
    return true;
}

// Shuts the kit down after the loop, unless Quit already did.
void gameShutdown() {
    if (!kitShutDown) DxLib_End();
    kitShutDown = true;
}

int gameExitCode() { return exitCode; }
