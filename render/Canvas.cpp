#include "render/Canvas.hpp"

#include <algorithm>
#include <bit>  // std::endian
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

#include "core/foundation/Bits.hpp"
#include "core/foundation/Util.hpp"

namespace Halvane::Core::Rendering {

namespace {

// Blends an integer weight a (1 … 254) of c into the four bytes at p: colour by truncating division, alpha
// accumulated as a + (255 − a) × A div 255.
inline void BlendBytes(uint8_t* p, Rgba c, int a) {
    const int ia = 255 - a;
    p[0] = static_cast<uint8_t>((a * c.R + ia * p[0]) / 255);
    p[1] = static_cast<uint8_t>((a * c.G + ia * p[1]) / 255);
    p[2] = static_cast<uint8_t>((a * c.B + ia * p[2]) / 255);
    p[3] = static_cast<uint8_t>(a + (ia * p[3]) / 255);
}

inline void WriteBytes(uint8_t* p, Rgba c) {
    p[0] = c.R;
    p[1] = c.G;
    p[2] = c.B;
    p[3] = c.A;
}

// The integer weight BlendPixel uses: trunc(clamp01(alpha) × A + 0.5). A NaN weight counts as 0.
inline int BlendWeight(float alpha, uint8_t colourAlpha) {
    if (!(alpha > 0.0f)) return 0;
    return static_cast<int>(Util::Clamp01(alpha) * static_cast<float>(colourAlpha) + 0.5f);
}

// BlendPixel's effect for a precomputed weight.
inline void BlendWeighted(uint8_t* p, Rgba c, int a) {
    if (a < 1) return;
    if (a >= 255) {
        WriteBytes(p, Rgba(c.R, c.G, c.B, 255));
        return;
    }
    BlendBytes(p, c, a);
}

// Channel moved toward a target by the fraction t, truncated: trunc(channel + t × (target − channel)).
inline uint8_t LerpChannel(uint8_t channel, uint8_t target, float t) {
    const float v = static_cast<float>(channel) + t * (static_cast<float>(target) - static_cast<float>(channel));
    return static_cast<uint8_t>(static_cast<int>(v));
}

// The whole-canvas and whole-rectangle passes work on blocks of 16 pixels (64 bytes) with a fixed-length inner
// loop over one weight per byte, laid out R, G, B, A, R, G, B, A …; compilers turn such loops into vector
// code. Each byte still goes through exactly the one-pixel formula, in the same order; the alpha lane gets
// weights that give the alpha the formula asks for (kept, or 255). Pixels after the last whole block take the
// one-pixel path.
constexpr size_t BlockBytes = 64;
constexpr size_t BlockPixels = BlockBytes / 4;

// Each kernel works on a local copy of its 64 bytes, so that the compiler can see that nothing else aliases
// them while it vectorises; no byte depends on another, so this is the same as working in place.

// d = (k + m × d) div 255 per byte. Every sum stays ≤ 255 × 255, so it is done in 16 bits.
inline void WeightedBlock(uint8_t* d, const uint16_t* k, const uint16_t* m) {
    uint8_t b[BlockBytes];
    std::memcpy(b, d, BlockBytes);
    for (size_t j = 0; j < BlockBytes; ++j) {
        b[j] = static_cast<uint8_t>(static_cast<uint16_t>(k[j] + m[j] * b[j]) / 255);
    }
    std::memcpy(d, b, BlockBytes);
}

// d = (ms × s + md × d + k) div 255 per byte, sums ≤ 255 × 255. s must not overlap d.
inline void MixBlock(uint8_t* d, const uint8_t* s, const uint16_t* ms, const uint16_t* md, const uint16_t* k) {
    uint8_t b[BlockBytes];
    uint8_t a[BlockBytes];
    std::memcpy(b, d, BlockBytes);
    std::memcpy(a, s, BlockBytes);
    for (size_t j = 0; j < BlockBytes; ++j) {
        b[j] = static_cast<uint8_t>(static_cast<uint16_t>(ms[j] * a[j] + md[j] * b[j] + k[j]) / 255);
    }
    std::memcpy(d, b, BlockBytes);
}

// d = (m × d) >> 8 per byte; m ≤ 256, so the product fits 16 bits.
inline void ScaleBlock(uint8_t* d, const uint16_t* m) {
    uint8_t b[BlockBytes];
    std::memcpy(b, d, BlockBytes);
    for (size_t j = 0; j < BlockBytes; ++j) b[j] = static_cast<uint8_t>(static_cast<uint16_t>(m[j] * b[j]) >> 8);
    std::memcpy(d, b, BlockBytes);
}

// d = trunc(d + t × (target − d)) per byte, LerpChannel's float arithmetic; t = 0 leaves a byte as it is.
inline void LerpBlock(uint8_t* d, const float* target, const float* t) {
    uint8_t b[BlockBytes];
    std::memcpy(b, d, BlockBytes);
    for (size_t j = 0; j < BlockBytes; ++j) {
        const float c = static_cast<float>(b[j]);
        b[j] = static_cast<uint8_t>(static_cast<int>(c + t[j] * (target[j] - c)));
    }
    std::memcpy(d, b, BlockBytes);
}

// The per-byte layout of three colour-channel values and one alpha value.
template <typename T>
inline void FillLanes(T* lanes, T r, T g, T b, T a) {
    for (size_t j = 0; j < BlockBytes; j += 4) {
        lanes[j] = r;
        lanes[j + 1] = g;
        lanes[j + 2] = b;
        lanes[j + 3] = a;
    }
}

}  // namespace

Canvas::Canvas() : Canvas(Width, Height) {}

Canvas::Canvas(int width, int height)
    : W(std::max(0, width)),
      H(std::max(0, height)),
      Pixels(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4u, 0) {}

void Canvas::Clear(Rgba c) {
    const size_t count = static_cast<size_t>(W) * static_cast<size_t>(H);
    if (count == 0) return;
    uint8_t* p = Pixels.data();
    WriteBytes(p, c);
    // Double the filled prefix until the buffer is full: whole-block copies instead of a per-pixel loop.
    size_t filled = 4;
    const size_t total = count * 4;
    while (filled < total) {
        const size_t n = std::min(filled, total - filled);
        std::memcpy(p + filled, p, n);
        filled += n;
    }
}

void Canvas::CopyFrom(std::span<const uint8_t> src) {
    const size_t n = std::min(src.size(), Pixels.size());
    if (n > 0) std::memcpy(Pixels.data(), src.data(), n);
}

void Canvas::BlitRaw(std::span<const uint8_t> src, int srcW, int srcH, int dx, int dy, float alpha) {
    if (src.empty() || !(alpha > 0.0f) || srcW <= 0 || srcH <= 0) return;
    // A buffer too short for its stated size would be read past its end; draw nothing instead.
    if (src.size() < static_cast<size_t>(srcW) * static_cast<size_t>(srcH) * 4u) return;
    const int x0 = std::max(0, dx);
    const int x1 = static_cast<int>(std::min<int64_t>(W, static_cast<int64_t>(dx) + srcW));
    const int y0 = std::max(0, dy);
    const int y1 = static_cast<int>(std::min<int64_t>(H, static_cast<int64_t>(dy) + srcH));
    if (x0 >= x1 || y0 >= y1) return;
    const size_t srcStride = static_cast<size_t>(srcW) * 4u;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4u;
    if (alpha >= 1.0f) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.data() + static_cast<size_t>(y - dy) * srcStride + static_cast<size_t>(x0 - dx) * 4u;
            std::memcpy(&Pixels[(static_cast<size_t>(y) * W + x0) * 4u], s, rowBytes);
        }
        return;
    }
    const int e = static_cast<int>(alpha * 255.0f);
    const int ie = 255 - e;
    // Alpha lane: 0 × src + 0 × dst + 65025, divided by 255, is the 255 the blend writes.
    uint16_t ms[BlockBytes], md[BlockBytes], k[BlockBytes];
    FillLanes<uint16_t>(ms, static_cast<uint16_t>(e), static_cast<uint16_t>(e), static_cast<uint16_t>(e), 0);
    FillLanes<uint16_t>(md, static_cast<uint16_t>(ie), static_cast<uint16_t>(ie), static_cast<uint16_t>(ie), 0);
    FillLanes<uint16_t>(k, 0, 0, 0, 255 * 255);
    // A source lying inside this canvas's own bytes is read pixel by pixel as it is being written; keep that
    // order exactly and leave such a blit to the one-pixel path.
    const std::less<const uint8_t*> before;
    const uint8_t* ownBegin = Pixels.data();
    const uint8_t* ownEnd = ownBegin + Pixels.size();
    const bool overlaps = before(src.data(), ownEnd) && before(ownBegin, src.data() + src.size());
    for (int y = y0; y < y1; ++y) {
        const uint8_t* s = src.data() + static_cast<size_t>(y - dy) * srcStride + static_cast<size_t>(x0 - dx) * 4u;
        uint8_t* d = &Pixels[(static_cast<size_t>(y) * W + x0) * 4u];
        int x = x0;
        if (!overlaps) {
            for (; x1 - x >= static_cast<int>(BlockPixels); x += static_cast<int>(BlockPixels)) {
                MixBlock(d, s, ms, md, k);
                s += BlockBytes;
                d += BlockBytes;
            }
        }
        for (; x < x1; ++x, s += 4, d += 4) {
            d[0] = static_cast<uint8_t>((e * s[0] + ie * d[0]) / 255);
            d[1] = static_cast<uint8_t>((e * s[1] + ie * d[1]) / 255);
            d[2] = static_cast<uint8_t>((e * s[2] + ie * d[2]) / 255);
            d[3] = 255;
        }
    }
}

