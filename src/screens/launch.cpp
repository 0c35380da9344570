// Launch sequence: the ship leaves the battleship's deck and the stage begins.
#include "combat/combat.h"
#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

std::int32_t launchCounter = 224;
std::int32_t launchLift = 0;
std::int32_t launchFlameTimer = 0;
std::int32_t launchFlameFrame = 0;

namespace {

int launchShipSheet() {
    switch (shipType) {
        case ParsleyGreen: return shipSheetGreen;
        case CoolBlue: return shipSheetBlue;
        default: return shipSheetRed;
    }
}

}  // namespace

// One frame of the launch; called by the main loop in scene Launch after StopMusic.
// The battleship's window slides towards its top and then past it (the part above the
// picture stays black); the ship climbs out of the playfield and the stage begins.
void runLaunchSequence() {
    DrawRectGraph(200, 80, 0, 1000 - launchLift - launchCounter, 240, 320, battleshipImage,
                  KIT_FALSE, KIT_FALSE);
    playerX = 304.0f;
    launchCounter += 4;

    if (launchCounter >= 800 && CheckSoundMem(sortieSound) == 0)
        PlaySoundMem(sortieSound, DX_PLAYTYPE_BACK, KIT_FALSE);

    if (launchCounter >= 1000) {
        launchLift += 4;
        playerY = playerY - 8.0f;
        if (playerY < 0.0f) {
            playerY = 336.0f;
            currentScene = Stage;
            PlayMusic(datafile::stageMusic, DX_PLAYTYPE_LOOP);
            launchCounter = 224;
            launchLift = 0;
        }
    }

    const int x = static_cast<int>(playerX);
    const int y = static_cast<int>(playerY);
    DrawRectGraph(x, y, 64, 0, 32, 32, launchShipSheet(), KIT_TRUE, KIT_FALSE);
    const int gunY = static_cast<int>(playerY + 7.0f);
    DrawGraph(x, gunY, gunImage, KIT_TRUE);
    DrawGraph(static_cast<int>(playerX + 18.0f), gunY, gunImage, KIT_TRUE);

    DrawRectGraph(x + 8, y + 32, 16 * launchFlameFrame, 32, 16, 16, shipSheetRed, KIT_TRUE,
                  KIT_FALSE);
    launchFlameTimer += 1;
    if (launchFlameTimer > 5) {
        launchFlameTimer = 0;
        launchFlameFrame += 1;
        if (launchFlameFrame > 3) launchFlameFrame = 0;
    }
}
