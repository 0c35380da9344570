// The controls file's reader and the default controls (see controls.h).
#include "platform/kit/controls.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/fs/guarded_io.h"

namespace kit {
namespace {

// One row per game key, indexed by the GameKey value, so the rows must stay in the enum's order;
// code matches the KEY_INPUT_ constant of kit.h, position is the default key's place and pad the
// default button when hasPad is true.
struct GameKeyInfo {
    const char* name;
    int code;  // the kit scan code the game reads
    int position;
    PadButton pad;
    bool hasPad;
};
// clang-format off
const GameKeyInfo gameKeys[gameKeyCount] = {
    {"Up",         200, position::up,        PadButton::DpadUp,    true},
    {"Down",       208, position::down,      PadButton::DpadDown,  true},
    {"Left",       203, position::left,      PadButton::DpadLeft,  true},
    {"Right",      205, position::right,     PadButton::DpadRight, true},
    {"Z",          44,  position::z,         PadButton::South,     true},
    {"Space",      57,  position::space,     PadButton::Start,     true},
    {"X",          45,  position::x,         PadButton::East,      true},
    {"Left Shift", 42,  position::leftShift, PadButton::West,      true},
    {"S",          31,  position::s,         PadButton::Back,      true},
    {"Escape",     1,   position::escape,    PadButton::South,     false},
};
// Indexed by the PadButton value, so the order must match the enum; these lower-case names are the
// ones a controls line writes after "pad:".
const char* const padNames[padButtonCount] = {
    "a", "b", "x", "start", "back", "dpup", "dpdown", "dpleft", "dpright",
    "y", "leftshoulder", "rightshoulder",
};
// clang-format on

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes of 128 and up from reaching tolower as negative
    // values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips only spaces and tabs, so " Z \t" gives "Z"; a line holding nothing else gives "" and
// counts as blank.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Matching ignores case, so "left shift" and "LEFT SHIFT" both find Left Shift; "lshift" and
// "shift" are extra spellings of it.
bool gameKeyOfName(const std::string& name, GameKey& key) {
    const std::string wanted = lower(name);
    for (int i = 0; i < gameKeyCount; ++i)
        if (wanted == lower(gameKeys[i].name)) return key = GameKey(i), true;
    if (wanted == "lshift" || wanted == "shift") return key = GameKey::LeftShift, true;
    return false;
}

// Builds "Up, Down, Left, ..." in table order for the unknown-game-key message.
std::string gameKeyList() {
    std::string list;
    for (const GameKeyInfo& k : gameKeys) list += std::string(list.empty() ? "" : ", ") + k.name;
    return list;
}

// One line that parsed: the game key and what it names.
struct Entry {
    // The line number is kept so that a clash found later can still be reported against its line.
    int line;
    GameKey key;
    std::vector<int> keys;
    std::vector<PadButton> pads;
};

// Keeps the first occurrence and its order, so "Z Z X" stores two keys.
template <typename T>
void addOnce(std::vector<T>& list, T item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Reads `GAMEKEY = KEY ...`; false with the reason when the line cannot be used. A key's
// name may be two words ("Left Shift", "Keypad Enter"): two words that name a key together
// are taken as one.
bool parseLine(const std::string& text, const KeyPosition& positionOf, Entry& entry, std::string& why) {
    // Only the first '=' splits the line, so the game key's name cannot hold one.
    const auto eq = text.find('=');
    if (eq == std::string::npos) return why = "no '=' (write: GAMEKEY = KEY ...)", false;
    const std::string name = trim(text.substr(0, eq));
    if (!gameKeyOfName(name, entry.key)) return why = "unknown game key '" + name + "' (the game keys: " + gameKeyList() + ")", false;
    std::istringstream words(text.substr(eq + 1));
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.empty()) return why = "no key after '='", false;
    int named = 0;
    // named counts items written, so a duplicate key or a two-word name each use one of the three
    // places; a fourth item refuses the whole line.
    for (std::size_t i = 0; i < tokens.size(); ++i, ++named) {
        if (named == 3) return why = "more than three keys for " + std::string(gameKeyName(entry.key)), false;
        const std::string& token = tokens[i];
        // The "pad:" prefix is matched in any case, and the button name is lowered before lookup,
        // so "PAD:Start" finds start.
        if (lower(token).rfind("pad:", 0) == 0) {
            PadButton button;
            if (!padButtonOfName(lower(token.substr(4)), button)) {
                std::string list;
                for (const char* pad : padNames) list += std::string(list.empty() ? "" : " ") + pad;
                return why = "unknown pad button '" + token + "' (pad: " + list + ")", false;
            }
            addOnce(entry.pads, button);
            continue;
        }
        int where = 0;
        // The pair is tried first: for "Left Shift X" the words "Left Shift" are looked up
        // together, and when they name a key, ++i skips "Shift".
        if (i + 1 < tokens.size()) where = positionOf(usualKeyName(token + " " + tokens[i + 1]));
        if (where > 0) ++i;
        else where = positionOf(usualKeyName(token));
        // positionOf gives 0 or less for a name it does not know, and a place at or beyond
        // position::limit is refused too.
        if (where <= 0 || where >= position::limit) return why = "unknown key name '" + token + "' on this keyboard", false;
        addOnce(entry.keys, where);
    }
    return true;
}

// Another game key, read together with the entry's, that the controls already press with one
// of the entry's keys or buttons; false when there is none. The keys (pads) of the game keys
// in `skipKeys` (`skipPads`) are left out.
bool clash(const Controls& controls, const Entry& entry, const bool skipKeys[gameKeyCount],
           const bool skipPads[gameKeyCount], std::string& why) {
    // The entry's own game key is never compared with itself, since gameKeysConflict(a, a) is
    // false.
    for (int i = 0; i < gameKeyCount; ++i) {
        const GameKey other = GameKey(i);
        if (!gameKeysConflict(entry.key, other)) continue;
        // A true skip flag means a later line sets that game key's keys; the entry is then not
        // checked against them, leaving that check to the later line.
        for (int k : skipKeys[i] ? std::vector<int>() : entry.keys)
            if (std::count(controls.keys[i].begin(), controls.keys[i].end(), k)) {
                why = "that key already presses " + std::string(gameKeyName(other)) + ", which the game reads together with " + gameKeyName(entry.key);
                return true;
            }
        for (PadButton p : skipPads[i] ? std::vector<PadButton>() : entry.pads)
            if (std::count(controls.pads[i].begin(), controls.pads[i].end(), p)) {
                why = "pad:" + std::string(padButtonName(p)) + " already presses " + gameKeyName(other) + ", which the game reads together with " + gameKeyName(entry.key);
                return true;
            }
    }
    return false;
}

// An empty list leaves the default in place, so a line naming only pad buttons changes the pads
// and keeps the keyboard keys.
void apply(Controls& controls, const Entry& entry) {
    const int i = static_cast<int>(entry.key);
    if (!entry.keys.empty()) controls.keys[i] = entry.keys;
    if (!entry.pads.empty()) controls.pads[i] = entry.pads;
}

}  // namespace

const char* gameKeyName(GameKey key) { return gameKeys[static_cast<int>(key)].name; }
int gameKeyCode(GameKey key) { return gameKeys[static_cast<int>(key)].code; }

bool gameKeyOfCode(int code, GameKey& key) {
    for (int i = 0; i < gameKeyCount; ++i)
        if (gameKeys[i].code == code) return key = GameKey(i), true;
    return false;
}

// Every pair of different game keys conflicts except Space with Left Shift, which may share a key
// or button.
bool gameKeysConflict(GameKey a, GameKey b) {
    if (a == b) return false;
    const bool spaceAndShift = (a == GameKey::Space && b == GameKey::LeftShift) ||
                               (a == GameKey::LeftShift && b == GameKey::Space);
    return !spaceAndShift;
}

const char* padButtonName(PadButton button) { return padNames[static_cast<int>(button)]; }

bool padButtonOfName(const std::string& name, PadButton& button) {
    for (int i = 0; i < padButtonCount; ++i)
        if (name == padNames[i]) return button = PadButton(i), true;
    return false;
}

// Escape has hasPad false, so its pad list stays empty and no button presses it by default.
Controls defaultControls() {
    Controls controls;
    for (int i = 0; i < gameKeyCount; ++i) {
        controls.keys[i] = {gameKeys[i].position};
        if (gameKeys[i].hasPad) controls.pads[i] = {gameKeys[i].pad};
    }
    return controls;
}

std::string usualKeyName(const std::string& name) {
    static const struct {
        const char* alias;
        const char* name;
    } aliases[] = {
        {"enter", "Return"},
        {"esc", "Escape"},
        {"shift", "Left Shift"},
        {"lshift", "Left Shift"},
        {"rshift", "Right Shift"},
        {"ctrl", "Left Ctrl"},
        {"alt", "Left Alt"},
        {"spacebar", "Space"},
    };
    // Lowered only for the comparison; a name that is no alias comes back with its case unchanged.
    const std::string wanted = lower(name);
    for (const auto& a : aliases)
        if (wanted == a.alias) return a.name;
    return name;
}

// The lines are first read each on its own. Then the clashes: a line is checked against the
// defaults and the lines before it, never against a later line (a later line may move a key
// away, and when two lines want one key the later is the one refused). A refused line gives
// its game key back its defaults, which an earlier line may have taken: the check repeats
// until nothing changes.
Controls parseControls(const std::string& text, const KeyPosition& positionOf,
                       std::vector<ControlsProblem>& problems) {
    std::vector<Entry> entries;
    // setOn holds, per game key, the first line that set it; 0 means none yet, which works because
    // line numbers start at 1.
    int lineNumber = 0, setOn[gameKeyCount] = {};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        // A file saved with CRLF endings would otherwise leave '\r' on the last word and spoil its
        // key name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') continue;
        Entry entry;
        entry.line = lineNumber;
        std::string why;
        if (!parseLine(content, positionOf, entry, why)) {
            problems.push_back({lineNumber, why});
            continue;
        }
        // A second line for the same game key is refused whole, even when the first line set only
        // pads and this one only keys.
        int& first = setOn[static_cast<int>(entry.key)];
        if (first) {
            problems.push_back({lineNumber, std::string(gameKeyName(entry.key)) + " is set on line " + std::to_string(first) + " already"});
            continue;
        }
        first = lineNumber;
        entries.push_back(entry);
    }