void Canvas::SetPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    WriteBytes(&Pixels[(static_cast<size_t>(y) * W + x) * 4u], c);
}

Rgba Canvas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return Rgba::Transparent;
    const uint8_t* p = &Pixels[(static_cast<size_t>(y) * W + x) * 4u];
    return Rgba(p[0], p[1], p[2], p[3]);
}

void Canvas::BlendPixel(int x, int y, Rgba c, float alpha) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    BlendWeighted(&Pixels[(static_cast<size_t>(y) * W + x) * 4u], c, BlendWeight(alpha, c.A));
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(0, x);
    const int x1 = static_cast<int>(std::min<int64_t>(W, static_cast<int64_t>(x) + w));
    const int y0 = std::max(0, y);
    const int y1 = static_cast<int>(std::min<int64_t>(H, static_cast<int64_t>(y) + h));
    if (x0 >= x1 || y0 >= y1) return;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4u;
    uint8_t* first = &Pixels[(static_cast<size_t>(y0) * W + x0) * 4u];
    if (rowBytes <= BlockBytes) {
        // Narrow (the one- and two-pixel rectangles of the glyphs): one word store per pixel, no library
        // call.
        uint8_t pattern[4];
        WriteBytes(pattern, c);
        for (int yy = y0; yy < y1; ++yy) {
            uint8_t* d = &Pixels[(static_cast<size_t>(yy) * W + x0) * 4u];
            for (size_t k = 0; k < rowBytes; k += 4) std::memcpy(d + k, pattern, 4);
        }
        return;
    }
    // Wide: the first row by doubling the filled prefix (whole-block copies rather than four byte stores per
    // pixel), then copied into the others.
    WriteBytes(first, c);
    for (size_t filled = 4; filled < rowBytes;) {
        const size_t n = std::min(filled, rowBytes - filled);
        std::memcpy(first + filled, first, n);
        filled += n;
    }
    for (int yy = y0 + 1; yy < y1; ++yy) std::memcpy(&Pixels[(static_cast<size_t>(yy) * W + x0) * 4u], first, rowBytes);
}

