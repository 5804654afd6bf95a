#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "render/AppIcon.hpp"
#include "render/Sprites.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::AppIcon;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::Sprite;
using Halvane::Core::Rendering::Sprites;

// The drawn (alpha above zero) pixels of a picture: their box, inclusive.
struct Box {
    int X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1;
    int W() const { return X1 - X0 + 1; }
    int H() const { return Y1 - Y0 + 1; }
};

template <typename Picture>
Box DrawnBox(const Picture& p, int w, int h) {
    Box b;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (p(x, y).A == 0) continue;
            b.X0 = std::min(b.X0, x);
            b.Y0 = std::min(b.Y0, y);
            b.X1 = std::max(b.X1, x);
            b.Y1 = std::max(b.Y1, y);
        }
    }
    return b;
}

// Every size a desktop's icon theme or a window frame asks for: a square of that size showing the hero's
// drawn pixels, each one a whole block of one scale, centred on transparency, with room at the edges.
TEST(AppIcon, IsTheHeroCentredInWholeBlocksOnTransparency) {
    const Sprite& hero = Sprites::PlayerDown()[0];
    const auto heroAt = [&](int x, int y) { return hero.At(x, y); };
    const Box art = DrawnBox(heroAt, hero.W, hero.H);
    ASSERT_GT(art.W(), 0);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const Canvas c = AppIcon::Draw(size);
        ASSERT_EQ(c.W, size);
        ASSERT_EQ(c.H, size);
        const auto iconAt = [&](int x, int y) { return c.GetPixel(x, y); };
        const Box b = DrawnBox(iconAt, c.W, c.H);
        ASSERT_EQ(b.W() % art.W(), 0);
        const int scale = b.W() / art.W();
        ASSERT_GE(scale, 1);
        EXPECT_EQ(b.H(), art.H() * scale);
        EXPECT_EQ(scale, size == 16 ? 1 : size / (std::max(art.W(), art.H()) + 1));
        EXPECT_LE(std::abs(b.X0 - (size - 1 - b.X1)), 1);  // centred to the pixel
        EXPECT_LE(std::abs(b.Y0 - (size - 1 - b.Y1)), 1);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inside = x >= b.X0 && x <= b.X1 && y >= b.Y0 && y <= b.Y1;
                const Rgba want =
                    inside ? hero.At(art.X0 + (x - b.X0) / scale, art.Y0 + (y - b.Y0) / scale) : Rgba(0, 0, 0, 0);
                ASSERT_EQ(c.GetPixel(x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(AppIcon, SizesOutsideTheRangeAreClamped) {
    EXPECT_EQ(AppIcon::Draw(0).W, AppIcon::MinSize);
    EXPECT_EQ(AppIcon::Draw(1 << 20).W, AppIcon::MaxSize);
}

}  // namespace
