#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

using Keys = std::vector<std::string>;

DeviceState KeysDown(Keys down, Keys held = {}) {
    DeviceState dev;
    dev.KeysDown = std::move(down);
    dev.KeysHeld = std::move(held);
    dev.AnyDown = !dev.KeysDown.empty();
    return dev;
}

int16_t Raw(float fraction) { return static_cast<int16_t>(std::lround(fraction * 32767.0f)); }

// A mapper with the context of one screen, stepped frame by frame like a host does.
struct Mapping {
    InputMapper Mapper;
    InputMapper::Context Ctx;
    explicit Mapping(ScreenId screen, bool menuFocus = false) {
        Ctx.Screen = screen;
        Ctx.MenuFocus = menuFocus;
    }
    InputFrame Map(const DeviceState& dev, float dt = 1.0f / 64.0f) { return Mapper.Map(dev, Ctx, dt); }
};

}  // namespace

TEST(KeyNames, BindableKeysInCaptureOrderThenTheFixedKeys) {
    const auto& all = KeyNames::All;
    ASSERT_EQ(all.size(), 75u);
    EXPECT_EQ(all.front().Name, "A");
    EXPECT_EQ(all[26].Name, "0");
    EXPECT_EQ(all[36].Name, "Space");
    EXPECT_EQ(all[KeyNames::BindableCount - 1].Name, "F10");
    std::set<std::string> seen;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Bindable, i < static_cast<size_t>(KeyNames::BindableCount)) << all[i].Name;
        std::string folded(all[i].Name);
        for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(folded).second) << "twice: " << all[i].Name;
    }
    for (const std::string_view key : KeyBindings::DefaultKeys) EXPECT_EQ(KeyNames::Bindable(key), key);

    EXPECT_EQ(KeyNames::Bindable("lshift"), "LShift");  // letter case does not matter
    EXPECT_EQ(KeyNames::Bindable("F1"), "");            // the help key is not bindable
    EXPECT_EQ(KeyNames::Bindable("Escape"), "");
    EXPECT_EQ(KeyNames::Bindable("MouseRight"), "");  // a mouse button, not a key
    ASSERT_NE(KeyNames::Find("keypadenter"), nullptr);
    EXPECT_EQ(KeyNames::Find("keypadenter")->Name, "KeypadEnter");
    EXPECT_EQ(KeyNames::Bindable("PageUp"), "");  // the replay's position keys are fixed
    EXPECT_EQ(KeyNames::Find("Insert"), nullptr);
}

