#include "render/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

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
    // Fill the first row pixel by pixel, then copy it into the others.
    uint8_t* first = &Pixels[(static_cast<size_t>(y0) * W + x0) * 4u];
    for (int i = 0; i < x1 - x0; ++i) WriteBytes(first + static_cast<size_t>(i) * 4u, c);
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
    for (int i = 0; i < sp->H; ++i) {
        const int64_t ty = sy + s * i;
        if (ty + s <= 0 || ty >= H) continue;
        const uint8_t* row = &sp->Pixels[static_cast<size_t>(i) * static_cast<size_t>(sp->W) * 4u];
        for (int j = 0; j < sp->W; ++j) {
            const uint8_t* src = row + static_cast<size_t>(flip ? sp->W - 1 - j : j) * 4u;
            const int srcA = src[3];
            if (srcA == 0) continue;
            const int64_t p = ai * srcA;
            if (p < 255) continue;
            const int64_t tx = sx + s * j;
            if (tx + s <= 0 || tx >= W) continue;
            const float weight = static_cast<float>(p / 255) / 255.0f;
            const Rgba c(src[0], src[1], src[2], src[3]);
            const int a = BlendWeight(weight, c.A);
            if (a < 1) continue;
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
        if (x0 >= 0 && y0 >= 0 && x0 < W && y0 < H) BlendWeighted(&Pixels[(static_cast<size_t>(y0) * W + x0) * 4u], c, a);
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
}  // namespace

void Canvas::AdditiveGlow(int cx, int cy, int radius, Rgba color, float strength) {
    if (radius <= 0 || !(strength > 0.0f)) return;
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const float fr = static_cast<float>(radius);
    const float cr = color.R;
    const float cg = color.G;
    const float cb = color.B;
    const int64_t x = cx;
    const int64_t y = cy;
    // The light depends only on the distance, so the up to four mirror images (±dx, ±dy) of a point of the
    // quadrant dx, dy ≥ 0 get the same addition: it is worked out once for all of them. Each pixel is still
    // lit exactly once.
    for (int64_t ady = 0; ady <= radius; ++ady) {
        const int64_t yUp = y - ady;
        const int64_t yDown = y + ady;
        const bool upIn = yUp >= 0 && yUp < H;
        const bool downIn = ady != 0 && yDown >= 0 && yDown < H;
        if (!upIn && !downIn) continue;
        // The widest dx on this row with dx² + dy² ≤ radius².
        const int64_t rest = r2 - ady * ady;
        int64_t half = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
        while (half * half > rest) --half;
        while ((half + 1) * (half + 1) <= rest) ++half;
        // dx for which x − dx or x + dx is a column of the canvas; the two ranges meet or one is empty.
        int64_t lo = half + 1;
        int64_t hi = -1;
        const int64_t leftLo = std::max<int64_t>(0, x - W + 1), leftHi = std::min<int64_t>(half, x);
        const int64_t rightLo = std::max<int64_t>(0, -x), rightHi = std::min<int64_t>(half, W - 1 - x);
        if (leftLo <= leftHi) {
            lo = leftLo;
            hi = leftHi;
        }
        if (rightLo <= rightHi) {
            lo = std::min(lo, rightLo);
            hi = std::max(hi, rightHi);
        }
        uint8_t* rowUp = upIn ? &Pixels[static_cast<size_t>(yUp) * static_cast<size_t>(W) * 4u] : nullptr;
        uint8_t* rowDown = downIn ? &Pixels[static_cast<size_t>(yDown) * static_cast<size_t>(W) * 4u] : nullptr;
        for (int64_t adx = lo; adx <= hi; ++adx) {
            const int64_t q = adx * adx + ady * ady;
            float f = 1.0f - static_cast<float>(std::sqrt(static_cast<double>(q))) / fr;
            f = f * f * strength;
            const int ar = GlowAdd(f, cr);
            const int ag = GlowAdd(f, cg);
            const int ab = GlowAdd(f, cb);
            if ((ar | ag | ab) == 0) continue;
            const auto light = [ar, ag, ab](uint8_t* d) {
                d[0] = static_cast<uint8_t>(std::min(255, d[0] + ar));
                d[1] = static_cast<uint8_t>(std::min(255, d[1] + ag));
                d[2] = static_cast<uint8_t>(std::min(255, d[2] + ab));
            };
            const int64_t xLeft = x - adx;
            const int64_t xRight = x + adx;
            const bool leftIn = xLeft >= 0 && xLeft < W;
            const bool rightIn = adx != 0 && xRight >= 0 && xRight < W;
            if (leftIn) {
                if (rowUp != nullptr) light(rowUp + static_cast<size_t>(xLeft) * 4u);
                if (rowDown != nullptr) light(rowDown + static_cast<size_t>(xLeft) * 4u);
            }
            if (rightIn) {
                if (rowUp != nullptr) light(rowUp + static_cast<size_t>(xRight) * 4u);
                if (rowDown != nullptr) light(rowDown + static_cast<size_t>(xRight) * 4u);
            }
        }
    }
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
}

void Canvas::ApplyVignette(float strength, Rgba tint) {
    // No weight × a strength that is not positive is above 0, so nothing would change.
    if (W == 0 || H == 0 || !(strength > 0.0f)) return;
    if (_vignette.size() != static_cast<size_t>(W) * static_cast<size_t>(H)) BuildVignette();
    uint8_t* p = Pixels.data();
    const size_t count = _vignette.size();
    const float* w = _vignette.data();
    float target[BlockBytes], t[BlockBytes];
    FillLanes<float>(target, tint.R, tint.G, tint.B, 0.0f);
    size_t i = 0;
    for (; count - i >= BlockPixels; i += BlockPixels, p += BlockBytes) {
        // Blocks near the centre have no weight at all and are passed over: the weights are never negative,
        // so their sum is 0 only when every one of them is.
        float sum = 0.0f;
        for (size_t q = 0; q < BlockPixels; ++q) sum += w[i + q];
        if (!(sum > 0.0f)) continue;
        // A pixel whose weight is skipped gets the fraction 0, which leaves its bytes as they are; every
        // alpha byte gets 0 too.
        float a[BlockPixels];
        for (size_t q = 0; q < BlockPixels; ++q) {
            const float v = w[i + q] * strength;
            a[q] = v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;  // above 1 would push channels past the tint
        }
        for (size_t q = 0; q < BlockPixels; ++q) {
            const float lanes[4] = {a[q], a[q], a[q], 0.0f};
            std::memcpy(t + 4 * q, lanes, sizeof lanes);
        }
        LerpBlock(p, target, t);
    }
    for (; i < count; ++i, p += 4) {
        float a = w[i] * strength;
        if (!(a > 0.0f)) continue;
        if (a > 1.0f) a = 1.0f;
        p[0] = LerpChannel(p[0], tint.R, a);
        p[1] = LerpChannel(p[1], tint.G, a);
        p[2] = LerpChannel(p[2], tint.B, a);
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