    const Controls defaults = defaultControls();
    Controls controls = defaults;
    for (const Entry& entry : entries) apply(controls, entry);
    std::vector<ControlsProblem> clashes;
    // Every clash restarts the scan from the first entry, because giving a key back its defaults
    // can create a clash for an earlier line; each pass removes one entry, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t e = 0; e < entries.size() && !changed; ++e) {
            // Flags are rebuilt for each e from the entries still left, so a removed later line no
            // longer shields an earlier one.
            bool laterKeys[gameKeyCount] = {}, laterPads[gameKeyCount] = {};
            for (std::size_t f = e + 1; f < entries.size(); ++f) {
                laterKeys[static_cast<int>(entries[f].key)] = !entries[f].keys.empty();
                laterPads[static_cast<int>(entries[f].key)] = !entries[f].pads.empty();
            }
            std::string why;
            if (!clash(controls, entries[e], laterKeys, laterPads, why)) continue;
            clashes.push_back({entries[e].line, why});
            const int i = static_cast<int>(entries[e].key);
            controls.keys[i] = defaults.keys[i];
            controls.pads[i] = defaults.pads[i];
            // Removing the refused entry keeps it from being checked again and stops it from
            // shielding earlier lines.
            entries.erase(entries.begin() + static_cast<long>(e));
            changed = true;
        }
    }
    problems.insert(problems.end(), clashes.begin(), clashes.end());
    // A line yields at most one problem, and the stable sort merges clash reports into line order
    // among the reading problems.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ControlsProblem& a, const ControlsProblem& b) { return a.line < b.line; });
    return controls;
}

Controls loadControls(const std::string& path, const KeyPosition& positionOf,
                      std::vector<std::string>& messages) {
    // A missing file, or no path at all, gives the defaults with no message; any other failure to
    // read is reported below.
    if (path.empty() || kindOfName(path) == NameKind::Missing) return defaultControls();
    std::string text, error;
    if (!readWholeFile(path, controlsFileLimit, text, error)) {
        messages.push_back(path + ": " + error + "; default controls used");
        return defaultControls();
    }
    std::vector<ControlsProblem> problems;
    const Controls controls = parseControls(text, positionOf, problems);
    for (const ControlsProblem& p : problems)
        messages.push_back(path + ":" + std::to_string(p.line) + ": " + printable(p.why, 200) + "; line ignored");
    return controls;
}

}  // namespace kit