TEST(InputMapperKeys, BindingsAndEveryFallback) {
    KeyBindings kb;
    EXPECT_EQ(InputMapper::BuildInput(KeysDown({}, {"Left", "Right"}), &kb, false, false).MoveX, 0.0f);  // cancel
    EXPECT_EQ(InputMapper::BuildInput(KeysDown({}, {"W", "Down"}), &kb, false, false).MoveY, 0.0f);

    kb.Set(static_cast<int>(KeyAction::MoveLeft), "J");
    InputFrame f = InputMapper::BuildInput(KeysDown({"J"}, {"J"}), &kb, false, false);
    EXPECT_EQ(f.MoveX, -1.0f);
    EXPECT_FALSE(f.AttackPressed);  // J belongs to movement now
    EXPECT_EQ(InputMapper::BuildInput(KeysDown({}, {"Left"}), &kb, false, false).MoveX, -1.0f);  // the arrow still
    kb.Set(static_cast<int>(KeyAction::Dash), "Left");
    EXPECT_EQ(InputMapper::BuildInput(KeysDown({}, {"Left"}), &kb, false, false).MoveX, 0.0f);  // ...unless bound
    EXPECT_TRUE(InputMapper::BuildInput(KeysDown({"Left"}), &kb, false, false).DashPressed);

    EXPECT_TRUE(InputMapper::BuildInput(KeysDown({"J"}), nullptr, false, false).AttackPressed);  // J attacks
    EXPECT_TRUE(InputMapper::BuildInput(KeysDown({"Space"}), nullptr, false, false).AttackPressed);
    EXPECT_TRUE(InputMapper::BuildInput(KeysDown({"lshift"}), nullptr, false, false).DashPressed);  // any case

    DeviceState dev = KeysDown({"Escape", "KeypadEnter", "F1", "Keypad2"});
    dev.RightDown = true;
    f = InputMapper::BuildInput(dev, nullptr, false, false);
    EXPECT_TRUE(f.PausePressed && f.CancelPressed && f.ConfirmPressed && f.HelpPressed && f.Num2Pressed);
    EXPECT_TRUE(f.SecondaryPressed);  // right click fires the fan shot while nothing binds it
    EXPECT_TRUE(f.MouseRightPressed);
    EXPECT_TRUE(f.AnyPressed);
    EXPECT_TRUE(f.PressedKey.empty());  // only captured while a binding waits
    kb.Set(static_cast<int>(KeyAction::Overdrive), "MouseRight");
    f = InputMapper::BuildInput(dev, &kb, false, false);
    EXPECT_TRUE(f.OverdrivePressed);
    EXPECT_FALSE(f.SecondaryPressed);  // bound: the right button is the overdrive's alone

    // A hand-edited profile may bind a key that cannot be bound: it never triggers.
    kb.Set(static_cast<int>(KeyAction::Attack), "Escape");
    kb.Set(static_cast<int>(KeyAction::Interact), "PageUp");
    f = InputMapper::BuildInput(KeysDown({"Escape", "PageUp"}), &kb, false, false);
    EXPECT_FALSE(f.AttackPressed);
    EXPECT_FALSE(f.InteractPressed);
    EXPECT_TRUE(f.PausePressed);

    struct Fixed {
        const char* Key;
        bool InputFrame::*Field;
    } const fixed[] = {
        {"Return", &InputFrame::ConfirmPressed}, {"H", &InputFrame::HelpPressed}, {"1", &InputFrame::Num1Pressed},
        {"Keypad1", &InputFrame::Num1Pressed},   {"3", &InputFrame::Num3Pressed}, {"Keypad3", &InputFrame::Num3Pressed},
        {"M", &InputFrame::MutePressed},
    };
    for (const Fixed& c : fixed)
        EXPECT_TRUE(InputMapper::BuildInput(KeysDown({c.Key}), nullptr, false, false).*c.Field) << c.Key;
}

TEST(InputMapperKeys, CaptureTakesTheFirstBindableKeyOfTheTable) {
    struct Case {
        Keys Down;
        bool RightDown;
        const char* Captured;
    } const cases[] = {
        {{"1", "A"}, false, "A"},  // a letter before a digit, whatever the event order
        {{"LShift", "Space"}, false, "Space"},
        {{"Escape", "F1", "Minus"}, false, ""},  // fixed keys are never bound
        {{"f5"}, false, "F5"},                   // the table's spelling
        {{"Q"}, true, "MouseRight"},             // the secondary button first
    };
    for (const Case& c : cases) {
        DeviceState dev = KeysDown(c.Down);
        dev.RightDown = c.RightDown;
        EXPECT_EQ(InputMapper::BuildInput(dev, nullptr, true, false).PressedKey, c.Captured) << c.Captured;
    }
}

TEST(InputMapperKeys, ArrowsStepTheMenuFocusAndAMouseMoveIsReported) {
    InputFrame f = InputMapper::BuildInput(KeysDown({"Down"}, {"Down"}), nullptr, false, false);
    EXPECT_EQ(f.NavY, 1);
    EXPECT_EQ(f.NavX, 0);
    EXPECT_EQ(f.MoveY, 1.0f);  // the run still walks with it
    EXPECT_FALSE(f.MouseMoved);
    f = InputMapper::BuildInput(KeysDown({"Left", "Right", "Up"}, {"Down"}), nullptr, false, false);
    EXPECT_EQ(f.NavX, 0);
    EXPECT_EQ(f.NavY, -1);
    DeviceState dev = KeysDown({}, {"Down"});  // held, not pressed: no further step
    dev.MouseMoved = true;
    f = InputMapper::BuildInput(dev, nullptr, false, false);
    EXPECT_EQ(f.NavY, 0);
    EXPECT_TRUE(f.MouseMoved);
}

