// The kit's backend interface. kit.cpp forwards every kit.h operation to the backend chosen
// with kitUseBackend(); the recording double (recording_backend.cpp) and the two SDL backends
// (src/platform/sdl) implement it. Only the platform folder and its tests include this file.
#pragma once

#include <string>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace kit {

class Backend {
public:
    virtual ~Backend() = default;

    // start-up and frame
    virtual int setGraphMode(int width, int height, int colorBits, int refreshRate) = 0;
    virtual int changeWindowMode(int windowed) = 0;
    virtual int setMainWindowText(const char* text) = 0;
    virtual int messageBox(void* owner, const char* text, const char* caption, int type) = 0;
    virtual int init() = 0;
    virtual int end() = 0;
    virtual int processMessage() = 0;
    virtual int setDrawScreen(int screen) = 0;
    virtual int clearDrawScreen() = 0;
    virtual int screenFlip() = 0;

    // colours and blending
    virtual KitColor getColor(int red, int green, int blue) = 0;
    virtual int setDrawBlendMode(int blendMode, int param) = 0;

    // pictures
    virtual int loadGraph(const char* file, int notUse3D) = 0;
    virtual int loadDivGraph(const char* file, int allNum, int xNum, int yNum, int width,
                             int height, int* handles, int notUse3D) = 0;
    virtual int drawGraph(int x, int y, int handle, int transparent) = 0;
    virtual int drawRectGraph(int x, int y, int srcX, int srcY, int width, int height,
                              int handle, int transparent, int turn) = 0;
    virtual int drawRotaGraph2(int x, int y, int centerX, int centerY, double scale,
                               double angle, int handle, int transparent, int turn) = 0;
    virtual int drawBox(int x1, int y1, int x2, int y2, KitColor color, int fill) = 0;
    virtual int drawCircle(int x, int y, int r, KitColor color, int fill) = 0;
    virtual int drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color,
                             int fill) = 0;
    virtual int drawPixel(int x, int y, KitColor color) = 0;

    // text; the formatted variants receive the text after formatting
    virtual int drawString(int x, int y, const char* text, KitColor color, KitColor edgeColor) = 0;
    virtual int changeFontType(int fontType) = 0;
    virtual int drawFormatString(int x, int y, KitColor color, const char* text) = 0;
    virtual int createFontToHandle(const char* face, int size, int thick, int fontType,
                                   int charSet, int edgeSize, int italic, int handle,
                                   int reserved) = 0;
    virtual int drawFormatStringToHandle(int x, int y, KitColor color, int fontHandle,
                                         const char* text) = 0;

    // sound effects
    virtual int loadSoundMem(const char* file, int bufferNum, int unionHandle) = 0;
    virtual int playSoundMem(int handle, int playType, int topPositionFlag) = 0;
    virtual int stopSoundMem(int handle) = 0;
    virtual int checkSoundMem(int handle) = 0;

    // music
    virtual int playMusic(const char* file, int playType) = 0;
    virtual int checkMusic() = 0;
    virtual int stopMusic() = 0;

    // keyboard
    virtual int checkHitKey(int scanCode) = 0;

    // runner and test controls
    virtual bool saveLastFrame(const std::string& pngPath) {
        (void)pngPath;
        return false;
    }
    virtual long lastFramePixel(int x, int y) {
        (void)x;
        (void)y;
        return -1;
    }
    // Keys read from kitSetHeldKeys (offscreen, recording) need no record of their own.
    virtual bool keyHeldInLastPass(int scanCode);
};

// Registers the backend that kitUseBackend(which) selects; the SDL library registers the
// window and offscreen backends (kitInstallSdlBackends). The recording double is always there.
void registerBackend(KitBackend which, Backend* backend);
Backend& recordingBackend();

// Settings made through kit_backend.h that every backend reads.
bool heldKey(int scanCode);  // from kitSetHeldKeys
int startupAnswer();         // from kitSetStartupAnswer; 0 = ask
bool noDraw();               // from kitSetNoDraw
bool takeCloseRequest();     // kitRequestClose() since the last call
bool takeInitFailure();      // kitSetInitFails(true) since the last call
bool scriptedKeys();         // from kitSetScriptedKeys

}  // namespace kit