void Canvas::FillRectBlend(int x, int y, int w, int h, Rgba c, float alpha) {
    if (!(alpha > 0.0f)) return;
    if (alpha >= 1.0f) {
        FillRect(x, y, w, h, c);
        return;
    }
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(0, x);
    const int x1 = static_cast<int>(std::min<int64_t>(W, static_cast<int64_t>(x) + w));
    const int y0 = std::max(0, y);
    const int y1 = static_cast<int>(std::min<int64_t>(H, static_cast<int64_t>(y) + h));
    if (x0 >= x1 || y0 >= y1) return;
    const int a = static_cast<int>(static_cast<float>(c.A) * alpha + 0.5f);
    const int ia = 255 - a;
    const int r = a * c.R;
    const int g = a * c.G;
    const int b = a * c.B;
    // Alpha lane: (65025 + 0 × A) div 255 = 255, the alpha the blend writes.
    uint16_t k[BlockBytes], m[BlockBytes];
    FillLanes<uint16_t>(k, static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b), 255 * 255);
    FillLanes<uint16_t>(m, static_cast<uint16_t>(ia), static_cast<uint16_t>(ia), static_cast<uint16_t>(ia), 0);
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* d = &Pixels[(static_cast<size_t>(yy) * W + x0) * 4u];
        int xx = x0;
        for (; x1 - xx >= static_cast<int>(BlockPixels); xx += static_cast<int>(BlockPixels), d += BlockBytes) {
            WeightedBlock(d, k, m);
        }
        for (; xx < x1; ++xx, d += 4) {
            d[0] = static_cast<uint8_t>((r + ia * d[0]) / 255);
            d[1] = static_cast<uint8_t>((g + ia * d[1]) / 255);
            d[2] = static_cast<uint8_t>((b + ia * d[2]) / 255);
            d[3] = 255;
        }
    }
}

void Canvas::Dim(float amount) {
    const float keep = 1.0f - Util::Clamp01(amount);
    if (!(keep >= 0.0f)) return;  // NaN
    const int k = static_cast<int>(keep * 256.0f);
    if (k >= 256) return;  // multiplying by 256 and shifting by 8 changes nothing
    uint8_t* p = Pixels.data();
    const size_t count = static_cast<size_t>(W) * static_cast<size_t>(H);
    // Alpha lane: (256 × A) >> 8 = A, untouched.
    uint16_t m[BlockBytes];
    FillLanes<uint16_t>(m, static_cast<uint16_t>(k), static_cast<uint16_t>(k), static_cast<uint16_t>(k), 256);
    size_t i = 0;
    for (; count - i >= BlockPixels; i += BlockPixels, p += BlockBytes) ScaleBlock(p, m);
    for (; i < count; ++i, p += 4) {
        p[0] = static_cast<uint8_t>((k * p[0]) >> 8);
        p[1] = static_cast<uint8_t>((k * p[1]) >> 8);
        p[2] = static_cast<uint8_t>((k * p[2]) >> 8);
    }
}

void Canvas::DrawSprite(const Sprite& sp, int x, int y, bool flip, float alpha, int scale) {
    DrawSprite(&sp, x, y, flip, alpha, scale);
}