TEST(InputMapperKeys, VolumeKeysStepOnceAFrame) {
    struct Case {
        Keys Down;
        int32_t Step;
    } const cases[] = {
        {{"Minus"}, -1},     {{"KeypadMinus"}, -1},          {{"Equals"}, 1},          {{"Plus"}, 1},
        {{"KeypadPlus"}, 1}, {{"KeypadMinus", "Equals"}, 0}, {{"Minus", "Minus"}, -1}, {{"M", "Down"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputMapper::VolumeKeyStep(KeysDown(c.Down)), c.Step) << c.Down.front();
        EXPECT_EQ(InputMapper::BuildInput(KeysDown(c.Down), nullptr, false, false).VolumeStep, c.Step);
    }
}

TEST(CanvasView, WholeNumberScaleCentredAndFractionalBelowOneCanvas) {
    struct Case {
        int w, h;
        float scale, x, y, rw, rh;
    } const cases[] = {
        {1920, 1080, 5.0f, 0, 0, 1920, 1080},
        {1280, 720, 3.0f, 64, 36, 1152, 648},
        {300, 200, 0.78125f, 0, 15, 300, 168.75f},
        {100, 50, 0.25f, 2, -2, 96, 54},  // the floor of the scale: taller than the window
        {384, 216, 1.0f, 0, 0, 384, 216},
        {800, 600, 2.0f, 16, 84, 768, 432},
        {20, 10, 0.25f, -38, -22, 96, 54},  // far too small: still a quarter, centred over the window
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CanvasView::ScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
        const CanvasView v = CanvasView::For(c.w, c.h);
        EXPECT_FLOAT_EQ(v.Scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.X, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.Y, c.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.W, c.rw) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.H, c.rh) << c.w << "x" << c.h;
    }
}

TEST(InputMapperPointer, MappedIntoTheCanvasAndTheRefocusClickDropped) {
    struct Case {
        int32_t W, H, Px, Py, X, Y;
    } const cases[] = {
        {1280, 720, 64 + 3 * 100 + 2, 36 - 1, 100, -1},  // above the picture: a negative canvas row
        {1280, 720, 63, 36, -1, 0},                      // in the left bar
        {1920, 1080, 1919, 1079, 383, 215},
        {300, 200, 150, 100, 192, 108},  // 0.78125: (100 - 15) / 0.78125 = 108.8
        {100, 50, 0, 0, -8, 8},          // a quarter: (0 - 2) / 0.25, (0 + 2) / 0.25
    };
    for (const Case& c : cases) {
        DeviceState dev;
        dev.WindowW = c.W;
        dev.WindowH = c.H;
        dev.PointerX = c.Px;
        dev.PointerY = c.Py;
        const InputFrame f = InputMapper::BuildInput(dev, nullptr, false, false);
        EXPECT_EQ(f.MouseX, c.X) << c.W << "x" << c.H << " at " << c.Px << "," << c.Py;
        EXPECT_EQ(f.MouseY, c.Y) << c.W << "x" << c.H << " at " << c.Px << "," << c.Py;
        EXPECT_EQ(f.AimX, c.X);
        EXPECT_EQ(f.AimY, c.Y);
        EXPECT_TRUE(f.AimValid);
    }

    DeviceState dev;
    dev.LeftDown = dev.LeftHeld = true;
    InputFrame f = InputMapper::BuildInput(dev, nullptr, false, true);
    EXPECT_FALSE(f.MouseLeftPressed);
    EXPECT_FALSE(f.MouseLeftDown);
    EXPECT_FALSE(f.AttackAimed);
    f = InputMapper::BuildInput(dev, nullptr, false, false);
    EXPECT_TRUE(f.MouseLeftPressed);
    EXPECT_TRUE(f.MouseLeftDown);
    EXPECT_TRUE(f.AttackAimed);
}

