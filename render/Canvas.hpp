#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Rgba.hpp"
#include "render/FadeCache.hpp"
#include "render/GlowCache.hpp"
#include "render/Sprite.hpp"
#include "render/VignetteCache.hpp"

namespace Halvane::Core::Rendering {

struct TextAudit;

// The one drawing surface: W × H straight-alpha RGBA pixels, rows from the top, 4 bytes per pixel R, G, B, A
// (pixel (x, y) starts at byte (x + y × W) × 4). Every primitive clips to the canvas, works on the bytes with
// integer arithmetic and allocates nothing once its caches have met the frame's work (the vignette's weights
// are built on first use, the glows' tables grow to the largest glow drawn). The truncating
// divisions are deliberate: they are the look of the game and other drawing code relies on them exactly.
class Canvas {
public:
    static constexpr int Width = 384;   // px, the frame canvas
    static constexpr int Height = 216;  // px

    int W = 0;
    int H = 0;
    std::vector<uint8_t> Pixels;  // W × H × 4 bytes, public so the host can upload it directly
    // The fit check's record of the texts drawn here (tests and tools only); null: nothing is recorded.
    TextAudit* Audit = nullptr;

    // A 384 × 216 canvas of transparent black.
    Canvas();
    // A width × height canvas of transparent black; negative sizes are taken as 0.
    Canvas(int width, int height);

    // Every pixel becomes c, alpha included.
    void Clear(Rgba c);
    // Raw byte copy from the start of src, min(src.size(), Pixels.size()) bytes, no geometry.
    void CopyFrom(std::span<const uint8_t> src);
    // Draws an srcW × srcH RGBA buffer with its top-left at (dx, dy). alpha ≥ 1 copies the rows as raw bytes;
    // 0 < alpha < 1 blends R, G, B with weight trunc(alpha × 255) and writes alpha 255. An empty src, or one
    // shorter than srcW × srcH × 4 bytes, draws nothing.
    void BlitRaw(std::span<const uint8_t> src, int srcW, int srcH, int dx, int dy, float alpha = 1.0f);

    // Writes the four bytes of c if (x, y) is inside.
    void SetPixel(int x, int y, Rgba c);
    // The pixel at (x, y); transparent black outside.
    Rgba GetPixel(int x, int y) const;
    // Blends c over (x, y) with weight trunc(clamp01(alpha) × c.A + 0.5) out of 255.
    void BlendPixel(int x, int y, Rgba c, float alpha = 1.0f);

    // Replaces every pixel of the clipped rectangle by c, whatever c.A is.
    void FillRect(int x, int y, int w, int h, Rgba c);
    // Blends c over the clipped rectangle with weight alpha × c.A; writes alpha 255. alpha ≥ 1 is FillRect.
    void FillRectBlend(int x, int y, int w, int h, Rgba c, float alpha);
    // Darkens R, G, B toward black by amount in [0, 1]; alpha untouched.
    void Dim(float amount);

    // Draws a sprite with its top-left at (x, y), mirrored left to right when flip is set, each sprite pixel
    // a scale × scale block (a scale below 2 is 1). A null sprite draws nothing.
    void DrawSprite(const Sprite* sp, int x, int y, bool flip = false, float alpha = 1.0f, int scale = 1);
    void DrawSprite(const Sprite& sp, int x, int y, bool flip = false, float alpha = 1.0f, int scale = 1);
    // The sprite with its colours multiplied by tint (tint's alpha ignored), at scale 1.
    void DrawSpriteTinted(const Sprite* sp, int x, int y, bool flip, Rgba tint, float alpha = 1.0f);
    void DrawSpriteTinted(const Sprite& sp, int x, int y, bool flip, Rgba tint, float alpha = 1.0f);
    // The sprite's shape (every pixel with non-zero alpha) in one flat colour, at scale 1: hit flashes.
    void DrawSpriteSilhouette(const Sprite* sp, int x, int y, bool flip, Rgba color, float alpha = 1.0f);
    void DrawSpriteSilhouette(const Sprite& sp, int x, int y, bool flip, Rgba color, float alpha = 1.0f);

    // A soft dark ellipse centred at (cx, cy) with half-axes rx, ry ≥ 1 px; darkest (0.45 × alpha) at the centre.
    void DrawShadow(int cx, int cy, int rx, int ry, float alpha = 1.0f);
    // A blended filled disc; r < 0 draws nothing, r = 0 the centre pixel.
    void FillCircle(int cx, int cy, int r, Rgba c, float alpha = 1.0f);
    // A blended circle outline of max(12, 6 × r) point samples.
    void Ring(int cx, int cy, int r, Rgba c, float alpha = 1.0f);
    // A blended one-pixel Bresenham line, both end points included, each pixel blended once.
    void DrawLine(int x0, int y0, int x1, int y1, Rgba c, float alpha = 1.0f);
    // Adds a radial falloff (1 − d / radius)² × strength × color to R, G, B, saturating at 255; alpha untouched.
    void AdditiveGlow(int cx, int cy, int radius, Rgba color, float strength);
    // Pulls R, G, B toward tint, nothing within 52 % of the half-diagonal and fully at the corners.
    void ApplyVignette(float strength, Rgba tint);
    // Pulls every pixel's R, G, B toward color by min(t, 1); t ≤ 0 does nothing.
    void FadeTo(Rgba color, float t);

private:
    // Frame caches: the vignette's weights, FadeTo's byte map and the glows' additions.
    VignetteCache _vignette;
    FadeCache _fade;
    GlowCache _glows;

    void GlowPerPixel(int64_t x, int64_t y, int radius, Rgba color, float strength);
};

static_assert(Canvas::Width == Cfg::ScreenW && Canvas::Height == Cfg::ScreenH, "the frame canvas is the screen");

}  // namespace Halvane::Core::Rendering
