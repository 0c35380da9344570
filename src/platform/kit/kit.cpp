// The kit's front end: every kit.h operation forwarded to the selected backend, plus the
// settings of kit_backend.h that all backends share (held keys, start-up answer, no-draw).
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/backend.h"

namespace kit {
namespace {

// Indexed by KitBackend. Slots start null, so a Window or Offscreen not registered makes active()
// null and every forwarded call return its fallback; the Recording slot is never read.
std::array<Backend*, 3> registered{};
// Recording until kitUseBackend is called.
KitBackend selected = KitBackend::Recording;
// Scan codes 0..255 set by kitSetHeldKeys and read by heldKey.
std::array<bool, 256> held{};
// 0 means the player is asked.
int answer = 0;
bool drawingOff = false;
bool closeRequested = false;
// One-shot: takeInitFailure reads and clears it.
bool initFailureArmed = false;
bool keysFromScript = false;
// Set by every MessageBoxA, the IDNO fallback included.
int lastAnswer = 0;
// Filled by LoadSoundMem only for a non-negative handle; a handle handed out again overwrites its
// name.
std::map<int, std::string> soundNames;  // sound handle -> its file's name, folder left off
bool soundCallsKept = false;
std::vector<std::string> soundCalls;  // play calls since the runner last took them

// Keeps what follows the last slash of either kind: "data/se/shot.wav" gives "shot.wav",
// "a\\b.ogg" gives "b.ogg", a name without a slash stays whole, and null gives "".
std::string fileName(const char* path) {
    const std::string p = path ? path : "";
    const auto slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Read on every call, so a kitUseBackend takes effect on the next forwarded call; may be null.
Backend* active() {
    if (selected == KitBackend::Recording) return &recordingBackend();
    return registered[static_cast<int>(selected)];
}

// printf-style formatting into a string, for the two formatted text operations.
std::string vformat(const char* format, va_list args) {
    if (!format) return {};
    // The first vsnprintf consumes a va_list, so it works on a copy and the original stays usable
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    // vsnprintf returns the full length without the terminator: a 300-character result gives n =
    // 300, which does not fit 256, so a 301-byte string is formatted again and trimmed to 300.
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A formatting error gives empty text rather than a failed call.
    if (n < 0) return {};
    if (n < static_cast<int>(sizeof small)) return std::string(small, n);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

// A later call for the same slot replaces the earlier backend.
void registerBackend(KitBackend which, Backend* backend) {
    registered[static_cast<int>(which)] = backend;
}

// Codes below 0 or from 256 on are never held.
bool heldKey(int scanCode) {
    return scanCode >= 0 && scanCode < static_cast<int>(held.size()) && held[scanCode];
}
int startupAnswer() { return answer; }
bool noDraw() { return drawingOff; }
// Read and clear, so each kitRequestClose is reported once.
bool takeCloseRequest() {
    bool was = closeRequested;
    closeRequested = false;
    return was;
}
bool scriptedKeys() { return keysFromScript; }
// The base answer is the held set from kitSetHeldKeys.
bool Backend::keyHeldInLastPass(int scanCode) { return heldKey(scanCode); }

bool takeInitFailure() {
    bool was = initFailureArmed;
    initFailureArmed = false;
    return was;
}

}  // namespace kit

// Forwards to the selected backend; an unregistered backend answers every call with `fallback`.
#define KIT_FORWARD(fallback, call)      \
    do {                                 \
        kit::Backend* b = kit::active(); \
        return b ? b->call : (fallback); \
    } while (0)

// Only the flag changes; nothing is started or ended here.
void kitUseBackend(KitBackend backend) { kit::selected = backend; }
KitBackend kitCurrentBackend() { return kit::selected; }
// Replaces the whole set; codes outside 0..255 are dropped silently.
void kitSetHeldKeys(const std::vector<int>& scanCodes) {
    kit::held.fill(false);
    for (int code : scanCodes)
        if (code >= 0 && code < static_cast<int>(kit::held.size())) kit::held[code] = true;
}
void kitSetStartupAnswer(int answer) { kit::answer = answer; }
void kitSetNoDraw(bool noDraw) { kit::drawingOff = noDraw; }
void kitSetScriptedKeys(bool scripted) { kit::keysFromScript = scripted; }
bool kitKeyHeldInLastPass(int scanCode) { KIT_FORWARD(false, keyHeldInLastPass(scanCode)); }
int kitLastStartupAnswer() { return kit::lastAnswer; }
void kitRequestClose() { kit::closeRequested = true; }
void kitSetInitFails(bool fails) { kit::initFailureArmed = fails; }
bool kitSaveLastFrame(const std::string& pngPath) { KIT_FORWARD(false, saveLastFrame(pngPath)); }
long kitLastFramePixel(int x, int y) { KIT_FORWARD(-1L, lastFramePixel(x, y)); }
// Switching either way discards the calls collected so far.
void kitKeepSoundCalls(bool keep) {
    kit::soundCallsKept = keep;
    kit::soundCalls.clear();
}
// The swap hands the list over and leaves an empty one for the next calls.
std::vector<std::string> kitTakeSoundCalls() {
    std::vector<std::string> calls;
    calls.swap(kit::soundCalls);
    return calls;
}

// --- start-up and frame ---
int SetGraphMode(int width, int height, int colorBits, int refreshRate) {
    KIT_FORWARD(-1, setGraphMode(width, height, colorBits, refreshRate));
}
int ChangeWindowMode(int windowed) { KIT_FORWARD(-1, changeWindowMode(windowed)); }
int SetMainWindowText(const char* text) { KIT_FORWARD(-1, setMainWindowText(text)); }
// Not forwarded through KIT_FORWARD because the answer must also be kept for kitLastStartupAnswer;
// without a backend the answer is IDNO.
int MessageBoxA(void* owner, const char* text, const char* caption, int type) {
    kit::Backend* b = kit::active();
    kit::lastAnswer = b ? b->messageBox(owner, text, caption, type) : IDNO;
    return kit::lastAnswer;
}
int DxLib_Init() { KIT_FORWARD(-1, init()); }
int DxLib_End() { KIT_FORWARD(-1, end()); }
int ProcessMessage() { KIT_FORWARD(-1, processMessage()); }
int SetDrawScreen(int screen) { KIT_FORWARD(-1, setDrawScreen(screen)); }
int ClearDrawScreen() { KIT_FORWARD(-1, clearDrawScreen()); }
int ScreenFlip() { KIT_FORWARD(-1, screenFlip()); }

// --- colours and blending ---
KitColor GetColor(int red, int green, int blue) { KIT_FORWARD(0u, getColor(red, green, blue)); }
int SetDrawBlendMode(int blendMode, int param) { KIT_FORWARD(-1, setDrawBlendMode(blendMode, param)); }

// --- pictures ---
int LoadGraph(const char* file, int notUse3D) { KIT_FORWARD(-1, loadGraph(file, notUse3D)); }
int LoadDivGraph(const char* file, int allNum, int xNum, int yNum, int width, int height,
                 int* handles, int notUse3D) {
    KIT_FORWARD(-1, loadDivGraph(file, allNum, xNum, yNum, width, height, handles, notUse3D));
}
int DrawGraph(int x, int y, int handle, int transparent) {
    KIT_FORWARD(-1, drawGraph(x, y, handle, transparent));
}
int DrawRectGraph(int x, int y, int srcX, int srcY, int width, int height, int handle,
                  int transparent, int turn) {
    KIT_FORWARD(-1, drawRectGraph(x, y, srcX, srcY, width, height, handle, transparent, turn));
}
int DrawRotaGraph2(int x, int y, int centerX, int centerY, double scale, double angle,
                   int handle, int transparent, int turn) {
    KIT_FORWARD(-1, drawRotaGraph2(x, y, centerX, centerY, scale, angle, handle, transparent, turn));
}
int DrawBox(int x1, int y1, int x2, int y2, KitColor color, int fill) {
    KIT_FORWARD(-1, drawBox(x1, y1, x2, y2, color, fill));
}
int DrawCircle(int x, int y, int r, KitColor color, int fill) {
    KIT_FORWARD(-1, drawCircle(x, y, r, color, fill));
}
int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color, int fill) {
    KIT_FORWARD(-1, drawTriangle(x1, y1, x2, y2, x3, y3, color, fill));
}
int DrawPixel(int x, int y, KitColor color) { KIT_FORWARD(-1, drawPixel(x, y, color)); }

// --- text ---
int DrawString(int x, int y, const char* text, KitColor color, KitColor edgeColor) {
    KIT_FORWARD(-1, drawString(x, y, text, color, edgeColor));
}
int ChangeFontType(int fontType) { KIT_FORWARD(-1, changeFontType(fontType)); }
int DrawFormatString(int x, int y, KitColor color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatted here so every backend gets plain text; a null format or a failed format draws an
    // empty string.
    std::string text = kit::vformat(format, args);
    va_end(args);
    KIT_FORWARD(-1, drawFormatString(x, y, color, text.c_str()));
}
int CreateFontToHandle(const char* face, int size, int thick, int fontType, int charSet,
                       int edgeSize, int italic, int handle, int reserved) {
    KIT_FORWARD(-1, createFontToHandle(face, size, thick, fontType, charSet, edgeSize, italic,
                                       handle, reserved));
}
int DrawFormatStringToHandle(int x, int y, KitColor color, int fontHandle, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = kit::vformat(format, args);
    va_end(args);
    KIT_FORWARD(-1, drawFormatStringToHandle(x, y, color, fontHandle, text.c_str()));
}

// --- sound effects ---
int LoadSoundMem(const char* file, int bufferNum, int unionHandle) {
    kit::Backend* b = kit::active();
    const int handle = b ? b->loadSoundMem(file, bufferNum, unionHandle) : -1;
    // Only named handles can later be listed by PlaySoundMem.
    if (handle >= 0) kit::soundNames[handle] = kit::fileName(file);
    return handle;
}
int PlaySoundMem(int handle, int playType, int topPositionFlag) {
    // A handle that LoadSoundMem never named is not listed, but the call is still forwarded.
    if (kit::soundCallsKept) {  // only the runner's --sounds asks; play never looks the name up
        const auto name = kit::soundNames.find(handle);
        if (name != kit::soundNames.end()) kit::soundCalls.push_back(name->second);
    }
    KIT_FORWARD(-1, playSoundMem(handle, playType, topPositionFlag));
}
int StopSoundMem(int handle) { KIT_FORWARD(-1, stopSoundMem(handle)); }
int CheckSoundMem(int handle) { KIT_FORWARD(-1, checkSoundMem(handle)); }

// --- music ---
int PlayMusic(const char* file, int playType) {
    // A null file is not listed.
    if (kit::soundCallsKept && file) kit::soundCalls.push_back(kit::fileName(file));
    KIT_FORWARD(-1, playMusic(file, playType));
}
// The fallback is 0 (no music playing), not -1 as most calls give.
int CheckMusic() { KIT_FORWARD(0, checkMusic()); }
int StopMusic() { KIT_FORWARD(-1, stopMusic()); }

// --- keyboard ---
int CheckHitKey(int scanCode) { KIT_FORWARD(0, checkHitKey(scanCode)); }
