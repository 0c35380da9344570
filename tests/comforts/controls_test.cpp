// The controls file: what a file's lines give, and the lines it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/controls.h"

namespace {

using kit::Controls;
using kit::GameKey;
using kit::PadButton;
namespace pos = kit::position;

// A German keyboard as the window backend would see it: Y is printed where a US keyboard
// has Z, and Z where it has Y.
constexpr int yPlace = 28, jPlace = 13, kPlace = 14, keypadEnter = 88;
int germanPosition(const std::string& name) {
    static const std::map<std::string, int> keys = {
        {"Y", pos::z},
        {"Z", yPlace},
        {"X", pos::x},
        {"S", pos::s},
        {"J", jPlace},
        {"K", kPlace},
        {"Return", pos::enter},
        {"Space", pos::space},
        {"Left Shift", pos::leftShift},
        {"Escape", pos::escape},
        {"Up", pos::up},
        {"Down", pos::down},
        {"Left", pos::left},
        {"Right", pos::right},
        {"Keypad Enter", keypadEnter},
    };
    // as SDL does, a one-letter name in either case
    const auto found = keys.find(name.size() == 1 ? std::string(1, static_cast<char>(std::toupper(name[0]))) : name);
    return found == keys.end() ? 0 : found->second;
}

int at(GameKey key) { return static_cast<int>(key); }

// What a game key differs by from the defaults: its keys and pads, or nothing when equal.
struct Change {
    GameKey key;
    std::vector<int> keys;
    std::vector<PadButton> pads;
};

struct Case {
    const char* name;
    std::string file;
    std::vector<Change> changes;  // every other game key keeps its defaults
    std::vector<int> badLines;    // the lines reported, in order
    const char* why;              // part of the first report ("" for none)
};

TEST(Controls, FilesGiveTheirMapping) {
    const Case cases[] = {
        {"empty", "", {}, {}, ""},
        {"comments and blank lines", "# my keys\n\n   \t\n  # Z = J\n", {}, {}, ""},
        {"one key, pad kept", "Z = J\n", {{GameKey::Z, {jPlace}, {PadButton::South}}}, {}, ""},
        {"keys and a pad, any case, CRLF", "x = k PAD:Y\r\n", {{GameKey::X, {kPlace}, {PadButton::North}}}, {}, ""},
        {"aliases and a two-word key", "Z = J Enter\nSpace = Keypad Enter\nshift = pad:leftshoulder\n", {{GameKey::Z, {jPlace, pos::enter}, {PadButton::South}}, {GameKey::Space, {keypadEnter}, {PadButton::Start}}, {GameKey::LeftShift, {pos::leftShift}, {PadButton::LeftShoulder}}}, {}, ""},
        {"the layout's names: Y is in Z's place", "X = Y\nZ = Z\n", {{GameKey::X, {pos::z}, {PadButton::East}}, {GameKey::Z, {yPlace}, {PadButton::South}}}, {}, ""},
        {"a key named twice counts once", "Z = J J\n", {{GameKey::Z, {jPlace}, {PadButton::South}}}, {}, ""},
        {"Space and Left Shift may share", "Space = J\nLeft Shift = J pad:a\nZ = pad:y\n", {{GameKey::Space, {jPlace}, {PadButton::Start}}, {GameKey::LeftShift, {jPlace}, {PadButton::South}}, {GameKey::Z, {pos::z}, {PadButton::North}}}, {}, ""},
        {"a key freed by a later line", "Z = X\nX = K\n", {{GameKey::Z, {pos::x}, {PadButton::South}}, {GameKey::X, {kPlace}, {PadButton::East}}}, {}, ""},
        // partial: the good lines are used, each bad one is said and ignored
        {"no '='", "Z J\nX = K\n", {{GameKey::X, {kPlace}, {PadButton::East}}}, {1}, "no '='"},
        {"unknown game key", "Fire = J\nX = K\n", {{GameKey::X, {kPlace}, {PadButton::East}}}, {1}, "unknown game key 'Fire'"},
        {"unknown key name", "Z = J Ü\n", {}, {1}, "unknown key name '\xC3\x9C'"},
        {"unknown pad button", "Z = pad:c\n", {}, {1}, "unknown pad button 'pad:c'"},
        {"no key", "Z =\n", {}, {1}, "no key"},
        {"four keys", "Z = J K Return Space\n", {}, {1}, "more than three"},
        {"a game key twice", "Z = J\nZ = K\n", {{GameKey::Z, {jPlace}, {PadButton::South}}}, {2}, "Z is set on line 1"},
        {"one key for fire and bomb", "Z = J\nX = J\n", {{GameKey::Z, {jPlace}, {PadButton::South}}}, {2}, "already presses Z"},
        {"fire on the pause key", "Z = S\n", {}, {1}, "already presses S"},
        {"one pad button for two game keys", "Escape = pad:a\n", {}, {1}, "pad:a already presses Z"},
        {"Z and Space are read together", "Space = J\nZ = J\n", {{GameKey::Space, {jPlace}, {PadButton::Start}}}, {2}, "already presses Space"},
        // refusing a line gives its game key back its default, which the earlier line took
        {"a refused line's default clashes", "Z = X\nX = K S\n", {}, {1, 2}, "already presses X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kit::ControlsProblem> problems;
        const Controls got = kit::parseControls(c.file, germanPosition, problems);
        Controls want = kit::defaultControls();
        for (const Change& change : c.changes) {
            want.keys[at(change.key)] = change.keys;
            want.pads[at(change.key)] = change.pads;
        }
        for (int k = 0; k < kit::gameKeyCount; ++k) {
            SCOPED_TRACE(kit::gameKeyName(GameKey(k)));
            EXPECT_EQ(got.keys[k], want.keys[k]);
            EXPECT_EQ(got.pads[k], want.pads[k]);
        }
        std::vector<int> lines;
        for (const auto& p : problems) lines.push_back(p.line);
        EXPECT_EQ(lines, c.badLines);
        if (*c.why && !problems.empty()) {
            EXPECT_NE(problems[0].why.find(c.why), std::string::npos) << problems[0].why;
        }
    }
}

// However a file is written, no keyboard key or pad button ends up pressing two game keys
// that the game reads together.
TEST(Controls, NoKeyPressesTwoKeysReadTogether) {
    const std::string files[] = {
        "Z = X\nX = Z\n",
        "Z = J\nX = J\nSpace = J\nLeft Shift = J\n",
        "Up = Down\nDown = Up Left\n",
        "Z = pad:b\nX = pad:a\nS = pad:a\n",
        "Z = X\nX = pad:y\n",
        "Escape = Space\nSpace = Return\nZ = Return\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<kit::ControlsProblem> problems;
        const Controls c = kit::parseControls(file, germanPosition, problems);
        for (int a = 0; a < kit::gameKeyCount; ++a)
            for (int b = 0; b < kit::gameKeyCount; ++b) {
                if (!kit::gameKeysConflict(GameKey(a), GameKey(b))) continue;
                for (int key : c.keys[a])
                    EXPECT_EQ(std::count(c.keys[b].begin(), c.keys[b].end(), key), 0)
                        << kit::gameKeyName(GameKey(a)) << " and " << kit::gameKeyName(GameKey(b));
                for (PadButton pad : c.pads[a])
                    EXPECT_EQ(std::count(c.pads[b].begin(), c.pads[b].end(), pad), 0);
            }
    }
}

// The file on disk: missing is quiet, a thing that is not a readable file of at most 64 KiB
// is one message and the defaults, a file's bad line is one message naming it.
TEST(Controls, FileOnDisk) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("controls_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string good = write("good.txt", "Z = J\nbad line\n");
    const std::string big = write("big.txt", "Z = J\n" + std::string(kit::controlsFileLimit, '#'));
    fs::create_symlink(dir / "folder", dir / "link");
    const std::string none = (dir / "none.txt").string();
    const Controls defaults = kit::defaultControls();

    const struct {
        std::string path;
        std::vector<int> zKeys;
        std::string message;  // "" for none
    } cases[] = {
        {none, defaults.keys[at(GameKey::Z)], ""},
        {"", defaults.keys[at(GameKey::Z)], ""},
        {good, {jPlace}, good + ":2: no '='"},
        {big, defaults.keys[at(GameKey::Z)], big + ": " + std::to_string(kit::controlsFileLimit + 6) + " bytes, more than"},
        {(dir / "folder").string(), defaults.keys[at(GameKey::Z)], (dir / "folder").string() + ": a folder, not a file"},
        {(dir / "link").string(), defaults.keys[at(GameKey::Z)], (dir / "link").string() + ": a folder, not a file"},
        {"/dev/null", defaults.keys[at(GameKey::Z)], "/dev/null: a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> messages;
        const Controls got = kit::loadControls(c.path, germanPosition, messages);
        EXPECT_EQ(got.keys[at(GameKey::Z)], c.zKeys);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << messages[0];
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
            EXPECT_EQ(messages[0].find('\n'), std::string::npos);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
