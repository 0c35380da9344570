// Menus and screens: title menu, ship select, launch sequence, option screen with the
// music and sound test, curtains, and the defeat and clear screens.
// Each screen is one function the main loop calls once per frame for its scene; each keeps
// its state in the globals below, which live for the whole run and survive leaving the
// screen. Every screen reads keys as held/not held and keeps its own record of the
// previous frame, updated only while that screen runs, and set to "held" when the screen
// starts, so a key held across a change of screen acts only after a new press.
#pragma once

#include <cstdint>

// A press as the screens see it: the key is held now and the screen's own record says it
// was not held at the end of that screen's previous frame.
bool screenKeyPressed(int scanCode, std::int32_t wasDown);
// Called by the main loop when the scene changes: the new scene's screen records the keys held
// now as its previous frame, so a key held across the change acts only after a new press.
void holdKeysOver(std::int32_t scene);

// --- title menu (scene Title) ---
extern std::int32_t titleSelection;   // 0 GAME PLAY, 1 OPTION, 2 EXIT
extern std::int32_t cursorAngles[3];  // corner directions of the turning triangle, degrees
extern std::int32_t cursorCentreX;    // triangle centre from the playfield's left edge
extern std::int32_t cursorCentreY;    // triangle centre from the playfield's top edge
extern std::int32_t fontTypeSet;      // 1 once the title has set the edged font type
extern std::int32_t titleUpWasDown, titleDownWasDown, titleZWasDown, titleSpaceWasDown;

void runTitleMenu();

// --- ship select (scene ShipSelect) ---
extern std::int32_t carouselAngle;    // angle of carousel slot 0; 0, 120 or 240 at rest
extern std::int32_t turningForward;   // 1 while a +120 degree turn runs
extern std::int32_t turningBackward;  // 1 while a -120 degree turn runs
extern std::int32_t confirmCount;     // confirm presses over the whole run, never set back
extern std::int32_t selectRightWasDown, selectLeftWasDown, selectZWasDown, selectSpaceWasDown;
extern std::int32_t selectXWasDown;

void runShipSelect();

// --- launch sequence (scene Launch) ---
extern std::int32_t launchCounter;     // scroll counter, 224 at the start of a launch
extern std::int32_t launchLift;        // extra scroll while the ship climbs
extern std::int32_t launchFlameTimer;  // frames since the flame picture changed
extern std::int32_t launchFlameFrame;  // flame picture 0..3

void runLaunchSequence();

// --- option screen with music and sound test (scene Options) ---
struct MusicTrackRow {
    const char* file;       // played by the music test
    const char* shownName;  // value shown at PLAY BGM
    int lineCount;
    const char* lines[5];  // description below the list, one line per 20 pixels
};
extern const MusicTrackRow MusicTrackTable[7];

extern std::int32_t optionCursor;     // selected item 0..8
extern std::int32_t musicTestTrack;   // row of MusicTrackTable 0..6
extern std::int32_t soundTestNumber;  // index into soundEffects 0..7
extern std::int32_t trackInfoTimer;   // frames left to show the track description
extern std::int32_t optionUpWasDown, optionDownWasDown, optionZWasDown, optionSpaceWasDown;
extern std::int32_t optionRightWasDown, optionLeftWasDown;

void runOptionScreen();

// --- curtains (scenes IntroCurtain and OutroCurtain) ---
struct CurtainPiece {
    int screenX, screenY;  // where the piece lies on the screen
    int sheetX, sheetY;    // where it lies in the curtain picture
    int width, height;
    int firstPhase;  // drawn in this phase and every higher one
};
extern const CurtainPiece CurtainPieceTable[11];
extern const std::int32_t curtainStepPhase[10];     // phase shown during each step
extern const std::int32_t curtainStepDuration[10];  // counter limit of each step (step 9 ends)

extern std::int32_t curtainStep;     // 0..9
extern std::int32_t curtainPhase;    // 0..4 closed so far; -1 once finished
extern std::int32_t curtainCounter;  // advances by 2 a frame

// kind 0 leads to ShipSelect, 1 to Clear, 2 to Defeat.
void runCurtain(int kind);

// --- defeat screen (scene Defeat) ---
extern std::int32_t defeatGrey;
extern std::int32_t defeatFadeStep;
extern std::int32_t defeatLeaving;
extern std::int32_t defeatMusicStopped;
extern std::int32_t defeatZWasDown, defeatSpaceWasDown;

void runDefeatScreen();

// --- clear screen (scene Clear) ---
extern std::int32_t clearColourLimit;
extern std::int32_t clearFadeStep;
extern std::int32_t clearLeaving;
extern std::int32_t clearZWasDown, clearSpaceWasDown;

void runClearScreen();
