#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// The inner loops of the canvas: one run of pixels (R, G, B, A bytes each) of one row at a time, written
// with SSE2 where the target has it (every x86-64) and as plain loops otherwise, so that their speed does
// not hang on what a compiler makes of a loop under one set of flags or another. Both give the same bytes
// for every input: CanvasRows::Plain holds the plain loops under the same names, for the machines without
// SSE2 and for the tests that hold the two side by side.
//
// Each function takes the first byte of the run and its length in pixels (or bytes, where it says so); the
// caller has clipped the run to the canvas.
namespace CanvasRows {

// The half-width of a disc's row: the largest h ≥ 0 with h² ≤ n (n = r² − dy² ≥ 0).
inline int64_t FloorSqrt(int64_t n) {
    int64_t h = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (h * h > n) --h;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h;
}

// Per-channel values in the order of a pixel's bytes: R, G, B, A.
using Lanes = std::array<uint16_t, 4>;

// Replaces every pixel by c.
void Fill(uint8_t* d, size_t pixels, Rgba c);
// d[i] = s[i]; the runs do not overlap.
void Copy(uint8_t* d, const uint8_t* s, size_t pixels);
// d[i] = s[pixels − 1 − i], pixel by pixel: a mirrored run of a sprite.
void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels);
// d = min(255, d + a) per byte, over bytes bytes.
void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes);
// d = (k + m × d) div 255 per byte, with k + 255 m ≤ 65025 in every lane: one colour blended over a run.
void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m);
// d = (ms × s + md × d + k) div 255 per byte, with 255 ms + 255 md + k ≤ 65025 in every lane: a run of
// another picture blended over this one.
void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k);
// d = (m × d) >> 8 per byte, m ≤ 256.
void Scale(uint8_t* d, size_t pixels, const Lanes& m);
// R, G, B pulled toward target by the pixel's weight t = weight × strength (none when t is not above 0,
// fully when above 1): trunc(c + t × (target − c)) in float. Alpha kept.
void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target);
// The same pull in integer steps, worked out beforehand per pixel and channel (VignetteCache):
// d = d + ((steps × (target − d)) >> 16) per byte, the shift rounding down, with 0 ≤ steps ≤ 32767 and
// targets ≤ 255 (four steps per pixel, the alpha lane's normally 0, which keeps it).
void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target);

// One channel byte c pulled toward target by t as PullToward does it: trunc(c + t × (target − c)) in float.
inline uint8_t PullByte(uint8_t c, float t, float target) {
    const float v = static_cast<float>(c);
    return static_cast<uint8_t>(static_cast<int>(v + t * (target - v)));
}

// A per-channel mapping of byte values worked out as (((c × 256 × A) >> 16) + B) mod 65536 >> 8 — what two
// 16-bit multiply-high and add steps give — followed by a few corrections of single values. Built and
// checked against a table of all 256 results per channel (FadeCache); applying it gives exactly the table.
struct ByteMap {
    static constexpr size_t MaxFixes = 8;
    struct Fix {
        uint8_t Lane = 0;   // 0 … 3: R, G, B, A
        uint8_t Value = 0;  // the input byte it corrects
        uint8_t Add = 0;    // added modulo 256 to what the formula gives for it
    };
    Lanes A{};
    Lanes B{};
    std::array<Fix, MaxFixes> Fixes{};
    size_t FixCount = 0;
    std::array<std::array<uint8_t, 256>, 4> Table{};  // the exact result per lane and input byte
    bool Formula = false;  // the formula and fixes give Table; otherwise Remap looks every byte up
};
// Every byte replaced by its channel's entry of the map.
void Remap(uint8_t* d, size_t pixels, const ByteMap& map);

namespace Plain {
void Fill(uint8_t* d, size_t pixels, Rgba c);
void Copy(uint8_t* d, const uint8_t* s, size_t pixels);
void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels);
void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes);
void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m);
void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k);
void Scale(uint8_t* d, size_t pixels, const Lanes& m);
void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target);
void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target);
void Remap(uint8_t* d, size_t pixels, const ByteMap& map);
}  // namespace Plain

}  // namespace CanvasRows

}  // namespace Halvane::Core::Rendering