void Canvas::DrawSprite(const Sprite* sp, int x, int y, bool flip, float alpha, int scale) {
    if (sp == nullptr || !(alpha > 0.0f) || x >= W) return;
    const int64_t s = scale < 2 ? 1 : scale;
    const int64_t sx = x;
    const int64_t sy = y;
    if (sy + s * sp->H <= 0 || sx + s * sp->W <= 0 || sy >= H) return;
    if (sp->Pixels.size() < static_cast<size_t>(sp->W) * static_cast<size_t>(sp->H) * 4u) return;
    // Alpha above 1 is allowed to push the weight past 255; beyond 65025 every weight saturates anyway, so the
    // cap only keeps the products inside an int.
    const float aiF = alpha * 255.0f + 0.5f;
    const int64_t ai = aiF >= 65025.0f ? 65025 : static_cast<int64_t>(aiF);
    // With ai fixed for the whole sprite, the blend weight of a pixel depends on its alpha byte alone; each
    // alpha met is worked out once (−1: not yet).
    int16_t weightOf[256];
    std::fill(std::begin(weightOf), std::end(weightOf), static_cast<int16_t>(-1));
    for (int i = 0; i < sp->H; ++i) {
        const int64_t ty = sy + s * i;
        if (ty + s <= 0 || ty >= H) continue;
        const uint8_t* row = &sp->Pixels[static_cast<size_t>(i) * static_cast<size_t>(sp->W) * 4u];
        for (int j = 0; j < sp->W; ++j) {
            const uint8_t* src = row + static_cast<size_t>(flip ? sp->W - 1 - j : j) * 4u;
            const int srcA = src[3];
            if (srcA == 0) continue;
            int a = weightOf[srcA];
            if (a < 0) {
                const int64_t p = ai * srcA;
                // p < 255 skips the pixel, as a weight below 1 does.
                a = p < 255 ? 0 : BlendWeight(static_cast<float>(p / 255) / 255.0f, static_cast<uint8_t>(srcA));
                weightOf[srcA] = static_cast<int16_t>(a);
            }
            if (a < 1) continue;
            const int64_t tx = sx + s * j;
            if (tx + s <= 0 || tx >= W) continue;
            const Rgba c(src[0], src[1], src[2], src[3]);
            const int u0 = static_cast<int>(std::max<int64_t>(0, tx));
            const int u1 = static_cast<int>(std::min<int64_t>(W, tx + s));
            const int v0 = static_cast<int>(std::max<int64_t>(0, ty));
            const int v1 = static_cast<int>(std::min<int64_t>(H, ty + s));
            for (int py = v0; py < v1; ++py) {
                uint8_t* d = &Pixels[(static_cast<size_t>(py) * W + u0) * 4u];
                for (int px = u0; px < u1; ++px, d += 4) BlendWeighted(d, c, a);
            }
        }
    }
}

void Canvas::DrawSpriteTinted(const Sprite& sp, int x, int y, bool flip, Rgba tint, float alpha) {
    DrawSpriteTinted(&sp, x, y, flip, tint, alpha);
}

void Canvas::DrawSpriteTinted(const Sprite* sp, int x, int y, bool flip, Rgba tint, float alpha) {
    if (sp == nullptr || !(alpha > 0.0f) || sp->H <= 0) return;
    if (sp->Pixels.size() < static_cast<size_t>(sp->W) * static_cast<size_t>(sp->H) * 4u) return;
    for (int i = 0; i < sp->H; ++i) {
        const int64_t py = static_cast<int64_t>(y) + i;
        if (py < 0 || py >= H) continue;
        const uint8_t* row = &sp->Pixels[static_cast<size_t>(i) * static_cast<size_t>(sp->W) * 4u];
        for (int j = 0; j < sp->W; ++j) {
            const uint8_t* src = row + static_cast<size_t>(flip ? sp->W - 1 - j : j) * 4u;
            if (src[3] == 0) continue;
            const int64_t px = static_cast<int64_t>(x) + j;
            if (px < 0 || px >= W) continue;
            const Rgba c(static_cast<uint8_t>(tint.R * src[0] / 255), static_cast<uint8_t>(tint.G * src[1] / 255),
                         static_cast<uint8_t>(tint.B * src[2] / 255), src[3]);
            BlendPixel(static_cast<int>(px), static_cast<int>(py), c, alpha);
        }
    }
}

void Canvas::DrawSpriteSilhouette(const Sprite& sp, int x, int y, bool flip, Rgba color, float alpha) {
    DrawSpriteSilhouette(&sp, x, y, flip, color, alpha);
}

void Canvas::DrawSpriteSilhouette(const Sprite* sp, int x, int y, bool flip, Rgba color, float alpha) {
    if (sp == nullptr || !(alpha > 0.0f)) return;
    if (sp->Pixels.size() < static_cast<size_t>(sp->W) * static_cast<size_t>(sp->H) * 4u) return;
    const int a = BlendWeight(alpha, color.A);
    if (a < 1) return;
    for (int i = 0; i < sp->H; ++i) {
        const int64_t py = static_cast<int64_t>(y) + i;
        if (py < 0 || py >= H) continue;
        const uint8_t* row = &sp->Pixels[static_cast<size_t>(i) * static_cast<size_t>(sp->W) * 4u];
        for (int j = 0; j < sp->W; ++j) {
            if (row[static_cast<size_t>(flip ? sp->W - 1 - j : j) * 4u + 3] == 0) continue;
            const int64_t px = static_cast<int64_t>(x) + j;
            if (px < 0 || px >= W) continue;
            BlendWeighted(&Pixels[(static_cast<size_t>(py) * W + static_cast<size_t>(px)) * 4u], color, a);
        }
    }
}

void Canvas::DrawShadow(int cx, int cy, int rx, int ry, float alpha) {
    // A zero half-axis would divide by zero; such an ellipse has no pixels with d ≤ 1 anyway.
    if (rx < 1 || ry < 1) return;
    static constexpr Rgba ShadowColour(8, 6, 10, 255);
    const float rx2 = static_cast<float>(rx) * static_cast<float>(rx);
    const float ry2 = static_cast<float>(ry) * static_cast<float>(ry);
    // Only the rows and columns on the canvas (BlendPixel would skip the others), counted in 64 bits so that
    // a centre near the ends of the int range cannot overflow.
    const int64_t dyFrom = std::max<int64_t>(-static_cast<int64_t>(ry), -static_cast<int64_t>(cy));
    const int64_t dyTo = std::min<int64_t>(ry, static_cast<int64_t>(H) - 1 - cy);
    const int64_t dxFrom = std::max<int64_t>(-static_cast<int64_t>(rx), -static_cast<int64_t>(cx));
    const int64_t dxTo = std::min<int64_t>(rx, static_cast<int64_t>(W) - 1 - cx);
    for (int64_t dy = dyFrom; dy <= dyTo; ++dy) {
        const int py = static_cast<int>(cy + dy);
        const float fy = static_cast<float>(dy) * static_cast<float>(dy) / ry2;
        for (int64_t dx = dxFrom; dx <= dxTo; ++dx) {
            const float d = fy + static_cast<float>(dx) * static_cast<float>(dx) / rx2;
            if (d <= 1.0f) BlendPixel(static_cast<int>(cx + dx), py, ShadowColour, (1.0f - d) * 0.45f * alpha);
        }
    }
}

