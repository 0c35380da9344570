// The game kit: window, frame, pictures, text, sound, music and keys.
// Game code calls only these functions; it never sees SDL. The operations behind them
// are supplied by one of three backends (SDL window, SDL offscreen, recording double),
// chosen with kitUseBackend() in kit_backend.h before DxLib_Init.
//
// Results the game relies on:
//  - loading a missing or broken file gives -1, an invalid handle; drawing or playing
//    an invalid handle does nothing;
//  - DrawRectGraph leaves destination pixels whose source lies outside the picture untouched;
//  - DrawBox covers x1..x2-1, y1..y2-1;
//  - blend mode ALPHA 128 draws at half opacity, NOBLEND is opaque again;
//  - transparent drawing honours the picture's alpha channel, opaque drawing ignores it;
//  - every sound handle owns three play buffers; each PlaySoundMem call moves on to the
//    next buffer and does nothing if that one still plays.
#pragma once

#include <cstdint>

using KitColor = std::uint32_t;

// Truth values as the kit takes them.
constexpr int KIT_TRUE = 1;
constexpr int KIT_FALSE = 0;

constexpr int DX_SCREEN_BACK = -2;

constexpr int DX_PLAYTYPE_NORMAL = 0;
constexpr int DX_PLAYTYPE_BACK = 1;
constexpr int DX_PLAYTYPE_LOOP = 3;

constexpr int DX_BLENDMODE_NOBLEND = 0;
constexpr int DX_BLENDMODE_ALPHA = 1;

constexpr int DX_FONTTYPE_NORMAL = 0;
constexpr int DX_FONTTYPE_ANTIALIASING_EDGE = 1;

// The start-up question's buttons and answers.
constexpr int MB_YESNO = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Keyboard scan codes the game asks for.
constexpr int KEY_INPUT_ESCAPE = 1;
constexpr int KEY_INPUT_S = 31;
constexpr int KEY_INPUT_LSHIFT = 42;
constexpr int KEY_INPUT_Z = 44;
constexpr int KEY_INPUT_X = 45;
constexpr int KEY_INPUT_SPACE = 57;
constexpr int KEY_INPUT_UP = 200;
constexpr int KEY_INPUT_LEFT = 203;
constexpr int KEY_INPUT_RIGHT = 205;
constexpr int KEY_INPUT_DOWN = 208;

// --- start-up and frame ---
int SetGraphMode(int width, int height, int colorBits, int refreshRate);
int ChangeWindowMode(int windowed);
int SetMainWindowText(const char* text);
// Yes/No question asked before the window opens (no owner window). Returns IDYES or IDNO.
int MessageBoxA(void* owner, const char* text, const char* caption, int type);
int DxLib_Init();
int DxLib_End();
int ProcessMessage();
int SetDrawScreen(int screen);
int ClearDrawScreen();
int ScreenFlip();

// --- colours and blending ---
KitColor GetColor(int red, int green, int blue);
int SetDrawBlendMode(int blendMode, int param);

// --- pictures ---
int LoadGraph(const char* file, int notUse3D = KIT_FALSE);
int LoadDivGraph(const char* file, int allNum, int xNum, int yNum, int width, int height,
                 int* handles, int notUse3D = KIT_FALSE);
int DrawGraph(int x, int y, int handle, int transparent);
int DrawRectGraph(int x, int y, int srcX, int srcY, int width, int height, int handle,
                  int transparent, int turn = KIT_FALSE);
int DrawRotaGraph2(int x, int y, int centerX, int centerY, double scale, double angle,
                   int handle, int transparent, int turn = KIT_FALSE);
int DrawBox(int x1, int y1, int x2, int y2, KitColor color, int fill);
int DrawCircle(int x, int y, int r, KitColor color, int fill = KIT_TRUE);
int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color, int fill);
int DrawPixel(int x, int y, KitColor color);

// --- text ---
// All strings are UTF-8.
int DrawString(int x, int y, const char* text, KitColor color, KitColor edgeColor = 0);
int ChangeFontType(int fontType);
int DrawFormatString(int x, int y, KitColor color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int CreateFontToHandle(const char* face, int size, int thick, int fontType, int charSet = -1,
                       int edgeSize = -1, int italic = KIT_FALSE, int handle = -1,
                       int reserved = -1);
int DrawFormatStringToHandle(int x, int y, KitColor color, int fontHandle, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// --- sound effects ---
int LoadSoundMem(const char* file, int bufferNum = 3, int unionHandle = -1);
int PlaySoundMem(int handle, int playType, int topPositionFlag = KIT_TRUE);
int StopSoundMem(int handle);
int CheckSoundMem(int handle);

// --- music ---
int PlayMusic(const char* file, int playType);
int CheckMusic();
int StopMusic();

// --- keyboard ---
int CheckHitKey(int scanCode);
