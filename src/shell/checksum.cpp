// The checksum of the whole game state, which the headless runner prints with every state
// line and the game writes at the end of a recording, so two plays of the same keys can be
// compared pass by pass.
#include "shell/checksum.h"

#include <cstddef>

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

// 64-bit FNV-1a over raw bytes. Every record the game keeps is made of 4-byte fields, so
// its bytes carry no padding.
class Hash {
public:
    template <class T>
    void add(const T& value) {
        static_assert(sizeof(T) % 4 == 0, "state records are made of 4-byte fields");
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ULL;
    }
    unsigned long long value() const { return h; }

private:
    unsigned long long h = 14695981039346656037ULL;
};

}  // namespace

// Everything that carries over from one pass to the next: scenes and options, the random
// generator, the stage grid, every table, and the counters of the ship, weapons, boss and
// screens. Kit handles are left out: they name resources, not game state.
unsigned long long gameStateChecksum() {
    Hash h;
    h.add(currentScene), h.add(paused), h.add(pauseKeyWasDown), h.add(outcome);
    h.add(optionsMusicStopped), h.add(gameOptions), h.add(randState);
    h.add(cameraX), h.add(scrollY), h.add(stageGrid);
    h.add(enemyTable);
    h.add(playerX), h.add(playerY), h.add(shipType), h.add(shipSpeed), h.add(shotPower);
    h.add(bank), h.add(flameTimer), h.add(flameFrame), h.add(lives), h.add(bombsLeft);
    h.add(playerHit), h.add(hitTimer), h.add(hitExplosionShown);
    h.add(playerShots), h.add(autoCooldown), h.add(autoSpreadLeft), h.add(autoSpreadRight);
    h.add(manualPrevZ), h.add(manualPressCount), h.add(manualSpread);
    h.add(enemyBullets);
    h.add(bombActive), h.add(bombX), h.add(bombY), h.add(bombRadius), h.add(bombDuration);
    h.add(bombFrame), h.add(bombPrevX);
    h.add(bossX), h.add(bossY), h.add(bossHitPoints), h.add(bossActive), h.add(bossDefeated);
    h.add(warningCounter), h.add(stageMusicStopped), h.add(bossPhase), h.add(bossCircleAngle);
    h.add(bossFanTimer), h.add(bossFanToggle), h.add(bossFanCount), h.add(bossOrbitCount);
    h.add(bossDefeatTimer), h.add(warningRed), h.add(warningStep), h.add(bossEntryFrame);
    h.add(explosionTable), h.add(fragmentTable), h.add(sparkTable);
    h.add(titleSelection), h.add(cursorAngles), h.add(cursorCentreX), h.add(cursorCentreY);
    h.add(fontTypeSet), h.add(titleUpWasDown), h.add(titleDownWasDown), h.add(titleZWasDown);
    h.add(titleSpaceWasDown);
    h.add(carouselAngle), h.add(turningForward), h.add(turningBackward), h.add(confirmCount);
    h.add(selectRightWasDown), h.add(selectLeftWasDown), h.add(selectZWasDown);
    h.add(selectSpaceWasDown), h.add(selectXWasDown);
    h.add(launchCounter), h.add(launchLift), h.add(launchFlameTimer), h.add(launchFlameFrame);
    h.add(optionCursor), h.add(musicTestTrack), h.add(soundTestNumber), h.add(trackInfoTimer);
    h.add(optionUpWasDown), h.add(optionDownWasDown), h.add(optionZWasDown);
    h.add(optionSpaceWasDown), h.add(optionRightWasDown), h.add(optionLeftWasDown);
    h.add(curtainStep), h.add(curtainPhase), h.add(curtainCounter);
    h.add(defeatGrey), h.add(defeatFadeStep), h.add(defeatLeaving), h.add(defeatMusicStopped);
    h.add(defeatZWasDown), h.add(defeatSpaceWasDown);
    h.add(clearColourLimit), h.add(clearFadeStep), h.add(clearLeaving);
    h.add(clearZWasDown), h.add(clearSpaceWasDown);
    return h.value();
}
