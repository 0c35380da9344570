// Option screen: the game options, the music test and the sound test.
#include <cstdio>

#include "platform/kit.h"
#include "screens/screens.h"
#include "shell/shell.h"

// clang-format off
const MusicTrackRow MusicTrackTable[7] = {
    {datafile::oldTitleMusic, "brade2", 3,
     {"最初のバージョンの", "タイトル曲ですが…", "センスが感じられない…"}},
    {datafile::commanderMusic, "コマンダー", 3,
     {"最初のバージョンの", "ステージ曲ですが…", "センスが感じられない…"}},
    {datafile::titleMusic, "タイトル-01", 4,
     {"最近のバージョンの", "タイトル曲ですが…", "Pomvekさんに作って", "貰いました"}},
    {datafile::stageMusic, "ステージ-01", 4,
     {"最近のバージョンの", "ステージ曲ですが…", "Pomvekさんに作って", "貰いました"}},
    {datafile::bossMusic, "ボス-01", 4,
     {"最近のバージョンの", "ボス曲ですが…センスが", "感じられます。Pomvek", "さんが作成しました。"}},
    {datafile::darkSkyMusic, "闇の空", 5,
     {"最近のバージョンの", "ステージ２曲ですが…", "センスが感じられます", "Pomvekさんが作成",
      "しました。"}},
    {datafile::defeatMusic, "敗北", 5,
     {"最近のバージョンの", "ゲームオーバー曲です", "が…センスが感じられ", "ます。Pomvekさんが",
      "作成しました。"}},
};
// clang-format on

std::int32_t optionCursor = 0;
// musicTestTrack indexes MusicTrackTable and is kept in 0..6 by stepItem; soundTestNumber is kept
// in 0..7 and picks an entry of soundEffects.
std::int32_t musicTestTrack = 0;
std::int32_t soundTestNumber = 0;
// Frames left to show the selected track's description. stepItem and confirmItem set it to 300,
// and runOptionScreen lowers it before drawing, so the text shows for 299 frames.
std::int32_t trackInfoTimer = 0;
// Each record holds CheckHitKey's result from the end of this screen's previous frame, and
// screenKeyPressed compares against it. Starting at 0, a key already held on the first visit
// counts as a press at once.
std::int32_t optionUpWasDown = 0, optionDownWasDown = 0, optionZWasDown = 0,
             optionSpaceWasDown = 0;
std::int32_t optionRightWasDown = 0, optionLeftWasDown = 0;

namespace {

// clang-format off
const char* const itemLabels[9] = {
    "Diffculty:", "SHOT TYPE:", "Particle :", "PauseTYPE:", "ShitKey  :",
    "Muteki   :", "PLAY BGM :", "PLAY SE  :", "EXIT     ",
};
// clang-format on

// The on/off option of items 1 to 5.
std::int32_t& toggleOption(std::int32_t item) {
    // Only items 1 to 5 reach here; item 5 and any other value fall to the default and map to
    // invincible.
    switch (item) {
    case 1: return shotType;
    case 2: return particle;
    case 3: return pauseType;
    case 4: return shiftKey;
    default: return invincible;
    }
}

void flip(std::int32_t& option) { option = option == 0 ? 1 : 0; }

// Right (step +1) or Left (step -1) on the selected item.
void stepItem(int step) {
    // Difficulty wraps both ways: Left from 0 gives -1, which becomes 2; Right from 2 gives 3,
    // which becomes 0.
    if (optionCursor == 0) {
        difficulty += step;
        if (difficulty > 2) difficulty = 0;
        if (difficulty < 0) difficulty = 2;
    } else if (optionCursor >= 1 && optionCursor <= 5) {
        // Left and Right both flip an on/off option, since it has only two values.
        flip(toggleOption(optionCursor));
    } else if (optionCursor == 6) {
        // Every change of track restarts the description's timer.
        musicTestTrack += step;
        if (musicTestTrack > 6) musicTestTrack = 0;
        if (musicTestTrack < 0) musicTestTrack = 6;
        trackInfoTimer = 300;
    } else if (optionCursor == 7) {
        soundTestNumber += step;
        if (soundTestNumber > 7) soundTestNumber = 0;
        if (soundTestNumber < 0) soundTestNumber = 7;
    }
}

// Z or Space on the selected item.
void confirmItem() {
    if (optionCursor >= 0 && optionCursor <= 5) {
        // For difficulty this means Z steps forward, e.g. Hard wraps round to Easy.
        stepItem(+1);  // the options change as with Right
    } else if (optionCursor == 6) {
        PlayMusic(MusicTrackTable[musicTestTrack].file, DX_PLAYTYPE_BACK);
        trackInfoTimer = 300;
    } else if (optionCursor == 7) {
        PlaySoundMem(soundEffects[soundTestNumber], DX_PLAYTYPE_BACK, KIT_FALSE);
    } else if (optionCursor == 8) {
        // The cursor is reset so the next visit starts on Difficulty.
        currentScene = Title;
        PlayMusic(datafile::titleMusic, DX_PLAYTYPE_BACK);
        optionCursor = 0;
    }
}

const char* onOff(std::int32_t value) { return value == 1 ? "ON" : "OFF"; }

// The value column of items 0 to 7 (item 8 has none).
const char* itemValue(int item, char* numberText, std::size_t numberSize) {
    // For item 7 the result points into the caller's buffer, so it must be used before that buffer
    // goes. nullptr, returned for item 8, means no value is drawn.
    switch (item) {
    case 0: return difficulty == 0   ? "Easy"
                   : difficulty == 1 ? "Normal"
                                     : "Hard";
    case 1: return shotType == 0 ? "AUTO" : "MANUAL";
    case 2: return onOff(particle);
    case 3: return onOff(pauseType);
    case 4: return onOff(shiftKey);
    case 5: return onOff(invincible);
    case 6: return MusicTrackTable[musicTestTrack].shownName;
    // Two digits with a leading zero, e.g. 3 is shown as "03".
    case 7: std::snprintf(numberText, numberSize, "%02d", soundTestNumber); return numberText;
    default: return nullptr;
    }
}

void drawItem(int item) {
    const KitColor colour =
        item == optionCursor ? GetColor(255, 255, 255) : GetColor(128, 128, 128);
    const KitColor edge = GetColor(0, 100, 255);
    // Rows are 20 pixels apart from y 110, so item 6 is at 230, item 7 at 250 and EXIT at 270. The
    // description starts at 300.
    const int y = 110 + 20 * item;
    DrawString(200, y, itemLabels[item], colour, edge);
    char numberText[16];
    const char* value = itemValue(item, numberText, sizeof numberText);
    if (value != nullptr) DrawString(320, y, value, colour, edge);
}

}  // namespace

