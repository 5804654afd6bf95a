#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Halvane::Core {

// An 8-bit straight-alpha colour; exactly the four bytes of a canvas pixel, in R, G, B, A order.
struct Rgba {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    constexpr Rgba() = default;
    constexpr Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : R(r), G(g), B(b), A(a) {}

    static const Rgba Transparent;
    static const Rgba White;
    static const Rgba Black;
    static const Rgba Clear;

    // 0xRRGGBB, opaque; the top byte is ignored.
    static constexpr Rgba Hex(uint32_t v) {
        return Rgba(static_cast<uint8_t>((v >> 16) & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                    static_cast<uint8_t>(v & 0xFF), 255);
    }
    // 0xRRGGBBAA.
    static constexpr Rgba HexA(uint32_t v) {
        return Rgba(static_cast<uint8_t>((v >> 24) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF),
                    static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF));
    }
    // Each channel x·255 + 0.5, truncated, clamped to 0..255.
    static Rgba FromFloat(float r, float g, float b, float a);
    // Channel-wise a + (b − a)·t, truncated; t ≤ 0 gives a and t ≥ 1 gives b exactly.
    static Rgba Lerp(Rgba a, Rgba b, float t);
    // Scales R, G, B by f with rounding (c·f + 0.5, truncated, clamped); alpha unchanged.
    static Rgba Mul(Rgba c, float f);

    constexpr Rgba WithAlpha(uint8_t a) const { return Rgba(R, G, B, a); }
    Rgba WithAlpha(float a) const;
    // For callers that pass an int that must not be read as a float; clamped to 0..255 so that
    // 256 does not wrap round to transparent.
    constexpr Rgba WithAlpha(int a) const {
        return Rgba(R, G, B, static_cast<uint8_t>(a < 0 ? 0 : (a > 255 ? 255 : a)));
    }

    constexpr bool Equals(Rgba o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
    constexpr uint32_t HashCode() const {
        return (static_cast<uint32_t>(R) << 24) | (static_cast<uint32_t>(G) << 16) | (static_cast<uint32_t>(B) << 8) |
               static_cast<uint32_t>(A);
    }
    constexpr bool operator==(const Rgba& o) const { return Equals(o); }
    constexpr bool operator!=(const Rgba& o) const { return !Equals(o); }
};

inline constexpr Rgba Rgba::Transparent{0, 0, 0, 0};
inline constexpr Rgba Rgba::White{255, 255, 255, 255};
inline constexpr Rgba Rgba::Black{0, 0, 0, 255};
inline constexpr Rgba Rgba::Clear{0, 0, 0, 0};

static_assert(sizeof(Rgba) == 4, "Rgba must stay four bytes, the layout of a canvas pixel");

}  // namespace Halvane::Core

template <>
struct std::hash<Halvane::Core::Rgba> {
    size_t operator()(const Halvane::Core::Rgba& c) const noexcept { return c.HashCode(); }
};
