// The page's held keys (see page_keys.h), and the one entry point the page calls.
#include "platform/web/page_keys.h"

#include <emscripten.h>

namespace kit {
namespace {

constexpr int keyCount = 256;
bool held[keyCount] = {};
bool pressedSinceFrame[keyCount] = {};  // pressed since the last pageKeysNewFrame
bool tappedThisFrame[keyCount] = {};    // pressed between the last two frames

bool valid(int scanCode) { return scanCode > 0 && scanCode < keyCount; }

}  // namespace

bool pageHoldsKey(int scanCode) {
    return valid(scanCode) && (held[scanCode] || tappedThisFrame[scanCode]);
}

void pageKeysNewFrame() {
    for (int i = 0; i < keyCount; ++i) {
        tappedThisFrame[i] = pressedSinceFrame[i];
        pressedSinceFrame[i] = false;
    }
}

}  // namespace kit

// The page presses (held != 0) or lets go of the game key with kit scan code `scanCode`
// (200 up, 208 down, 203 left, 205 right, 44 Z, 45 X, 42 Left Shift, 31 S, 57 Space,
// 1 Escape); codes outside 1..255 are ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void brellimar_page_key(int scanCode, int held) {
    if (!kit::valid(scanCode)) return;
    kit::held[scanCode] = held != 0;
    if (held) kit::pressedSinceFrame[scanCode] = true;
}