// The pad across frames: the mapper remembers last frame's sticks and triggers itself, so a host only
// reports what its pads hold now.
TEST(InputMapperFrame, PadFlicksPullsAndQuickPressesAcrossFrames) {
    Mapping menu(ScreenId::Meta, true);
    DeviceState dev;
    dev.Pad.Connected = true;
    dev.Pad.LeftY = Raw(0.9f);
    EXPECT_EQ(menu.Map(dev).NavY, 1);  // the flick steps once
    EXPECT_EQ(menu.Map(dev).NavY, 0);  // held there: the repeat waits its delay
    dev.Pad.LeftY = 0;
    menu.Map(dev);
    dev.Pad.LeftY = Raw(0.9f);
    EXPECT_EQ(menu.Map(dev).NavY, 1);  // let go and flicked again

    Mapping run(ScreenId::Run);
    DeviceState pad;
    pad.Pad.Connected = true;
    pad.Pad.TriggerLeft = Raw(0.8f);
    EXPECT_TRUE(run.Map(pad).Skill3Pressed);
    EXPECT_FALSE(run.Map(pad).Skill3Pressed);  // still pulled: one press per pull
    // A d-pad press that was also released before the frame still walks for that frame.
    DeviceState tap;
    tap.Pad.Connected = true;
    tap.Pad.Down = PadState::Bit(PadButton::DpadLeft);
    EXPECT_EQ(run.Map(tap).MoveX, -1.0f);
    EXPECT_TRUE(run.Ctx.GamepadActive);
}

TEST(InputMapperFrame, StartBeginsOnTheTitleAndPausesElsewhere) {
    DeviceState dev = KeysDown({"Escape"});
    dev.Pad.Connected = true;
    dev.Pad.Press(PadButton::Start);
    Mapping title(ScreenId::Title);
    InputFrame f = title.Map(dev);
    EXPECT_TRUE(f.ConfirmPressed);
    EXPECT_FALSE(f.PausePressed);  // not even the Escape of the same frame quits
    EXPECT_FALSE(f.CancelPressed);
    for (const ScreenId s : {ScreenId::Run, ScreenId::Pause, ScreenId::Help, ScreenId::Death}) {
        Mapping other(s);
        f = other.Map(dev);
        EXPECT_TRUE(f.PausePressed && f.CancelPressed) << static_cast<int>(s);
        EXPECT_FALSE(f.ConfirmPressed) << static_cast<int>(s);
    }
}

TEST(InputMapperFrame, LastDeviceUsedDecidesGamepadAndTouchPlay) {
    Mapping m(ScreenId::Run);
    DeviceState pad;
    pad.Pad.Connected = true;
    pad.Pad.Press(PadButton::X);
    InputFrame f = m.Map(pad);
    EXPECT_TRUE(m.Ctx.GamepadActive);
    EXPECT_TRUE(f.AnyPressed);
    DeviceState resting;  // the pointer left where it was must not aim the hero of a pad player
    resting.Pad.Connected = true;
    f = m.Map(resting);
    EXPECT_FALSE(f.AimValid);
    EXPECT_TRUE(m.Ctx.GamepadActive);
    DeviceState key = KeysDown({"W"});
    m.Map(key);
    EXPECT_FALSE(m.Ctx.GamepadActive);
    m.Map(pad);
    DeviceState moved;
    moved.MouseMoved = true;
    EXPECT_TRUE(m.Map(moved).AimValid);
    EXPECT_FALSE(m.Ctx.GamepadActive);

    // A finger going down on the picture turns the touch controls on (and counts as a press); the
    // mouse moving while no finger is down turns them off, a finger still down keeps them.
    m.Map(pad);
    DeviceState finger;
    finger.WindowW = 1152;
    finger.WindowH = 648;
    finger.Touches.push_back(Touch{7, 368.5f * 3.0f, 122.5f * 3.0f, TouchPhase::Began});  // the dash button
    f = m.Map(finger);
    EXPECT_TRUE(m.Ctx.TouchMode);
    EXPECT_FALSE(m.Ctx.GamepadActive);
    EXPECT_TRUE(f.AnyPressed);
    EXPECT_TRUE(f.DashPressed);
    EXPECT_FALSE(f.AimValid);
    finger.Touches[0].Phase = TouchPhase::Stationary;
    finger.MouseMoved = true;
    m.Map(finger);
    EXPECT_TRUE(m.Ctx.TouchMode);
    finger.Touches.clear();
    m.Map(finger);
    EXPECT_FALSE(m.Ctx.TouchMode);
}

