#include "render/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

#include "core/foundation/Util.hpp"
#include "render/CanvasRows.hpp"

namespace Halvane::Core::Rendering {

namespace {

using CanvasRows::Lanes;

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

// BlendWeighted over a run of n pixels with one colour and one weight.
void BlendRun(uint8_t* d, size_t n, Rgba c, int a) {
    if (a < 1) return;
    if (a >= 255) {
        if (n <= 4) {
            // The few pixels of a scaled sprite's block: word stores, no call.
            const uint8_t pattern[4] = {c.R, c.G, c.B, 255};
            for (size_t i = 0; i < n; ++i) std::memcpy(d + 4 * i, pattern, 4);
            return;
        }
        CanvasRows::Fill(d, n, Rgba(c.R, c.G, c.B, 255));
        return;
    }
    const uint16_t w = static_cast<uint16_t>(a), iw = static_cast<uint16_t>(255 - a);
    // Alpha: a + (255 − a) A div 255 = (255 a + (255 − a) A) div 255.
    const Lanes k = {static_cast<uint16_t>(w * c.R), static_cast<uint16_t>(w * c.G), static_cast<uint16_t>(w * c.B),
                     static_cast<uint16_t>(255 * w)};
    CanvasRows::BlendConstant(d, n, k, Lanes{iw, iw, iw, iw});
}

// The columns [x0, x1) of a w × h rectangle at (x, y) clipped to a width × height canvas, and the rows
// [y0, y1); false when nothing is left. Counted in 64 bits so that x + w cannot overflow.
struct Clip {
    int X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
};
inline bool ClipRect(int x, int y, int w, int h, int width, int height, Clip& out) {
    if (w <= 0 || h <= 0) return false;
    out.X0 = std::max(0, x);
    out.X1 = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(x) + w));
    out.Y0 = std::max(0, y);
    out.Y1 = static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(y) + h));
    return out.X0 < out.X1 && out.Y0 < out.Y1;
}

}  // namespace

Canvas::Canvas() : Canvas(Width, Height) {}

Canvas::Canvas(int width, int height)
    : W(std::max(0, width)),
      H(std::max(0, height)),
      Pixels(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4u, 0) {}

void Canvas::Clear(Rgba c) { CanvasRows::Fill(Pixels.data(), static_cast<size_t>(W) * static_cast<size_t>(H), c); }

void Canvas::CopyFrom(std::span<const uint8_t> src) {
    const size_t n = std::min(src.size(), Pixels.size());
    if (n > 0) std::memcpy(Pixels.data(), src.data(), n);
}

