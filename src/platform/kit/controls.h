// The player's controls: which keyboard keys and pad buttons press each of the game's keys.
// The game still asks for its own keys (kit scan codes); the window backend answers from
// this table. A controls file changes it, one line per game key:
//
//     Z = J Enter
//     X = K pad:b
//
// Keys are positions on the keyboard, named as printed on the player's keyboard; turning a
// name into a position needs the current layout, so the parser takes that as a function
// (the window backend asks SDL; the tests give a table). No SDL here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/gamepad_map.h"

namespace kit {

// The game's keys, in the order the README's keys table gives them.
enum class GameKey {
    Up,
    Down,
    Left,
    Right,
    Z,
    Space,
    X,
    LeftShift,
    S,
    Escape
};
constexpr int gameKeyCount = 10;

// Its name in the controls file ("Left Shift"), and the kit scan code the game reads.
const char* gameKeyName(GameKey key);
int gameKeyCode(GameKey key);
// The game key a kit scan code stands for; false for a code the game never reads.
bool gameKeyOfCode(int code, GameKey& key);

// Whether the game ever reads both keys in the same screen. Such keys may not share a
// keyboard key or pad button: pressing it would do both. Only Space (the menus' confirm)
// and Left Shift (slow movement in the stage) are never read together.
bool gameKeysConflict(GameKey a, GameKey b);

// Keyboard positions are USB HID keyboard usages (the numbers SDL's scancodes use).
namespace position {
constexpr int s = 22, x = 27, z = 29, enter = 40, escape = 41, space = 44;
constexpr int right = 79, left = 80, down = 81, up = 82, leftShift = 225;
constexpr int limit = 512;  // every position is below this
}  // namespace position

// A pad button's name after "pad:" in the file (SDL's own names: a, b, x, y, start, back,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright), and back.
const char* padButtonName(PadButton button);
bool padButtonOfName(const std::string& name, PadButton& button);

struct Controls {
    std::vector<int> keys[gameKeyCount];        // keyboard positions
    std::vector<PadButton> pads[gameKeyCount];  // pad buttons
};

// The controls without a file: the README's keys table.
Controls defaultControls();

// A line of the file that was ignored, and why.
struct ControlsProblem {
    int line;
    std::string why;
};

// The position of a key named as printed on the keyboard, 0 when the layout has no such key.
using KeyPosition = std::function<int(const std::string& name)>;

// The controls a file's text gives. Each line is `GAMEKEY = KEY ...` with one to three keys
// or pad buttons ("pad:a"); '#' at the start of a line makes it a comment. A line's keys
// replace the game key's keyboard keys, its pad buttons the pad buttons; what a file does
// not name keeps its default. A line that cannot be used is ignored and said in `problems`:
// no '=', an unknown game key, a game key set twice, no keys or more than three, an unknown
// key or pad button, or a key that would also press a game key read together with this one
// (counting the defaults of the game keys the file leaves alone).
Controls parseControls(const std::string& text, const KeyPosition& positionOf,
                       std::vector<ControlsProblem>& problems);

// The largest controls file read; a larger one is refused whole.
constexpr std::size_t controlsFileLimit = 64 * 1024;

// The controls a file gives, with one message a problem: "PATH:LINE: why; line ignored" for
// a line, "PATH: why; default controls used" for a file that cannot be read (unreadable, a
// folder, a device, a link to one, larger than controlsFileLimit), refused as the data gate
// refuses a data file. A missing file (or an empty path) is the defaults without a word.
Controls loadControls(const std::string& path, const KeyPosition& positionOf,
                      std::vector<std::string>& messages);

// A key's other names accepted in the file ("Enter" for Return, "Shift" for Left Shift);
// the name itself when it has none.
std::string usualKeyName(const std::string& name);

}  // namespace kit
