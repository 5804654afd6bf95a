#pragma once
#include <cmath>

namespace Halvane::Core {

// A 2D float vector: room pixels (x right, y down), velocities in px/s, directions.
struct Vec2 {
    float X = 0.0f;
    float Y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : X(x), Y(y) {}

    static const Vec2 Zero;

    constexpr Vec2 operator+(Vec2 o) const { return Vec2(X + o.X, Y + o.Y); }
    constexpr Vec2 operator-(Vec2 o) const { return Vec2(X - o.X, Y - o.Y); }
    constexpr Vec2 operator*(float s) const { return Vec2(X * s, Y * s); }
    constexpr Vec2 operator/(float s) const { return Vec2(X / s, Y / s); }
    constexpr Vec2 operator-() const { return Vec2(-X, -Y); }
    Vec2& operator+=(Vec2 o) {
        X += o.X;
        Y += o.Y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        X -= o.X;
        Y -= o.Y;
        return *this;
    }
    Vec2& operator*=(float s) {
        X *= s;
        Y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return X == o.X && Y == o.Y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float Length() const { return std::sqrt(X * X + Y * Y); }
    constexpr float LengthSq() const { return X * X + Y * Y; }
    // Zero for vectors of length ≤ 0.0001, never NaN.
    Vec2 Normalized() const {
        const float len = Length();
        if (len <= 0.0001f) return Vec2(0.0f, 0.0f);
        return Vec2(X / len, Y / len);
    }
    // A quarter turn clockwise on screen (y down: east becomes south); strafing along it circles what
    // the vector points at.
    constexpr Vec2 Perp() const { return Vec2(-Y, X); }
    bool IsFinite() const { return std::isfinite(X) && std::isfinite(Y); }
    // atan2(Y, X): 0 = +x, +π/2 = +y (downwards on screen).
    float Angle() const { return std::atan2(Y, X); }

    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr float DistanceSq(Vec2 a, Vec2 b) { return (a - b).LengthSq(); }
    // Not clamped.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static Vec2 FromAngle(float rad) { return Vec2(std::cos(rad), std::sin(rad)); }
};

inline constexpr Vec2 Vec2::Zero{0.0f, 0.0f};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

}  // namespace Halvane::Core
