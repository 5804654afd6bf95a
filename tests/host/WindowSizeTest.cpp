#include <gtest/gtest.h>

#include "host/WindowSize.hpp"

using Halvane::EngineLayer::WindowSize;
using Size = WindowSize::Size;

TEST(WindowSize, FirstWindowIsTheLargestWholeScaleThatFitsWithItsFrame) {
    struct Case {
        Size Usable;
        Size Frame;
        Size Window;
    } const cases[] = {
        {{1920, 1080}, {0, 0}, {1920, 1080}},   // ×5 exactly, no frame (a borderless desktop)
        {{1920, 1080}, {2, 30}, {1536, 864}},   // the title bar costs the fifth step
        {{1920, 1040}, {0, 0}, {1536, 864}},    // a taskbar
        {{2560, 1400}, {4, 28}, {2304, 1296}},  // ×6
        {{1366, 728}, {0, 0}, {1152, 648}},     // ×3
        {{800, 600}, {0, 0}, {768, 432}},       // ×2
        {{384, 216}, {0, 0}, {384, 216}},       // ×1
        {{300, 200}, {0, 0}, {384, 216}},       // below one canvas: still one, the window's minimum
        {{400, 100}, {0, 0}, {384, 216}},
        {{100, 50}, {0, 40}, {384, 216}},  // nothing left beside the frame
        {{0, 0}, {0, 0}, {1152, 648}},     // not known: the default ×3
        {{-1, 900}, {0, 0}, {1152, 648}},
        {{65535, 65535}, {0, 0}, {16128, 9072}},  // a display that claims too much: ×42, inside the hard limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Usable.W << "x" << c.Usable.H);
        const Size got = WindowSize::Initial(c.Usable, c.Frame);
        EXPECT_EQ(got.W, c.Window.W);
        EXPECT_EQ(got.H, c.Window.H);
    }
}

TEST(WindowSize, LimitKeepsTheDrawableWithinTheHardLimit) {
    struct Case {
        Size Window;
        Size Drawable;
        Size Limit;
    } const cases[] = {
        {{1152, 648}, {1152, 648}, {16384, 16384}},
        {{1152, 648}, {2304, 1296}, {8192, 8192}},     // twice the pixels per point: half the points
        {{1000, 1000}, {1500, 1000}, {10922, 16384}},  // 1.5 × across only
        {{0, 0}, {0, 0}, {16384, 16384}},              // not known yet
        {{800, 600}, {400, 300}, {16384, 16384}},      // fewer pixels than points never raise it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Window.W << " → " << c.Drawable.W);
        EXPECT_EQ(WindowSize::Limit(c.Window, c.Drawable), c.Limit);
    }
    EXPECT_EQ(WindowSize::Clamp({65535, 65535}, {1920, 1080}), (Size{1920, 1080}));
    EXPECT_EQ(WindowSize::Clamp({800, 65535}, {1920, 1080}), (Size{800, 1080}));
    EXPECT_EQ(WindowSize::Clamp({0, -3}, {1920, 1080}), (Size{1, 1}));
}

// The window never gets smaller than one canvas in px of its drawable: a smaller picture is a shrunk
// one that cannot be read. On a high-DPI display that is fewer window px.
TEST(WindowSize, MinimumHoldsOneCanvasOfDrawablePixels) {
    struct Case {
        Size Window;
        Size Drawable;
        Size Minimum;
    } const cases[] = {
        {{1152, 648}, {1152, 648}, {384, 216}},    // 1 : 1
        {{1152, 648}, {2304, 1296}, {192, 108}},   // twice the pixels per point: half the points
        {{1000, 1000}, {1500, 1000}, {256, 216}},  // 1.5 × across only
        {{1000, 700}, {1250, 875}, {308, 173}},    // 1.25 ×: rounded up, so the drawable holds it all
        {{0, 0}, {0, 0}, {384, 216}},              // not known yet
        {{800, 600}, {400, 300}, {768, 432}},      // fewer pixels than points: more points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Window.W << " → " << c.Drawable.W);
        const Size got = WindowSize::Minimum(c.Window, c.Drawable);
        EXPECT_EQ(got, c.Minimum);
        // The drawable of a window of that size is at least one canvas.
        if (c.Window.W > 0) {
            EXPECT_GE(static_cast<int64_t>(got.W) * c.Drawable.W / c.Window.W, WindowSize::CanvasW);
            EXPECT_GE(static_cast<int64_t>(got.H) * c.Drawable.H / c.Window.H, WindowSize::CanvasH);
        }
    }
}

TEST(WindowSize, PointerMapsToTheHighDpiDrawable) {
    struct Case {
        int32_t Px, Window, Drawable, Want;
    } const cases[] = {
        {480, 960, 1920, 960},  // twice the pixels of the window's points
        {959, 960, 1920, 1918}, {0, 960, 1920, 0},
        {-1, 960, 1920, -2},    {-1, 2, 3, -2},  // floored, so a point left of the window stays outside
        {100, 200, 300, 150},                    // 1.5 ×
        {123, 1152, 1152, 123},                  // no high-DPI
        {123, 0, 1152, 123},                     // a window of no size yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowSize::ToDrawable(c.Px, c.Window, c.Drawable), c.Want)
            << c.Px << " in " << c.Window << " → " << c.Drawable;
    }
}
