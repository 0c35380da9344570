// Pad buttons and the left stick turned into the kit's scan codes, merged over every
// connected pad. The window backend calls it from its message pump and from CheckHitKey.
#include "platform/kit/gamepad_map.h"

#include <algorithm>
#include <iterator>

namespace kit {
namespace {

// The game's own scan codes for the keys the pad can stand for; padButtonKey and the stick taps
// use them, and they all fit the 256 entries of PadKeys::tapped.
constexpr int keyLeftShift = 42, keyZ = 44, keyX = 45, keySpace = 57, keyS = 31;
constexpr int keyUp = 200, keyLeft = 203, keyRight = 205, keyDown = 208;

// The bit index is the enum's order, so South is bit 0 and the twelve buttons fit one unsigned;
// padHolds tests the same bits with 1u << b.
unsigned bit(PadButton button) { return 1u << static_cast<unsigned>(button); }

}  // namespace

// North and both shoulders give 0, so the constructor leaves them without keys until setButtonKeys
// gives them some.
int padButtonKey(PadButton button) {
    switch (button) {
    case PadButton::South: return keyZ;
    case PadButton::East: return keyX;
    case PadButton::West: return keyLeftShift;
    case PadButton::Start: return keySpace;
    case PadButton::Back: return keyS;
    case PadButton::DpadUp: return keyUp;
    case PadButton::DpadDown: return keyDown;
    case PadButton::DpadLeft: return keyLeft;
    case PadButton::DpadRight: return keyRight;
    case PadButton::North:
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder: return 0;
    }
    // Reached only for a value outside the enum.
    return 0;
}

// Hysteresis with stickEngage 8000 and stickRelease 6000: a value of 7000 keeps a held direction
// held (7000 > 6000) but does not engage one at rest (7000 <= 8000).
bool stickDirectionHeld(int value, bool wasHeld) {
    return value > (wasHeld ? stickRelease : stickEngage);
}

// Buttons whose default is 0 keep an empty list and so press nothing.
PadKeys::PadKeys() {
    for (int b = 0; b < padButtonCount; ++b)
        if (const int key = padButtonKey(static_cast<PadButton>(b))) buttonKeys[b] = {key};
}

// The whole list is replaced, and an empty one makes the button press nothing; holds reads the
// lists live, so a button already down stands for the new keys at once.
void PadKeys::setButtonKeys(PadButton button, const std::vector<int>& scanCodes) {
    buttonKeys[static_cast<int>(button)] = scanCodes;
}

// operator[] adds a zeroed Pad only when the id is new; a pad already known keeps what it holds.
void PadKeys::connect(int pad) { pads[pad]; }

// Its held buttons and stick go with it, but taps it made this frame stay until newFrame.
void PadKeys::remove(int pad) { pads.erase(pad); }

// Codes of 0 or below, and of 256 or more, are dropped.
void PadKeys::tap(int scanCode) {
    if (scanCode > 0 && scanCode < static_cast<int>(std::size(tapped))) tapped[scanCode] = true;
}

// An unknown id is added here as connect would add it. Each press also taps its keys, so a press
// released within the same frame still reads as held until newFrame; a release clears only the
// bit.
void PadKeys::button(int pad, PadButton which, bool down) {
    Pad& p = pads[pad];
    if (down) {
        p.buttons |= bit(which);
        for (int key : buttonKeys[static_cast<int>(which)]) tap(key);
    } else {
        p.buttons &= ~bit(which);
    }
}

// Each half of an axis is a direction of its own; the opposite half lets go at once.
void PadKeys::axis(int pad, PadAxis which, int value) {
    // Each half is tested on the value signed its own way: -9000 gives the negative half 9000 (>
    // 8000, engaged) and the positive half -9000 (not held), so jumping to the other side releases
    // the first half at once.
    Pad& p = pads[pad];
    bool& negative = which == PadAxis::LeftX ? p.stickLeft : p.stickUp;
    bool& positive = which == PadAxis::LeftX ? p.stickRight : p.stickDown;
    const bool negativeBefore = negative, positiveBefore = positive;
    negative = stickDirectionHeld(-value, negative);
    positive = stickDirectionHeld(value, positive);
    // Taps only on the rising edge, so further axis events while held do not tap again.
    if (negative && !negativeBefore) tap(which == PadAxis::LeftX ? keyLeft : keyUp);
    if (positive && !positiveBefore) tap(which == PadAxis::LeftX ? keyRight : keyDown);
}

// Only taps are forgotten; what a pad still holds is answered by padHolds from the pad's state.
void PadKeys::newFrame() { std::fill(std::begin(tapped), std::end(tapped), false); }

bool PadKeys::padHolds(const Pad& pad, int scanCode) const {
    // clang-format off
    switch (scanCode) {
    // The stick only adds to the four arrow codes; after the break the buttons are still checked,
    // so a D-pad button mapped to the same code also counts.
    case keyUp: if (pad.stickUp) return true; break;
    case keyDown: if (pad.stickDown) return true; break;
    case keyLeft: if (pad.stickLeft) return true; break;
    case keyRight: if (pad.stickRight) return true; break;
    default: break;
    }
    // clang-format on
    for (int b = 0; b < padButtonCount; ++b)
        if ((pad.buttons & (1u << b)) && std::count(buttonKeys[b].begin(), buttonKeys[b].end(), scanCode))
            return true;
    return false;
}

// A tap this frame answers first; otherwise any single pad holding the key is enough, which merges
// every connected pad.
bool PadKeys::holds(int scanCode) const {
    if (scanCode > 0 && scanCode < static_cast<int>(std::size(tapped)) && tapped[scanCode])
        return true;
    for (const auto& entry : pads)
        if (padHolds(entry.second, scanCode)) return true;
    return false;
}

}  // namespace kit
