// The recording double: no window, no SDL. Every kit call becomes one text line in a log
// that unit tests inspect ("DrawRectGraph 200 80 64 0 32 32 7 1 0"); keys come from
// kitSetHeldKeys; loads hand out fresh positive handles for any name; sounds and music play
// logically (sound buffers follow the same rotation rule as the real backends).
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/backend.h"
#include "platform/kit/kit_logic.h"

namespace kit {
namespace {

// One per loaded sound handle; only the first rotation.count entries of playing take part in the
// rotation.
struct SoundState {
    SoundRotation rotation;
    bool playing[maxSoundBuffers] = {};
};

// Formats one argument of a log line.
void put(std::string& line, int v) { line += ' ' + std::to_string(v); }
// Unsigned values print in decimal without a sign.
void put(std::string& line, unsigned v) { line += ' ' + std::to_string(v); }
// %g keeps doubles short: 1.0 prints " 1", 0.5 prints " 0.5".
void put(std::string& line, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g", v);
    line += buf;
}
// A null string prints NULL without quotes, so it differs from an empty string, which prints "".
void put(std::string& line, const char* s) {
    if (!s) {
        line += " NULL";
        return;
    }
    line += " \"";
    line += s;
    line += '"';
}

class RecordingBackend final : public Backend {
public:
    std::vector<std::string> log;
    std::map<int, SoundState> sounds;
    bool musicPlaying = false;

    // The fold calls put once for each argument, in order, so the line's fields follow the call's
    // parameters.
    template <class... Args>
    void record(const char* name, Args... args) {
        std::string line = name;
        (put(line, args), ...);
        log.push_back(std::move(line));
    }

    // Null for a handle that did not come from loadSoundMem.
    SoundState* sound(int handle) {
        auto it = sounds.find(handle);
        return it == sounds.end() ? nullptr : &it->second;
    }

    int setGraphMode(int w, int h, int bits, int rate) override {
        record("SetGraphMode", w, h, bits, rate);
        return 0;
    }
    int changeWindowMode(int windowed) override {
        record("ChangeWindowMode", windowed);
        return 0;
    }
    int setMainWindowText(const char* text) override {
        record("SetMainWindowText", text);
        return 0;
    }
    // put has no overload for a pointer, so the owner is logged as 1 or 0. Any startup answer but
    // IDYES, 0 included, gives IDNO.
    int messageBox(void* owner, const char* text, const char* caption, int type) override {
        record("MessageBoxA", owner ? 1 : 0, text, caption, type);
        return startupAnswer() == IDYES ? IDYES : IDNO;
    }
    // The call is logged even when armed to fail, and the failure is used up. A success clears
    // ended and closed, drops a close request made before it, and stops music and every sound
    // buffer; handles and rotation cursors stay.
    int init() override {
        record("DxLib_Init");
        if (takeInitFailure()) return -1;
        ended = false;
        closed = false;
        takeCloseRequest();
        musicPlaying = false;
        for (auto& entry : sounds)
            for (bool& p : entry.second.playing) p = false;
        return 0;
    }
    int end() override {
        record("DxLib_End");
        ended = true;
        return 0;
    }
    // Once ended or closed, every call returns -1 until the next successful init.
    int processMessage() override {
        record("ProcessMessage");
        if (takeCloseRequest()) closed = true;
        return (ended || closed) ? -1 : 0;
    }
    int setDrawScreen(int screen) override {
        record("SetDrawScreen", screen);
        return 0;
    }
    int clearDrawScreen() override {
        record("ClearDrawScreen");
        return 0;
    }
    int screenFlip() override {
        record("ScreenFlip");
        return 0;
    }

    // The raw components are logged; the returned colour is clamped and packed.
    KitColor getColor(int r, int g, int b) override {
        record("GetColor", r, g, b);
        return makeColor(r, g, b);
    }
    int setDrawBlendMode(int mode, int param) override {
        record("SetDrawBlendMode", mode, param);
        return 0;
    }

    // Any non-null name gets a fresh handle, whether or not such a file exists.
    int loadGraph(const char* file, int notUse3D) override {
        record("LoadGraph", file, notUse3D);
        return file ? newHandle() : -1;
    }
    int loadDivGraph(const char* file, int allNum, int xNum, int yNum, int width, int height,
                     int* handles, int notUse3D) override {
        // The handles array itself is not logged.
        record("LoadDivGraph", file, allNum, xNum, yNum, width, height, notUse3D);
        // A null handles pointer leaves nothing written; a null file fills each slot with -1.
        for (int i = 0; i < allNum && handles; ++i) handles[i] = file ? newHandle() : -1;
        return file ? 0 : -1;
    }
    // 0 for any handle this backend handed out, -1 otherwise; graphs, fonts and sounds share one
    // counter, so a handle of any kind passes.
    int drawGraph(int x, int y, int handle, int transparent) override {
        record("DrawGraph", x, y, handle, transparent);
        return validHandle(handle);
    }
    int drawRectGraph(int x, int y, int srcX, int srcY, int w, int h, int handle,
                      int transparent, int turn) override {
        record("DrawRectGraph", x, y, srcX, srcY, w, h, handle, transparent, turn);
        return validHandle(handle);
    }
    int drawRotaGraph2(int x, int y, int cx, int cy, double scale, double angle, int handle,
                       int transparent, int turn) override {
        record("DrawRotaGraph2", x, y, cx, cy, scale, angle, handle, transparent, turn);
        return validHandle(handle);
    }
    int drawBox(int x1, int y1, int x2, int y2, KitColor color, int fill) override {
        record("DrawBox", x1, y1, x2, y2, color, fill);
        return 0;
    }
    int drawCircle(int x, int y, int r, KitColor color, int fill) override {
        record("DrawCircle", x, y, r, color, fill);
        return 0;
    }
    int drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color,
                     int fill) override {
        record("DrawTriangle", x1, y1, x2, y2, x3, y3, color, fill);
        return 0;
    }
    int drawPixel(int x, int y, KitColor color) override {
        record("DrawPixel", x, y, color);
        return 0;
    }

