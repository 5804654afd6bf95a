#include <gtest/gtest.h>

#include <vector>

#include "core/input/TouchInput.hpp"

using Halvane::Core::InputFrame;
using Halvane::Core::Touch;
using Halvane::Core::TouchInput;
using Halvane::Core::TouchPhase;
using Halvane::Core::TouchSticks;

namespace {

struct Step {
    InputFrame Frame;
    TouchSticks Sticks;
};

Step Feed(TouchInput& in, const std::vector<Touch>& touches, bool onRun = true, InputFrame start = {}) {
    Step s;
    s.Frame = start;
    in.Apply(s.Frame, touches, onRun, s.Sticks);
    return s;
}

}  // namespace

TEST(TouchInput, MovementStickIsTakenOnlyByABeginningTouchNearIt) {
    TouchInput in;
    Step s = Feed(in, {{1, 52 + 51, 158, TouchPhase::Began}});
    EXPECT_EQ(in.JoystickFinger(), -1);
    s = Feed(in, {{1, 52 + 40, 158, TouchPhase::Moved}});  // slid into range: still not the stick's
    EXPECT_EQ(in.JoystickFinger(), -1);
    s = Feed(in, {{2, 52 + 40, 158, TouchPhase::Began}});
    EXPECT_EQ(in.JoystickFinger(), 2);
    EXPECT_FLOAT_EQ(s.Frame.MoveX, 1.0f);  // 40 px is beyond the 28 px full deflection
    EXPECT_FLOAT_EQ(s.Sticks.StickX, 1.0f);
    s = Feed(in, {{2, 52 - 300, 158, TouchPhase::Moved}});  // steers far outside its circle
    EXPECT_FLOAT_EQ(s.Frame.MoveX, -1.0f);
    // Released: the stick shows centred at once; keyboard movement of the frame stays.
    InputFrame keys;
    keys.MoveX = 1.0f;
    s = Feed(in, {{2, 52, 158, TouchPhase::Ended}}, true, keys);
    EXPECT_EQ(in.JoystickFinger(), -1);
    EXPECT_EQ(s.Sticks.StickX, 0.0f);
    EXPECT_EQ(s.Frame.MoveX, 1.0f);
}

TEST(TouchInput, AttackStickAimsOnlyBeyondASmallDeflection) {
    TouchInput in;
    Step s = Feed(in, {{5, 338, 164, TouchPhase::Began}});
    EXPECT_TRUE(s.Frame.AttackPressed);
    EXPECT_FALSE(s.Frame.AttackAimed);
    EXPECT_FALSE(s.Frame.AimDirValid);
    s = Feed(in, {{5, 338 + 6, 164, TouchPhase::Stationary}});
    EXPECT_TRUE(s.Frame.AttackPressed);  // every frame while held
    EXPECT_TRUE(s.Frame.AttackAimed);
    EXPECT_FLOAT_EQ(s.Frame.AimDirX, 0.25f);
    EXPECT_FLOAT_EQ(s.Sticks.AttackX, 0.25f);
    s = Feed(in, {});  // the finger vanished from the list
    EXPECT_EQ(in.AttackFinger(), -1);
    EXPECT_FALSE(s.Frame.AttackPressed);
    EXPECT_EQ(s.Sticks.AttackX, 0.0f);
}

TEST(TouchInput, TwoSticksAndAButtonAtOnce) {
    TouchInput in;
    Step s = Feed(in, {{1, 52, 158 + 14, TouchPhase::Began},
                       {2, 338 - 24, 164, TouchPhase::Began},
                       {3, 368, 122, TouchPhase::Began}});
    EXPECT_FLOAT_EQ(s.Frame.MoveY, 0.5f);
    EXPECT_TRUE(s.Frame.AttackAimed);
    EXPECT_FLOAT_EQ(s.Frame.AimDirX, -1.0f);
    EXPECT_TRUE(s.Frame.DashPressed);
    s = Feed(in, {{1, 52, 158 + 14, TouchPhase::Stationary},
                  {2, 338 - 24, 164, TouchPhase::Stationary},
                  {3, 368, 122, TouchPhase::Stationary}});
    EXPECT_FALSE(s.Frame.DashPressed);  // a button fires once, when its touch begins
}

