#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/foundation/TouchLayout.hpp"
#include "core/input/TouchInput.hpp"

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
        EXPECT_EQ(TouchLayout::InJoystick(c.x, c.y), c.joy) << c.x << "," << c.y;
        EXPECT_EQ(TouchLayout::InAttackJoystick(c.x, c.y), c.atk) << c.x << "," << c.y;
    }
}

TEST(TouchLayout, ClampStaysInTheUnitDisc) {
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
    TouchLayout::ClampAttackJoystick(338.0f + 6.0f, 164.0f, mx, my);
    EXPECT_FLOAT_EQ(mx, 0.25f);
    TouchLayout::ClampAttackJoystick(338.0f + 100.0f, 164.0f + 100.0f, mx, my);
    EXPECT_NEAR(std::sqrt(mx * mx + my * my), 1.0f, 1e-6f);
    TouchLayout::ClampAttackJoystick(NAN, 0.0f, mx, my);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
}

TEST(TouchLayout, ButtonsHitFourPixelsBeyondTheirCircleFirstWins) {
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

// ---- where the controls go in a window ----

namespace {

using Halvane::Core::TouchButton;
using Halvane::Core::TouchPlaces;
using Halvane::Core::TouchStick;

constexpr int CanvasW = 384;
constexpr int CanvasH = 216;

// A drawn circle of the controls, canvas px.
struct Disc {
    int x, y, r;
    const char* what;
};

std::vector<Disc> Discs(const TouchPlaces& p) {
    std::vector<Disc> d = {{p.Move.X, p.Move.Y, p.Move.Back, "movement stick"},
                           {p.Attack.X, p.Attack.Y, p.Attack.Back, "attack stick"}};
    for (const TouchButton& b : p.Buttons) d.push_back({b.X, b.Y, b.R, "a button"});
    return d;
}

// Whether a disc reaches into the columns [left, right) of the canvas rows.
bool Reaches(const Disc& d, int left, int right) {
    const int nx = std::clamp(d.x, left, right - 1);
    const int ny = std::clamp(d.y, 0, CanvasH - 1);
    return (d.x - nx) * (d.x - nx) + (d.y - ny) * (d.y - ny) <= d.r * d.r;
}

bool Inside(const Disc& d, int left, int right) {
    return d.x - d.r >= left && d.x + d.r < right && d.y - d.r >= 0 && d.y + d.r < CanvasH;
}

}  // namespace

// Windows in device px as the browser reports them (CSS px × the device-pixel ratio) and desktop windows:
// the controls move beside the canvas only where both black bars leave room for them, and then nothing
// of them covers the room; elsewhere the fixed layout stays, all of it over the room.
TEST(TouchPlaces, WindowSizeChoosesTheBarsOnlyWhereBothLeaveRoom) {
    struct Case {
        const char* what;
        int w, h;
        bool inBars;
        int left, right;  // canvas px of each bar the controls use
        int stickBack;    // the movement stick's drawn radius
    } const cases[] = {
        {"phone 844 x 390 at 3x", 2532, 1170, true, 61, 61, 29},
        {"phone 915 x 412 at 2.625x", 2402, 1082, true, 48, 48, 23},
        {"phone 915 x 412 at 3.5x", 3203, 1442, true, 74, 75, 33},
        {"phone 640 x 360 at 2x: 21 px bars", 1280, 720, false, 0, 0, 33},
        {"the canvas exactly", 384, 216, false, 0, 0, 33},
        {"full HD", 1920, 1080, false, 0, 0, 33},
        {"ultra-wide 2560 x 1080", 2560, 1080, true, 64, 64, 31},
        {"bars of 44 px at 1x", 384 + 88, 216, true, 44, 44, 21},
        {"bars of 43 and 44 px", 384 + 87, 216, false, 0, 0, 33},
        {"a tablet: bars above and below", 2048, 1536, false, 0, 0, 33},
        {"smaller than one canvas", 300, 100, false, 0, 0, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TouchPlaces p = Halvane::Core::TouchInput::PlacesFor(c.w, c.h);
        EXPECT_EQ(p.InBars, c.inBars);
        EXPECT_EQ(p.LeftBar, c.left);
        EXPECT_EQ(p.RightBar, c.right);
        EXPECT_EQ(p.Move.Back, c.stickBack);
        int covering = 0;
        for (const Disc& d : Discs(p)) covering += Reaches(d, 0, CanvasW) ? 1 : 0;
        EXPECT_EQ(covering, c.inBars ? 0 : 10) << "controls over the room";
        if (!c.inBars) {
            EXPECT_EQ(p, TouchPlaces{});
            continue;
        }
        // In the bars: the stick wholly in the left one, the rest in the right one, none over another.
        const std::vector<Disc> discs = Discs(p);
        EXPECT_TRUE(Inside(discs[0], -p.LeftBar, 0));
        for (size_t i = 1; i < discs.size(); ++i) {
            EXPECT_TRUE(Inside(discs[i], CanvasW, CanvasW + p.RightBar)) << discs[i].what;
            for (size_t j = 1; j < i; ++j) {
                const int dx = discs[i].x - discs[j].x;
                const int dy = discs[i].y - discs[j].y;
                const int r = discs[i].r + discs[j].r;
                EXPECT_GT(dx * dx + dy * dy, r * r) << discs[i].what << " on " << discs[j].what;
            }
        }
        EXPECT_LT(p.AttackLabelY + 12, CanvasH);
    }
}

// Wide enough, the controls in the bars are the ones over the room moved: the same sizes, starting
// radii and buttons, in the same order.
TEST(TouchPlaces, FullWidthBarsKeepTheSizesOfTheControlsOverTheRoom) {
    const TouchPlaces p = TouchPlaces::ForBars(TouchPlaces::FullBarWidth, TouchPlaces::FullBarWidth + 9);
    ASSERT_TRUE(p.InBars);
    const auto sizes = [](TouchStick s) {
        s.X = 0;
        s.Y = 0;
        return s;
    };
    EXPECT_EQ(sizes(p.Move), sizes(TouchLayout::Joystick));
    EXPECT_EQ(sizes(p.Attack), sizes(TouchLayout::AttackJoystick));
    EXPECT_EQ(p.AttackLabelY, TouchLayout::AttackLabelY);
    for (size_t i = 0; i < p.Buttons.size(); ++i) {
        const TouchButton& b = p.Buttons[i];
        const TouchButton& room = TouchLayout::Buttons[i];
        EXPECT_EQ(b.Action, room.Action);
        EXPECT_EQ(b.R, room.R);
        EXPECT_EQ(b.Pause, room.Pause);
    }
}

// The bars' hit tests: each control where it is drawn, nothing where the controls over the room were.
TEST(TouchPlaces, BarsHitEachControlWhereItIsDrawnAndNothingOverTheRoom) {
    for (const int bar : {TouchPlaces::MinBarWidth, 61, 90}) {
        SCOPED_TRACE(bar);
        const TouchPlaces p = TouchPlaces::ForBars(bar, bar);
        EXPECT_TRUE(p.Move.Takes(p.Move.X, p.Move.Y));
        EXPECT_TRUE(p.Move.Takes(-bar, p.Move.Y));  // the bar's outer edge
        EXPECT_FALSE(p.Attack.Takes(p.Move.X, p.Move.Y));
        EXPECT_TRUE(p.Attack.Takes(p.Attack.X, p.Attack.Y));
        EXPECT_EQ(p.Hit(p.Attack.X, p.Attack.Y), -1);
        for (int32_t i = 0; i < TouchLayout::ButtonCount; ++i) {
            const TouchButton& b = p.Buttons[static_cast<size_t>(i)];
            EXPECT_EQ(p.Hit(b.X, b.Y), i) << "button " << i;
            EXPECT_EQ(p.Hit(b.X, b.Y - b.R - TouchLayout::HitSlop), i) << "button " << i << " at the top of its slop";
        }
        EXPECT_FALSE(p.Move.Takes(TouchLayout::JoystickX, TouchLayout::JoystickY));
        EXPECT_FALSE(p.Attack.Takes(TouchLayout::AttackJoyX, TouchLayout::AttackJoyY));
        for (const TouchButton& b : TouchLayout::Buttons) EXPECT_EQ(p.Hit(b.X, b.Y), -1) << b.X << "," << b.Y;
        float mx = 0.0f, my = 0.0f;
        p.Move.Clamp(static_cast<float>(p.Move.X + p.Move.R), static_cast<float>(p.Move.Y), mx, my);
        EXPECT_FLOAT_EQ(mx, 1.0f);
        EXPECT_FLOAT_EQ(my, 0.0f);
    }
}
