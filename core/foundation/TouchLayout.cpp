/*
 * Turns touch positions into stick grabs, stick deflections and button indices, using the fixed
 * circles of TouchLayout. Grabs and buttons share one integer circle test, and both sticks share
 * one float clamp. A stick's grab circle is wider than its full-deflection radius, so a touch can
 * start beyond full push and still read as length 1.
 */
#include "core/foundation/TouchLayout.hpp"

#include <cmath>

namespace Halvane::Core {

namespace {

bool Within(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t r) {
    // 64-bit squares: a touch reported far off the canvas must not overflow.
    const int64_t dx = static_cast<int64_t>(x) - cx;
    const int64_t dy = static_cast<int64_t>(y) - cy;
    return dx * dx + dy * dy <= static_cast<int64_t>(r) * r;
}

void Clamp(float x, float y, int32_t cx, int32_t cy, int32_t radius, float& mx, float& my) {
    const float r = static_cast<float>(radius);
    float dx = x - static_cast<float>(cx);
    float dy = y - static_cast<float>(cy);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d >= 0.001f)) {  // also catches a NaN position
        mx = 0.0f;
        my = 0.0f;
        return;
    }
    // Beyond the rim only the length is cut and the direction stays. With radius 28, an offset of
    // (42, 0) becomes (28, 0) and reads as (1, 0), while (14, 0) reads as (0.5, 0).
    if (d > r) {
        dx = dx / d * r;
        dy = dy / d * r;
    }
    mx = dx / r;
    my = dy / r;
}

}  // namespace

bool TouchLayout::InJoystick(int32_t x, int32_t y) { return Within(x, y, JoystickX, JoystickY, JoystickStartR); }

bool TouchLayout::InAttackJoystick(int32_t x, int32_t y) {
    return Within(x, y, AttackJoyX, AttackJoyY, AttackJoyStartR);
}

void TouchLayout::ClampJoystick(float x, float y, float& mx, float& my) {
    Clamp(x, y, JoystickX, JoystickY, JoystickR, mx, my);
}

void TouchLayout::ClampAttackJoystick(float x, float y, float& mx, float& my) {
    Clamp(x, y, AttackJoyX, AttackJoyY, AttackJoyR, mx, my);
}

int32_t TouchLayout::Hit(int32_t x, int32_t y) {
    for (int32_t i = 0; i < ButtonCount; ++i) {
        const TouchButton& b = Buttons[static_cast<size_t>(i)];
        // The rim counts as a hit: a button of radius 11 takes touches up to exactly 15 px from
        // its centre.
        if (Within(x, y, b.X, b.Y, b.R + HitSlop)) return i;
    }
    return -1;
}

}  // namespace Halvane::Core