void Canvas::FillCircle(int cx, int cy, int r, Rgba c, float alpha) {
    if (r < 0) return;
    const int a = BlendWeight(alpha, c.A);
    if (a < 1) return;
    const int64_t r2 = static_cast<int64_t>(r) * r;
    // Only the rows of the disc that are on the canvas; the others would blend nothing.
    const int64_t dyFrom = std::max<int64_t>(-static_cast<int64_t>(r), -static_cast<int64_t>(cy));
    const int64_t dyTo = std::min<int64_t>(r, static_cast<int64_t>(H) - 1 - cy);
    for (int64_t dy = dyFrom; dy <= dyTo; ++dy) {
        const int py = static_cast<int>(cy + dy);
        // The widest dx with dx² + dy² ≤ r² on this row.
        const int64_t rest = r2 - dy * dy;
        int64_t half = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
        while (half * half > rest) --half;
        while ((half + 1) * (half + 1) <= rest) ++half;
        const int x0 = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(cx) - half));
        const int x1 = static_cast<int>(std::min<int64_t>(W - 1, static_cast<int64_t>(cx) + half));
        if (x0 > x1) continue;
        uint8_t* d = &Pixels[(static_cast<size_t>(py) * W + x0) * 4u];
        for (int px = x0; px <= x1; ++px, d += 4) BlendWeighted(d, c, a);
    }
}

void Canvas::Ring(int cx, int cy, int r, Rgba c, float alpha) {
    // Counted in 64 bits so that a huge radius cannot overflow 6 × r.
    const int64_t n = std::max<int64_t>(12, 6 * static_cast<int64_t>(r));
    for (int64_t k = 0; k < n; ++k) {
        const float theta = static_cast<float>(k) * 6.2831855f / static_cast<float>(n);
        const int64_t px = cx + static_cast<int64_t>(std::cos(static_cast<double>(theta)) * r);
        const int64_t py = cy + static_cast<int64_t>(std::sin(static_cast<double>(theta)) * r);
        if (px < 0 || py < 0 || px >= W || py >= H) continue;
        BlendPixel(static_cast<int>(px), static_cast<int>(py), c, alpha);
    }
}

void Canvas::DrawLine(int x0, int y0, int x1, int y1, Rgba c, float alpha) {
    const int a = BlendWeight(alpha, c.A);
    if (a < 1) return;
    const int64_t dx = std::abs(static_cast<int64_t>(x1) - x0);
    const int sx = x1 > x0 ? 1 : -1;
    const int64_t dy = -std::abs(static_cast<int64_t>(y1) - y0);
    const int sy = y1 > y0 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < W && y0 < H)
            BlendWeighted(&Pixels[(static_cast<size_t>(y0) * W + x0) * 4u], c, a);
        if (x0 == x1 && y0 == y1) break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

