#include "host/Gamepad.hpp"

#include <cmath>

namespace Halvane::EngineLayer {

using Core::InputFrame;

namespace {

bool Pulled(int16_t prev, int16_t now) {
    return Gamepad::Axis(prev) < Gamepad::TriggerThreshold && Gamepad::Axis(now) >= Gamepad::TriggerThreshold;
}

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
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float len = std::sqrt(x * x + y * y);
    if (len <= deadZone || len <= 0.0f) return;
    float scaled = (len - deadZone) / (1.0f - deadZone);
    if (scaled > 1.0f) scaled = 1.0f;
    outX = x / len * scaled;
    outY = y / len * scaled;
}

void Gamepad::StickNav(int16_t rawX, int16_t rawY, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    const float x = Axis(rawX);
    const float y = Axis(rawY);
    if (std::fabs(x) >= std::fabs(y)) {
        if (std::fabs(x) >= NavThreshold) navX = x > 0.0f ? 1 : -1;
    } else if (std::fabs(y) >= NavThreshold) {
        navY = y > 0.0f ? 1 : -1;
    }
}

void Gamepad::HeldNav(const PadState& pad, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) navX -= 1;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) navX += 1;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_UP)) navY -= 1;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) navY += 1;
    if (navX == 0 && navY == 0) StickNav(pad.LeftX, pad.LeftY, navX, navY);
}

bool Gamepad::Apply(const PadState& pad, bool onRunScreen, bool menuButtons, InputFrame& frame) {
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
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_START)) {
        frame.PausePressed = true;
        frame.CancelPressed = true;
    }
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_BACK)) frame.HelpPressed = true;

    if (!onRunScreen) {
        int32_t nx = 0;
        int32_t ny = 0;
        if (pad.WentDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) nx -= 1;
        if (pad.WentDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) nx += 1;
        if (pad.WentDown(SDL_CONTROLLER_BUTTON_DPAD_UP)) ny -= 1;
        if (pad.WentDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) ny += 1;
        if (nx == 0 && ny == 0) {
            // A flick counts once: only when the stick's direction changes to a new one.
            int32_t px = 0;
            int32_t py = 0;
            StickNav(pad.PrevLeftX, pad.PrevLeftY, px, py);
            StickNav(pad.LeftX, pad.LeftY, nx, ny);
            if (nx == px && ny == py) nx = ny = 0;
        }
        if (nx != 0 || ny != 0) {
            frame.NavX = nx;
            frame.NavY = ny;
        }
        if (menuButtons) {
            if (pad.WentDown(SDL_CONTROLLER_BUTTON_A)) frame.ConfirmPressed = true;
            if (pad.WentDown(SDL_CONTROLLER_BUTTON_B)) frame.CancelPressed = true;
        }
        return used;
    }

    // Movement: the d-pad is digital and wins over the stick; the keyboard wins over both.
    float mx = 0.0f;
    float my = 0.0f;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) mx -= 1.0f;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) mx += 1.0f;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_UP)) my -= 1.0f;
    if (pad.IsHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) my += 1.0f;
    if (mx == 0.0f && my == 0.0f) {
        mx = lx;
        my = ly;
    }
    if (!frame.HasDirection() && (mx != 0.0f || my != 0.0f)) {
        frame.MoveX = mx;
        frame.MoveY = my;
    }

    // The right stick: an aimed attack every frame it is held out, paced by the game's cooldown.
    if (rx != 0.0f || ry != 0.0f) {
        frame.AttackPressed = true;
        frame.AttackAimed = true;
        frame.AimDirValid = true;
        frame.AimDirX = rx;
        frame.AimDirY = ry;
        frame.AimValid = false;
    }

    if (pad.WentDown(SDL_CONTROLLER_BUTTON_X)) frame.AttackPressed = true;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_A)) frame.DashPressed = true;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_B)) frame.InteractPressed = true;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_Y)) frame.SecondaryPressed = true;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) frame.Skill1Pressed = true;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) frame.Skill2Pressed = true;
    if (pullLeft) frame.Skill3Pressed = true;
    if (pullRight) frame.OverdrivePressed = true;
    return used;
}

int32_t Gamepad::PauseVolumeStep(const PadState& pad) {
    int32_t step = 0;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) step -= 1;
    if (pad.WentDown(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) step += 1;
    return step;
}

}  // namespace Halvane::EngineLayer
