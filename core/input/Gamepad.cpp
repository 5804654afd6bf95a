/*
 * Turns raw pad readings into the fields of an InputFrame that already holds the keyboard and
 * mouse. Merge folds several pads into one state; Apply then shapes the sticks (Axis,
 * ApplyDeadZone, SnapAxis) and writes either menu steps or the run's movement, aim and actions.
 * Pulls and flicks are found by comparing the Prev fields with the current ones, so the caller
 * must fill those in before calling Apply. Nothing changeable is kept here between frames: the
 * stick hold belongs to the caller.
 */
#include "core/input/Gamepad.hpp"

#include <algorithm>
#include <cmath>

namespace Halvane::Core {

namespace {

// Squared length of a raw stick, widened so that two full deflections cannot overflow.
int64_t StickLength2(int16_t x, int16_t y) { return static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y; }

// True only on the frame that crosses the threshold: raw 16383 to 16384 is a pull (0.49998 to
// 0.50002), while a trigger resting at 20000 gives no second one.
bool Pulled(int16_t prev, int16_t now) {
    return Gamepad::Axis(prev) < Gamepad::TriggerThreshold && Gamepad::Axis(now) >= Gamepad::TriggerThreshold;
}

// Asks ApplyDeadZone itself, so a stick counts as out exactly when Apply would get a deflection
// from it.
bool OutOfDeadZone(int16_t x, int16_t y, float deadZone) {
    float ox = 0.0f;
    float oy = 0.0f;
    Gamepad::ApplyDeadZone(Gamepad::Axis(x), Gamepad::Axis(y), deadZone, ox, oy);
    return ox != 0.0f || oy != 0.0f;
}

bool PushedOut(int16_t prevX, int16_t prevY, int16_t x, int16_t y, float deadZone) {
    return !OutOfDeadZone(prevX, prevY, deadZone) && OutOfDeadZone(x, y, deadZone);
}

}  // namespace

float Gamepad::Axis(int16_t raw) {
    // −32768 would reach just past −1.
    const float v = static_cast<float>(raw) / 32767.0f;
    return v < -1.0f ? -1.0f : v;
}

void Gamepad::ApplyDeadZone(float x, float y, float deadZone, float& outX, float& outY) {
    outX = 0.0f;
    outY = 0.0f;
    // A NaN or infinite reading leaves the zeros set above, so it cannot spread into the frame.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float len = std::sqrt(x * x + y * y);
    // The second test matters when deadZone is 0: a centred stick would otherwise divide by its
    // zero length below.
    if (len <= deadZone || len <= 0.0f) return;
    // With a dead zone of 0.24, a push of 0.62 gives (0.62 − 0.24) / 0.76 = 0.5. A corner reading
    // of (1, 1) has length 1.41 and is capped, giving about (0.71, 0.71).
    float scaled = (len - deadZone) / (1.0f - deadZone);
    if (scaled > 1.0f) scaled = 1.0f;
    outX = x / len * scaled;
    outY = y / len * scaled;
}

float Gamepad::SnapAxis(float value, int32_t& held) {
    constexpr int32_t steps = InputFrame::AxisSteps;
    const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    const float t = v * static_cast<float>(steps);  // exact: a power of two
    // A hold from outside the grid is pulled back first, so the result stays within [−1, 1] even
    // when the hold is kept.
    held = std::clamp(held, -steps, steps);
    // From a hold of 10, t = 10.9 keeps 10, 11.0 gives 11 and 12.6 gives 13. Plain rounding would
    // flip between 10 and 11 whenever a reading jittered around 10.5.
    if (std::fabs(t - static_cast<float>(held)) >= 1.0f) held = static_cast<int32_t>(std::nearbyint(t));
    return static_cast<float>(held) / static_cast<float>(steps);
}

void Gamepad::StickNav(int16_t rawX, int16_t rawY, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    const float x = Axis(rawX);
    const float y = Axis(rawY);
    // An exact diagonal goes to the horizontal axis. If the larger axis is under the threshold the
    // smaller one is too, so nothing is missed by testing just one.
    if (std::fabs(x) >= std::fabs(y)) {
        if (std::fabs(x) >= NavThreshold) navX = x > 0.0f ? 1 : -1;
    } else if (std::fabs(y) >= NavThreshold) {
        navY = y > 0.0f ? 1 : -1;
    }
}

void Gamepad::HeldNav(const PadState& pad, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    if (pad.IsHeld(PadButton::DpadLeft)) navX -= 1;
    if (pad.IsHeld(PadButton::DpadRight)) navX += 1;
    if (pad.IsHeld(PadButton::DpadUp)) navY -= 1;
    if (pad.IsHeld(PadButton::DpadDown)) navY += 1;
    // Left and right held together also land here, as they cancel to 0, and the stick then
    // decides.
    if (navX == 0 && navY == 0) StickNav(pad.LeftX, pad.LeftY, navX, navY);
}

void Gamepad::Merge(PadState& into, const PadState& one) {
    into.Connected = into.Connected || one.Connected;
    into.Held |= one.Held;
    into.Down |= one.Down;
    // Both axes are taken together, so the direction is one that a real stick points in, not a mix
    // of two pads. On a tie the pad already merged stays. The Prev fields are not merged; they
    // have to be set on the merged state afterwards.
    if (StickLength2(one.LeftX, one.LeftY) > StickLength2(into.LeftX, into.LeftY)) {
        into.LeftX = one.LeftX;
        into.LeftY = one.LeftY;
    }
    if (StickLength2(one.RightX, one.RightY) > StickLength2(into.RightX, into.RightY)) {
        into.RightX = one.RightX;
        into.RightY = one.RightY;
    }
    into.TriggerLeft = std::max(into.TriggerLeft, one.TriggerLeft);
    into.TriggerRight = std::max(into.TriggerRight, one.TriggerRight);
}

// The hold starts at zero and is dropped on return, so successive calls get no steadying of the
// stick from each other.
bool Gamepad::Apply(const PadState& pad, bool onRunScreen, bool menuButtons, InputFrame& frame) {
    StickHold rest;
    return Apply(pad, onRunScreen, menuButtons, frame, rest);
}

bool Gamepad::WentDown(const PadState& pad, PadControl control) {
    switch (control) {
        case PadControl::A: return pad.WentDown(PadButton::A);
        case PadControl::B: return pad.WentDown(PadButton::B);
        case PadControl::X: return pad.WentDown(PadButton::X);
        case PadControl::Y: return pad.WentDown(PadButton::Y);
        case PadControl::LB: return pad.WentDown(PadButton::LeftShoulder);
        case PadControl::RB: return pad.WentDown(PadButton::RightShoulder);
        case PadControl::LT: return Pulled(pad.PrevTriggerLeft, pad.TriggerLeft);
        case PadControl::RT: return Pulled(pad.PrevTriggerRight, pad.TriggerRight);
        case PadControl::LS: return pad.WentDown(PadButton::LeftStick);
        case PadControl::RS: return pad.WentDown(PadButton::RightStick);
        case PadControl::Back: return pad.WentDown(PadButton::Back);
        case PadControl::Start: return pad.WentDown(PadButton::Start);
        case PadControl::None: break;
    }
    return false;
}

PadControl Gamepad::CapturePressed(const PadState& pad) {
    // Relies on the controls being numbered from 0 without gaps; with two pressed in one frame the
    // lower number wins.
    for (int32_t v = 0; v < PadControlCount; ++v) {
        if (WentDown(pad, static_cast<PadControl>(v))) return static_cast<PadControl>(v);
    }
    return PadControl::None;
}

bool Gamepad::Apply(const PadState& pad, bool onRunScreen, bool menuButtons, InputFrame& frame, StickHold& hold,
                    const PadBindings* binds) {
    // A state with button bits is read even when not marked connected, since PadState::Press sets
    // the bits alone. Sticks and triggers by themselves do not get past this.
    if (!pad.Connected && pad.Down == 0 && pad.Held == 0) return false;

    float lx = 0.0f;
    float ly = 0.0f;
    ApplyDeadZone(Axis(pad.LeftX), Axis(pad.LeftY), MoveDeadZone, lx, ly);
    float rx = 0.0f;
    float ry = 0.0f;
    ApplyDeadZone(Axis(pad.RightX), Axis(pad.RightY), AimDeadZone, rx, ry);
    const bool pullLeft = Pulled(pad.PrevTriggerLeft, pad.TriggerLeft);
    const bool pullRight = Pulled(pad.PrevTriggerRight, pad.TriggerRight);
    const bool used = pad.Down != 0 || pullLeft || pullRight ||
                      PushedOut(pad.PrevLeftX, pad.PrevLeftY, pad.LeftX, pad.LeftY, MoveDeadZone) ||
                      PushedOut(pad.PrevRightX, pad.PrevRightY, pad.RightX, pad.RightY, AimDeadZone);

    // Start and Back mean the same on every screen.
    if (pad.WentDown(PadButton::Start)) {
        frame.PausePressed = true;
        frame.CancelPressed = true;
    }
    if (pad.WentDown(PadButton::Back)) frame.HelpPressed = true;

    // This branch returns before the snapping, so the stick hold keeps its last run value across a
    // menu.
    if (!onRunScreen) {
        int32_t nx = 0;
        int32_t ny = 0;
        if (pad.WentDown(PadButton::DpadLeft)) nx -= 1;
        if (pad.WentDown(PadButton::DpadRight)) nx += 1;
        if (pad.WentDown(PadButton::DpadUp)) ny -= 1;
        if (pad.WentDown(PadButton::DpadDown)) ny += 1;
        if (nx == 0 && ny == 0) {
            // A flick counts once: only when the stick's direction changes to a new one.
            int32_t px = 0;
            int32_t py = 0;
            StickNav(pad.PrevLeftX, pad.PrevLeftY, px, py);
            StickNav(pad.LeftX, pad.LeftY, nx, ny);
            // Compares the whole direction: right to right is no step, right to up is one, and a
            // return to the centre gives (0, 0) anyway.
            if (nx == px && ny == py) nx = ny = 0;
        }
        // A pad step replaces both axes of the keyboard's step; without one the keyboard's stays.
        if (nx != 0 || ny != 0) {
            frame.NavX = nx;
            frame.NavY = ny;
        }
        // The shoulders turn a paged list's pages (and step the volume in the pause menu).
        if (pad.WentDown(PadButton::LeftShoulder)) frame.PageStep -= 1;
        if (pad.WentDown(PadButton::RightShoulder)) frame.PageStep += 1;
        // Holds back A, B and X only; navigation, the shoulders, Start and Back work regardless.
        if (menuButtons) {
            if (pad.WentDown(PadButton::A)) frame.ConfirmPressed = true;
            if (pad.WentDown(PadButton::B)) frame.CancelPressed = true;
            if (pad.WentDown(PadButton::X)) frame.ErasePressed = true;
        }
        return used;
    }

    // Snapped every frame, used or not, so the hold follows the stick.
    const float sx = SnapAxis(lx, hold.MoveX);
    const float sy = SnapAxis(ly, hold.MoveY);

    // Movement: the d-pad is digital and wins over the stick; the keyboard wins over both.
    float mx = 0.0f;
    float my = 0.0f;
    if (pad.IsHeld(PadButton::DpadLeft)) mx -= 1.0f;
    if (pad.IsHeld(PadButton::DpadRight)) mx += 1.0f;
    if (pad.IsHeld(PadButton::DpadUp)) my -= 1.0f;
    if (pad.IsHeld(PadButton::DpadDown)) my += 1.0f;
    if (mx == 0.0f && my == 0.0f) {
        mx = sx;
        my = sy;
    }
    // The snapped stick is dropped while the keyboard gives a direction, but its hold has already
    // been updated above.
    if (!frame.HasDirection() && (mx != 0.0f || my != 0.0f)) {
        frame.MoveX = mx;
        frame.MoveY = my;
    }

    // The right stick: an aimed attack every frame it is held out, paced by the game's cooldown.
    if (rx != 0.0f || ry != 0.0f) {
        // Its longer component is at least 0.7 of the unit vector, so the snapped one is never (0, 0).
        const float len = std::sqrt(rx * rx + ry * ry);
        frame.AttackPressed = true;
        frame.AttackAimed = true;
        frame.AimDirValid = true;
        // Dividing by the length leaves only the direction, so a slight push aims just as a full
        // one does.
        frame.AimDirX = SnapAxis(rx / len, hold.AimX);
        frame.AimDirY = SnapAxis(ry / len, hold.AimY);
        // The mapper marks the pointer's aim valid on every frame; it is cleared here so that the
        // stick's direction stands alone.
        frame.AimValid = false;
    }

    static const PadBindings defaults;
    const PadBindings& b = binds != nullptr ? *binds : defaults;
    for (const KeyAction action : PadBindings::Actions) {
        // An action bound to None is skipped, as WentDown gives false for it. Flags are only ever
        // set here, so a keyboard press already in the frame survives.
        if (!WentDown(pad, b.Get(action))) continue;
        switch (action) {
            case KeyAction::Attack: frame.AttackPressed = true; break;
            case KeyAction::Dash: frame.DashPressed = true; break;
            case KeyAction::Interact: frame.InteractPressed = true; break;
            case KeyAction::Secondary: frame.SecondaryPressed = true; break;
            case KeyAction::Overdrive: frame.OverdrivePressed = true; break;
            case KeyAction::Skill1: frame.Skill1Pressed = true; break;
            case KeyAction::Skill2: frame.Skill2Pressed = true; break;
            case KeyAction::Skill3: frame.Skill3Pressed = true; break;
            // Actions without a case here change nothing in the frame.
            default: break;
        }
    }
    return used;
}

// The mapper adds this to the keyboard's seek step and clamps the sum, so PageDown and RB in one
// frame still jump once.
int32_t Gamepad::ReplayJumpStep(const PadState& pad) { return PauseVolumeStep(pad); }

int32_t Gamepad::PauseVolumeStep(const PadState& pad) {
    int32_t step = 0;
    if (pad.WentDown(PadButton::LeftShoulder)) step -= 1;
    if (pad.WentDown(PadButton::RightShoulder)) step += 1;
    return step;
}

}  // namespace Halvane::Core