void Canvas::BlitRaw(std::span<const uint8_t> src, int srcW, int srcH, int dx, int dy, float alpha) {
    if (src.empty() || !(alpha > 0.0f) || srcW <= 0 || srcH <= 0) return;
    // A buffer too short for its stated size would be read past its end; draw nothing instead.
    if (src.size() < static_cast<size_t>(srcW) * static_cast<size_t>(srcH) * 4u) return;
    Clip r;
    if (!ClipRect(dx, dy, srcW, srcH, W, H, r)) return;
    const size_t srcStride = static_cast<size_t>(srcW) * 4u;
    const size_t n = static_cast<size_t>(r.X1 - r.X0);
    const auto source = [&](int y) {
        return src.data() + static_cast<size_t>(y - dy) * srcStride + static_cast<size_t>(r.X0 - dx) * 4u;
    };
    const auto target = [&](int y) { return &Pixels[(static_cast<size_t>(y) * W + r.X0) * 4u]; };
    if (alpha >= 1.0f) {
        // memmove: a source inside this canvas may overlap the row it is copied to.
        for (int y = r.Y0; y < r.Y1; ++y) std::memmove(target(y), source(y), n * 4u);
        return;
    }
    const int e = static_cast<int>(alpha * 255.0f);
    const uint16_t we = static_cast<uint16_t>(e), ie = static_cast<uint16_t>(255 - e);
    // A source lying inside this canvas's own bytes is read pixel by pixel as it is being written; keep that
    // order exactly and leave such a blit to the one-pixel loop.
    const std::less<const uint8_t*> before;
    const uint8_t* ownBegin = Pixels.data();
    const uint8_t* ownEnd = ownBegin + Pixels.size();
    const bool overlaps = before(src.data(), ownEnd) && before(ownBegin, src.data() + src.size());
    for (int y = r.Y0; y < r.Y1; ++y) {
        const uint8_t* s = source(y);
        uint8_t* d = target(y);
        if (!overlaps) {
            // Alpha: (0 × src + 0 × dst + 65025) div 255, the 255 the blend writes.
            CanvasRows::Mix(d, s, n, Lanes{we, we, we, 0}, Lanes{ie, ie, ie, 0}, Lanes{0, 0, 0, 255 * 255});
            continue;
        }
        for (size_t i = 0; i < n; ++i, s += 4, d += 4) {
            d[0] = static_cast<uint8_t>((e * s[0] + (255 - e) * d[0]) / 255);
            d[1] = static_cast<uint8_t>((e * s[1] + (255 - e) * d[1]) / 255);
            d[2] = static_cast<uint8_t>((e * s[2] + (255 - e) * d[2]) / 255);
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
    Clip r;
    if (!ClipRect(x, y, w, h, W, H, r)) return;
    const size_t n = static_cast<size_t>(r.X1 - r.X0);
    if (n <= 2) {
        // The one- and two-pixel rectangles of the glyphs: word stores, no call.
        const uint8_t pattern[4] = {c.R, c.G, c.B, c.A};
        for (int yy = r.Y0; yy < r.Y1; ++yy) {
            uint8_t* d = &Pixels[(static_cast<size_t>(yy) * W + r.X0) * 4u];
            for (size_t i = 0; i < n; ++i) std::memcpy(d + 4 * i, pattern, 4);
        }
        return;
    }
    for (int yy = r.Y0; yy < r.Y1; ++yy) CanvasRows::Fill(&Pixels[(static_cast<size_t>(yy) * W + r.X0) * 4u], n, c);
}

void Canvas::FillRectBlend(int x, int y, int w, int h, Rgba c, float alpha) {
    if (!(alpha > 0.0f)) return;
    if (alpha >= 1.0f) {
        FillRect(x, y, w, h, c);
        return;
    }
    Clip r;
    if (!ClipRect(x, y, w, h, W, H, r)) return;
    const int a = static_cast<int>(static_cast<float>(c.A) * alpha + 0.5f);
    const uint16_t ia = static_cast<uint16_t>(255 - a);
    // Alpha lane: (65025 + 0 × A) div 255 = 255, the alpha the blend writes.
    const Lanes k = {static_cast<uint16_t>(a * c.R), static_cast<uint16_t>(a * c.G), static_cast<uint16_t>(a * c.B),
                     255 * 255};
    const Lanes m = {ia, ia, ia, 0};
    for (int yy = r.Y0; yy < r.Y1; ++yy) {
        CanvasRows::BlendConstant(&Pixels[(static_cast<size_t>(yy) * W + r.X0) * 4u], static_cast<size_t>(r.X1 - r.X0),
                                  k, m);
    }
}

void Canvas::Dim(float amount) {
    const float keep = 1.0f - Util::Clamp01(amount);
    if (!(keep >= 0.0f)) return;  // NaN
    const int k = static_cast<int>(keep * 256.0f);
    if (k >= 256) return;  // multiplying by 256 and shifting by 8 changes nothing
    // Alpha lane: (256 × A) >> 8 = A, untouched.
    const uint16_t m = static_cast<uint16_t>(k);
    CanvasRows::Scale(Pixels.data(), static_cast<size_t>(W) * static_cast<size_t>(H), Lanes{m, m, m, 256});
}

void Canvas::DrawSprite(const Sprite& sp, int x, int y, bool flip, float alpha, int scale) {
    DrawSprite(&sp, x, y, flip, alpha, scale);
}

namespace {

// The part of one sprite run that lands on a canvas row, for a sprite drawn at scale 1 with its left edge
// at canvas column sx: canvas columns [X0, X0 + Count) and the sprite column drawn at X0. A mirrored sprite
// draws its column W − 1 − j at sx + j, so its run [Start, End) lands on [sx + W − End, sx + W − Start) and is
// read backwards.
struct RunSpan {
    int X0 = 0;
    size_t Count = 0;
    int FirstColumn = 0;  // the sprite column that lands on X0
};
inline bool PlaceRun(const Sprite::Run& run, int64_t sx, int spriteW, bool flip, int canvasW, RunSpan& out) {
    const int64_t from = sx + (flip ? spriteW - run.End : run.Start);
    const int64_t to = sx + (flip ? spriteW - run.Start : run.End);
    const int64_t x0 = std::max<int64_t>(0, from), x1 = std::min<int64_t>(canvasW, to);
    if (x0 >= x1) return false;
    out.X0 = static_cast<int>(x0);
    out.Count = static_cast<size_t>(x1 - x0);
    const int64_t drawn = x0 - sx;  // the drawn column (left to right) at X0
    out.FirstColumn = static_cast<int>(flip ? spriteW - 1 - drawn : drawn);
    return true;
}

}  // namespace

void Canvas::DrawSprite(const Sprite* sp, int x, int y, bool flip, float alpha, int scale) {
    if (sp == nullptr || !(alpha > 0.0f) || x >= W) return;
    const int64_t s = scale < 2 ? 1 : scale;
    const int64_t sx = x;
    const int64_t sy = y;
    if (sy + s * sp->H <= 0 || sx + s * sp->W <= 0 || sy >= H) return;
    if (sp->Pixels.size() < static_cast<size_t>(sp->W) * static_cast<size_t>(sp->H) * 4u) return;
    if (!sp->RunsMatch()) {
        // Its size was changed after it was built: draw a rebuilt copy.
        const Sprite rebuilt(sp->W, sp->H, sp->Pixels);
        DrawSprite(&rebuilt, x, y, flip, alpha, scale);
        return;
    }
    // Alpha above 1 is allowed to push the weight past 255; beyond 65025 every weight saturates anyway, so the
    // cap only keeps the products inside an int.
    const float aiF = alpha * 255.0f + 0.5f;
    const int64_t ai = aiF >= 65025.0f ? 65025 : static_cast<int64_t>(aiF);
    // With ai fixed for the whole sprite, the blend weight of a pixel depends on its alpha byte alone; each
    // alpha met is worked out once (−1: not yet).
    int16_t weightOf[256];
    std::fill(std::begin(weightOf), std::end(weightOf), static_cast<int16_t>(-1));
    const auto weight = [&](int srcA) {
        int a = weightOf[srcA];
        if (a < 0) {
            const int64_t p = ai * srcA;
            // p < 255 skips the pixel, as a weight below 1 does.
            a = p < 255 ? 0 : BlendWeight(static_cast<float>(p / 255) / 255.0f, static_cast<uint8_t>(srcA));
            weightOf[srcA] = static_cast<int16_t>(a);
        }
        return a;
    };
    const int opaqueWeight = weight(255);
    const size_t rowBytes = static_cast<size_t>(sp->W) * 4u;

    if (s > 1) {
        // Each sprite pixel a block of s × s canvas pixels, clipped per block row and column.
        for (int i = 0; i < sp->H; ++i) {
            const int64_t ty = sy + s * i;
            if (ty + s <= 0 || ty >= H) continue;
            const uint8_t* row = sp->Pixels.data() + static_cast<size_t>(i) * rowBytes;
            const int v0 = static_cast<int>(std::max<int64_t>(0, ty));
            const int v1 = static_cast<int>(std::min<int64_t>(H, ty + s));
            for (const Sprite::Run& run : sp->RunsOf(i)) {
                if (run.Opaque && opaqueWeight >= 255 && v0 < v1) {
                    // Written as they are, each pixel s times across: the run's canvas row made once (in
                    // 64-pixel pieces) and copied to each of the s rows.
                    constexpr int64_t Piece = 64;
                    uint8_t scaled[4 * Piece];
                    const int64_t from = sx + s * (flip ? sp->W - run.End : run.Start);
                    const int64_t to = sx + s * (flip ? sp->W - run.Start : run.End);
                    for (int64_t u = std::max<int64_t>(0, from); u < std::min<int64_t>(W, to); u += Piece) {
                        const int64_t n = std::min<int64_t>({Piece, W - u, to - u});
                        for (int64_t k = 0; k < n; ++k) {
                            const int64_t drawn = (u + k - sx) / s;  // the drawn column, left to right
                            const uint8_t* src = row + static_cast<size_t>(flip ? sp->W - 1 - drawn : drawn) * 4u;
                            std::memcpy(scaled + 4 * k, src, 3);
                            scaled[4 * k + 3] = 255;
                        }
                        for (int py = v0; py < v1; ++py)
                            CanvasRows::Copy(&Pixels[(static_cast<size_t>(py) * W + static_cast<size_t>(u)) * 4u],
                                             scaled, static_cast<size_t>(n));
                    }
                    continue;
                }
                for (int col = run.Start; col < run.End; ++col) {
                    const int64_t tx = sx + s * (flip ? sp->W - 1 - col : col);
                    if (tx + s <= 0 || tx >= W) continue;
                    const uint8_t* src = row + static_cast<size_t>(col) * 4u;
                    const int a = run.Opaque ? opaqueWeight : weight(src[3]);
                    if (a < 1) continue;
                    const Rgba c(src[0], src[1], src[2], src[3]);
                    const int u0 = static_cast<int>(std::max<int64_t>(0, tx));
                    const int u1 = static_cast<int>(std::min<int64_t>(W, tx + s));
                    for (int py = v0; py < v1; ++py)
                        BlendRun(&Pixels[(static_cast<size_t>(py) * W + u0) * 4u], static_cast<size_t>(u1 - u0), c, a);
                }
            }
        }
        return;
    }

    const uint16_t ow = static_cast<uint16_t>(std::clamp(opaqueWeight, 0, 255));
    const uint16_t iow = static_cast<uint16_t>(255 - ow);
    for (int i = 0; i < sp->H; ++i) {
        const int64_t ty = sy + i;
        if (ty < 0 || ty >= H) continue;
        const uint8_t* row = sp->Pixels.data() + static_cast<size_t>(i) * rowBytes;
        uint8_t* line = &Pixels[static_cast<size_t>(ty) * W * 4u];
        for (const Sprite::Run& run : sp->RunsOf(i)) {
            RunSpan at;
            if (!PlaceRun(run, sx, sp->W, flip, W, at)) continue;
            uint8_t* d = line + static_cast<size_t>(at.X0) * 4u;
            if (run.Opaque && opaqueWeight >= 255) {
                // Written as they are: colour and alpha 255.
                if (flip)
                    CanvasRows::CopyMirrored(
                        d, row + static_cast<size_t>(at.FirstColumn + 1 - static_cast<int>(at.Count)) * 4u, at.Count);
                else
                    CanvasRows::Copy(d, row + static_cast<size_t>(at.FirstColumn) * 4u, at.Count);
                continue;
            }
            if (run.Opaque && !flip) {
                if (ow < 1) continue;
                // BlendBytes with one weight for the whole run; alpha (255 w + (255 − w) A) div 255.
                CanvasRows::Mix(d, row + static_cast<size_t>(at.FirstColumn) * 4u, at.Count, Lanes{ow, ow, ow, 0},
                                Lanes{iow, iow, iow, iow}, Lanes{0, 0, 0, static_cast<uint16_t>(255 * ow)});
                continue;
            }
            for (size_t k = 0; k < at.Count; ++k, d += 4) {
                const uint8_t* src = row + static_cast<size_t>(flip ? at.FirstColumn - static_cast<int>(k)
                                                                    : at.FirstColumn + static_cast<int>(k)) *
                                               4u;
                BlendWeighted(d, Rgba(src[0], src[1], src[2], src[3]), run.Opaque ? opaqueWeight : weight(src[3]));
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
    if (!sp->RunsMatch()) {
        const Sprite rebuilt(sp->W, sp->H, sp->Pixels);
        DrawSpriteTinted(&rebuilt, x, y, flip, tint, alpha);
        return;
    }
    for (int i = 0; i < sp->H; ++i) {
        const int64_t py = static_cast<int64_t>(y) + i;
        if (py < 0 || py >= H) continue;
        const uint8_t* row = &sp->Pixels[static_cast<size_t>(i) * static_cast<size_t>(sp->W) * 4u];
        uint8_t* line = &Pixels[static_cast<size_t>(py) * W * 4u];
        for (const Sprite::Run& run : sp->RunsOf(i)) {
            RunSpan at;
            if (!PlaceRun(run, x, sp->W, flip, W, at)) continue;
            uint8_t* d = line + static_cast<size_t>(at.X0) * 4u;
            for (size_t k = 0; k < at.Count; ++k, d += 4) {
                const uint8_t* src = row + static_cast<size_t>(flip ? at.FirstColumn - static_cast<int>(k)
                                                                    : at.FirstColumn + static_cast<int>(k)) *
                                               4u;
                const Rgba c(static_cast<uint8_t>(tint.R * src[0] / 255), static_cast<uint8_t>(tint.G * src[1] / 255),
                             static_cast<uint8_t>(tint.B * src[2] / 255), src[3]);
                BlendWeighted(d, c, BlendWeight(alpha, c.A));
            }
        }
    }
}

void Canvas::DrawSpriteSilhouette(const Sprite& sp, int x, int y, bool flip, Rgba color, float alpha) {
    DrawSpriteSilhouette(&sp, x, y, flip, color, alpha);
}

void Canvas::DrawSpriteSilhouette(const Sprite* sp, int x, int y, bool flip, Rgba color, float alpha) {
    if (sp == nullptr || !(alpha > 0.0f)) return;
    if (sp->Pixels.size() < static_cast<size_t>(sp->W) * static_cast<size_t>(sp->H) * 4u) return;
    if (!sp->RunsMatch()) {
        const Sprite rebuilt(sp->W, sp->H, sp->Pixels);
        DrawSpriteSilhouette(&rebuilt, x, y, flip, color, alpha);
        return;
    }
    const int a = BlendWeight(alpha, color.A);
    if (a < 1) return;
    for (int i = 0; i < sp->H; ++i) {
        const int64_t py = static_cast<int64_t>(y) + i;
        if (py < 0 || py >= H) continue;
        uint8_t* line = &Pixels[static_cast<size_t>(py) * W * 4u];
        // Every drawn pixel, opaque or translucent, takes the one colour.
        for (const Sprite::Run& run : sp->RunsOf(i)) {
            RunSpan at;
            if (PlaceRun(run, x, sp->W, flip, W, at))
                BlendRun(line + static_cast<size_t>(at.X0) * 4u, at.Count, color, a);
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
    // a centre near the ends of the int range cannot overflow; nothing when those are none.
    const int64_t dyFrom = std::max<int64_t>(-static_cast<int64_t>(ry), -static_cast<int64_t>(cy));
    const int64_t dyTo = std::min<int64_t>(ry, static_cast<int64_t>(H) - 1 - cy);
    const int64_t dxFrom = std::max<int64_t>(-static_cast<int64_t>(rx), -static_cast<int64_t>(cx));
    const int64_t dxTo = std::min<int64_t>(rx, static_cast<int64_t>(W) - 1 - cx);
    if (dxFrom > dxTo) return;
    // dx² / rx² per column, worked out once for all rows (the same float division), in chunks of columns.
    constexpr int64_t Chunk = 256;
    float columns[Chunk];
    for (int64_t from = dxFrom; from <= dxTo; from += Chunk) {
        const int64_t to = std::min(dxTo, from + Chunk - 1);
        for (int64_t dx = from; dx <= to; ++dx)
            columns[dx - from] = static_cast<float>(dx) * static_cast<float>(dx) / rx2;
        for (int64_t dy = dyFrom; dy <= dyTo; ++dy) {
            const float fy = static_cast<float>(dy) * static_cast<float>(dy) / ry2;
            uint8_t* d = &Pixels[(static_cast<size_t>(cy + dy) * W + static_cast<size_t>(cx + from)) * 4u];
            for (int64_t dx = from; dx <= to; ++dx, d += 4) {
                const float e = fy + columns[dx - from];
                if (e <= 1.0f) BlendWeighted(d, ShadowColour, BlendWeight((1.0f - e) * 0.45f * alpha, ShadowColour.A));
            }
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
        const int64_t half = CanvasRows::FloorSqrt(r2 - dy * dy);
        const int x0 = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(cx) - half));
        const int x1 = static_cast<int>(std::min<int64_t>(W - 1, static_cast<int64_t>(cx) + half));
        if (x0 > x1) continue;
        BlendRun(&Pixels[(static_cast<size_t>(py) * W + x0) * 4u], static_cast<size_t>(x1 - x0 + 1), c, a);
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
}  // namespace

void Canvas::GlowPerPixel(int64_t x, int64_t y, int radius, Rgba color, float strength) {
    // One pixel at a time, over the rows and columns on the canvas only, so that a huge radius costs at most
    // the canvas.
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const float fr = static_cast<float>(radius);
    const int64_t rowFrom = std::max<int64_t>(0, y - radius), rowTo = std::min<int64_t>(H - 1, y + radius);
    for (int64_t py = rowFrom; py <= rowTo; ++py) {
        const int64_t dy = py - y;
        const int64_t half = CanvasRows::FloorSqrt(r2 - dy * dy);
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
    if (radius > GlowCache::MaxRadius) {
        GlowPerPixel(x, y, radius, color, strength);
        return;
    }
    // Each row of the glow added to both mirror rows cy − dy and cy + dy, as wide as it lands on the canvas.
    const GlowImage& glow = _glows.Get(radius, color, strength);
    for (int ady = 0; ady <= glow.Reach; ++ady) {
        const int64_t half = glow.Half(ady);
        const int64_t colFrom = std::max<int64_t>(0, x - half), colTo = std::min<int64_t>(W - 1, x + half);
        if (colFrom > colTo) continue;
        const uint8_t* adds = reinterpret_cast<const uint8_t*>(glow.Row(ady) + (colFrom - (x - half)));
        const size_t bytes = static_cast<size_t>(colTo - colFrom + 1) * 4u;
        const auto light = [&](int64_t py) {
            if (py < 0 || py >= H) return;
            uint8_t* d = Pixels.data() + (static_cast<size_t>(py) * W + static_cast<size_t>(colFrom)) * 4u;
            CanvasRows::AddSaturated(d, adds, bytes);
        };
        light(y - ady);
        if (ady > 0) light(y + ady);
    }
}

void Canvas::ApplyVignette(float strength, Rgba tint) {
    // No weight × a strength that is not positive is above 0, so nothing would change.
    if (W == 0 || H == 0 || !(strength > 0.0f)) return;
    _vignette.Ensure(W, H);
    const std::array<float, 3> target = {static_cast<float>(tint.R), static_cast<float>(tint.G),
                                         static_cast<float>(tint.B)};
    const Lanes targetLanes = {tint.R, tint.G, tint.B, 0};
    const bool steps = _vignette.KeepSteps(strength, tint);
    const auto at = [&](int y, int x) { return &Pixels[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4u]; };
    const auto inFloat = [&](int y, int from, int to) {
        if (from < to)
            CanvasRows::PullToward(at(y, from), static_cast<size_t>(to - from), _vignette.Weights(y, from), strength,
                                   target);
    };
    const auto bySteps = [&](int y, int from, int to) {
        if (from < to)
            CanvasRows::PullBySteps(at(y, from), static_cast<size_t>(to - from), _vignette.Steps(y, from), targetLanes);
    };
    // Columns [from, to) of row y (within one part of the row): by the kept steps where they fit, else in float.
    const auto pull = [&](int y, int from, int to) {
        if (!steps || !_vignette.StepsReady(y)) {
            inFloat(y, from, to);
            return;
        }
        int x = from;
        for (const VignetteCache::FloatRun& run : _vignette.FloatRuns(y)) {
            if (run.To <= from || run.From >= to) continue;
            const int runFrom = std::max(run.From, from), runTo = std::min(run.To, to);
            bySteps(y, x, runFrom);
            inFloat(y, runFrom, runTo);
            x = runTo;
        }
        bySteps(y, x, to);
    };
    for (int y = 0; y < H; ++y) {
        // The weight-0 middle of the row is left as it is: a pull by 0 changes nothing.
        const int quietFrom = _vignette.QuietFrom(y), quietTo = _vignette.QuietTo(y);
        if (quietFrom < quietTo) {
            pull(y, 0, quietFrom);
            pull(y, quietTo, W);
        } else {
            pull(y, 0, W);
        }
    }
}

void Canvas::FadeTo(Rgba color, float t) {
    if (!(t > 0.0f)) return;
    CanvasRows::Remap(Pixels.data(), static_cast<size_t>(W) * static_cast<size_t>(H),
                      _fade.For(color, std::min(t, 1.0f)));
}

}  // namespace Halvane::Core::Rendering
