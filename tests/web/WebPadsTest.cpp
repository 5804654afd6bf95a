#include "web/WebPads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Halvane::Core::PadButton;
using Halvane::Core::PadState;
using Halvane::WebLayer::PadReading;
using Halvane::WebLayer::WebPads;

PadReading Standard() {
    PadReading p;
    p.Connected = true;
    p.AxisCount = 4;
    p.ButtonCount = 17;
    return p;
}

void Press(PadReading& p, int index, double pressure = 1.0) {
    p.Pressed[static_cast<size_t>(index)] = true;
    p.Pressure[static_cast<size_t>(index)] = pressure;
}

// The standard mapping's buttons, by the browser's index, are the game's buttons by position.
TEST(WebPadsTest, StandardButtonsAreTheGamesButtons) {
    const std::pair<int, PadButton> cases[] = {
        {0, PadButton::A},
        {1, PadButton::B},
        {2, PadButton::X},
        {3, PadButton::Y},
        {4, PadButton::LeftShoulder},
        {5, PadButton::RightShoulder},
        {8, PadButton::Back},
        {9, PadButton::Start},
        {10, PadButton::LeftStick},
        {11, PadButton::RightStick},
        {12, PadButton::DpadUp},
        {13, PadButton::DpadDown},
        {14, PadButton::DpadLeft},
        {15, PadButton::DpadRight},
        {16, PadButton::Guide},
    };
    for (const auto& [index, button] : cases) {
        PadReading p = Standard();
        Press(p, index);
        EXPECT_EQ(WebPads::Read(p).Held, PadState::Bit(button)) << index;
    }
}

TEST(WebPadsTest, SticksAndTriggersBecomeTheGamesRanges) {
    PadReading p = Standard();
    p.Axes = {1.0, -1.0, 0.5, std::nan("")};
    Press(p, WebPads::LeftTrigger, 0.5);
    p.Pressed[WebPads::RightTrigger] = true;  // a trigger that reports no pressure
    const PadState s = WebPads::Read(p);
    EXPECT_EQ(s.LeftX, 32767);
    EXPECT_EQ(s.LeftY, -32768);
    EXPECT_EQ(s.RightX, 16384);
    EXPECT_EQ(s.RightY, 0);
    EXPECT_EQ(s.TriggerLeft, 16384);
    EXPECT_EQ(s.TriggerRight, 32767);
    EXPECT_EQ(s.Held, 0u) << "the triggers are axes, not buttons";
    EXPECT_EQ(WebPads::Stick(7.0), 32767);
    EXPECT_EQ(WebPads::Trigger(-1.0), 0);
}

// The browser is only polled: a press is a button held now and not at the last poll of the same pad,
// and a pad gone since the last poll was unplugged.
TEST(WebPadsTest, PollsFindPressesAndUnpluggedPads) {
    WebPads pads;
    bool removed = true;
    std::vector<PadReading> slots = {Standard(), Standard()};
    Press(slots[0], 0);
    PadState s = pads.Poll(slots, removed);
    EXPECT_TRUE(s.Connected);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(s.WentDown(PadButton::A));

    Press(slots[1], 9);  // the second pad's Start; the first still holds A
    s = pads.Poll(slots, removed);
    EXPECT_TRUE(s.IsHeld(PadButton::A));
    EXPECT_FALSE(s.WentDown(PadButton::A));
    EXPECT_TRUE(s.WentDown(PadButton::Start));

    slots[1].Connected = false;
    s = pads.Poll(slots, removed);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(s.Connected) << "one pad is left";
    s = pads.Poll({}, removed);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(s.Connected);
    pads.Poll({}, removed);
    EXPECT_FALSE(removed) << "told once";

    // Plugged in again with A held: a new press.
    s = pads.Poll(std::vector<PadReading>{slots[0]}, removed);
    EXPECT_TRUE(s.WentDown(PadButton::A));
}

}  // namespace
