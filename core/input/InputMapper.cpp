#include "core/input/InputMapper.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/KeyBindings.hpp"
#include "core/input/CanvasView.hpp"
#include "core/input/Gamepad.hpp"
#include "core/input/KeyNames.hpp"

namespace Halvane::Core {

namespace {

bool Listed(const std::vector<std::string>& keys, std::string_view name) {
    return std::any_of(keys.begin(), keys.end(),
                       [name](const std::string& k) { return KeyBindings::SameKey(k, name); });
}

std::string_view ActionKey(const KeyBindings* kb, KeyAction action) {
    if (kb != nullptr) return kb->Get(action);
    return KeyBindings::DefaultKeys[static_cast<size_t>(action)];
}

bool Unbound(const KeyBindings* kb, std::string_view name) { return kb == nullptr || !kb->IsBound(name); }

}  // namespace

bool InputMapper::KeyHeld(const DeviceState& dev, std::string_view name) { return Listed(dev.KeysHeld, name); }

bool InputMapper::KeyWentDown(const DeviceState& dev, std::string_view name) { return Listed(dev.KeysDown, name); }

bool InputMapper::IsArrowFallback(const KeyBindings* kb, std::string_view arrow) { return Unbound(kb, arrow); }

bool InputMapper::IsActionHeld(const KeyBindings* kb, KeyAction action, const DeviceState& dev) {
    const std::string_view name = ActionKey(kb, action);
    if (name == "MouseRight") return dev.RightHeld;
    const std::string_view key = KeyNames::Bindable(name);
    return !key.empty() && KeyHeld(dev, key);
}

bool InputMapper::IsActionPressed(const KeyBindings* kb, KeyAction action, const DeviceState& dev) {
    const std::string_view name = ActionKey(kb, action);
    if (name == "MouseRight") return dev.RightDown;
    const std::string_view key = KeyNames::Bindable(name);
    return !key.empty() && KeyWentDown(dev, key);
}

std::string InputMapper::CapturePressedKey(const DeviceState& dev) {
    if (dev.RightDown) return "MouseRight";
    for (const KeyNames::Key& k : KeyNames::All) {
        if (k.Bindable && KeyWentDown(dev, k.Name)) return std::string(k.Name);
    }
    return std::string();
}

InputFrame InputMapper::BuildInput(const DeviceState& dev, const KeyBindings* kb, bool waitingForKey, bool dropClick) {
    InputFrame f;
    float mx = 0.0f;
    if (IsActionHeld(kb, KeyAction::MoveLeft, dev) || (KeyHeld(dev, "Left") && IsArrowFallback(kb, "Left"))) mx -= 1.0f;
    if (IsActionHeld(kb, KeyAction::MoveRight, dev) || (KeyHeld(dev, "Right") && IsArrowFallback(kb, "Right")))
        mx += 1.0f;
    float my = 0.0f;
    if (IsActionHeld(kb, KeyAction::MoveUp, dev) || (KeyHeld(dev, "Up") && IsArrowFallback(kb, "Up"))) my -= 1.0f;
    if (IsActionHeld(kb, KeyAction::MoveDown, dev) || (KeyHeld(dev, "Down") && IsArrowFallback(kb, "Down"))) my += 1.0f;
    f.MoveX = mx;
    f.MoveY = my;

    f.AttackPressed = IsActionPressed(kb, KeyAction::Attack, dev) || (Unbound(kb, "J") && KeyWentDown(dev, "J"));
    f.SecondaryPressed = IsActionPressed(kb, KeyAction::Secondary, dev) || (dev.RightDown && Unbound(kb, "MouseRight"));
    f.OverdrivePressed = IsActionPressed(kb, KeyAction::Overdrive, dev);
    f.Skill1Pressed = IsActionPressed(kb, KeyAction::Skill1, dev);
    f.Skill2Pressed = IsActionPressed(kb, KeyAction::Skill2, dev);
    f.Skill3Pressed = IsActionPressed(kb, KeyAction::Skill3, dev);
    f.DashPressed = IsActionPressed(kb, KeyAction::Dash, dev);
    f.InteractPressed = IsActionPressed(kb, KeyAction::Interact, dev);
    f.MutePressed = IsActionPressed(kb, KeyAction::Mute, dev);

    f.PausePressed = f.CancelPressed = KeyWentDown(dev, "Escape");
    f.ConfirmPressed = KeyWentDown(dev, "Return") || KeyWentDown(dev, "KeypadEnter");
    f.HelpPressed = KeyWentDown(dev, "H") || KeyWentDown(dev, "F1");
    f.Num1Pressed = KeyWentDown(dev, "1") || KeyWentDown(dev, "Keypad1");
    f.Num2Pressed = KeyWentDown(dev, "2") || KeyWentDown(dev, "Keypad2");
    f.Num3Pressed = KeyWentDown(dev, "3") || KeyWentDown(dev, "Keypad3");
    f.AnyPressed = dev.AnyDown;
    if (waitingForKey) f.PressedKey = CapturePressedKey(dev);
    // The arrow keys step the menu focus (the run moves with MoveX/MoveY and ignores this).
    if (KeyWentDown(dev, "Left")) f.NavX -= 1;
    if (KeyWentDown(dev, "Right")) f.NavX += 1;
    if (KeyWentDown(dev, "Up")) f.NavY -= 1;
    if (KeyWentDown(dev, "Down")) f.NavY += 1;
    f.MouseMoved = dev.MouseMoved;
    f.VolumeStep = VolumeKeyStep(dev);
    f.TypedText = dev.TypedText;
    // A clipboard can hold anything: only its start is worth reading for a seed.
    f.PastedText = dev.PastedText.substr(0, InputFrame::MaxPasted);
    f.ErasePressed = KeyWentDown(dev, "Backspace");
    f.PlayPausePressed = KeyWentDown(dev, "Space");
    f.FrameStepPressed = KeyWentDown(dev, "Period");
    f.SeekStep = (KeyWentDown(dev, "PageDown") ? 1 : 0) - (KeyWentDown(dev, "PageUp") ? 1 : 0);
    f.SeekStartPressed = KeyWentDown(dev, "Home");
    f.SeekEndPressed = KeyWentDown(dev, "End");
    if (KeyWentDown(dev, "PageUp")) f.PageStep -= 1;
    if (KeyWentDown(dev, "PageDown")) f.PageStep += 1;

    const CanvasView view = CanvasView::For(dev.WindowW, dev.WindowH);
    f.MouseX = static_cast<int>(std::floor(view.CanvasX(static_cast<float>(dev.PointerX))));
    f.MouseY = static_cast<int>(std::floor(view.CanvasY(static_cast<float>(dev.PointerY))));
    f.AimX = f.MouseX;
    f.AimY = f.MouseY;
    f.AimValid = true;
    f.MouseRightPressed = dev.RightDown;
    // The click that brought the window back is not meant for a button or the hero.
    if (!dropClick) {
        f.MouseLeftPressed = dev.LeftDown;
        f.MouseLeftDown = dev.LeftHeld;
        f.AttackAimed = f.MouseLeftPressed;
    }
    return f;
}

void InputMapper::HeldDirection(const DeviceState& dev, const PadState& pad, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    if (KeyHeld(dev, "Left")) navX -= 1;
    if (KeyHeld(dev, "Right")) navX += 1;
    if (KeyHeld(dev, "Up")) navY -= 1;
    if (KeyHeld(dev, "Down")) navY += 1;
    if (navX == 0 && navY == 0) Gamepad::HeldNav(pad, navX, navY);
}

void InputMapper::HeldNav(const DeviceState& dev, int32_t& navX, int32_t& navY) {
    HeldDirection(dev, dev.Pad, navX, navY);
}

int32_t InputMapper::VolumeKeyStep(const DeviceState& dev) {
    int32_t step = 0;
    if (KeyWentDown(dev, "Minus") || KeyWentDown(dev, "KeypadMinus")) step -= 1;
    if (KeyWentDown(dev, "Equals") || KeyWentDown(dev, "Plus") || KeyWentDown(dev, "KeypadPlus")) step += 1;
    return step;
}

void InputMapper::PlaceTouches(const DeviceState& dev) {
    const CanvasView view = CanvasView::For(dev.WindowW, dev.WindowH);
    _canvasTouches = dev.Touches;
    for (Touch& t : _canvasTouches) {
        t.X = view.CanvasX(t.X);
        t.Y = view.CanvasY(t.Y);
    }
}

InputFrame InputMapper::Map(const DeviceState& dev, Context& ctx, float dt) {
    // The pad as the rules read it: a button pressed and already released since the last frame counts
    // as held for this one, and last frame's sticks and triggers turn flicks and pulls into presses.
    PadState pad = dev.Pad;
    pad.Held |= pad.Down;
    pad.PrevLeftX = _padLast.LeftX;
    pad.PrevLeftY = _padLast.LeftY;
    pad.PrevRightX = _padLast.RightX;
    pad.PrevRightY = _padLast.RightY;
    pad.PrevTriggerLeft = _padLast.TriggerLeft;
    pad.PrevTriggerRight = _padLast.TriggerRight;
    _padLast = pad;

    // The touch controls follow the last device: on with a finger going down on the picture, off once
    // the real mouse moves while no finger is on it.
    const bool fingerDown = std::any_of(dev.Touches.begin(), dev.Touches.end(),
                                        [](const Touch& t) { return t.Phase == TouchPhase::Began; });
    if (fingerDown) {
        ctx.TouchMode = true;
    } else if (dev.MouseMoved && dev.Touches.empty()) {
        ctx.TouchMode = false;
    }

    InputFrame f = BuildInput(dev, ctx.Bindings, ctx.WaitingForKey, ctx.DropClick);
    if (fingerDown) f.AnyPressed = true;

    const bool onRun = ctx.Screen == ScreenId::Run;
    if (dev.AnyDown || fingerDown || dev.MouseMoved) ctx.GamepadActive = false;
    if (Gamepad::Apply(pad, onRun, ctx.PadMenuButtons, f, _sticks, ctx.Pad)) ctx.GamepadActive = true;
    if (ctx.WaitingForPad) f.PressedPad = Gamepad::CapturePressed(pad);
    // On the title Start begins, as players expect of it: Escape's meaning there (quit) would close
    // the game under a pad player's thumb.
    if (ctx.Screen == ScreenId::Title && pad.WentDown(PadButton::Start)) {
        f.PausePressed = false;
        f.CancelPressed = false;
        f.ConfirmPressed = true;
    }
    if (pad.Down != 0) f.AnyPressed = true;

    // A held direction keeps stepping the focus on a screen with buttons. The press itself comes from
    // the key and button events above (they also catch a tap between two frames); the repeat only fills
    // the frames without one.
    int32_t hx = 0;
    int32_t hy = 0;
    HeldDirection(dev, pad, hx, hy);
    int32_t rx = 0;
    int32_t ry = 0;
    _navRepeat.Update(hx, hy, dt, ctx.MenuFocus, rx, ry);
    if (f.NavX == 0 && f.NavY == 0 && ctx.MenuFocus) {
        f.NavX = rx;
        f.NavY = ry;
    }
    if (ctx.GamepadActive && !f.AimDirValid) f.AimValid = false;  // the resting pointer must not aim the hero

    if (ctx.Screen == ScreenId::Pause) f.VolumeStep += Gamepad::PauseVolumeStep(pad);
    if (ctx.Screen == ScreenId::Replay) {
        f.SeekStep = std::clamp<int32_t>(f.SeekStep + Gamepad::ReplayJumpStep(pad), -1, 1);
    }
    f.VolumeStep = std::clamp<int32_t>(f.VolumeStep, -1, 1);  // the keys and the pad together step once
    f.PageStep = std::clamp<int32_t>(f.PageStep, -1, 1);

    ctx.Places = TouchInput::PlacesFor(dev.WindowW, dev.WindowH);
    if (ctx.TouchMode) {
        PlaceTouches(dev);
        _touch.Apply(f, _canvasTouches, onRun, ctx.Sticks, ctx.Places);
    }
    return f;
}

}  // namespace Halvane::Core
