#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Bits.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/input/Gamepad.hpp"

using Halvane::Core::Gamepad;
using Halvane::Core::InputFrame;
using Halvane::Core::PadButton;
using Halvane::Core::PadState;

namespace {

int16_t Raw(float fraction) { return static_cast<int16_t>(std::lround(fraction * 32767.0f)); }

PadState Connected() {
    PadState p;
    p.Connected = true;
    return p;
}

InputFrame InRun(const PadState& p) {
    InputFrame f;
    Gamepad::Apply(p, true, true, f);
    return f;
}

InputFrame Menu(const PadState& p, bool menuButtons = true) {
    InputFrame f;
    Gamepad::Apply(p, false, menuButtons, f);
    return f;
}

}  // namespace

TEST(GamepadSticks, RadialDeadZoneRescalesAndKeepsTheDirection) {
    struct Case {
        float X, Y, Dz, OutX, OutY;
    } const cases[] = {
        {0.20f, 0.0f, 0.24f, 0.0f, 0.0f},               // resting drift
        {0.24f, 0.0f, 0.24f, 0.0f, 0.0f},               // the edge still counts as rest
        {0.62f, 0.0f, 0.24f, 0.5f, 0.0f},               // half way between the edge and full deflection
        {0.0f, -1.0f, 0.24f, 0.0f, -1.0f},              // full deflection up
        {0.8f, 0.8f, 0.24f, 0.70710677f, 0.70710677f},  // past the unit circle: clamped, direction kept
        {0.15f, 0.15f, 0.24f, 0.0f, 0.0f},              // 0.21 long: inside on both axes
        {0.65f, 0.0f, 0.30f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        float x = 9.0f;
        float y = 9.0f;
        Gamepad::ApplyDeadZone(c.X, c.Y, c.Dz, x, y);
        EXPECT_NEAR(x, c.OutX, 1e-5f) << c.X << "," << c.Y;
        EXPECT_NEAR(y, c.OutY, 1e-5f) << c.X << "," << c.Y;
    }
    float x = 1.0f;
    float y = 1.0f;
    Gamepad::ApplyDeadZone(NAN, 0.5f, 0.24f, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(Gamepad::Axis(-32768), -1.0f);
    EXPECT_FLOAT_EQ(Gamepad::Axis(32767), 1.0f);
}

// The run reads the sticks on a grid: an axis stays on its step while the stick jitters less than a
// step around it, follows to the nearest step once it is a whole step away, and lands exactly on rest
// and on full deflection.
TEST(GamepadSticks, SnapAxisHoldsWithinAStepAndLandsOnTheGrid) {
    constexpr float Step = 1.0f / static_cast<float>(InputFrame::AxisSteps);
    struct Case {
        const char* Name;
        int32_t Held;
        float Value;
        int32_t Want;
    } const cases[] = {
        {"at rest", 0, 0.0f, 0},
        {"less than a step out of rest", 0, 0.9f * Step, 0},
        {"a whole step out", 0, Step, 1},
        {"from rest to half way", 0, 0.5f, 128},
        {"jitter above a held step", 128, 0.5f + 0.99f * Step, 128},
        {"jitter below it", 128, 0.5f - 0.99f * Step, 128},
        {"moved on: the nearest step", 128, 0.5f + 1.4f * Step, 129},
        {"moved back", 128, 0.5f - 3.2f * Step, 125},
        {"released", 5, 0.0f, 0},
        {"full deflection", 255, 1.0f, 256},
        {"full the other way", -3, -1.0f, -256},
        {"beyond full", 0, 2.0f, 256},
        {"not a number", 7, NAN, 0},
        {"a hold off the grid", 999, 0.5f, 128},
    };
    for (const Case& c : cases) {
        int32_t held = c.Held;
        const float v = Gamepad::SnapAxis(c.Value, held);
        EXPECT_EQ(held, c.Want) << c.Name;
        EXPECT_EQ(Halvane::Core::FloatBits(v), Halvane::Core::FloatBits(static_cast<float>(c.Want) * Step))
            << c.Name << ": exactly the step, +0 at rest";
    }
}

TEST(GamepadRun, LeftStickAndDpadMoveTheKeyboardWins) {
    PadState p = Connected();
    p.LeftX = Raw(0.2f);
    InputFrame f = InRun(p);
    EXPECT_EQ(f.MoveX, 0.0f);  // inside the dead zone
    EXPECT_FALSE(f.AttackPressed);

    p.LeftX = Raw(0.62f);
    p.LeftY = 0;
    f = InRun(p);
    EXPECT_NEAR(f.MoveX, 0.5f, 1e-3f);
    EXPECT_EQ(f.MoveY, 0.0f);

    p.Held = PadState::Bit(PadButton::DpadUp);  // the d-pad wins over the stick
    f = InRun(p);
    EXPECT_EQ(f.MoveX, 0.0f);
    EXPECT_EQ(f.MoveY, -1.0f);

    InputFrame keys;
    keys.MoveX = -1.0f;  // a key held wins over the pad
    Gamepad::Apply(p, true, true, keys);
    EXPECT_EQ(keys.MoveX, -1.0f);
    EXPECT_EQ(keys.MoveY, 0.0f);
}

TEST(GamepadRun, RightStickAimsAndAttacksEveryFrameLikeTheTouchStick) {
    PadState p = Connected();
    p.RightX = Raw(0.25f);  // within its dead zone: nothing
    InputFrame f = InRun(p);
    EXPECT_FALSE(f.AttackPressed);
    EXPECT_FALSE(f.AimDirValid);

    p.RightX = 0;
    p.RightY = Raw(0.9f);  // pushed down
    for (int frame = 0; frame < 3; ++frame) {
        // Held: pressed again every frame, so the game's cooldown paces the swings.
        InputFrame g;
        g.AimValid = true;  // what the mouse left there
        Gamepad::Apply(p, true, true, g);
        EXPECT_TRUE(g.AttackPressed);
        EXPECT_TRUE(g.AttackAimed);
        ASSERT_TRUE(g.AimDirValid);
        EXPECT_FALSE(g.AimValid);
        EXPECT_NEAR(std::atan2(g.AimDirY, g.AimDirX), 1.5707964f, 1e-5f);
        EXPECT_GT(g.AimDirY, 0.8f);
    }
    // A stick on the move attack is also pointed the way of the aim stick, not the walk.
    p.LeftX = Raw(-1.0f);
    f = InRun(p);
    EXPECT_LT(f.MoveX, -0.9f);
    EXPECT_GT(f.AimDirY, 0.8f);
}

TEST(GamepadRun, ButtonsFireOnceOnTheFrameTheyGoDown) {
    struct Case {
        PadButton Button;
        bool InputFrame::*Field;
    } const cases[] = {
        {PadButton::X, &InputFrame::AttackPressed},
        {PadButton::A, &InputFrame::DashPressed},
        {PadButton::B, &InputFrame::InteractPressed},
        {PadButton::Y, &InputFrame::SecondaryPressed},
        {PadButton::LeftShoulder, &InputFrame::Skill1Pressed},
        {PadButton::RightShoulder, &InputFrame::Skill2Pressed},
    };
    for (const Case& c : cases) {
        PadState p = Connected();
        p.Press(c.Button);
        const InputFrame f = InRun(p);
        EXPECT_TRUE(f.*c.Field) << static_cast<int>(c.Button);
        EXPECT_FALSE(f.ConfirmPressed || f.CancelPressed || f.PausePressed)
            << static_cast<int>(c.Button);  // no menu meaning in play
        p.Down = 0;                         // still held next frame
        EXPECT_FALSE(InRun(p).*c.Field) << static_cast<int>(c.Button);
    }

    // The triggers: one press per pull past half way.
    PadState p = Connected();
    p.TriggerLeft = Raw(0.6f);
    InputFrame f = InRun(p);
    EXPECT_TRUE(f.Skill3Pressed);
    EXPECT_FALSE(f.OverdrivePressed);
    p.PrevTriggerLeft = p.TriggerLeft;  // held
    p.TriggerRight = Raw(1.0f);
    f = InRun(p);
    EXPECT_FALSE(f.Skill3Pressed);
    EXPECT_TRUE(f.OverdrivePressed);
    p.PrevTriggerRight = 0;
    p.TriggerRight = Raw(0.4f);  // not far enough
    EXPECT_FALSE(InRun(p).OverdrivePressed);
}

// The run's eight buttons are the player's: a rebound control does its new action and no longer its
// old one, a swapped one the other's, and the pad's fixed meanings (Start, Back) stay.
TEST(GamepadRun, ButtonsDoTheActionsTheBindingsGiveThem) {
    using Halvane::Core::KeyAction;
    using Halvane::Core::PadBindings;
    using Halvane::Core::PadControl;
    PadBindings binds;
    binds.Set(KeyAction::Attack, PadControl::LB);     // the pulse takes X
    binds.Set(KeyAction::Overdrive, PadControl::RS);  // RT is free
    binds.Set(KeyAction::Interact, PadControl::Back);
    const auto run = [&binds](const PadState& p) {
        InputFrame f;
        Halvane::Core::StickHold hold;
        Gamepad::Apply(p, true, true, f, hold, &binds);
        return f;
    };
    struct Case {
        PadButton Button;
        bool InputFrame::*Does;
        bool InputFrame::*NoLonger;  // null: nothing to check
    } const cases[] = {
        {PadButton::LeftShoulder, &InputFrame::AttackPressed, &InputFrame::Skill1Pressed},
        {PadButton::X, &InputFrame::Skill1Pressed, &InputFrame::AttackPressed},
        {PadButton::RightStick, &InputFrame::OverdrivePressed, nullptr},
        {PadButton::Back, &InputFrame::InteractPressed, nullptr},
        {PadButton::B, nullptr, &InputFrame::InteractPressed},
        {PadButton::A, &InputFrame::DashPressed, nullptr},
    };
    for (const Case& c : cases) {
        PadState p = Connected();
        p.Press(c.Button);
        const InputFrame f = run(p);
        if (c.Does != nullptr) {
            EXPECT_TRUE(f.*c.Does) << static_cast<int>(c.Button);
        }
        if (c.NoLonger != nullptr) {
            EXPECT_FALSE(f.*c.NoLonger) << static_cast<int>(c.Button);
        }
    }
    PadState p = Connected();
    p.TriggerRight = Raw(1.0f);
    EXPECT_FALSE(run(p).OverdrivePressed);  // nothing is bound to RT now
    p = Connected();
    p.Press(PadButton::Back);
    EXPECT_TRUE(run(p).HelpPressed);  // Back still asks for help where help is
    p = Connected();
    p.Press(PadButton::Start);
    EXPECT_TRUE(run(p).PausePressed);
}

// While the bindings page waits, the first control that went down, triggers included, Start too.
TEST(GamepadCapture, TheFirstControlThatWentDown) {
    using Halvane::Core::PadControl;
    EXPECT_EQ(Gamepad::CapturePressed(Connected()), PadControl::None);
    PadState p = Connected();
    p.Press(PadButton::DpadLeft);  // the d-pad moves; it is no control
    EXPECT_EQ(Gamepad::CapturePressed(p), PadControl::None);
    p.Press(PadButton::RightStick);
    p.Press(PadButton::Y);
    EXPECT_EQ(Gamepad::CapturePressed(p), PadControl::Y);
    p = Connected();
    p.TriggerLeft = Raw(0.8f);
    EXPECT_EQ(Gamepad::CapturePressed(p), PadControl::LT);
    p.PrevTriggerLeft = p.TriggerLeft;  // held, not pulled
    EXPECT_EQ(Gamepad::CapturePressed(p), PadControl::None);
    p.Press(PadButton::Start);
    EXPECT_EQ(Gamepad::CapturePressed(p), PadControl::Start);
}

TEST(GamepadAnyScreen, StartPausesAndCancelsBackAsksForHelp) {
    for (const bool onRun : {true, false}) {
        PadState p = Connected();
        p.Press(PadButton::Start);
        InputFrame f;
        Gamepad::Apply(p, onRun, false, f);  // not held back like A and B
        EXPECT_TRUE(f.PausePressed) << onRun;
        EXPECT_TRUE(f.CancelPressed) << onRun;
        EXPECT_FALSE(f.HelpPressed) << onRun;
        p = Connected();
        p.Press(PadButton::Back);
        f = InputFrame{};
        Gamepad::Apply(p, onRun, true, f);
        EXPECT_TRUE(f.HelpPressed) << onRun;
        EXPECT_FALSE(f.PausePressed) << onRun;
    }
}

TEST(GamepadMenus, DpadAndStickFlicksNavigateAConfirmsBCancels) {
    PadState p = Connected();
    p.Press(PadButton::DpadDown);
    InputFrame f = Menu(p);
    EXPECT_EQ(f.NavX, 0);
    EXPECT_EQ(f.NavY, 1);
    EXPECT_EQ(f.MoveY, 0.0f);
    p.Down = 0;  // held: one step only
    EXPECT_EQ(Menu(p).NavY, 0);

    // The stick: one step when pushed past half way, none while held there, one more on a new direction.
    p = Connected();
    p.LeftX = Raw(-0.8f);
    p.LeftY = Raw(0.3f);
    f = Menu(p);
    EXPECT_EQ(f.NavX, -1);
    EXPECT_EQ(f.NavY, 0);  // the dominant axis only
    p.PrevLeftX = p.LeftX;
    p.PrevLeftY = p.LeftY;
    f = Menu(p);
    EXPECT_EQ(f.NavX, 0);
    p.LeftX = Raw(0.1f);
    p.LeftY = Raw(-0.7f);
    f = Menu(p);
    EXPECT_EQ(f.NavX, 0);
    EXPECT_EQ(f.NavY, -1);
    p.LeftY = Raw(-0.45f);  // short of half way
    p.PrevLeftX = p.PrevLeftY = 0;
    EXPECT_EQ(Menu(p).NavY, 0);

    p = Connected();
    p.Press(PadButton::A);
    f = Menu(p);
    EXPECT_TRUE(f.ConfirmPressed);
    EXPECT_FALSE(f.DashPressed);                  // A means confirm here
    EXPECT_FALSE(Menu(p, false).ConfirmPressed);  // held back just after a menu popped up
    p = Connected();
    p.Press(PadButton::B);
    f = Menu(p);
    EXPECT_TRUE(f.CancelPressed);
    EXPECT_FALSE(f.PausePressed);
    EXPECT_FALSE(f.InteractPressed);
    EXPECT_FALSE(Menu(p, false).CancelPressed);
}

TEST(GamepadUse, PressesAndPushesCountAsUseButAStickHeldOutDoesNot) {
    PadState p;
    InputFrame f;
    EXPECT_FALSE(Gamepad::Apply(p, true, true, f));  // nothing connected, nothing pressed

    p = Connected();
    EXPECT_FALSE(Gamepad::Apply(p, true, true, f));
    p.Press(PadButton::Y);
    EXPECT_TRUE(Gamepad::Apply(p, false, true, f));

    p = Connected();
    p.RightX = Raw(0.9f);
    EXPECT_TRUE(Gamepad::Apply(p, true, true, f));  // pushed out of the dead zone
    p.PrevRightX = p.RightX;
    EXPECT_FALSE(Gamepad::Apply(p, true, true, f));  // held out: a drifting stick cannot fight the mouse
    p = Connected();
    p.LeftY = Raw(0.5f);
    EXPECT_TRUE(Gamepad::Apply(p, true, true, f));
    p = Connected();
    p.TriggerRight = Raw(0.9f);
    EXPECT_TRUE(Gamepad::Apply(p, true, true, f));
}

TEST(GamepadMenus, ShouldersStepTheVolume) {
    PadState p = Connected();
    EXPECT_EQ(Gamepad::PauseVolumeStep(p), 0);
    p.Press(PadButton::LeftShoulder);
    EXPECT_EQ(Gamepad::PauseVolumeStep(p), -1);
    p.Press(PadButton::RightShoulder);
    EXPECT_EQ(Gamepad::PauseVolumeStep(p), 0);
    p = Connected();
    p.Press(PadButton::RightShoulder);
    EXPECT_EQ(Gamepad::PauseVolumeStep(p), 1);
    p.Down = 0;  // held, not pressed
    EXPECT_EQ(Gamepad::PauseVolumeStep(p), 0);
}

// Two pads in use at once play as one: buttons from both, each stick from the pad pushing it further,
// each trigger from the pad pulling it further.
TEST(GamepadMerge, SeveralPadsPlayAsOne) {
    PadState merged;  // what the events of the frame pressed
    merged.Press(PadButton::X);
    PadState one = Connected();
    one.Held = PadState::Bit(PadButton::A);
    one.LeftX = Raw(0.5f);
    one.RightY = Raw(-0.9f);
    one.TriggerLeft = Raw(0.2f);
    PadState two = Connected();
    two.Held = PadState::Bit(PadButton::Start);
    two.LeftX = Raw(-0.3f);
    two.LeftY = Raw(0.3f);  // 0.42 long: shorter than the first pad's 0.5
    two.RightX = Raw(0.95f);
    two.TriggerLeft = Raw(0.7f);
    two.TriggerRight = Raw(0.1f);
    Gamepad::Merge(merged, one);
    Gamepad::Merge(merged, two);
    EXPECT_TRUE(merged.Connected);
    EXPECT_TRUE(merged.IsHeld(PadButton::A) && merged.IsHeld(PadButton::Start) && merged.IsHeld(PadButton::X));
    EXPECT_EQ(merged.Down, PadState::Bit(PadButton::X));
    EXPECT_EQ(merged.LeftX, Raw(0.5f));
    EXPECT_EQ(merged.LeftY, 0);
    EXPECT_EQ(merged.RightX, Raw(0.95f));  // the whole stick of the second pad, both axes
    EXPECT_EQ(merged.RightY, 0);
    EXPECT_EQ(merged.TriggerLeft, Raw(0.7f));
    EXPECT_EQ(merged.TriggerRight, Raw(0.1f));

    PadState none;
    Gamepad::Merge(none, PadState{});  // a pad that reports nothing leaves nothing connected
    EXPECT_FALSE(none.Connected);
    EXPECT_EQ(PadState::Bit(static_cast<PadButton>(40)), 0u);  // a button number past the bit set is ignored
}