// A pad's sticks jitter by a few raw units from frame to frame even when held still. Through the mapper
// the run gets one unchanging value while a stick is held (so its journal records it once), a value on
// the grid within a step of the stick while it moves, and exactly 0 once it is let go.
TEST(InputMapperFrame, AStickHeldStillGivesTheRunOneValueAndAMovingOneIsFollowed) {
    constexpr float Step = 1.0f / static_cast<float>(InputFrame::AxisSteps);
    const auto onGrid = [](float v) {
        const float t = v * static_cast<float>(InputFrame::AxisSteps);
        return std::fabs(v) <= 1.0f && t == std::floor(t);
    };
    Rng jitter(11);
    struct Place {
        float X, Y;
    } const places[] = {{0.97f, 0.0f}, {0.69f, 0.69f}, {-0.5f, 0.31f}, {0.32f, 0.0f}, {0.3f, -0.9f}, {1.0f, 1.0f}};
    for (const int32_t noise : {8, 24}) {
        for (const Place& at : places) {
            Mapping m(ScreenId::Run);
            InputFrame first;
            for (int frame = 0; frame < 600; ++frame) {
                DeviceState dev;
                dev.Pad.Connected = true;
                dev.Pad.LeftX =
                    static_cast<int16_t>(std::clamp(Raw(at.X) + jitter.Range(-noise, noise + 1), -32768, 32767));
                dev.Pad.LeftY =
                    static_cast<int16_t>(std::clamp(Raw(at.Y) + jitter.Range(-noise, noise + 1), -32768, 32767));
                dev.Pad.RightX = dev.Pad.LeftY;  // the aim a quarter turn from the walk
                dev.Pad.RightY = static_cast<int16_t>(std::clamp(-dev.Pad.LeftX, -32768, 32767));
                const InputFrame f = m.Map(dev);
                ASSERT_TRUE(f.AimDirValid);
                if (frame == 0) {
                    first = f;
                    float x = 0.0f;
                    float y = 0.0f;
                    Gamepad::ApplyDeadZone(Gamepad::Axis(dev.Pad.LeftX), Gamepad::Axis(dev.Pad.LeftY),
                                           Gamepad::MoveDeadZone, x, y);
                    EXPECT_NEAR(f.MoveX, x, Step) << at.X << "," << at.Y;
                    EXPECT_NEAR(f.MoveY, y, Step) << at.X << "," << at.Y;
                    EXPECT_NEAR(std::atan2(f.AimDirY, f.AimDirX), std::atan2(-x, y), 2.0f * Step);
                    for (const float v : {f.MoveX, f.MoveY, f.AimDirX, f.AimDirY}) EXPECT_TRUE(onGrid(v)) << v;
                    continue;
                }
                ASSERT_EQ(FloatBits(f.MoveX), FloatBits(first.MoveX)) << at.X << "," << at.Y << " frame " << frame;
                ASSERT_EQ(FloatBits(f.MoveY), FloatBits(first.MoveY)) << at.X << "," << at.Y << " frame " << frame;
                ASSERT_EQ(FloatBits(f.AimDirX), FloatBits(first.AimDirX)) << at.X << "," << at.Y;
                ASSERT_EQ(FloatBits(f.AimDirY), FloatBits(first.AimDirY)) << at.X << "," << at.Y;
            }
        }
    }

    // Swept round a circle and let go.
    Mapping m(ScreenId::Run);
    for (int frame = 0; frame <= 360; ++frame) {
        const float a = static_cast<float>(frame) * 0.0174533f;
        DeviceState dev;
        dev.Pad.Connected = true;
        dev.Pad.LeftX = Raw(0.9f * std::cos(a));
        dev.Pad.LeftY = Raw(0.9f * std::sin(a));
        const InputFrame f = m.Map(dev);
        float x = 0.0f;
        float y = 0.0f;
        Gamepad::ApplyDeadZone(Gamepad::Axis(dev.Pad.LeftX), Gamepad::Axis(dev.Pad.LeftY), Gamepad::MoveDeadZone, x, y);
        ASSERT_TRUE(onGrid(f.MoveX) && onGrid(f.MoveY)) << frame;
        ASSERT_LE(std::fabs(f.MoveX - x), Step) << frame;
        ASSERT_LE(std::fabs(f.MoveY - y), Step) << frame;
    }
    DeviceState rest;
    rest.Pad.Connected = true;
    rest.Pad.LeftX = Raw(0.1f);  // back inside the dead zone
    const InputFrame f = m.Map(rest);
    EXPECT_EQ(FloatBits(f.MoveX), 0u);
    EXPECT_EQ(FloatBits(f.MoveY), 0u);
}

