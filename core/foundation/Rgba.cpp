/*
 * Does the colour arithmetic in float, one channel at a time, and packs the results back into
 * bytes. Conversion and scaling round and clamp, while blending truncates and relies on its caller
 * to bound t.
 */
#include "core/foundation/Rgba.hpp"

namespace Halvane::Core {

namespace {
// x·255 + 0.5 truncated toward zero, then clamped to a byte.
uint8_t ToByte(float x) {
    const float v = x * 255.0f + 0.5f;
    if (!(v > 0.0f)) return 0;  // negatives and NaN
    // Checked before the cast, since converting a float beyond the int range is undefined.
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

uint8_t ScaleByte(uint8_t c, float f) {
    const float v = static_cast<float>(c) * f + 0.5f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

// Needs no clamp because Lerp passes only t strictly between 0 and 1, which keeps v between a and
// b. From 0 to 255 at t 0.5, v is 127.5 and gives 127.
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(static_cast<int>(v));
}
}  // namespace

Rgba Rgba::FromFloat(float r, float g, float b, float a) { return Rgba(ToByte(r), ToByte(g), ToByte(b), ToByte(a)); }

Rgba Rgba::WithAlpha(float a) const { return Rgba(R, G, B, ToByte(a)); }

Rgba Rgba::Lerp(Rgba a, Rgba b, float t) {
    if (!(t > 0.0f)) return a;  // t ≤ 0, and a NaN t, keep a
    if (t >= 1.0f) return b;
    return Rgba(LerpByte(a.R, b.R, t), LerpByte(a.G, b.G, t), LerpByte(a.B, b.B, t), LerpByte(a.A, b.A, t));
}

Rgba Rgba::Mul(Rgba c, float f) { return Rgba(ScaleByte(c.R, f), ScaleByte(c.G, f), ScaleByte(c.B, f), c.A); }

}  // namespace Halvane::Core
