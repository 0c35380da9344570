// Pad buttons and the left stick as the game's keys, over any number of pads.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/gamepad_map.h"

namespace {

using kit::PadAxis;
using kit::PadButton;
using kit::PadKeys;

constexpr int keyEscape = 1, keyS = 31, keyLeftShift = 42, keyZ = 44, keyX = 45, keySpace = 57;
constexpr int keyUp = 200, keyLeft = 203, keyRight = 205, keyDown = 208;
const std::vector<int> gameKeys = {keyEscape, keyS, keyLeftShift, keyZ, keyX,
                                   keySpace, keyUp, keyLeft, keyRight, keyDown};

// The keys a PadKeys holds, among the ones the game reads.
std::vector<int> held(const PadKeys& pads) {
    std::vector<int> keys;
    for (int key : gameKeys)
        if (pads.holds(key)) keys.push_back(key);
    return keys;
}

TEST(PadMap, EachButtonHoldsItsKeyOnlyWhileDown) {
    const struct {
        PadButton button;
        int key;
    } cases[] = {
        {PadButton::South, keyZ},
        {PadButton::East, keyX},
        {PadButton::West, keyLeftShift},
        {PadButton::Start, keySpace},
        {PadButton::Back, keyS},
        {PadButton::DpadUp, keyUp},
        {PadButton::DpadDown, keyDown},
        {PadButton::DpadLeft, keyLeft},
        {PadButton::DpadRight, keyRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PadKeys pads;
        pads.connect(3);
        pads.button(3, c.button, true);
        pads.newFrame();
        EXPECT_EQ(held(pads), std::vector<int>{c.key});
        pads.button(3, c.button, false);
        pads.newFrame();
        EXPECT_TRUE(held(pads).empty());
    }
}

TEST(PadMap, StickDirectionsWithTheDeadZone) {
    // value on one axis, starting from the centre -> the keys held
    const struct {
        PadAxis axis;
        int value;
        std::vector<int> keys;
    } cases[] = {
        {PadAxis::LeftX, 8000, {}},
        {PadAxis::LeftX, 8001, {keyRight}},
        {PadAxis::LeftX, -8000, {}},
        {PadAxis::LeftX, -8001, {keyLeft}},
        {PadAxis::LeftX, 32767, {keyRight}},
        {PadAxis::LeftX, -32768, {keyLeft}},
        {PadAxis::LeftY, -8001, {keyUp}},
        {PadAxis::LeftY, 8001, {keyDown}},
        {PadAxis::LeftY, -32768, {keyUp}},
        {PadAxis::LeftY, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PadKeys pads;
        pads.connect(0);
        pads.axis(0, c.axis, c.value);
        pads.newFrame();
        EXPECT_EQ(held(pads), c.keys);
    }
}

TEST(PadMap, StickLetsGoOnlyWellInsideTheDeadZone) {
    // one stick moving right and back: engage beyond 8000, release at 6000 or less
    const struct {
        int value;
        bool right;
    } path[] = {{7000, false}, {9000, true}, {7000, true}, {6001, true}, {6000, false}, {7999, false}, {8001, true}, {-9000, false}};
    PadKeys pads;
    pads.connect(0);
    for (const auto& step : path) {
        SCOPED_TRACE(step.value);
        pads.axis(0, PadAxis::LeftX, step.value);
        pads.newFrame();
        EXPECT_EQ(pads.holds(keyRight), step.right);
    }
    EXPECT_TRUE(pads.holds(keyLeft));  // flung straight across: the other side holds
}

TEST(PadMap, StickAndDpadTogether) {
    PadKeys pads;
    pads.connect(0);
    pads.axis(0, PadAxis::LeftY, -20000);
    pads.button(0, PadButton::DpadUp, true);
    pads.button(0, PadButton::DpadLeft, true);
    pads.button(0, PadButton::DpadUp, false);
    pads.newFrame();
    EXPECT_EQ(held(pads), (std::vector<int>{keyUp, keyLeft}));
    pads.axis(0, PadAxis::LeftY, 0);
    EXPECT_EQ(held(pads), std::vector<int>{keyLeft});
}

TEST(PadMap, TwoPadsHoldTogetherAndRemovalReleasesOnlyThatPad) {
    PadKeys pads;
    pads.connect(1);
    pads.connect(2);
    pads.button(1, PadButton::South, true);
    pads.button(2, PadButton::South, true);
    pads.axis(2, PadAxis::LeftX, -30000);
    pads.button(2, PadButton::Back, true);
    pads.newFrame();
    EXPECT_EQ(held(pads), (std::vector<int>{keyS, keyZ, keyLeft}));
    pads.button(1, PadButton::South, false);
    pads.newFrame();
    EXPECT_TRUE(pads.holds(keyZ));  // pad 2 still holds it
    pads.remove(2);
    pads.newFrame();
    EXPECT_TRUE(held(pads).empty());
    EXPECT_EQ(pads.padCount(), 1);
}

TEST(PadMap, APressReleasedWithinAFrameCountsForThatFrame) {
    PadKeys pads;
    pads.connect(0);
    pads.newFrame();
    pads.button(0, PadButton::East, true);
    pads.button(0, PadButton::East, false);
    pads.axis(0, PadAxis::LeftY, 20000);
    pads.axis(0, PadAxis::LeftY, 0);
    EXPECT_EQ(held(pads), (std::vector<int>{keyX, keyDown}));
    pads.newFrame();
    EXPECT_TRUE(held(pads).empty());
}

// A player's controls move buttons: Y fires, A does nothing, B is both Space and Left
// Shift (never read together); a tap of a moved button still counts for its frame.
TEST(PadMap, ButtonsFollowThePlayersControls) {
    PadKeys pads;
    pads.setButtonKeys(PadButton::North, {keyZ});
    pads.setButtonKeys(PadButton::South, {});
    pads.setButtonKeys(PadButton::East, {keySpace, keyLeftShift});
    pads.connect(0);
    const struct {
        PadButton button;
        std::vector<int> keys;
    } cases[] = {
        {PadButton::North, {keyZ}},
        {PadButton::South, {}},
        {PadButton::East, {keyLeftShift, keySpace}},
        {PadButton::Back, {keyS}},  // not moved: its default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        pads.button(0, c.button, true);
        EXPECT_EQ(held(pads), c.keys);
        pads.button(0, c.button, false);
        EXPECT_EQ(held(pads), c.keys);  // tapped within the frame
        pads.newFrame();
        EXPECT_TRUE(held(pads).empty());
    }
}

}  // namespace