// One frame of the option screen; called by the main loop in scene Options.
// The track description is drawn between items 6 and 7, below the list.
void runOptionScreen() {
    // Up from item 0 wraps to EXIT (8), and Down from 8 wraps to 0.
    if (screenKeyPressed(KEY_INPUT_UP, optionUpWasDown)) {
        optionCursor -= 1;
        if (optionCursor < 0) optionCursor = 8;
    }
    if (screenKeyPressed(KEY_INPUT_DOWN, optionDownWasDown)) {
        optionCursor += 1;
        if (optionCursor > 8) optionCursor = 0;
    }
    // Confirm is handled before Right and Left. Z on EXIT together with Right in the same frame
    // therefore first resets the cursor to 0, and then steps the difficulty.
    if (screenKeyPressed(KEY_INPUT_Z, optionZWasDown) ||
        screenKeyPressed(KEY_INPUT_SPACE, optionSpaceWasDown))
        confirmItem();
    if (screenKeyPressed(KEY_INPUT_RIGHT, optionRightWasDown)) stepItem(+1);
    if (screenKeyPressed(KEY_INPUT_LEFT, optionLeftWasDown)) stepItem(-1);

    for (int item = 0; item <= 6; ++item) drawItem(item);

    // The timer never goes below 0; the description is drawn only while it is still positive after
    // this decrement.
    trackInfoTimer -= 1;
    if (trackInfoTimer < 0) {
        trackInfoTimer = 0;
    } else if (trackInfoTimer > 0) {
        const MusicTrackRow& row = MusicTrackTable[musicTestTrack];
        const KitColor white = GetColor(255, 255, 255);
        const KitColor edge = GetColor(0, 100, 255);
        for (int k = 0; k < row.lineCount; ++k)
            DrawString(200, 300 + 20 * k, row.lines[k], white, edge);
    }

    drawItem(7);
    drawItem(8);

    // The records are taken only after every key has been handled, so the next frame sees this
    // frame's keys as the ones held before.
    optionUpWasDown = CheckHitKey(KEY_INPUT_UP);
    optionDownWasDown = CheckHitKey(KEY_INPUT_DOWN);
    optionZWasDown = CheckHitKey(KEY_INPUT_Z);
    optionRightWasDown = CheckHitKey(KEY_INPUT_RIGHT);
    optionLeftWasDown = CheckHitKey(KEY_INPUT_LEFT);
    optionSpaceWasDown = CheckHitKey(KEY_INPUT_SPACE);
}
