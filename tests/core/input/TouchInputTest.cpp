#include <gtest/gtest.h>

#include <vector>

#include "core/input/InputMapper.hpp"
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

// ---- the controls in the bars beside the canvas ----

using Halvane::Core::DeviceState;
using Halvane::Core::InputMapper;
using Halvane::Core::TouchButton;
using Halvane::Core::TouchPlaces;

// The same rules wherever the controls are: in the bars a finger beginning on the left bar's stick
// steers, one on the right bar's stick attacks and aims, the buttons fire once, and the places the
// controls have over the room are only the room.
TEST(TouchInput, InTheBarsTheSameRulesApplyWhereTheControlsAreDrawn) {
    const TouchPlaces p = TouchPlaces::ForBars(61, 61);
    ASSERT_TRUE(p.InBars);
    const auto feed = [&p](TouchInput& in, const std::vector<Touch>& touches) {
        Step s;
        in.Apply(s.Frame, touches, true, s.Sticks, p);
        return s;
    };
    const auto fx = [](int32_t v) { return static_cast<float>(v) + 0.5f; };  // a finger in that pixel

    TouchInput in;
    Step s = feed(in, {{1, fx(p.Move.X), fx(p.Move.Y - p.Move.R), TouchPhase::Began},
                       {2, fx(p.Attack.X + p.Attack.R), fx(p.Attack.Y), TouchPhase::Began}});
    EXPECT_EQ(in.JoystickFinger(), 1);
    EXPECT_FLOAT_EQ(s.Frame.MoveY, -1.0f);
    EXPECT_EQ(in.AttackFinger(), 2);
    EXPECT_TRUE(s.Frame.AttackPressed);
    EXPECT_TRUE(s.Frame.AttackAimed);
    EXPECT_FLOAT_EQ(s.Frame.AimDirX, 1.0f);
    // The stick follows the finger onto the room and back; it lets go when the finger does.
    s = feed(in,
             {{1, 200.0f, fx(p.Move.Y), TouchPhase::Moved}, {2, fx(p.Attack.X), fx(p.Attack.Y), TouchPhase::Moved}});
    EXPECT_FLOAT_EQ(s.Frame.MoveX, 1.0f);
    EXPECT_FALSE(s.Frame.AttackAimed);  // back in the middle: attacks without aiming
    s = feed(in,
             {{1, 200.0f, fx(p.Move.Y), TouchPhase::Ended}, {2, fx(p.Attack.X), fx(p.Attack.Y), TouchPhase::Ended}});
    EXPECT_EQ(in.JoystickFinger(), -1);
    EXPECT_EQ(in.AttackFinger(), -1);

    bool InputFrame::*const fields[] = {&InputFrame::DashPressed,      &InputFrame::InteractPressed,
                                        &InputFrame::SecondaryPressed, &InputFrame::OverdrivePressed,
                                        &InputFrame::Skill1Pressed,    &InputFrame::Skill2Pressed,
                                        &InputFrame::Skill3Pressed,    &InputFrame::PausePressed};
    for (size_t i = 0; i < p.Buttons.size(); ++i) {
        const TouchButton& b = p.Buttons[i];
        TouchInput fresh;
        EXPECT_TRUE(feed(fresh, {{7, fx(b.X), fx(b.Y), TouchPhase::Began}}).Frame.*fields[i]) << i;
        EXPECT_FALSE(feed(fresh, {{7, fx(b.X), fx(b.Y), TouchPhase::Stationary}}).Frame.*fields[i]) << i;
        const TouchButton& room = Halvane::Core::TouchLayout::Buttons[i];
        EXPECT_FALSE(feed(fresh, {{8, fx(room.X), fx(room.Y), TouchPhase::Began}}).Frame.*fields[i]) << i;
    }
    TouchInput room;
    s = feed(room, {{3, fx(52), fx(158), TouchPhase::Began}, {4, fx(338), fx(164), TouchPhase::Began}});
    EXPECT_EQ(room.JoystickFinger(), -1);
    EXPECT_EQ(room.AttackFinger(), -1);
    EXPECT_FALSE(s.Frame.AttackPressed);
}

// From the host's window px to the bars: a phone's window of 2532 × 1170 device px shows the canvas at
// 5 × from (306, 45), so each bar is 61 canvas px wide and the movement stick's centre, canvas x −31, is
// window x 151 to 155. A finger left of the canvas is in the canvas pixel it covers (−31.2 is pixel −32,
// not −31). The same finger on a window without such bars is on no control.
TEST(TouchInput, TheMapperPlacesFingersInTheBarsOfTheHostsWindow) {
    InputMapper mapper;
    InputMapper::Context ctx;
    ctx.Screen = Halvane::Core::ScreenId::Run;
    ctx.TouchMode = true;
    DeviceState dev;
    dev.WindowW = 2532;
    dev.WindowH = 1170;
    const float y = 45.0f + 158.5f * 5.0f;
    dev.Touches = {{1, 153.0f, y, TouchPhase::Began}};
    InputFrame f = mapper.Map(dev, ctx, 1.0f / 60.0f);
    EXPECT_EQ(ctx.Places, TouchPlaces::ForBars(61, 61));
    EXPECT_EQ(ctx.Places.Move.X, -31);
    EXPECT_EQ(mapper.Map(dev, ctx, 1.0f / 60.0f).MoveX, 0.0f);
    dev.Touches = {{1, 150.0f, y, TouchPhase::Moved}};
    EXPECT_FLOAT_EQ(mapper.Map(dev, ctx, 1.0f / 60.0f).MoveX, -1.0f / 24.0f);
    dev.Touches = {{1, 153.0f + 5.0f * 24.0f, y, TouchPhase::Moved}};
    f = mapper.Map(dev, ctx, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(f.MoveX, 1.0f);
    EXPECT_FLOAT_EQ(ctx.Sticks.StickX, 1.0f);

    InputMapper narrow;
    InputMapper::Context narrowCtx = ctx;
    dev.WindowW = 1280;
    dev.WindowH = 720;
    dev.Touches = {{1, 20.0f, 500.0f, TouchPhase::Began}};
    f = narrow.Map(dev, narrowCtx, 1.0f / 60.0f);
    EXPECT_FALSE(narrowCtx.Places.InBars);
    EXPECT_EQ(f.MoveX, 0.0f);
    EXPECT_FALSE(f.AttackPressed);
}
