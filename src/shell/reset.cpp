// The game reset and the catalogue of the data folder: pictures, sound effects, the
// stage files. Called once at start-up and by the result screens when they have faded out.
#include "shell/shell.h"

#include "combat/combat.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "platform/kit.h"
#include "stage/stage.h"

int tileHandles[256];
int shipSheetRed = -1, shipSheetBlue = -1, shipSheetGreen = -1;
int titleImage = -1;
int enemyImage1 = -1, enemyBodyImage3 = -1, enemyTurretImage3 = -1, enemyImage2 = -1;
int enemyImage4 = -1, enemyBaseImage5 = -1, enemyTurretImage5 = -1, enemyImage6 = -1;
int explosionSheet = -1, fragmentSheet = -1, gunImage = -1, itemSheet = -1;
int battleshipImage = -1, hudIcons = -1, curtainImage = -1, bulletSheet = -1;
int bossImage = -1, bossFlashImage = -1;

int soundEffects[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int& warningSound = soundEffects[warningSoundIndex];
int& explosionSound = soundEffects[explosionSoundIndex];
int& hitSound = soundEffects[hitSoundIndex];
int& bombSound = soundEffects[bombSoundIndex];
int& sortieSound = soundEffects[sortieSoundIndex];
int& cursorSound = soundEffects[cursorSoundIndex];
int& shotSound = soundEffects[shotSoundIndex];
int& bombLaunchSound = soundEffects[bombLaunchSoundIndex];

namespace {
struct PictureEntry {
    const char* file;
    int* handle;
};

// Pictures 2 to 17 of the catalogue, loaded before the sound effects.
const PictureEntry firstPictures[] = {
    {"./Data/jiki.png", &shipSheetRed},
    {"./Data/jiki2.png", &shipSheetBlue},
    {"./Data/jiki3.png", &shipSheetGreen},
    {"./Data/title.png", &titleImage},
    {"./Data/enemy00_7.png", &enemyImage1},
    {"./Data/enemy04_6.png", &enemyBodyImage3},
    {"./Data/enemy04_5.png", &enemyTurretImage3},
    {"./Data/enemy00_8.png", &enemyImage2},
    {"./Data/enemy07_7.png", &enemyImage4},
    {"./Data/enemy05_0.png", &enemyBaseImage5},
    {"./Data/enemy05_1.png", &enemyTurretImage5},
    {"./Data/enemy01_7.png", &enemyImage6},
    {"./Data/bakuhatsu.png", &explosionSheet},
    {"./Data/hahen.png", &fragmentSheet},
    {"./Data/gun.png", &gunImage},
    {"./Data/Item.png", &itemSheet},
};

// Pictures 18 to 23, loaded after the sound effects.
const PictureEntry lastPictures[] = {
    {"./Data/senkan.png", &battleshipImage},
    {"./Data/jiki_3.png", &hudIcons},
    {"./Data/ch.png", &curtainImage},
    {"./Data/tama.png", &bulletSheet},
    {"./Data/boss01.png", &bossImage},
    {"./Data/boss01_.png", &bossFlashImage},
};

// Sound effects in the order of soundEffects, which the sound test numbers.
// clang-format off
const char* const soundFiles[8] = {
    "./Data/warning.wav", "./Data/explosion.wav", "./Data/hit.wav",   "./Data/ボム.wav",
    "./Data/syutugeki.wav", "./Data/pyu-nn.wav", "./Data/gun.wav", "./Data/birou.wav",
};
// clang-format on

// Pictures and sounds are the same in every game: they are loaded by the first reset
// and every later reset hands out the same handles, so a finished game neither leaks
// nor stalls on reloading.
bool assetsLoaded = false;

void loadPictures(const PictureEntry* entries, int count) {
    for (int i = 0; i < count; ++i) *entries[i].handle = LoadGraph(entries[i].file, KIT_FALSE);
}
}  // namespace

// Puts every per-game variable back to its starting value, in the fixed order.
void resetGame() {
    playerX = 120.0f;
    playerY = 256.0f;
    lives = 5;
    playerHit = 0;
    hitTimer = 0;
    hitExplosionShown = 0;
    bombsLeft = 7;

    loadMapFile(datafile::mapFile);
    loadEnemyFile(datafile::enemyFile);

    if (!assetsLoaded) {
        for (int& h : tileHandles) h = -1;
        LoadDivGraph(datafile::tileSheet, 256, 16, 16, 16, 16, tileHandles, KIT_FALSE);
    }

    cameraX = 192;
    scrollY = 4480;
    currentScene = Title;
    difficulty = 0;

    if (!assetsLoaded) {
        loadPictures(firstPictures, static_cast<int>(sizeof firstPictures / sizeof firstPictures[0]));
        for (int i = 0; i < 8; ++i) soundEffects[i] = LoadSoundMem(soundFiles[i], 3, -1);
        loadPictures(lastPictures, static_cast<int>(sizeof lastPictures / sizeof lastPictures[0]));
        assetsLoaded = true;
    }

    bossX = 210.0f;
    bossY = 0.0f;
    bossHitPoints = 2000;
    bossActive = 0;
    bossDefeated = 0;
    bossPhase = 0;
    bossCircleAngle = 90;
    bossFanTimer = 0;
    bossFanToggle = 0;
    bossOrbitCount = 0;
    bossDefeatTimer = 0;
    bossEntryFrame = 0;
    warningCounter = 0;
    outcome = -1;
    pauseType = 1;
    shiftKey = 1;
    particle = 1;
    stageMusicStopped = 0;

    gameSrand(20);

    for (auto& e : explosionTable) e = {};
    for (auto& s : playerShots) s.active = 0;
    for (auto& b : enemyBullets) b.active = 0;
    for (auto& e : enemyTable) e.active = 0;
}

// Gives the boss its hit points for the chosen difficulty; run in every launch frame.
void setBossHitPoints() {
    switch (difficulty) {
    case 0: bossHitPoints = 2500; break;
    case 1: bossHitPoints = 5000; break;
    case 2: bossHitPoints = 10000; break;
    default: break;
    }
}

// Forgets the loaded handles so the next reset loads the catalogue again (after the kit
// has been restarted, e.g. between tests).
void forgetLoadedAssets() { assetsLoaded = false; }
