// Gamepads as keyboard keys: which kit scan code each pad button and stick direction
// stands for, and the keys that the connected pads hold together. No SDL here: the window
// backend (src/platform/sdl/gamepad.cpp) feeds the pads' events in, and CheckHitKey ORs the
// result with the keyboard.
#pragma once

#include <map>
#include <vector>

namespace kit {

// The pad controls the game uses, named by their place on the pad.
enum class PadButton {
    South,  // A
    East,   // B
    West,   // X
    Start,
    Back,  // Back / Select
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    North,  // Y
    LeftShoulder,
    RightShoulder,
};
constexpr int padButtonCount = 12;

enum class PadAxis {
    LeftX,
    LeftY
};

// The kit scan code a button stands for by default (0: none).
int padButtonKey(PadButton button);

// The stick's dead zone: a direction engages once the stick leaves the centre by more than
// stickEngage and lets go only when it comes back within stickRelease, so a stick resting
// near the edge does not flicker between held and released (menus count presses).
constexpr int stickEngage = 8000;
constexpr int stickRelease = 6000;

// Whether one stick direction is held after the stick moved to `value` (-32768..32767,
// signed the way the direction points), given whether it was held before.
bool stickDirectionHeld(int value, bool wasHeld);

// The held buttons and stick directions of every connected pad, by the pad's id.
class PadKeys {
public:
    PadKeys();
    // The kit scan codes a button stands for from now on (a player's controls).
    void setButtonKeys(PadButton button, const std::vector<int>& scanCodes);
    void connect(int pad);
    // A removed pad releases everything it held.
    void remove(int pad);
    void button(int pad, PadButton button, bool down);
    void axis(int pad, PadAxis axis, int value);
    // A new frame begins: presses that were released again before it are forgotten.
    void newFrame();

    // Whether any pad holds the key, or pressed it since the last newFrame.
    bool holds(int scanCode) const;
    int padCount() const { return static_cast<int>(pads.size()); }

private:
    struct Pad {
        unsigned buttons = 0;  // bit per PadButton
        bool stickLeft = false, stickRight = false, stickUp = false, stickDown = false;
    };
    std::map<int, Pad> pads;
    std::vector<int> buttonKeys[padButtonCount];
    bool tapped[256] = {};  // scan codes pressed since the last newFrame

    bool padHolds(const Pad& pad, int scanCode) const;
    void tap(int scanCode);
};

}  // namespace kit
