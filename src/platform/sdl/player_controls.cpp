// The player's controls on SDL (see player_controls.h): names to positions through SDL's
// keymap, which the video driver fills from the keyboard's current layout.
#include "platform/sdl/player_controls.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/guarded_io.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/startup_checks.h"

namespace kit {
namespace {

Controls current = defaultControls();

// Whether SDL's keymap holds the layout: it is filled when the video starts.
bool layoutKnown() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// One UTF-8 character made lower case where Latin-1 has a lower case of it ("Ö" -> "ö"):
// SDL's keymap holds the unshifted symbols.
std::string lowerLatin1(const std::string& name) {
    if (name.size() == 2 && static_cast<unsigned char>(name[0]) == 0xC3) {
        const unsigned char second = static_cast<unsigned char>(name[1]);
        if (second >= 0x80 && second <= 0x9E && second != 0x97) return std::string{name[0], static_cast<char>(second + 0x20)};
    }
    return name;
}

// The position of the key printed with `name` on this keyboard; without a known layout, the
// position SDL's scancode names give (a US keyboard).
int positionOf(const std::string& name) {
    if (layoutKnown()) {
        for (const std::string& spelling : {name, lowerLatin1(name)}) {
            const SDL_Keycode key = SDL_GetKeyFromName(spelling.c_str());
            if (key == SDLK_UNKNOWN) continue;
            const SDL_Scancode where = SDL_GetScancodeFromKey(key);
            if (where != SDL_SCANCODE_UNKNOWN) return where;
        }
    }
    const SDL_Scancode where = SDL_GetScancodeFromName(name.c_str());
    return where < SDL_NUM_SCANCODES ? where : 0;
}

// A position named as printed on this keyboard (as on a US one without a known layout).
std::string nameOf(int where) {
    const auto scancode = static_cast<SDL_Scancode>(where);
    if (layoutKnown()) {
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(scancode));
        if (name && *name) return name;
    }
    const char* name = SDL_GetScancodeName(scancode);
    return name && *name ? name : "#" + std::to_string(where);
}

Controls readControls() {
    std::vector<std::string> messages;
    Controls controls = loadControls(controlsFilePath(), positionOf, messages);
    for (const std::string& m : messages) std::fprintf(stderr, "brellimar2: %s\n", m.c_str());
    return controls;
}

// The keys and pad buttons (or the keys alone) of one game key, as after a controls line's '='.
std::string pressedBy(const Controls& controls, GameKey key, bool pads = true) {
    std::string words;
    const int k = static_cast<int>(key);
    for (int where : controls.keys[k]) words += (words.empty() ? "" : " ") + nameOf(where);
    for (PadButton button : pads ? controls.pads[k] : std::vector<PadButton>()) words += std::string(words.empty() ? "" : " ") + "pad:" + padButtonName(button);
    return words;
}

// SDL's video for the keyboard's layout, for as long as it lives, when no window backend
// has started it; false when there is no display.
class LayoutOnly {
public:
    LayoutOnly() {
        if (layoutKnown() || !windowProblem().empty() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        started = true;
        // SDL's stand-in drivers know no layout: US names then, as without a display.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            started = false;
        }
    }
    ~LayoutOnly() {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    LayoutOnly(const LayoutOnly&) = delete;
    LayoutOnly& operator=(const LayoutOnly&) = delete;

private:
    bool started = false;
};

}  // namespace

std::string controlsFilePath() {
    const std::string folder = configFolder();
    if (folder.empty()) return "";
#ifdef _WIN32
    return folder + "\\controls.txt";
#else
    return folder + "/controls.txt";
#endif
}

void loadPlayerControls() {
    current = readControls();
    followPadControls();
}

const Controls& playerControls() { return current; }

std::string controlsReport() {
    LayoutOnly video;
    const Controls controls = readControls();
    std::string text =
        "# brellimar2's controls: each game key, then the keys and pad buttons that press it.\n"
        "# Keys are places on the keyboard; they are named as printed on " +
        std::string(layoutKnown() ? "this keyboard's layout" : "a US keyboard (no display to ask for the layout)") + ".\n";
    for (int k = 0; k < gameKeyCount; ++k)
        text += std::string(gameKeyName(GameKey(k))) + " = " + pressedBy(controls, GameKey(k)) + "\n";
    text += "# The left stick moves as Up, Down, Left and Right do.\n";
    const std::string path = controlsFilePath();
    if (path.empty()) text += "# Controls file: none (no folder for settings: HOME and XDG_CONFIG_HOME are unset)\n";
    else text += "# Controls file: " + path + (kindOfName(path) == NameKind::Missing ? " (not there: the defaults)\n" : "\n");
    return text;
}

std::string controlsHelp() {
    LayoutOnly video;
    std::vector<std::string> messages;  // said when the game starts
    const Controls controls = loadControls(controlsFilePath(), positionOf, messages);
    auto keys = [&](GameKey key) { return pressedBy(controls, key, false); };
    return "controls (keys are places on the keyboard, named as printed on " +
           std::string(layoutKnown() ? "this one" : "a US keyboard") +
           "):\n"
           "  move " +
           keys(GameKey::Up) + " / " + keys(GameKey::Down) + " / " + keys(GameKey::Left) + " / " + keys(GameKey::Right) +
           "; fire and confirm " + keys(GameKey::Z) + "; confirm " + keys(GameKey::Space) +
           "\n"
           "  bomb " +
           keys(GameKey::X) + "; slow " + keys(GameKey::LeftShift) + "; pause " + keys(GameKey::S) + "; quit " + keys(GameKey::Escape) +
           "\n"
           "  --controls lists them with the pad buttons; your own keys go in " +
           (controlsFilePath().empty() ? std::string("controls.txt in the settings folder") : controlsFilePath()) + "\n";
}

}  // namespace kit
