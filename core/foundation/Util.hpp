#pragma once
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/foundation/Rng.hpp"

namespace Halvane::Core {

// Stateless maths and geometry helpers. Angles in radians, atan2 convention with y down.
struct Util {
    static constexpr float Pi = 3.1415927f;
    static constexpr float Tau = 6.2831855f;

    static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
    static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
    static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    // Clamped, unlike Vec2::Lerp.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Sign(0) is +1.
    static constexpr float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

    // A timer or cooldown run down by dt s, stopping at 0 (a NaN timer reads as run out).
    static constexpr float CountDown(float t, float dt) { return std::max(0.0f, t - dt); }
    // The share of a speed kept after dt s of damping at rate (1/s), never below 0.
    static constexpr float DampFactor(float rate, float dt) { return std::max(0.0f, 1.0f - rate * dt); }
    // A value that came from outside (input, a store), with NaN and infinities read as 0.
    static float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    static constexpr float SmoothStep(float a, float b, float t) {
        const float s = Clamp01(t);
        return a + (b - a) * s * s * (3.0f - 2.0f * s);
    }

    // Signed shortest turn from a to b.
    static float AngleDiff(float a, float b) {
        float d = std::fmod(b - a, Tau);
        if (d > Pi) d -= Tau;
        if (d < -Pi) d += Tau;
        return d;
    }

    // Turns current toward target by at most speed·dt; the target itself is returned unwrapped.
    static float ApproachAngle(float current, float target, float speed, float dt) {
        const float d = AngleDiff(current, target);
        if (std::fabs(d) <= speed * dt) return target;
        return current + Sign(d) * speed * dt;
    }

    static float NextFloat(Rng& rng) { return rng.NextFloat(); }

    // Nearest integer, halves to the even neighbour (511.5 → 512, 510.5 → 510): the rounding of every
    // float shown, stored or paid out as a whole number. Saturates at the int32 range and reads NaN
    // as 0, because converting an out-of-range float to an integer is undefined.
    static int32_t RoundToInt(float v) {
        const float r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
        if (std::isnan(r)) return 0;
        if (r >= 2147483648.0f) return INT32_MAX;
        if (r < -2147483648.0f) return INT32_MIN;
        return static_cast<int32_t>(r);
    }

    // The whole text as a decimal integer within the int32 range: an optional sign, then digits and
    // nothing else. Empty text, blanks, a fraction or an overflow give nothing.
    static std::optional<int32_t> ParseInt(std::string_view s) {
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        if (s.empty() || s.front() == '+') return std::nullopt;
        int32_t value = 0;
        const char* end = s.data() + s.size();
        const auto [ptr, ec] = std::from_chars(s.data(), end, value, 10);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return value;
    }

    // Touching counts; a centre inside the rectangle always counts.
    static constexpr bool CircleOverlapsRect(float cx, float cy, float radius, float rx, float ry, float rw, float rh) {
        const float nx = Clamp(cx, rx, rx + rw);
        const float ny = Clamp(cy, ry, ry + rh);
        const float dx = cx - nx;
        const float dy = cy - ny;
        return dx * dx + dy * dy <= radius * radius;
    }

    // Liang–Barsky clipping of the segment against the rectangle.
    static bool SegmentIntersectsRect(float x0, float y0, float x1, float y1, float rx, float ry, float rw, float rh) {
        float t0 = 0.0f;
        float t1 = 1.0f;
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        return ClipTest(-dx, x0 - rx, t0, t1) && ClipTest(dx, rx + rw - x0, t0, t1) && ClipTest(-dy, y0 - ry, t0, t1) &&
               ClipTest(dy, ry + rh - y0, t0, t1);
    }

    static bool ClipTest(float p, float q, float& t0, float& t1) {
        if (std::fabs(p) < 0.00001f) return q >= 0.0f;
        const float r = q / p;
        if (p < 0.0f) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    }
};

}  // namespace Halvane::Core