namespace {
// trunc(f × channel) for the glow, saturated at 255 so that a huge strength cannot overflow the conversion.
inline int GlowAdd(float f, float channel) {
    const float v = f * channel;
    if (!(v > 0.0f)) return 0;  // also a NaN from 0 × ∞
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// The glow's falloff depends on the pixel only through q = dx² + dy², so the tabled path works out the R, G, B
// additions once per q and then only copies and adds bytes. It covers radii up to GlowTableRadius, whose q
// stay inside the table of square roots below; larger glows take the per-pixel path.
constexpr int GlowTableRadius = 256;
constexpr size_t GlowBlockQ = 16;  // q values per block of the table
// Glows of radius GlowCacheMinRadius … GlowCacheMaxRadius may keep their table in one of GlowCacheSlots slots
// (each made at the size of the largest such table, 64 KiB); smaller ones cost little to work out and are
// mostly particles, each of its own strength, which would only push the others out.
constexpr int GlowCacheMinRadius = 8;
constexpr int GlowCacheMaxRadius = 128;
constexpr size_t GlowCacheSlots = 16;
constexpr size_t GlowCacheEntries = static_cast<size_t>(GlowCacheMaxRadius) * GlowCacheMaxRadius + 1 + GlowBlockQ;
constexpr size_t GlowRootCount = static_cast<size_t>(GlowTableRadius) * GlowTableRadius + 1 + GlowBlockQ;

// float(√q) for every q the tabled glow can meet (and one block beyond), the same double-precision root
// rounded to float the per-pixel formula uses, so the table changes no result. Built once, read only.
const float* GlowRoots() {
    static const std::vector<float> roots = [] {
        std::vector<float> v(GlowRootCount);
        for (size_t q = 0; q < v.size(); ++q) v[q] = static_cast<float>(std::sqrt(static_cast<double>(q)));
        return v;
    }();
    return roots.data();
}

// The additions for GlowBlockQ consecutive q, each packed into the four bytes R, G, B, 0 as they lie in memory.
// The clamp to [0, 255] before the truncation is GlowAdd: not above 0 (or NaN, from 0 × ∞) gives 0, 255 and
// above give 255.
constexpr bool LittleEndian = std::endian::native == std::endian::little;
constexpr unsigned ShiftR = LittleEndian ? 0 : 24;
constexpr unsigned ShiftG = LittleEndian ? 8 : 16;
constexpr unsigned ShiftB = LittleEndian ? 16 : 8;

inline uint32_t GlowByte(float v) {
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<uint32_t>(static_cast<int>(v));
}

inline void GlowBlock(const float* roots, float fr, float strength, float cr, float cg, float cb, uint32_t* out) {
    uint32_t packed[GlowBlockQ];
    for (size_t j = 0; j < GlowBlockQ; ++j) {
        float f = 1.0f - roots[j] / fr;
        f = f * f * strength;
        packed[j] = GlowByte(f * cr) << ShiftR | GlowByte(f * cg) << ShiftG | GlowByte(f * cb) << ShiftB;
    }
    std::memcpy(out, packed, sizeof packed);
}

// d = min(255, d + a) per byte over one block, worked out as d + min(a, 255 − d) so that it stays in bytes.
inline void AddSaturatedBlock(uint8_t* d, const uint8_t* a) {
    uint8_t b[BlockBytes];
    uint8_t s[BlockBytes];
    std::memcpy(b, d, BlockBytes);
    std::memcpy(s, a, BlockBytes);
    for (size_t j = 0; j < BlockBytes; ++j) {
        const uint8_t room = static_cast<uint8_t>(255u - b[j]);
        b[j] = static_cast<uint8_t>(b[j] + (s[j] < room ? s[j] : room));
    }
    std::memcpy(d, b, BlockBytes);
}

inline void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes) {
    size_t i = 0;
    for (; bytes - i >= BlockBytes; i += BlockBytes) AddSaturatedBlock(d + i, a + i);
    for (; i < bytes; ++i) d[i] = static_cast<uint8_t>(std::min(255, d[i] + a[i]));
}

// The largest h ≥ 0 with h² ≤ n, for n ≥ 0.
inline int64_t FloorSqrt(int64_t n) {
    int64_t h = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (h * h > n) --h;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h;
}
// Fills adds with the additions per q = dx² + dy² ≤ radius², block by block from q = 0 outward, and returns
// the largest q that adds anything (−1 if none). The additions never grow with q: every step of the formula
// is monotone (√, the division by the radius, 1 − s with s ≤ radius so that f ≥ 0, squaring a non-negative
// f, the products with non-negative numbers, the clamp and the truncation), so once one q adds nothing, no
// larger q does. The table stops at the first block with such a q; pixels further out than the returned q
// are left alone, which is exactly what adding 0 would do.
int64_t BuildGlowTable(std::vector<uint32_t>& table, int radius, Rgba color, float strength) {
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const float fr = static_cast<float>(radius);
    const float* roots = GlowRoots();
    const size_t needed = static_cast<size_t>(r2) + 1 + GlowBlockQ;
    if (table.size() < needed) table.resize(needed);
    uint32_t* adds = table.data();
    const float cr = color.R, cg = color.G, cb = color.B;
    int64_t lit = -1;
    for (int64_t q0 = 0; q0 <= r2; q0 += static_cast<int64_t>(GlowBlockQ)) {
        uint32_t* out = adds + q0;
        GlowBlock(roots + q0, fr, strength, cr, cg, cb, out);
        int64_t last = std::min<int64_t>(r2, q0 + static_cast<int64_t>(GlowBlockQ) - 1);
        while (last >= q0 && out[last - q0] == 0) --last;
        if (last >= q0) lit = last;
        if (last < q0 + static_cast<int64_t>(GlowBlockQ) - 1) break;  // a q of this block adds nothing
    }
    return lit;
}
}  // namespace

void Canvas::GlowPerPixel(int64_t x, int64_t y, int radius, Rgba color, float strength) {
    // One pixel at a time, over the rows and columns on the canvas only, so that a huge radius costs at most
    // the canvas.
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const float fr = static_cast<float>(radius);
    const int64_t rowFrom = std::max<int64_t>(0, y - radius), rowTo = std::min<int64_t>(H - 1, y + radius);
    for (int64_t py = rowFrom; py <= rowTo; ++py) {
        const int64_t dy = py - y;
        const int64_t half = FloorSqrt(r2 - dy * dy);
        const int64_t colFrom = std::max<int64_t>(0, x - half), colTo = std::min<int64_t>(W - 1, x + half);
        if (colFrom > colTo) continue;
        uint8_t* d =
            Pixels.data() + (static_cast<size_t>(py) * static_cast<size_t>(W) + static_cast<size_t>(colFrom)) * 4u;
        for (int64_t px = colFrom; px <= colTo; ++px, d += 4) {
            const int64_t dx = px - x;
            float f = 1.0f - static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) / fr;
            f = f * f * strength;
            d[0] = static_cast<uint8_t>(std::min(255, d[0] + GlowAdd(f, color.R)));
            d[1] = static_cast<uint8_t>(std::min(255, d[1] + GlowAdd(f, color.G)));
            d[2] = static_cast<uint8_t>(std::min(255, d[2] + GlowAdd(f, color.B)));
        }
    }
}

