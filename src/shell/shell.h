// Game shell: scenes, the pause flag, the stage outcome, the main loop's entry points,
// the game reset with its asset catalogue, the options and the random generator.
#pragma once

#include <cstdint>

// --- scenes (main loop) ---
enum Scene : std::int32_t {
    Title = 0,
    ShipSelect = 1,
    Launch = 2,
    Stage = 3,
    Defeat = 4,
    Options = 6,
    Quit = 7,
    IntroCurtain = 8,
    Clear = 9,
    OutroCurtain = 10,
};

extern std::int32_t currentScene;     // the screen the next frame runs
extern std::int32_t paused;           // 0 or 1, toggled by S in every screen
extern std::int32_t pauseKeyWasDown;  // S held at the end of the previous frame
extern std::int32_t outcome;          // -1 none, 4 defeat, 9 clear
extern std::int32_t optionsMusicStopped;

// Start-up steps 1..7: question, window, kit, first reset. Returns 0, or -1 when the kit
// could not start (the program then ends with -1).
int gameStartup();
// One pass of the main loop. Returns true while the loop goes on; false once it has ended
// (Escape, window closed, Quit). After false, gameExitCode() holds the program's result.
bool gameFrame();
// Shut the kit down after the loop (not repeated after Quit).
void gameShutdown();
int gameExitCode();
// Main-loop passes run so far (the pass being run while inside gameFrame).
extern long framePass;

void togglePauseKey();

// --- options ---
struct GameOptions {
    std::int32_t difficulty;  // 0 Easy, 1 Normal, 2 Hard
    std::int32_t shotType;    // 0 AUTO, other MANUAL
    std::int32_t particle;    // 1 ON
    std::int32_t pauseType;   // 1 ON
    std::int32_t shiftKey;    // 1 ON: Left Shift slows the ship
    std::int32_t invincible;  // 1 ON: enemy bullets never hit
};
extern GameOptions gameOptions;
// Short names the game code reads and writes; they alias the fields of gameOptions.
extern std::int32_t& difficulty;
extern std::int32_t& shotType;
extern std::int32_t& particle;
extern std::int32_t& pauseType;
extern std::int32_t& shiftKey;
extern std::int32_t& invincible;

// --- random generator: the game's only source of random numbers ---
void gameSrand(std::uint32_t seed);
int gameRand();  // 0..32767
extern std::uint32_t randState;

// --- game reset ---
void resetGame();
void setBossHitPoints();
// Makes the next reset load every picture and sound again (after a kit restart).
void forgetLoadedAssets();

// --- asset handles (loaded by the reset; -1 when missing) ---
extern int tileHandles[256];
extern int shipSheetRed, shipSheetBlue, shipSheetGreen;
extern int titleImage;
extern int enemyImage1, enemyBodyImage3, enemyTurretImage3, enemyImage2, enemyImage4;
extern int enemyBaseImage5, enemyTurretImage5, enemyImage6;
extern int explosionSheet, fragmentSheet, gunImage, itemSheet;
extern int battleshipImage, hudIcons, curtainImage, bulletSheet, bossImage, bossFlashImage;

// Sound effects, in the fixed order that is also the sound test's numbering.
enum SoundIndex {
    warningSoundIndex = 0,
    explosionSoundIndex = 1,
    hitSoundIndex = 2,
    bombSoundIndex = 3,
    sortieSoundIndex = 4,
    cursorSoundIndex = 5,
    shotSoundIndex = 6,
    bombLaunchSoundIndex = 7,
};
extern int soundEffects[8];
// The same handles under their own names.
extern int& warningSound;
extern int& explosionSound;
extern int& hitSound;
extern int& bombSound;
extern int& sortieSound;
extern int& cursorSound;
extern int& shotSound;
extern int& bombLaunchSound;

// Data file names.
namespace datafile {
constexpr const char* titleMusic = "./Data/タイトル-01.mp3";
constexpr const char* stageMusic = "./Data/ステージ-01.mp3";
constexpr const char* bossMusic = "./Data/ボス-01.mp3";
constexpr const char* defeatMusic = "./Data/敗北.mp3";
constexpr const char* darkSkyMusic = "./Data/闇の空.mp3";
constexpr const char* commanderMusic = "./Data/コマンダー.mp3";
constexpr const char* oldTitleMusic = "./Data/brade2.mp3";
constexpr const char* mapFile = "./Data/Mapdata.txt";
constexpr const char* enemyFile = "./Data/enemydata.txt";
constexpr const char* tileSheet = "./Data/MapChip.png";
}  // namespace datafile
