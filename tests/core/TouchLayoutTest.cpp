/*
 * Pins the touch geometry that stick and button input relies on: which points may start a stick,
 * how a finger's offset becomes a deflection of length 1 at most, and which button index a point
 * hits, or -1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/TouchLayout.hpp"

using Halvane::Core::KeyAction;
using Halvane::Core::TouchLayout;

TEST(TouchLayout, StickStartRadiiAreInclusive) {
    struct Case {
        int x, y;
        bool joy, atk;
    } const cases[] = {
        {52 + 40, 158, true, false},       // 40 px from the movement stick
        {52, 158 - 50, true, false},       // exactly on the start circle
        {52 + 51, 158, false, false},      // just outside
        {52 + 30, 158 + 40, true, false},  // 50 px diagonally (30-40-50)
        {338, 164, false, true},          {338 - 36, 164, false, true},
        {338, 164 + 37, false, false},    {2000000000, -2000000000, false, false},  // far off the canvas: no overflow
    };
    for (const Case& c : cases) {
        // Each point is put to both sticks, so a case also shows that the other stick does not
        // claim it.
        EXPECT_EQ(TouchLayout::InJoystick(c.x, c.y), c.joy) << c.x << "," << c.y;
        EXPECT_EQ(TouchLayout::InAttackJoystick(c.x, c.y), c.atk) << c.x << "," << c.y;
    }
}

TEST(TouchLayout, ClampStaysInTheUnitDisc) {
    // Starting from 9 shows that the call writes both outputs, even for a finger resting at the
    // centre.
    float mx = 9.0f, my = 9.0f;
    TouchLayout::ClampJoystick(52.0f, 158.0f, mx, my);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
    TouchLayout::ClampJoystick(52.0f + 14.0f, 158.0f, mx, my);
    EXPECT_FLOAT_EQ(mx, 0.5f);
    EXPECT_FLOAT_EQ(my, 0.0f);
    TouchLayout::ClampJoystick(52.0f, 158.0f - 500.0f, mx, my);  // far beyond the rim
    EXPECT_FLOAT_EQ(mx, 0.0f);
    EXPECT_FLOAT_EQ(my, -1.0f);
    // The attack stick has a shorter throw than the movement stick: 6 px of 24 gives 0.25, where
    // 14 px of 28 gives 0.5 above.
    TouchLayout::ClampAttackJoystick(338.0f + 6.0f, 164.0f, mx, my);
    EXPECT_FLOAT_EQ(mx, 0.25f);
    TouchLayout::ClampAttackJoystick(338.0f + 100.0f, 164.0f + 100.0f, mx, my);
    EXPECT_NEAR(std::sqrt(mx * mx + my * my), 1.0f, 1e-6f);
    // NaN compares false with everything, so a plain "beyond the rim" test would let it through; a
    // centred stick is expected instead.
    TouchLayout::ClampAttackJoystick(NAN, 0.0f, mx, my);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
}

TEST(TouchLayout, ButtonsHitFourPixelsBeyondTheirCircleFirstWins) {
    // A fatal check, because the lines below index up to 7.
    ASSERT_EQ(TouchLayout::Buttons.size(), 8u);
    EXPECT_EQ(TouchLayout::Buttons[0].Action, KeyAction::Dash);
    EXPECT_TRUE(TouchLayout::Buttons[7].Pause);
    EXPECT_EQ(TouchLayout::Buttons[7].X, 368);
    EXPECT_EQ(TouchLayout::Buttons[7].Y, 64);
    EXPECT_EQ(TouchLayout::Buttons[7].R, 9);
    EXPECT_EQ(TouchLayout::Hit(368, 122), 0);
    EXPECT_EQ(TouchLayout::Hit(368 + 15, 122), 0);  // R 11 + 4
    EXPECT_EQ(TouchLayout::Hit(368 + 16, 122), -1);
    EXPECT_EQ(TouchLayout::Hit(368, 64 - 13), 7);  // the pause button
    EXPECT_EQ(TouchLayout::Hit(262, 179), 4);      // between the two stacked skill buttons: the first listed
    EXPECT_EQ(TouchLayout::Hit(10, 10), -1);
}
