#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <string>

#include "core/input/DeviceState.hpp"
#include "core/input/Gamepad.hpp"
#include "core/input/InputMapper.hpp"
#include "core/input/NavRepeat.hpp"

using Halvane::Core::DeviceState;
using Halvane::Core::InputMapper;
using Halvane::Core::NavRepeat;
using Halvane::Core::PadButton;
using Halvane::Core::PadState;

namespace {

// Frames of 1/64 s: exact in binary, so the steps land on known frames and never on a boundary.
constexpr float Dt = 1.0f / 64.0f;

struct Step {
    int32_t NavX, NavY;
    int Frame;  // frame index of the sequence, 0-based
};

struct Hold {
    int32_t X, Y;  // held direction
    int Frames;    // for this many frames
    bool Active = true;
};

// Plays the holds frame by frame and returns every frame that stepped.
std::vector<Step> Play(const std::vector<Hold>& holds) {
    NavRepeat r;
    std::vector<Step> steps;
    int frame = 0;
    for (const Hold& h : holds) {
        for (int i = 0; i < h.Frames; ++i, ++frame) {
            int32_t x = 7;
            int32_t y = 7;
            r.Update(h.X, h.Y, Dt, h.Active, x, y);
            if (x != 0 || y != 0) steps.push_back({x, y, frame});
        }
    }
    return steps;
}

void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Frame, want[i].Frame) << what << " step " << i;
        EXPECT_EQ(got[i].NavX, want[i].NavX) << what << " step " << i;
        EXPECT_EQ(got[i].NavY, want[i].NavY) << what << " step " << i;
    }
}

}  // namespace

// 0.4 s is 25.6 frames of 1/64 s: the first repeat comes on the 26th frame after the press (0.40625 s);
// 0.12 s is 7.68 frames, so the repeats after it come 8, 8, 7, ... frames apart (every 0.12 s on average).
TEST(NavRepeat, PressStepsAtOnceThenRepeatsAfterTheDelayAtTheInterval) {
    struct Case {
        const char* What;
        std::vector<Hold> Holds;
        std::vector<Step> Steps;
    } const cases[] = {
        {"a tap steps once", {{0, 1, 3}, {0, 0, 60}}, {{0, 1, 0}}},
        {"held just short of the delay", {{0, 1, 26}, {0, 0, 5}}, {{0, 1, 0}}},
        {"held one second",
         {{0, 1, 64}},
         // At 0, then 0.40625, 0.53125, 0.640625, 0.765625 and 0.890625 s.
         {{0, 1, 0}, {0, 1, 26}, {0, 1, 34}, {0, 1, 41}, {0, 1, 49}, {0, 1, 57}}},
        {"released and pressed again starts over",
         {{-1, 0, 30}, {0, 0, 2}, {-1, 0, 30}},
         {{-1, 0, 0}, {-1, 0, 26}, {-1, 0, 32}, {-1, 0, 58}}},
        {"a new direction starts over and steps at once",
         {{0, -1, 30}, {1, 0, 30}},
         {{0, -1, 0}, {0, -1, 26}, {1, 0, 30}, {1, 0, 56}}},
        // Right added to a held down: a step right only, then the pair repeats together.
        {"an axis added to a held one steps on that axis",
         {{0, 1, 10}, {1, 1, 27}},
         {{0, 1, 0}, {1, 0, 10}, {1, 1, 36}}},
        // Down let go while right stays held: no step, and right waits the full delay again.
        {"an axis let go restarts the delay without a step", {{1, 1, 10}, {1, 0, 27}}, {{1, 1, 0}, {1, 0, 36}}},
        // Held while the run plays (or a key is awaited): latched, even once a menu shows under it.
        {"held while inactive never repeats", {{0, 1, 20, false}, {0, 1, 100}}, {}},
        {"latched until released", {{0, 1, 20, false}, {0, 1, 10}, {0, 0, 1}, {0, 1, 1}}, {{0, 1, 31}}},
        {"latched until changed", {{0, 1, 20, false}, {0, -1, 1}}, {{0, -1, 20}}},
        // The menu is left (a run starts) while the key is held: the repeat stops.
        {"turns inactive while held", {{0, 1, 30}, {0, 1, 60, false}, {0, 1, 60}}, {{0, 1, 0}, {0, 1, 26}}},
        {"nothing held, nothing steps", {{0, 0, 100}}, {}},
    };
    for (const Case& c : cases) ExpectSteps(Play(c.Holds), c.Steps, c.What);
}

TEST(NavRepeat, OutOfRangeInputsAndBrokenTimeSteps) {
    NavRepeat r;
    int32_t x = 0;
    int32_t y = 0;
    r.Update(5, -9, Dt, true, x, y);  // taken as directions
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
    // A NaN or negative step neither stalls the repeat forever nor fires it.
    r.Update(5, -9, NAN, true, x, y);
    EXPECT_EQ(x, 0);
    r.Update(5, -9, -3.0f, true, x, y);
    EXPECT_EQ(x, 0);
    // A single huge step fires one repeat, not a burst, and the next one waits a whole interval.
    r.Update(5, -9, 10.0f, true, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
    r.Update(5, -9, 0.1f, true, x, y);
    EXPECT_EQ(x, 0);
    r.Update(5, -9, 0.03f, true, x, y);
    EXPECT_EQ(x, 1);
    r.Reset();
    r.Update(1, -1, 0.0f, true, x, y);  // after a reset the held direction is a new press
    EXPECT_EQ(x, 1);
}

TEST(NavRepeat, HeldDirectionFromArrowsDpadAndStick) {
    struct Case {
        const char* What;
        std::vector<std::string> Keys;
        uint32_t Buttons;
        float StickX, StickY;
        int32_t X, Y;
    } const cases[] = {
        {"nothing", {}, 0, 0.0f, 0.0f, 0, 0},
        {"down arrow", {"Down"}, 0, 0.0f, 0.0f, 0, 1},
        {"left and up arrows", {"Left", "Up"}, 0, 0.0f, 0.0f, -1, -1},
        {"opposite arrows cancel", {"Left", "Right"}, 0, 0.0f, 0.0f, 0, 0},
        {"other keys are no direction", {"S", "D"}, 0, 0.0f, 0.0f, 0, 0},
        {"d-pad right", {}, PadState::Bit(PadButton::DpadRight), 0.0f, 0.0f, 1, 0},
        {"d-pad beats the stick", {}, PadState::Bit(PadButton::DpadUp), 1.0f, 0.0f, 0, -1},
        {"stick past the threshold", {}, 0, 0.3f, 0.7f, 0, 1},
        {"stick short of the threshold", {}, 0, 0.45f, 0.0f, 0, 0},
        {"arrows beat the pad", {"Up"}, PadState::Bit(PadButton::DpadDown), 0.0f, 0.0f, 0, -1},
    };
    for (const Case& c : cases) {
        DeviceState dev;
        dev.KeysHeld = c.Keys;
        dev.Pad.Connected = true;
        dev.Pad.Held = c.Buttons;
        dev.Pad.LeftX = static_cast<int16_t>(std::lround(c.StickX * 32767.0f));
        dev.Pad.LeftY = static_cast<int16_t>(std::lround(c.StickY * 32767.0f));
        int32_t x = 9;
        int32_t y = 9;
        InputMapper::HeldNav(dev, x, y);
        EXPECT_EQ(x, c.X) << c.What;
        EXPECT_EQ(y, c.Y) << c.What;
    }
}