    int drawString(int x, int y, const char* text, KitColor color, KitColor edge) override {
        record("DrawString", x, y, text, color, edge);
        return 0;
    }
    int changeFontType(int fontType) override {
        record("ChangeFontType", fontType);
        return 0;
    }
    int drawFormatString(int x, int y, KitColor color, const char* text) override {
        record("DrawFormatString", x, y, color, text);
        return 0;
    }
    int createFontToHandle(const char* face, int size, int thick, int fontType, int charSet,
                           int edgeSize, int italic, int handle, int reserved) override {
        record("CreateFontToHandle", face, size, thick, fontType, charSet, edgeSize, italic,
               handle, reserved);
        // Always a fresh handle; the handle argument is only logged.
        return newHandle();
    }
    int drawFormatStringToHandle(int x, int y, KitColor color, int font, const char* text) override {
        record("DrawFormatStringToHandle", x, y, color, font, text);
        return validHandle(font);
    }

    int loadSoundMem(const char* file, int bufferNum, int unionHandle) override {
        record("LoadSoundMem", file, bufferNum, unionHandle);
        if (!file) return -1;
        int handle = newHandle();
        // The count is clamped: 0 gives 1 buffer, 20 gives maxSoundBuffers (8).
        sounds[handle].rotation.count = soundBufferCount(bufferNum);
        return handle;
    }
    // With 3 buffers the calls start buffers 0, 1 and 2; a fourth moves back to 0 and starts
    // nothing if 0 still plays, yet still returns 0. Only an unknown handle gives -1.
    int playSoundMem(int handle, int playType, int top) override {
        record("PlaySoundMem", handle, playType, top);
        SoundState* s = sound(handle);
        if (!s) return -1;
        int buffer = rotateSound(s->rotation, [s](int b) { return s->playing[b]; });
        if (buffer >= 0) s->playing[buffer] = true;
        return 0;
    }
    int stopSoundMem(int handle) override {
        record("StopSoundMem", handle);
        SoundState* s = sound(handle);
        if (!s) return -1;
        // Every buffer stops, not only those the rotation uses.
        for (bool& p : s->playing) p = false;
        return 0;
    }
    int checkSoundMem(int handle) override {
        record("CheckSoundMem", handle);
        SoundState* s = sound(handle);
        if (!s) return 0;
        // Only the first count buffers are looked at.
        for (int b = 0; b < s->rotation.count; ++b)
            if (s->playing[b]) return 1;
        return 0;
    }

    int playMusic(const char* file, int playType) override {
        record("PlayMusic", file, playType);
        // A null file stops the music and fails.
        musicPlaying = file != nullptr;
        return file ? 0 : -1;
    }
    int checkMusic() override {
        record("CheckMusic");
        return musicPlaying ? 1 : 0;
    }
    int stopMusic() override {
        record("StopMusic");
        musicPlaying = false;
        return 0;
    }

    int checkHitKey(int scanCode) override {
        record("CheckHitKey", scanCode);
        // Keys come only from kitSetHeldKeys.
        return heldKey(scanCode) ? 1 : 0;
    }

private:
    int lastHandle = 0;  // never reset: a handle stays valid across DxLib_End and DxLib_Init
    std::set<int> handles;
    bool ended = false;
    bool closed = false;

    // Pre-increment, so the first handle is 1 and 0 is never handed out.
    int newHandle() {
        handles.insert(++lastHandle);
        return lastHandle;
    }
    int validHandle(int handle) const { return handles.count(handle) ? 0 : -1; }
};

// Created on first use; the logs and sound controls below reach the same instance that
// recordingBackend hands to the front end.
RecordingBackend& recorder() {
    static RecordingBackend instance;
    return instance;
}

}  // namespace

Backend& recordingBackend() { return recorder(); }

}  // namespace kit

const std::vector<std::string>& kitCallLog() { return kit::recorder().log; }
void kitClearCallLog() { kit::recorder().log.clear(); }

// An unknown handle is ignored; all maxSoundBuffers entries are set, including those past the
// rotation count.
void kitSetSoundPlaying(int handle, bool playing) {
    if (kit::SoundState* s = kit::recorder().sound(handle))
        for (bool& p : s->playing) p = playing;
}
void kitSetMusicPlaying(bool playing) { kit::recorder().musicPlaying = playing; }

void kitSetSoundBufferPlaying(int handle, int buffer, bool playing) {
    kit::SoundState* s = kit::recorder().sound(handle);
    // A buffer outside 0..count-1 is ignored.
    if (s && buffer >= 0 && buffer < s->rotation.count) s->playing[buffer] = playing;
}
bool kitSoundBufferPlaying(int handle, int buffer) {
    // The bound is maxSoundBuffers rather than the handle's count, so a buffer past the count
    // reads whatever it holds.
    if (buffer < 0 || buffer >= kit::maxSoundBuffers) return false;
    kit::SoundState* s = kit::recorder().sound(handle);
    return s && s->playing[buffer];
}