void Canvas::AdditiveGlow(int cx, int cy, int radius, Rgba color, float strength) {
    if (radius <= 0 || !(strength > 0.0f)) return;
    const int64_t x = cx;
    const int64_t y = cy;
    // Nothing of a disc wholly beside the canvas.
    if (x + radius < 0 || y + radius < 0 || x - radius >= W || y - radius >= H) return;
    if (radius > GlowTableRadius) {
        GlowPerPixel(x, y, radius, color, strength);
        return;
    }

    const uint32_t* adds = nullptr;
    int64_t lit = -1;
    GlowTable* slot = nullptr;
    if (radius >= GlowCacheMinRadius && radius <= GlowCacheMaxRadius) {
        if (_glowTables.empty()) {
            _glowTables.resize(GlowCacheSlots);
            for (GlowTable& t : _glowTables) t.Adds.resize(GlowCacheEntries);  // Key 0: no glow has it
        }
        // The table is a function of exactly these values (the radius − 1 fits 8 bits here), so a kept one is
        // the one that would be built.
        const uint64_t key = static_cast<uint64_t>(radius - 1) << 56 | static_cast<uint64_t>(color.R) << 48 |
                             static_cast<uint64_t>(color.G) << 40 | static_cast<uint64_t>(color.B) << 32 |
                             Core::FloatBits(strength);
        for (GlowTable& t : _glowTables) {
            if (t.Key == key) {
                slot = &t;
                break;
            }
        }
        if (slot == nullptr) {
            bool seen = false;
            for (const uint64_t k : _glowSeen) seen = seen || k == key;
            if (seen) {
                slot = &*std::min_element(_glowTables.begin(), _glowTables.end(),
                                          [](const GlowTable& a, const GlowTable& b) { return a.LastUse < b.LastUse; });
                slot->Key = key;
                slot->Lit = BuildGlowTable(slot->Adds, radius, color, strength);
            } else {
                _glowSeen[_glowSeenNext] = key;
                _glowSeenNext = (_glowSeenNext + 1) % static_cast<uint32_t>(std::size(_glowSeen));
            }
        }
    }
    if (slot != nullptr) {
        slot->LastUse = ++_glowClock;
        adds = slot->Adds.data();
        lit = slot->Lit;
    } else {
        lit = BuildGlowTable(_glowAdds, radius, color, strength);
        adds = _glowAdds.data();
    }
    if (lit < 0) return;

    // Each row only as wide as the lit part; its additions are gathered once into a row buffer and added to
    // both mirror rows cy − dy and cy + dy. The buffer is padded with zeros to whole blocks: the pixels after
    // the span get 0 added, which leaves them as they are, as long as the block stays inside the buffer. The
    // next row is gathered into a second buffer before the current one is added, so that the block loads do
    // not wait for the word stores that have just filled their buffer.
    const size_t rowCapacity = static_cast<size_t>(W) + BlockPixels;
    if (_glowRow.size() < 2 * rowCapacity) _glowRow.resize(2 * rowCapacity);
    struct Row {
        int64_t Up = -1, Down = -1;  // canvas rows to light, −1 for none
        size_t Offset = 0;           // byte offset of the first column in a row
        size_t Count = 0;            // pixels
        size_t Padded = 0;           // pixels rounded up to whole blocks
        const uint32_t* Adds = nullptr;
    };
    const auto gather = [&](int64_t ady, uint32_t* rowAdds) {
        Row row;
        const int64_t yUp = y - ady;
        const int64_t yDown = y + ady;
        const bool upIn = yUp >= 0 && yUp < H;
        const bool downIn = ady != 0 && yDown >= 0 && yDown < H;
        if (!upIn && !downIn) return row;
        const int64_t ady2 = ady * ady;
        const int64_t half = FloorSqrt(lit - ady2);
        const int64_t colFrom = std::max<int64_t>(0, x - half), colTo = std::min<int64_t>(W - 1, x + half);
        if (colFrom > colTo) return row;
        const size_t n = static_cast<size_t>(colTo - colFrom + 1);
        int64_t dx = colFrom - x;
        int64_t q = dx * dx + ady2;
        for (size_t i = 0; i < n; ++i) {
            rowAdds[i] = adds[q];
            q += 2 * dx + 1;  // (dx + 1)² = dx² + 2 dx + 1
            ++dx;
        }
        row.Padded = (n + BlockPixels - 1) / BlockPixels * BlockPixels;
        std::fill(rowAdds + n, rowAdds + row.Padded, 0u);
        row.Up = upIn ? yUp : -1;
        row.Down = downIn ? yDown : -1;
        row.Offset = static_cast<size_t>(colFrom) * 4u;
        row.Count = n;
        row.Adds = rowAdds;
        return row;
    };
    const auto light = [&](const Row& row) {
        if (row.Adds == nullptr) return;
        const uint8_t* rowBytes = reinterpret_cast<const uint8_t*>(row.Adds);
        const size_t stride = static_cast<size_t>(W) * 4u;
        for (const int64_t py : {row.Up, row.Down}) {
            if (py < 0) continue;
            const size_t at = static_cast<size_t>(py) * stride + row.Offset;
            const size_t bytes = at + row.Padded * 4u <= Pixels.size() ? row.Padded * 4u : row.Count * 4u;
            AddSaturated(Pixels.data() + at, rowBytes, bytes);
        }
    };
    const int64_t reach = FloorSqrt(lit);
    Row pending;
    for (int64_t ady = 0; ady <= reach; ++ady) {
        const Row next = gather(ady, _glowRow.data() + (ady % 2 == 0 ? 0 : rowCapacity));
        light(pending);
        pending = next;
    }
    light(pending);
}

