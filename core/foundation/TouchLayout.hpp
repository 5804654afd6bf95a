#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// One round on-screen button of the touch controls, in canvas pixels.
struct TouchButton {
    KeyAction Action = KeyAction::Attack;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t R = 0;  // drawn radius; hit tests use R + 4
    const char* Label = "";
    bool Pause = false;

    constexpr TouchButton() = default;
    constexpr TouchButton(KeyAction action, int32_t x, int32_t y, int32_t r, const char* label)
        : Action(action), X(x), Y(y), R(r), Label(label) {}
    // The pause button: the only one that is not an action.
    constexpr explicit TouchButton(const char* label)
        : Action(KeyAction::Attack), X(368), Y(64), R(9), Label(label), Pause(true) {}
};

// Fixed geometry of the touch controls drawn over a run: a movement stick bottom-left, an attack
// stick bottom-right, and eight buttons. Canvas pixels; engine-free so it can be tested and drawn
// without a device.
struct TouchLayout {
    static constexpr int32_t JoystickX = 52;
    static constexpr int32_t JoystickY = 158;
    static constexpr int32_t JoystickR = 28;       // full deflection, px
    static constexpr int32_t JoystickStartR = 50;  // a touch this close takes the stick
    static constexpr int32_t AttackJoyX = 338;
    static constexpr int32_t AttackJoyY = 164;
    static constexpr int32_t AttackJoyR = 24;
    static constexpr int32_t AttackJoyStartR = 36;
    static constexpr int32_t HitSlop = 4;  // buttons are easier to hit than they look
    static constexpr int32_t ButtonCount = 8;

    // In hit-test order: the first match wins where circles overlap.
    static constexpr std::array<TouchButton, ButtonCount> Buttons = {{
        TouchButton(KeyAction::Dash, 368, 122, 11, "冲"),
        TouchButton(KeyAction::Interact, 300, 202, 12, "互"),
        TouchButton(KeyAction::Secondary, 292, 136, 10, "霰"),
        TouchButton(KeyAction::Overdrive, 340, 108, 10, "载"),
        TouchButton(KeyAction::Skill1, 262, 166, 9, "脉"),
        TouchButton(KeyAction::Skill2, 262, 192, 9, "盾"),
        TouchButton(KeyAction::Skill3, 238, 144, 9, "炮"),
        TouchButton("II"),
    }};

    static bool InJoystick(int32_t x, int32_t y);
    static bool InAttackJoystick(int32_t x, int32_t y);
    // Deflection of a point from a stick's centre, within the unit disc; (0, 0) at the centre.
    static void ClampJoystick(float x, float y, float& mx, float& my);
    static void ClampAttackJoystick(float x, float y, float& mx, float& my);
    // Index of the first button whose enlarged circle holds the point, else −1.
    static int32_t Hit(int32_t x, int32_t y);
};

}  // namespace Halvane::Core