TEST(TouchInput, ButtonsPauseButtonAndPointerOffTheRun) {
    struct Case {
        float x, y;
        bool InputFrame::*field;
    } const cases[] = {
        {300, 202, &InputFrame::InteractPressed},  {292, 136, &InputFrame::SecondaryPressed},
        {340, 108, &InputFrame::OverdrivePressed}, {262, 166, &InputFrame::Skill1Pressed},
        {262, 192, &InputFrame::Skill2Pressed},    {238, 144, &InputFrame::Skill3Pressed},
        {368, 64, &InputFrame::PausePressed},      {368, 64, &InputFrame::CancelPressed},
    };
    for (const Case& c : cases) {
        TouchInput in;
        const Step s = Feed(in, {{9, c.x, c.y, TouchPhase::Began}});
        EXPECT_TRUE(s.Frame.*c.field) << c.x << "," << c.y;
    }

    TouchInput in;
    InputFrame mouse;
    mouse.AimValid = true;
    mouse.MouseLeftDown = true;
    Step s = Feed(in, {{4, 100.7f, 50.2f, TouchPhase::Began}, {6, 1, 1, TouchPhase::Began}}, false, mouse);
    EXPECT_EQ(s.Frame.MouseX, 100);
    EXPECT_EQ(s.Frame.MouseY, 50);
    EXPECT_TRUE(s.Frame.MouseLeftPressed);
    EXPECT_TRUE(s.Frame.MouseLeftDown);
    EXPECT_FALSE(s.Frame.AimValid);
    s = Feed(in, {{4, 100, 50, TouchPhase::Ended}}, false);
    EXPECT_FALSE(s.Frame.MouseLeftDown);
    s = Feed(in, {}, false, mouse);  // no touch: the mouse's own fields stand
    EXPECT_TRUE(s.Frame.MouseLeftDown);
    // On the run screen the mouse buttons are ignored in touch play.
    s = Feed(in, {}, true, mouse);
    EXPECT_FALSE(s.Frame.MouseLeftDown);
}

using Halvane::Core::FingerTracker;

// A tap that goes down and up between two frames (a fast finger, or a slow frame) still presses: the
// frame sees it begin, the next frame sees it end, the one after has forgotten it.
TEST(FingerTracker, TapWithinOneFrameIsSeenBeginningThenEnding) {
    FingerTracker fingers;
    TouchInput in;
    fingers.BeginFrame();
    fingers.Down(7, 368, 122);  // the dash button
    fingers.Up(7, 368, 122);
    ASSERT_EQ(fingers.Touches().size(), 1u);
    EXPECT_EQ(fingers.Touches()[0].Phase, TouchPhase::Began);
    EXPECT_TRUE(Feed(in, fingers.Touches()).Frame.DashPressed);

    fingers.BeginFrame();
    ASSERT_EQ(fingers.Touches().size(), 1u);
    EXPECT_EQ(fingers.Touches()[0].Phase, TouchPhase::Ended);
    EXPECT_FALSE(Feed(in, fingers.Touches()).Frame.DashPressed);
    fingers.BeginFrame();
    EXPECT_TRUE(fingers.Empty());

    // On a menu the same quick tap is a click: pressed in one frame, released in the next.
    fingers.Down(8, 100.5f, 60.5f);
    fingers.Up(8, 100.5f, 60.5f);
    Step s = Feed(in, fingers.Touches(), false);
    EXPECT_TRUE(s.Frame.MouseLeftPressed);
    EXPECT_TRUE(s.Frame.MouseLeftDown);
    fingers.BeginFrame();
    s = Feed(in, fingers.Touches(), false);
    EXPECT_FALSE(s.Frame.MouseLeftPressed);
    EXPECT_FALSE(s.Frame.MouseLeftDown);
}

// Fingers are listed in the order they went down, whatever their ids, so "the first touch" that
// works the menus is the oldest finger; a held finger stands still until it moves.
TEST(FingerTracker, OrderOfGoingDownAndPhasesOverFrames) {
    FingerTracker fingers;
    fingers.BeginFrame();
    fingers.Down(42, 10, 10);
    fingers.Move(42, 12, 10);  // moved in the frame it went down: still "began"
    fingers.Down(3, 20, 20);
    ASSERT_EQ(fingers.Touches().size(), 2u);
    EXPECT_EQ(fingers.Touches()[0].Id, 42);
    EXPECT_EQ(fingers.Touches()[0].Phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(fingers.Touches()[0].X, 12.0f);
    fingers.BeginFrame();
    EXPECT_EQ(fingers.Touches()[0].Phase, TouchPhase::Stationary);
    fingers.Move(3, 25, 20);
    fingers.Up(42, 12, 10);
    EXPECT_EQ(fingers.Touches()[0].Phase, TouchPhase::Ended);
    EXPECT_EQ(fingers.Touches()[1].Phase, TouchPhase::Moved);
    fingers.BeginFrame();
    ASSERT_EQ(fingers.Touches().size(), 1u);
    EXPECT_EQ(fingers.Touches()[0].Id, 3);
    fingers.Up(99, 0, 0);  // a finger never seen going down is ignored
    EXPECT_EQ(fingers.Touches().size(), 1u);
}

// −1 is the mark of a free stick: a finger the platform happens to number −1 is an ordinary finger.
TEST(TouchInput, FingerNumberedMinusOneDoesNotOwnAFreeStick) {
    TouchInput in;
    const Step s = Feed(in, {{-1, 200, 40, TouchPhase::Stationary}});
    EXPECT_FALSE(s.Frame.AttackPressed);
    EXPECT_EQ(s.Frame.MoveX, 0.0f);
}
