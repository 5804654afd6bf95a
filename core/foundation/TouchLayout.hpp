#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// One round on-screen button of the touch controls, in canvas pixels.
struct TouchButton {
    KeyAction Action = KeyAction::Attack;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t R = 0;       // drawn radius; hit tests use R + 4
    bool Pause = false;  // its label is said in the frame's language where it is drawn (KeyTexts::TouchLabel)

    constexpr TouchButton() = default;
    constexpr TouchButton(KeyAction action, int32_t x, int32_t y, int32_t r) : Action(action), X(x), Y(y), R(r) {}
    // The pause button: the only one that is not an action.
    static constexpr TouchButton PauseButton() {
        TouchButton b(KeyAction::Attack, 368, 64, 9);
        b.Pause = true;
        return b;
    }

    bool operator==(const TouchButton&) const = default;
};

// One on-screen stick, in canvas pixels: where it is, what takes it and how it is drawn.
struct TouchStick {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t R = 0;       // full deflection, px
    int32_t StartR = 0;  // a touch beginning this close to the centre takes the stick (inclusive)
    int32_t Back = 0;    // the dark disc drawn behind it
    int32_t Inner = 0;   // its inner ring; 0 for none
    int32_t Travel = 0;  // how far the drawn thumb moves at full deflection
    int32_t Thumb = 0;   // the drawn thumb's radius

    bool Takes(int32_t x, int32_t y) const;
    // Deflection of a point from the centre, within the unit disc; (0, 0) at the centre.
    void Clamp(float x, float y, float& mx, float& my) const;

    bool operator==(const TouchStick&) const = default;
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

    // The two sticks with how they are drawn: backing disc, inner ring, thumb travel and thumb.
    static constexpr TouchStick Joystick{JoystickX, JoystickY, JoystickR, JoystickStartR, 33, 21, 17, 8};
    static constexpr TouchStick AttackJoystick{AttackJoyX, AttackJoyY, AttackJoyR, AttackJoyStartR, 28, 0, 15, 7};
    static constexpr int32_t AttackLabelY = 195;  // the attack stick's label (MsgId::TouchAttack) under it

    // In hit-test order: the first match wins where circles overlap.
    static constexpr std::array<TouchButton, ButtonCount> Buttons = {{
        TouchButton(KeyAction::Dash, 368, 122, 11),
        TouchButton(KeyAction::Interact, 300, 202, 12),
        TouchButton(KeyAction::Secondary, 292, 136, 10),
        TouchButton(KeyAction::Overdrive, 340, 108, 10),
        TouchButton(KeyAction::Skill1, 262, 166, 9),
        TouchButton(KeyAction::Skill2, 262, 192, 9),
        TouchButton(KeyAction::Skill3, 238, 144, 9),
        TouchButton::PauseButton(),
    }};

    static bool InJoystick(int32_t x, int32_t y);
    static bool InAttackJoystick(int32_t x, int32_t y);
    // Deflection of a point from a stick's centre, within the unit disc; (0, 0) at the centre.
    static void ClampJoystick(float x, float y, float& mx, float& my);
    static void ClampAttackJoystick(float x, float y, float& mx, float& my);
    // Index of the first button whose enlarged circle holds the point, else −1.
    static int32_t Hit(int32_t x, int32_t y);
};

// Where the touch controls are for one window, in canvas px (x < 0 is left of the canvas, x ≥ 384
// right of it). Over the room they are the fixed layout above. A phone held sideways shows the
// canvas with wide black bars at both sides; where both bars have room for them the same controls
// move into the bars, the movement stick in the left one and the attack stick and the buttons in the
// right one, so nothing covers the fight. The buttons keep their order, actions and touch rules.
struct TouchPlaces {
    // Whole canvas px of black each side needs for the controls to move there.
    static constexpr int32_t MinBarWidth = 44;
    // From this wide, the controls in the bars have the sizes they have over the room; narrower bars
    // get them smaller.
    static constexpr int32_t FullBarWidth = 68;

    bool InBars = false;
    int32_t LeftBar = 0;  // whole canvas px of the bars the controls sit in; 0 over the room
    int32_t RightBar = 0;
    TouchStick Move = TouchLayout::Joystick;
    TouchStick Attack = TouchLayout::AttackJoystick;
    int32_t AttackLabelY = TouchLayout::AttackLabelY;
    std::array<TouchButton, TouchLayout::ButtonCount> Buttons = TouchLayout::Buttons;

    // The controls in side bars of these widths (whole canvas px) when both are at least MinBarWidth,
    // else over the room.
    static TouchPlaces ForBars(int32_t leftBar, int32_t rightBar);
    // Index of the first button whose enlarged circle (R + HitSlop) holds the point, else −1.
    int32_t Hit(int32_t x, int32_t y) const;

    bool operator==(const TouchPlaces&) const = default;
};

}  // namespace Halvane::Core
