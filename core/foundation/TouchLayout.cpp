#include "core/foundation/TouchLayout.hpp"

#include <algorithm>
#include <cmath>

namespace Halvane::Core {

namespace {

bool Within(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t r) {
    // 64-bit squares: a touch reported far off the canvas must not overflow.
    const int64_t dx = static_cast<int64_t>(x) - cx;
    const int64_t dy = static_cast<int64_t>(y) - cy;
    return dx * dx + dy * dy <= static_cast<int64_t>(r) * r;
}

int32_t HitButton(const std::array<TouchButton, TouchLayout::ButtonCount>& buttons, int32_t x, int32_t y) {
    for (int32_t i = 0; i < TouchLayout::ButtonCount; ++i) {
        const TouchButton& b = buttons[static_cast<size_t>(i)];
        if (Within(x, y, b.X, b.Y, b.R + TouchLayout::HitSlop)) return i;
    }
    return -1;
}

}  // namespace

bool TouchStick::Takes(int32_t x, int32_t y) const { return Within(x, y, X, Y, StartR); }

void TouchStick::Clamp(float x, float y, float& mx, float& my) const {
    const float r = static_cast<float>(R);
    float dx = x - static_cast<float>(X);
    float dy = y - static_cast<float>(Y);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d >= 0.001f) || !(r > 0.0f)) {  // also catches a NaN position
        mx = 0.0f;
        my = 0.0f;
        return;
    }
    if (d > r) {
        dx = dx / d * r;
        dy = dy / d * r;
    }
    mx = dx / r;
    my = dy / r;
}

bool TouchLayout::InJoystick(int32_t x, int32_t y) { return Joystick.Takes(x, y); }

bool TouchLayout::InAttackJoystick(int32_t x, int32_t y) { return AttackJoystick.Takes(x, y); }

void TouchLayout::ClampJoystick(float x, float y, float& mx, float& my) { Joystick.Clamp(x, y, mx, my); }

void TouchLayout::ClampAttackJoystick(float x, float y, float& mx, float& my) { AttackJoystick.Clamp(x, y, mx, my); }

int32_t TouchLayout::Hit(int32_t x, int32_t y) { return HitButton(Buttons, x, y); }

int32_t TouchPlaces::Hit(int32_t x, int32_t y) const { return HitButton(Buttons, x, y); }

TouchPlaces TouchPlaces::ForBars(int32_t leftBar, int32_t rightBar) {
    TouchPlaces p;
    if (std::min(leftBar, rightBar) < MinBarWidth) return p;
    p.InBars = true;
    p.LeftBar = leftBar;
    p.RightBar = rightBar;
    // Everything is sized for a column this wide and centred in its bar.
    const int32_t column = std::min(std::min(leftBar, rightBar), FullBarWidth);
    const int32_t leftX = -((leftBar + 1) / 2);
    const int32_t rightX = Cfg::ScreenW + (rightBar - 1) / 2;

    // The movement stick alone in the left bar, as high as over the room; at full width exactly the
    // stick over the room (backing 33, deflection 28, inner ring 21, thumb travel 17, thumb 8, start 50).
    TouchStick& m = p.Move;
    m.X = leftX;
    m.Y = TouchLayout::JoystickY;
    m.Back = column / 2 - 1;
    m.R = m.Back - 5;
    m.Inner = m.R - 7;
    m.Travel = m.R * 17 / 28;
    m.Thumb = m.R * 8 / 28;
    m.StartR = m.R * 50 / 28;

    // The attack stick at the foot of the right bar, the buttons in two columns above it.
    TouchStick& a = p.Attack;
    a.X = rightX;
    a.Y = TouchLayout::AttackJoyY;
    a.Back = std::min(TouchLayout::AttackJoystick.Back, column / 2 - 1);
    a.R = a.Back - 4;
    a.Inner = 0;
    a.Travel = a.R * 15 / 24;
    a.Thumb = a.R * 7 / 24;
    a.StartR = a.R * 36 / 24;
    p.AttackLabelY = a.Y + a.Back + 3;

    // Dash and the fan shot nearest the thumb on the attack stick, the pause button furthest away.
    const int32_t off = column / 4;
    const int32_t maxR = off - 1;  // the two columns never touch
    struct Spot {
        int32_t Dx, Y;
    };
    static constexpr std::array<Spot, TouchLayout::ButtonCount> spots = {{
        {+1, 106},  // 冲 dash
        {-1, 16},   // 互 interact
        {-1, 106},  // 霰 fan shot
        {+1, 46},   // 载 overdrive
        {-1, 76},   // 脉 pulse
        {+1, 76},   // 盾 shield
        {-1, 46},   // 炮 turret
        {+1, 16},   // II pause
    }};
    for (size_t i = 0; i < p.Buttons.size(); ++i) {
        TouchButton& b = p.Buttons[i];
        b.X = rightX + spots[i].Dx * off;
        b.Y = spots[i].Y;
        b.R = std::min(b.R, maxR);
    }
    return p;
}

}  // namespace Halvane::Core