TEST(InputMapperFrame, TouchSticksSteerInWindowPixels) {
    Mapping m(ScreenId::Run);
    m.Ctx.TouchMode = true;
    DeviceState dev;
    dev.WindowW = 1280;  // scale 3 at (64, 36)
    dev.WindowH = 720;
    dev.Touches.push_back(Touch{1, 64 + 3 * 52.0f, 36 + 3 * (158.0f + 14.0f), TouchPhase::Began});
    InputFrame f = m.Map(dev);
    EXPECT_FLOAT_EQ(f.MoveY, 0.5f);
    EXPECT_FLOAT_EQ(m.Ctx.Sticks.StickY, 0.5f);
    dev.Touches[0].Phase = TouchPhase::Ended;
    f = m.Map(dev);
    EXPECT_EQ(m.Ctx.Sticks.StickY, 0.0f);

    // Off the run the first finger is the mouse.
    Mapping menu(ScreenId::Title);
    menu.Ctx.TouchMode = true;
    dev.Touches = {Touch{2, 64 + 3 * 103.5f, 36 + 3 * 114.5f, TouchPhase::Began}};
    f = menu.Map(dev);
    EXPECT_EQ(f.MouseX, 103);
    EXPECT_EQ(f.MouseY, 114);
    EXPECT_TRUE(f.MouseLeftPressed);
}

TEST(InputMapperFrame, HeldDirectionRepeatsOnlyOnAMenu) {
    Mapping menu(ScreenId::Title, true);
    Mapping run(ScreenId::Run, false);
    const DeviceState pressed = KeysDown({"Down"}, {"Down"});
    const DeviceState held = KeysDown({}, {"Down"});
    std::vector<int> menuSteps;
    std::vector<int> runSteps;
    for (int frame = 0; frame < 40; ++frame) {
        const DeviceState& dev = frame == 0 ? pressed : held;
        if (menu.Map(dev).NavY != 0) menuSteps.push_back(frame);
        if (run.Map(dev).NavY != 0) runSteps.push_back(frame);
    }
    // Frames of 1/64 s: the key's press, then the repeats 0.4 s and 0.12 s later.
    EXPECT_EQ(menuSteps, (std::vector<int>{0, 26, 34}));
    EXPECT_EQ(runSteps, (std::vector<int>{0}));  // the press is the key's own; the run never repeats
}

TEST(InputMapperFrame, ShouldersStepTheVolumeOnlyOnThePauseMenu) {
    DeviceState dev;
    dev.Pad.Connected = true;
    dev.Pad.Press(PadButton::RightShoulder);
    Mapping pause(ScreenId::Pause);
    EXPECT_EQ(pause.Map(dev).VolumeStep, 1);
    Mapping run(ScreenId::Run);
    EXPECT_EQ(run.Map(dev).VolumeStep, 0);  // the shield in play
    Mapping pause2(ScreenId::Pause);
    dev.KeysDown = {"Minus"};
    EXPECT_EQ(pause2.Map(dev).VolumeStep, 0);  // up and down in one frame
    Mapping pause3(ScreenId::Pause);
    dev.KeysDown = {"Equals"};
    EXPECT_EQ(pause3.Map(dev).VolumeStep, 1);  // the key and the shoulder together step once
}