void Canvas::BuildVignette() {
    _vignette.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0.0f);
    const float hx = static_cast<float>(W) * 0.5f;
    const float hy = static_cast<float>(H) * 0.5f;
    const float halfDiagonal = std::sqrt(hx * hx + hy * hy);
    for (int y = 0; y < H; ++y) {
        const float ddy = static_cast<float>(y) - hy;
        for (int x = 0; x < W; ++x) {
            const float ddx = static_cast<float>(x) - hx;
            const float dist = std::sqrt(ddy * ddy + ddx * ddx);
            const float v = Util::Clamp01((dist / halfDiagonal - 0.52f) / 0.48f);
            _vignette[static_cast<size_t>(y) * W + x] = v * v;
        }
    }
    // The weight-0 middle of each row, so that ApplyVignette can pass over it without reading it. Taken from
    // the table itself: the span from the first to the last 0 of the row, kept only if every weight in it is
    // 0 (a row without one gets an empty span and is worked through whole).
    _vignetteQuiet.assign(static_cast<size_t>(H) * 2u, 0);
    for (int y = 0; y < H; ++y) {
        const float* w = &_vignette[static_cast<size_t>(y) * W];
        int first = 0;
        while (first < W && w[first] != 0.0f) ++first;
        int end = W;
        while (end > first && w[end - 1] != 0.0f) --end;
        bool allZero = true;
        for (int x = first; x < end; ++x) allZero = allZero && w[x] == 0.0f;
        if (!allZero || first >= end) first = end = 0;
        _vignetteQuiet[static_cast<size_t>(y) * 2u] = first;
        _vignetteQuiet[static_cast<size_t>(y) * 2u + 1u] = end;
    }
}

void Canvas::ApplyVignette(float strength, Rgba tint) {
    // No weight × a strength that is not positive is above 0, so nothing would change.
    if (W == 0 || H == 0 || !(strength > 0.0f)) return;
    if (_vignette.size() != static_cast<size_t>(W) * static_cast<size_t>(H) ||
        _vignetteQuiet.size() != static_cast<size_t>(H) * 2u) {
        BuildVignette();
    }
    float target[BlockBytes], t[BlockBytes];
    FillLanes<float>(target, tint.R, tint.G, tint.B, 0.0f);
    const int wholeBlocks = W / static_cast<int>(BlockPixels);
    for (int y = 0; y < H; ++y) {
        const float* w = &_vignette[static_cast<size_t>(y) * W];
        uint8_t* p = &Pixels[static_cast<size_t>(y) * W * 4u];
        const int quietFrom = _vignetteQuiet[static_cast<size_t>(y) * 2u];
        const int quietTo = _vignetteQuiet[static_cast<size_t>(y) * 2u + 1u];
        for (int b = 0; b < wholeBlocks; ++b) {
            const int x0 = b * static_cast<int>(BlockPixels);
            // A block wholly inside the weight-0 middle would be left as it is.
            if (x0 >= quietFrom && x0 + static_cast<int>(BlockPixels) <= quietTo) continue;
            // A pixel with weight 0 gets the fraction 0, which leaves its bytes as they are; every alpha byte
            // gets 0 too.
            float a[BlockPixels];
            for (size_t q = 0; q < BlockPixels; ++q) {
                const float v = w[static_cast<size_t>(x0) + q] * strength;
                a[q] = v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;  // above 1 would push channels past the tint
            }
            for (size_t q = 0; q < BlockPixels; ++q) {
                const float lanes[4] = {a[q], a[q], a[q], 0.0f};
                std::memcpy(t + 4 * q, lanes, sizeof lanes);
            }
            LerpBlock(p + static_cast<size_t>(x0) * 4u, target, t);
        }
        for (int x = wholeBlocks * static_cast<int>(BlockPixels); x < W; ++x) {
            float a = w[x] * strength;
            if (!(a > 0.0f)) continue;
            if (a > 1.0f) a = 1.0f;
            uint8_t* d = p + static_cast<size_t>(x) * 4u;
            d[0] = LerpChannel(d[0], tint.R, a);
            d[1] = LerpChannel(d[1], tint.G, a);
            d[2] = LerpChannel(d[2], tint.B, a);
        }
    }
}

void Canvas::FadeTo(Rgba color, float t) {
    if (!(t > 0.0f)) return;
    const float m = std::min(t, 1.0f);
    uint8_t* p = Pixels.data();
    const size_t count = static_cast<size_t>(W) * static_cast<size_t>(H);
    float target[BlockBytes], lanes[BlockBytes];
    FillLanes<float>(target, color.R, color.G, color.B, 0.0f);
    FillLanes<float>(lanes, m, m, m, 0.0f);  // alpha lane 0: untouched
    size_t i = 0;
    for (; count - i >= BlockPixels; i += BlockPixels, p += BlockBytes) LerpBlock(p, target, lanes);
    for (; i < count; ++i, p += 4) {
        p[0] = LerpChannel(p[0], color.R, m);
        p[1] = LerpChannel(p[1], color.G, m);
        p[2] = LerpChannel(p[2], color.B, m);
    }
}

}  // namespace Halvane::Core::Rendering
