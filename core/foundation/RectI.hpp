/*
 * Treats a rectangle as a half-open box, so two laid edge to edge never both contain the same
 * point, and one with zero width or height contains none. Edges and centres are worked out from
 * the four fields at each call.
 */
#pragma once
#include <cstdint>

namespace Halvane::Core {

// An integer rectangle; right and bottom edges are exclusive.
struct RectI {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;

    constexpr RectI() = default;
    constexpr RectI(int32_t x, int32_t y, int32_t w, int32_t h) : X(x), Y(y), W(w), H(h) {}

    constexpr int32_t Right() const { return X + W; }
    constexpr int32_t Bottom() const { return Y + H; }
    constexpr int32_t CenterX() const { return X + W / 2; }
    constexpr int32_t CenterY() const { return Y + H / 2; }

    constexpr bool Contains(int px, int py) const { return X <= px && px < X + W && Y <= py && py < Y + H; }
    constexpr bool Contains(float px, float py) const {
        return static_cast<float>(X) <= px && px < static_cast<float>(X + W) && static_cast<float>(Y) <= py &&
               py < static_cast<float>(Y + H);
    }
    // Rectangles that only share an edge do not overlap.
    constexpr bool Overlaps(const RectI& o) const {
        return X < o.X + o.W && o.X < X + W && Y < o.Y + o.H && o.Y < Y + H;
    }
    // Halves the size with the same truncation as CenterX and CenterY, so a centre survives the
    // round trip: cx 12 and w 5 give X 10, and CenterX then returns 10 + 2 = 12.
    static constexpr RectI FromCenter(int32_t cx, int32_t cy, int32_t w, int32_t h) {
        return RectI(cx - w / 2, cy - h / 2, w, h);
    }
    constexpr bool operator==(const RectI& o) const { return X == o.X && Y == o.Y && W == o.W && H == o.H; }
    constexpr bool operator!=(const RectI& o) const { return !(*this == o); }
};

}  // namespace Halvane::Core
