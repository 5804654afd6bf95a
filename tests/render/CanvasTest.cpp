/*
 * Pins the exact bytes that Canvas writes for pixels, rectangles, blits, sprites, shapes and
 * whole-frame effects, and the row kernels of CanvasRows underneath. The first half uses tiny
 * canvases with results worked out by hand, which fix the rounding and clipping rules. The second
 * half fills a canvas with random bytes, copies it, runs the real drawing call on one and a slow
 * Reference loop on the other, and demands identical buffers. Tests that draw many times on one
 * canvas do so on purpose, because tables kept between calls must not change a result. The random
 * tests seed their own generators with fixed numbers, so a failing round comes back on the next
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "render/Canvas.hpp"
#include "render/CanvasRows.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::Sprite;
namespace CanvasRows = Halvane::Core::Rendering::CanvasRows;

using Point = std::pair<int, int>;

// Every pixel whose four bytes differ between two canvases of the same size.
std::set<Point> ChangedPixels(const Canvas& before, const Canvas& after) {
    // A set of (x, y) points makes the comparison independent of drawing order and of how often a
    // pixel was written. The loop bounds come from `after`, so both canvases must share its size
    // for the answer to mean anything.
    std::set<Point> out;
    for (int y = 0; y < after.H; ++y) {
        for (int x = 0; x < after.W; ++x) {
            // Only a difference in bytes is seen: a pixel painted with the colour it already had
            // counts as untouched. Tests that use this to find the painted area therefore need a
            // paint colour that differs from the background.
            if (!(before.GetPixel(x, y) == after.GetPixel(x, y))) out.insert({x, y});
        }
    }
    return out;
}

// Starts a test from a known colour, alpha included. The alpha matters as much as the colour here,
// since some draws keep it, some write 255 and some mix it, and the starting value is what tells
// these apart.
Canvas Filled(int w, int h, Rgba c) {
    Canvas canvas(w, h);
    canvas.Clear(c);
    return canvas;
}

// A one-row sprite from explicit pixels.
Sprite RowSprite(const std::vector<Rgba>& px) {
    // Sprite bytes run R, G, B, A per pixel, left to right. Two colours give 8 bytes and a sprite
    // 2 wide and 1 high.
    std::vector<uint8_t> bytes;
    for (const Rgba c : px) bytes.insert(bytes.end(), {c.R, c.G, c.B, c.A});
    return Sprite(static_cast<int>(px.size()), 1, bytes);
}

// The length check is an ASSERT because the loop below means nothing on a buffer of another size.
// The loop asserts too, so one wrong byte ends the test instead of printing up to 331,776 failures
// (384 × 216 × 4).
TEST(Canvas, NewCanvasIsTransparentBlackOfTheFrameSize) {
    const Canvas c;
    EXPECT_EQ(c.W, 384);
    EXPECT_EQ(c.H, 216);
    ASSERT_EQ(c.Pixels.size(), 384u * 216u * 4u);
    for (const uint8_t b : c.Pixels) ASSERT_EQ(b, 0);
}

// Fixes the memory layout that the rest of the tests index by hand: four bytes a pixel, rows one
// after another with no padding between them.
TEST(Canvas, ClearWritesAllFourBytesAndPixelOffsetsAreRowMajor) {
    Canvas c(5, 3);
    c.Clear(Rgba(1, 2, 3, 4));
    for (size_t i = 0; i < c.Pixels.size(); i += 4) {
        ASSERT_EQ(c.Pixels[i], 1);
        ASSERT_EQ(c.Pixels[i + 3], 4);
    }
    c.SetPixel(2, 1, Rgba(9, 8, 7, 6));
    // Column 2 of row 1 on a canvas 5 wide is pixel 7, so its bytes are 28 to 31.
    const size_t at = (2 + 1 * 5) * 4;
    EXPECT_EQ(c.Pixels[at], 9);
    EXPECT_EQ(c.Pixels[at + 1], 8);
    EXPECT_EQ(c.Pixels[at + 2], 7);
    EXPECT_EQ(c.Pixels[at + 3], 6);
}

// The points (4, 0) and (0, 4) are the first ones past the right and bottom edges. The INT_MIN,
// INT_MAX pair demands that the bounds are tested before a byte offset is formed, as that
// arithmetic would overflow int.
TEST(Canvas, SetPixelOutsideWritesNothing) {
    Canvas c(4, 4);
    const Canvas before = c;
    for (const Point& p : {Point{-1, 0}, Point{0, -1}, Point{4, 0}, Point{0, 4}, Point{INT_MIN, INT_MAX}}) {
        c.SetPixel(p.first, p.second, Rgba::White);
        c.BlendPixel(p.first, p.second, Rgba::White, 1.0f);
    }
    EXPECT_TRUE(ChangedPixels(before, c).empty());
}

// Five bytes fill the first pixel and only the red of the second; the other three bytes of that
// pixel keep the zeros of a new canvas. A source that is not a whole number of pixels is thus
// accepted and copied byte by byte.
TEST(Canvas, CopyFromCopiesTheShorterLength) {
    Canvas c(2, 1);
    c.CopyFrom(std::vector<uint8_t>{1, 2, 3, 4, 5});
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(1, 2, 3, 4));
    EXPECT_EQ(c.GetPixel(1, 0), Rgba(5, 0, 0, 0));
    // Copying by the length of the source would write 92 bytes past the end of the buffer.
    c.CopyFrom(std::vector<uint8_t>(100, 7));  // longer than the canvas: only its 8 bytes
    EXPECT_EQ(c.GetPixel(1, 0), Rgba(7, 7, 7, 7));
}

// ---- BlendPixel ----------------------------------------------------------------------------------------

TEST(CanvasBlend, WeightsBelowOneLeaveThePixelAlphaIncluded) {
    // Alpha 40, not 255, so that a blend which leaves the colour but still rewrites the alpha
    // would show.
    const Rgba start(10, 20, 30, 40);
    struct Case {
        Rgba Colour;
        float Alpha;
    };
    // alpha × 255 + 0.5 < 1 on an opaque colour; a colour of alpha 0; non-positive weights.
    for (const Case& k : {Case{Rgba(255, 255, 255, 255), 0.001f}, Case{Rgba(255, 0, 0, 0), 1.0f},
                          Case{Rgba(255, 0, 0, 255), 0.0f}, Case{Rgba(255, 0, 0, 255), -3.0f}}) {
        Canvas c = Filled(1, 1, start);
        c.BlendPixel(0, 0, k.Colour, k.Alpha);
        EXPECT_EQ(c.GetPixel(0, 0), start) << k.Alpha;
    }
}

// At weight 255 nothing of the old pixel remains, so the first blend gives the full colour and
// alpha 255 although the canvas was transparent. The second would reach a weight of 1785 without
// the clamp, and 255 minus the weight would turn negative.
TEST(CanvasBlend, OpaqueWeightReplacesWithAlpha255EvenOverTransparent) {
    Canvas c(1, 1);
    c.BlendPixel(0, 0, Rgba(200, 100, 50, 255), 1.0f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(200, 100, 50, 255));
    c.BlendPixel(0, 0, Rgba(1, 2, 3, 255), 7.0f);  // weights above 1 clamp to 1
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(1, 2, 3, 255));
}

// Blue is the channel that separates truncation from rounding: 128 × 51 / 255 is 25.6, which must
// give 25. The colour is mixed with the black stored under the transparent pixel, so it comes out
// darkened as well as translucent.
TEST(CanvasBlend, Weight128OverTransparentBlackTruncates) {
    Canvas c(1, 1);
    c.BlendPixel(0, 0, Rgba(200, 100, 51, 128), 1.0f);  // a = trunc(1 × 128 + 0.5) = 128
    // (128 × c) div 255, and alpha 128 + (127 × 0) div 255.
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(100, 50, 25, 128));
}

TEST(CanvasBlend, PartialWeightOverOpaque) {
    Canvas c = Filled(1, 1, Rgba(100, 0, 255, 255));
    c.BlendPixel(0, 0, Rgba(0, 200, 0, 255), 0.25f);  // a = trunc(63.75 + 0.5) = 64
    // R (191 × 100) div 255 = 74, G (64 × 200) div 255 = 50, B (191 × 255) div 255 = 191, A stays 255.
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(74, 50, 191, 255));
}

// With equal colours the blend is (a × c + (255 − a) × c) / 255, which is exactly c for every
// weight a. Five passes are made so that a loss of one step per pass, as a split into two separate
// divisions can cause, would add up and show.
TEST(CanvasBlend, ColourOverItselfIsUnchangedAtAnyWeight) {
    const Rgba col(37, 201, 140, 255);
    for (const float alpha : {0.01f, 0.2f, 0.5f, 0.77f, 0.999f}) {
        Canvas c = Filled(1, 1, col);
        for (int i = 0; i < 5; ++i) c.BlendPixel(0, 0, col, alpha);
        EXPECT_EQ(c.GetPixel(0, 0), col) << alpha;
    }
}

// ---- Rectangles and clipping -------------------------------------------------------------------------

struct RectCase {
    // Left, top, width and height. Width and height may be zero or negative, and both mean an
    // empty rectangle.
    int X, Y, W, H;
};

// The rectangles cut by each edge and corner, entirely outside, empty, and ones whose x + w overflows int.
const RectCase ClipCases[] = {
    {-3, 1, 5, 2},          {1, -2, 3, 4},
    {6, 2, 9, 2},           {2, 4, 3, 9},
    {-2, -2, 4, 4},         {7, 5, 4, 4},
    {-5, -5, 20, 20},       {0, 0, 0, 3},
    {0, 0, 3, -1},          {8, 0, 2, 2},
    {-4, 0, 4, 2},          {0, 6, 2, 2},
    {INT_MAX - 1, 0, 5, 5}, {INT_MIN, 0, INT_MAX, 6},
    {3, 3, 1, 1},
};

// Builds the right answer the slow way, by asking of every canvas pixel whether it lies in the
// half-open ranges X to X + W and Y to Y + H. For {-3, 1, 5, 2} the columns −3 to 1 and rows 1 to
// 2 are covered, so the visible pixels are x 0 and 1 in rows 1 and 2.
std::set<Point> Expected(const RectCase& r, int w, int h) {
    std::set<Point> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The sums are made in 64 bits because INT_MAX − 1 + 5 does not fit an int. The wide
            // rectangle from INT_MIN has its right edge at −1, so it must come out empty.
            const int64_t fx = x;
            const int64_t fy = y;
            if (fx >= r.X && fx < static_cast<int64_t>(r.X) + r.W && fy >= r.Y && fy < static_cast<int64_t>(r.Y) + r.H)
                out.insert({x, y});
        }
    }
    return out;
}

// The colour 9, 9, 9, 9 differs from the zeros of a new canvas in all four bytes, so every pixel
// written is found by ChangedPixels.
TEST(CanvasRect, FillRectClipsAtEveryEdge) {
    for (const RectCase& r : ClipCases) {
        Canvas c(8, 6);
        const Canvas before = c;
        c.FillRect(r.X, r.Y, r.W, r.H, Rgba(9, 9, 9, 9));
        EXPECT_EQ(ChangedPixels(before, c), Expected(r, 8, 6)) << r.X << "," << r.Y << " " << r.W << "x" << r.H;
    }
}

// Half black turns 200 into 99, so one blend is enough to mark a pixel. The background is already
// opaque, which means that the alpha of 255 written by the blend does not count as a change by
// itself.
TEST(CanvasRect, FillRectBlendClipsAtEveryEdge) {
    for (const RectCase& r : ClipCases) {
        Canvas c = Filled(8, 6, Rgba(200, 200, 200, 255));
        const Canvas before = c;
        c.FillRectBlend(r.X, r.Y, r.W, r.H, Rgba(0, 0, 0, 255), 0.5f);
        EXPECT_EQ(ChangedPixels(before, c), Expected(r, 8, 6)) << r.X << "," << r.Y << " " << r.W << "x" << r.H;
    }
}

// FillRect stores the colour as it is, alpha 60 included. A translucent colour does not make it
// blend.
TEST(CanvasRect, FillRectReplacesEvenWithATranslucentColour) {
    Canvas c = Filled(2, 2, Rgba(255, 255, 255, 255));
    c.FillRect(0, 0, 2, 2, Rgba(10, 20, 30, 60));
    EXPECT_EQ(c.GetPixel(1, 1), Rgba(10, 20, 30, 60));
}

// The plain fill is chosen by the `alpha` argument, not by the alpha of the colour. Under the
// blend formula the colour's alpha of 60 would be the weight, giving a red of 197 and alpha 255;
// with the argument at 1 the result is red 10 and alpha 60.
TEST(CanvasRect, FillRectBlendAtAlphaOneIsFillRect) {
    Canvas a = Filled(3, 3, Rgba(255, 255, 255, 255));
    Canvas b = a;
    a.FillRect(1, 0, 5, 2, Rgba(10, 20, 30, 60));
    b.FillRectBlend(1, 0, 5, 2, Rgba(10, 20, 30, 60), 1.0f);
    EXPECT_EQ(a.Pixels, b.Pixels);
}

// The remaining share is 127 of 255: 127 × 200 / 255 is 99.6 and truncates to 99, and likewise
// 49.8 to 49 and 24.9 to 24. The old alpha of 7 plays no part and ends as 255.
TEST(CanvasRect, FillRectBlendHalfBlackOverColour) {
    Canvas c = Filled(2, 1, Rgba(200, 100, 50, 7));
    c.FillRectBlend(0, 0, 2, 1, Rgba(0, 0, 0, 255), 0.5f);  // a = 128
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(99, 49, 24, 255));
}

// Here the rectangle differs from BlendPixel, which leaves a pixel alone when the weight comes to
// 0. The rectangle blend skips only on its `alpha` argument; a colour with alpha 0 gives weight 0,
// keeps the colour bytes and still makes the pixel opaque.
TEST(CanvasRect, FillRectBlendWithZeroWeightStillWritesAlpha255) {
    Canvas c = Filled(1, 1, Rgba(200, 100, 50, 7));
    c.FillRectBlend(0, 0, 1, 1, Rgba(255, 255, 255, 0), 0.5f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(200, 100, 50, 255));
    c.FillRectBlend(0, 0, 1, 1, Rgba(0, 0, 0, 255), 0.0f);  // alpha ≤ 0: nothing at all
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(200, 100, 50, 255));
}

// The factor is truncated to 256ths: 0.6 × 256 = 153.6 becomes 153, so 200 turns into 200 × 153 /
// 256 = 119 and 1 turns into 0. An amount of 0 gives the factor 256, which returns each byte
// exactly, and an amount of 1 gives 0.
TEST(CanvasRect, DimTruncatesAndKeepsAlpha) {
    Canvas c = Filled(1, 1, Rgba(200, 255, 1, 77));
    c.Dim(0.4f);  // k = 153
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(119, 152, 0, 77));
    c.Dim(0.0f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(119, 152, 0, 77));
    c.Dim(1.0f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(0, 0, 0, 77));
}

// ---- BlitRaw -------------------------------------------------------------------------------------------

std::vector<uint8_t> Gradient(int w, int h) {
    // Makes a picture whose bytes tell where a pixel came from, so that a blit shifted by a row or
    // column cannot pass. In a picture wider than 256, red and blue repeat, and alpha tells the
    // columns apart: in row 0, x = 10 and x = 266 share red 10 and blue 10 but have alpha 110 and
    // 166.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(100 + (x + y) % 100);
        }
    }
    return px;
}

// The four positions put the picture wholly inside, cut it at the left and top, cut it at the
// right and bottom, and leave a single pixel: at (−319, 215) only source column 319 of row 0 lands
// on the canvas, at (0, 215).
TEST(CanvasBlit, OpaqueBlitCopiesTheVisiblePartAndNothingElse) {
    const int sw = 320, sh = 176;
    const std::vector<uint8_t> room = Gradient(sw, sh);
    for (const Point& at : {Point{35, 18}, Point{-7, -3}, Point{300, 150}, Point{-319, 215}}) {
        Canvas c = Filled(384, 216, Rgba(1, 2, 3, 4));
        c.BlitRaw(room, sw, sh, at.first, at.second, 1.0f);
        for (int y = 0; y < c.H; ++y) {
            for (int x = 0; x < c.W; ++x) {
                // Works back from the canvas pixel to the source pixel. Outside the source the
                // background must remain, alpha 4 included; inside, the source alpha is copied
                // along with the colour, although it lies between 100 and 199.
                const int sx = x - at.first, sy = y - at.second;
                const bool inside = sx >= 0 && sy >= 0 && sx < sw && sy < sh;
                const Rgba want = inside ? Rgba(room[(static_cast<size_t>(sy) * sw + sx) * 4],
                                                room[(static_cast<size_t>(sy) * sw + sx) * 4 + 1],
                                                room[(static_cast<size_t>(sy) * sw + sx) * 4 + 2],
                                                room[(static_cast<size_t>(sy) * sw + sx) * 4 + 3])
                                         : Rgba(1, 2, 3, 4);
                ASSERT_EQ(c.GetPixel(x, y), want) << x << "," << y << " blit at " << at.first << "," << at.second;
            }
        }
    }
}

// The blit truncates its weight where the rectangle blend rounds it, so 0.5 means 127 here and 128
// there. Green shows it directly: 255 over 0 gives 127. The source alpha of 3 neither weakens the
// blend nor reaches the canvas.
TEST(CanvasBlit, TranslucentBlitUsesTruncatedWeightAndWritesAlpha255) {
    Canvas c = Filled(2, 1, Rgba(100, 0, 255, 9));
    const std::vector<uint8_t> src = {200, 255, 0, 3, 200, 255, 0, 3};
    c.BlitRaw(src, 2, 1, 0, 0, 0.5f);  // e = trunc(127.5) = 127, not 128
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(149, 127, 128, 255));
}

// A source too short for its stated size is refused as a whole; the three pixels that 15 bytes do
// hold are not drawn either.
TEST(CanvasBlit, ShortOrEmptySourceOrNoWeightDrawsNothing) {
    Canvas c = Filled(4, 4, Rgba(5, 5, 5, 5));
    const Canvas before = c;
    c.BlitRaw(std::vector<uint8_t>(15, 200), 2, 2, 0, 0, 1.0f);  // 2 × 2 needs 16 bytes
    c.BlitRaw({}, 2, 2, 0, 0, 1.0f);
    c.BlitRaw(std::vector<uint8_t>(16, 200), 2, 2, 0, 0, 0.0f);
    c.BlitRaw(std::vector<uint8_t>(16, 200), 2, 2, 4, 0, 1.0f);  // entirely right of the canvas
    EXPECT_EQ(c.Pixels, before.Pixels);
}

// ---- Sprites -------------------------------------------------------------------------------------------

TEST(CanvasSprite, ScaleBelowTwoDrawsAtScaleOne) {
    // Scales of 0 and below are treated as 1 rather than as nothing to draw. The last two checks
    // make sure that the three equal canvases are not simply all empty.
    const Sprite sp = RowSprite({Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255)});
    Canvas one(6, 3), zero(6, 3), negative(6, 3);
    one.DrawSprite(sp, 1, 1, false, 1.0f, 1);
    zero.DrawSprite(sp, 1, 1, false, 1.0f, 0);
    negative.DrawSprite(sp, 1, 1, false, 1.0f, -4);
    EXPECT_EQ(one.Pixels, zero.Pixels);
    EXPECT_EQ(one.Pixels, negative.Pixels);
    EXPECT_EQ(one.GetPixel(1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(one.GetPixel(2, 1), Rgba(0, 255, 0, 255));
}

// The transparent pixel in the middle must leave its column untouched when mirrored too, and the
// outer two must swap.
TEST(CanvasSprite, FlipPutsColumnZeroOnTheRight) {
    const Sprite sp = RowSprite({Rgba(255, 0, 0, 255), Rgba(0, 0, 0, 0), Rgba(0, 0, 255, 255)});
    Canvas c(3, 1);
    c.DrawSprite(sp, 0, 0, true);
    EXPECT_EQ(c.GetPixel(2, 0), Rgba(255, 0, 0, 255));
    EXPECT_EQ(c.GetPixel(1, 0), Rgba(0, 0, 0, 0));
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(0, 0, 255, 255));
}

TEST(CanvasSprite, ScaledPixelsAreBlocksClippedAtTheEdges) {
    const Sprite sp = RowSprite({Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255)});
    Canvas c(5, 5);
    const Canvas before = c;
    c.DrawSprite(sp, -1, 3, false, 1.0f, 3);  // red covers x −1…1, green 2…4; rows 3…5 clip at 4
    // The two blocks together cover x from −1 to 4, so all five columns of rows 3 and 4 change.
    // The block borders are then checked by colour, since the set of changed pixels cannot tell
    // red from green.
    std::set<Point> want;
    for (int y = 3; y < 5; ++y)
        for (int x = 0; x < 5; ++x) want.insert({x, y});
    EXPECT_EQ(ChangedPixels(before, c), want);
    EXPECT_EQ(c.GetPixel(1, 4), Rgba(255, 0, 0, 255));
    EXPECT_EQ(c.GetPixel(2, 3), Rgba(0, 255, 0, 255));
}

// The alpha of a sprite pixel counts twice: once in the weight DrawSprite hands on, and once more
// when the blend multiplies by the alpha of the colour. Red follows from the weight 64 as 64 × 200
// / 255 = 50.
TEST(CanvasSprite, TranslucentSpritePixelFadesQuadratically) {
    const Sprite sp = RowSprite({Rgba(200, 0, 0, 128)});
    Canvas overTransparent(1, 1);
    overTransparent.DrawSprite(sp, 0, 0);
    // weight trunc((128 / 255) × 128 + 0.5) = 64, not 128
    EXPECT_EQ(overTransparent.GetPixel(0, 0), Rgba(50, 0, 0, 64));

    Canvas faint(1, 1);
    faint.DrawSprite(sp, 0, 0, false, 0.003f);  // ai = 1: p = 128 < 255, skipped
    EXPECT_EQ(faint.GetPixel(0, 0), Rgba(0, 0, 0, 0));
}

// 1e9 × 255 is far beyond 32 bits, so the weight needs a wider type, or a cap, before it becomes
// an integer. The result must be the plain colour, as at alpha 1.
TEST(CanvasSprite, AlphaAboveOneStillCopiesOpaquePixelsExactly) {
    const Sprite sp = RowSprite({Rgba(10, 20, 30, 255)});
    Canvas c = Filled(1, 1, Rgba(200, 200, 200, 255));
    c.DrawSprite(sp, 0, 0, false, 1e9f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(10, 20, 30, 255));
}

// At scale 2 the sprite is 4 wide and 2 high, so −4 across and −2 down are the nearest positions
// that miss the canvas completely. With INT_MIN and INT_MAX, adding the size to the position or
// negating it may overflow, so the rejection must not depend on such a sum in int.
TEST(CanvasSprite, OffCanvasPositionsDrawNothing) {
    const Sprite sp = RowSprite({Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255)});
    Canvas c(4, 4);
    const Canvas before = c;
    for (const Point& at :
         {Point{4, 0}, Point{-4, 0}, Point{0, 4}, Point{0, -2}, Point{INT_MIN, INT_MIN}, Point{INT_MAX, 0}}) {
        c.DrawSprite(sp, at.first, at.second, false, 1.0f, 2);
        c.DrawSpriteTinted(sp, at.first, at.second, false, Rgba::White);
        c.DrawSpriteSilhouette(sp, at.first, at.second, false, Rgba::White);
    }
    // A null sprite is accepted and draws nothing.
    c.DrawSprite(nullptr, 0, 0);
    EXPECT_EQ(c.Pixels, before.Pixels);
}

// Each channel is the product divided by 255 and truncated: 200 × 128 / 255 = 100, 100 × 255 / 255
// = 100, 50 × 0 = 0. A tint with alpha 0 still draws at full weight, because the weight comes from
// the sprite pixel.
TEST(CanvasSprite, TintedMultipliesColoursAndIgnoresTintAlpha) {
    const Sprite sp = RowSprite({Rgba(200, 100, 50, 255), Rgba(0, 0, 0, 0)});
    Canvas c = Filled(2, 1, Rgba(9, 9, 9, 255));
    c.DrawSpriteTinted(sp, 0, 0, false, Rgba(128, 255, 0, 0));
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(100, 100, 0, 255));
    EXPECT_EQ(c.GetPixel(1, 0), Rgba(9, 9, 9, 255));
}

// Drawn mirrored, so the last source pixel lands at x = 0 and the one with alpha 1 at x = 2. The
// alpha of a sprite pixel decides only whether it belongs to the shape.
TEST(CanvasSprite, SilhouetteIsTheShapeInOneColour) {
    const Sprite sp = RowSprite({Rgba(200, 100, 50, 1), Rgba(0, 0, 0, 0), Rgba(1, 2, 3, 255)});
    Canvas c = Filled(3, 1, Rgba(9, 9, 9, 255));
    c.DrawSpriteSilhouette(sp, 0, 0, true, Rgba::White, 1.0f);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(255, 255, 255, 255));
    EXPECT_EQ(c.GetPixel(1, 0), Rgba(9, 9, 9, 255));
    EXPECT_EQ(c.GetPixel(2, 0), Rgba(255, 255, 255, 255));  // the faint alpha-1 pixel counts fully
}

// ---- Shapes --------------------------------------------------------------------------------------------

TEST(CanvasShape, LineBlendsExactlyTheBresenhamPixels) {
    // The line runs 9 across and 7 down, so it takes one pixel per column, 10 in all with both
    // ends included. The list fixes which columns stay level (5 to 6 and 9 to 10), and so the way
    // ties and errors are carried.
    Canvas c(16, 16);
    const Canvas before = c;
    c.DrawLine(3, 3, 12, 10, Rgba::White);
    const std::set<Point> want = {{3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 8}, {11, 9}, {12, 10}};
    EXPECT_EQ(ChangedPixels(before, c), want);
}

TEST(CanvasShape, LineBlendsEachPixelOnceAndAPointLineItsPoint) {
    Canvas c(8, 8);
    c.DrawLine(0, 0, 7, 2, Rgba(255, 255, 255, 255), 0.5f);  // a = 128 once → 128 everywhere on the line
    c.DrawLine(5, 6, 5, 6, Rgba(255, 255, 255, 255), 0.5f);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (c.GetPixel(x, y).A != 0) {
                ++lit;
                EXPECT_EQ(c.GetPixel(x, y), Rgba(128, 128, 128, 128)) << x << "," << y;
            }
    EXPECT_EQ(lit, 9);
}

// Of the 31 pixels from −10 to 20 only x 0 to 3 exist. The ones outside must be dropped one by one
// or clipped without bending the line; an end moved to the edge carelessly would change a sloped
// line.
TEST(CanvasShape, LineThroughTheOutsideDrawsOnlyItsVisiblePart) {
    Canvas c(4, 4);
    c.DrawLine(-10, 1, 20, 1, Rgba::White);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.GetPixel(x, 1), Rgba::White);
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(0, 0, 0, 0));
}

TEST(CanvasShape, FillCircleCoversDxDyWithinRadius) {
    struct Case {
        int Cx, Cy, R;
        size_t Count;
    };
    // Count is worked out apart from the loop below, so that an error in the loop's own condition
    // is caught too. Radius 2 gives rows of 1, 3, 5, 3 and 1 pixels, 13 in all; at the corner (0,
    // 0) only the quarter with both axes remains, 3 + 2 + 1 = 6.
    for (const Case& k : {Case{4, 4, 0, 1}, Case{4, 4, 2, 13}, Case{0, 0, 2, 6}, Case{4, 4, -1, 0}, Case{9, 9, 3, 11},
                          Case{20, 20, 5, 0}}) {
        Canvas c(10, 10);
        const Canvas before = c;
        c.FillCircle(k.Cx, k.Cy, k.R, Rgba::White);
        const std::set<Point> changed = ChangedPixels(before, c);
        std::set<Point> want;
        // The test for R ≥ 0 is needed because squaring loses the sign: radius −1 would otherwise
        // accept the five pixels within distance 1 of the centre.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if ((x - k.Cx) * (x - k.Cx) + (y - k.Cy) * (y - k.Cy) <= k.R * k.R && k.R >= 0) want.insert({x, y});
        EXPECT_EQ(changed, want) << k.Cx << "," << k.Cy << " r " << k.R;
        EXPECT_EQ(changed.size(), k.Count);
    }
}

// A ring blends once per sample and does not merge samples that fall on the same pixel. With
// radius 0 the twelve samples all hit the centre, which brightens step by step (77 after the
// first, 130 after the second), so the number of samples is part of the result.
TEST(CanvasShape, RingOfRadiusZeroBlendsTheCentreTwelveTimes) {
    Canvas ring = Filled(3, 3, Rgba(0, 0, 0, 255));
    Canvas manual = ring;
    ring.Ring(1, 1, 0, Rgba(255, 255, 255, 255), 0.3f);
    for (int i = 0; i < 12; ++i) manual.BlendPixel(1, 1, Rgba(255, 255, 255, 255), 0.3f);
    EXPECT_EQ(ring.Pixels, manual.Pixels);
    EXPECT_NE(ring.GetPixel(1, 1), Rgba(0, 0, 0, 255));
}

// Offsets are cut toward zero on each axis, so a sample moves inward by less than one pixel per
// axis, less than √2 in all. From radius 5 that leaves more than 3.5, and the lower bound of 9 for
// the squared distance holds with room to spare.
TEST(CanvasShape, RingSamplesTruncateTowardTheCentre) {
    Canvas c(20, 20);
    c.Ring(10, 10, 5, Rgba::White);
    // The four axis points: θ = 0 gives x + 5; θ = π gives cos ≈ −1 → −5 (truncation toward zero keeps −4.99… at −4).
    EXPECT_EQ(c.GetPixel(15, 10), Rgba::White);
    EXPECT_EQ(c.GetPixel(10, 10), Rgba(0, 0, 0, 0));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (c.GetPixel(x, y).A != 0) {
                ++lit;
                const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
                EXPECT_LE(d2, 25) << x << "," << y;  // truncation never lands outside the radius
                EXPECT_GE(d2, 9) << x << "," << y;
            }
    EXPECT_GT(lit, 12);
}

// The weight falls with d, the squared distance measured in radii: (1 − d) × 0.45 × alpha. At (13,
// 5), half way along the radius of 6, d is 0.25 and the weight 86, which takes 255 down to 171,
// between the centre and the untouched rim.
TEST(CanvasShape, ShadowIsDarkestAtTheCentreAndNothingOnTheRim) {
    Canvas c = Filled(21, 11, Rgba(255, 255, 255, 255));
    c.DrawShadow(10, 5, 6, 3, 1.0f);
    // centre weight trunc(0.45 × 255 + 0.5) = 115 of (8, 6, 10)
    EXPECT_EQ(c.GetPixel(10, 5), Rgba(143, 142, 144, 255));
    EXPECT_EQ(c.GetPixel(16, 5), Rgba(255, 255, 255, 255));  // d = 1
    EXPECT_EQ(c.GetPixel(10, 8), Rgba(255, 255, 255, 255));
    EXPECT_EQ(c.GetPixel(17, 5), Rgba(255, 255, 255, 255));  // outside
    EXPECT_LT(c.GetPixel(13, 5).R, 255);
    EXPECT_GT(c.GetPixel(13, 5).R, 143);
}

// Light is added and capped, not mixed: red 250 + 255 stops at 255 while green 10 + 100 is 110.
// The glow colour has alpha 0 and still shines in full, so its alpha has no part in the strength.
TEST(CanvasShape, GlowAddsAndSaturates) {
    Canvas c = Filled(9, 9, Rgba(250, 10, 0, 33));
    c.AdditiveGlow(4, 4, 3, Rgba(255, 100, 0, 0), 1.0f);
    EXPECT_EQ(c.GetPixel(4, 4), Rgba(255, 110, 0, 33));  // f = 1 at the centre; alpha untouched
    EXPECT_EQ(c.GetPixel(7, 4), Rgba(250, 10, 0, 33));   // on the rim f = 0
    EXPECT_EQ(c.GetPixel(6, 6), Rgba(250, 10, 0, 33));   // q = 8 < 9: f = (1 − √8 / 3)² ≈ 0.0029 → +0
    // one step out: f = (2/3)² = 0.444…, trunc(0.444 × 100) = 44
    EXPECT_EQ(c.GetPixel(5, 4).G, 10 + 44);
}

TEST(CanvasShape, GlowWithNoRadiusOrStrengthOrAHugeStrength) {
    // Radius 0 has to return early, as the falloff divides by the radius. At strength 1e30 the
    // product of falloff and channel is far too large for an int, so it must be capped while it is
    // still a float.
    Canvas c = Filled(5, 5, Rgba(1, 1, 1, 1));
    const Canvas before = c;
    c.AdditiveGlow(2, 2, 0, Rgba::White, 1.0f);
    c.AdditiveGlow(2, 2, 2, Rgba::White, 0.0f);
    EXPECT_EQ(c.Pixels, before.Pixels);
    c.AdditiveGlow(0, 0, 3, Rgba::White, 1e30f);  // saturates; the corner clips
    EXPECT_EQ(c.GetPixel(0, 0), Rgba(255, 255, 255, 1));
    EXPECT_EQ(c.GetPixel(3, 0), Rgba(1, 1, 1, 1));  // rim
}

// The weight depends on the distance from (192, 108) as a share of the half-diagonal. Pixel (0, 0)
// lies at the full distance and turns black, while (383, 215) is one pixel nearer on each axis and
// keeps a red of about 5, hence the looser bound for it.
TEST(CanvasShape, VignetteLeavesTheCentreAndDarkensTheCorners) {
    Canvas c = Filled(384, 216, Rgba(200, 150, 100, 255));
    c.ApplyVignette(1.0f, Rgba(0, 0, 0, 255));
    EXPECT_EQ(c.GetPixel(192, 108), Rgba(200, 150, 100, 255));
    // within 52 % of the half-diagonal (≈ 114 px of 220) nothing changes
    EXPECT_EQ(c.GetPixel(192 + 110, 108), Rgba(200, 150, 100, 255));
    EXPECT_LE(c.GetPixel(0, 0).R, 1);
    EXPECT_LT(c.GetPixel(383, 215).R, 20);
    EXPECT_EQ(c.GetPixel(0, 0).A, 255);

    Canvas still = Filled(384, 216, Rgba(200, 150, 100, 255));
    still.ApplyVignette(0.0f, Rgba(0, 0, 0, 255));
    still.ApplyVignette(0.0f, Rgba(0, 0, 0, 255));  // second call reuses the table
    EXPECT_EQ(still.GetPixel(0, 0), Rgba(200, 150, 100, 255));
}

// Starts at 256, above any byte, so the first comparison holds for whatever strength comes first.
// Equal values are allowed on the way because truncation can hide a small step. At strength 1 the
// pixel (2, 2) falls from 200 to about 56, well under the final bound of 100.
TEST(CanvasShape, VignetteStrengthIsMonotoneTowardTheCorner) {
    int last = 256;
    for (const float s : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Canvas c = Filled(64, 36, Rgba(200, 200, 200, 255));
        c.ApplyVignette(s, Rgba(0, 0, 0, 255));
        EXPECT_LE(c.GetPixel(2, 2).R, last);
        last = c.GetPixel(2, 2).R;
    }
    EXPECT_LT(last, 100);
}

// The alpha of the canvas survives a fade and the alpha of the colour is ignored: a target with
// alpha 0 still replaces the colour at t = 1. Halfway from 0 to 255 is 127.5, which truncates to
// 127. Amounts of 0 and below do nothing.
TEST(CanvasShape, FadeToClampsAtOneAndTruncates) {
    Canvas one = Filled(2, 2, Rgba(10, 200, 0, 50));
    Canvas two = one;
    one.FadeTo(Rgba(90, 80, 70, 0), 1.0f);
    two.FadeTo(Rgba(90, 80, 70, 0), 2.0f);
    EXPECT_EQ(one.Pixels, two.Pixels);
    EXPECT_EQ(one.GetPixel(1, 1), Rgba(90, 80, 70, 50));

    Canvas half = Filled(1, 1, Rgba(0, 200, 255, 50));
    half.FadeTo(Rgba(255, 0, 255, 255), 0.5f);
    EXPECT_EQ(half.GetPixel(0, 0), Rgba(127, 100, 255, 50));
    half.FadeTo(Rgba(0, 0, 0, 255), 0.0f);
    half.FadeTo(Rgba(0, 0, 0, 255), -1.0f);
    EXPECT_EQ(half.GetPixel(0, 0), Rgba(127, 100, 255, 50));
}

// ---- The fast passes against the one-pixel formulas ------------------------------------------------------
// The whole-canvas and whole-rectangle passes work on blocks of pixels and the glow on mirrored quadrants;
// these tests hold them byte for byte to plain per-pixel versions of the same formulas over many inputs,
// with canvas sizes and rectangles that leave partial blocks at the ends of rows and of the buffer.

using Rng = std::mt19937;

// Random alpha bytes are wanted as well. A fast pass that writes alpha where it should keep it, or
// keeps it where it should write 255, then fails at once.
Canvas Noise(int w, int h, Rng& rng) {
    Canvas c(w, h);
    for (uint8_t& b : c.Pixels) b = static_cast<uint8_t>(rng());
    return c;
}

// C++ does not fix the order in which the four arguments are drawn, so the same seed may give
// other colours with another compiler. The tests compare two results made from the same colour and
// do not rely on a certain one.
Rgba AnyColour(Rng& rng) {
    return Rgba(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                static_cast<uint8_t>(rng()));
}

// Both ends are included, and lo must not exceed hi, which callers have to keep in mind when a
// bound is built from a radius or size.
int Between(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
float Fraction(Rng& rng) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }

// No bounds check: callers clip first. The row offset is computed in size_t so that y × W does not
// pass through int.
uint8_t* At(Canvas& c, int x, int y) { return &c.Pixels[(static_cast<size_t>(y) * c.W + x) * 4]; }

// Every fade and vignette reference goes through this one expression, since another order of the
// same float operations can round to a neighbouring byte. The cast cuts toward zero, so Lerp(0,
// 255, 0.5) is 127. With t between 0 and 1 the value stays between the two bytes; a larger t could
// leave the byte range.
uint8_t Lerp(uint8_t channel, uint8_t target, float t) {
    return static_cast<uint8_t>(
        static_cast<int>(static_cast<float>(channel) + t * (static_cast<float>(target) - static_cast<float>(channel))));
}

void ReferenceFillRectBlend(Canvas& c, int x, int y, int w, int h, Rgba col, float alpha) {
    // The weight is rounded by adding one half and then truncating, and it includes the alpha of
    // the colour: alpha 128 at 0.5 gives 64. The callers handle an alpha of 0 or less themselves,
    // because weight 0 here would still write 255 into the alpha bytes.
    const int a = static_cast<int>(static_cast<float>(col.A) * alpha + 0.5f);
    for (int yy = std::max(0, y); yy < std::min(c.H, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(c.W, x + w); ++xx) {
            uint8_t* d = At(c, xx, yy);
            d[0] = static_cast<uint8_t>((a * col.R + (255 - a) * d[0]) / 255);
            d[1] = static_cast<uint8_t>((a * col.G + (255 - a) * d[1]) / 255);
            d[2] = static_cast<uint8_t>((a * col.B + (255 - a) * d[2]) / 255);
            d[3] = 255;
        }
    }
}

void ReferenceBlit(Canvas& c, const uint8_t* src, int sw, int sh, int dx, int dy, float alpha) {
    // Truncated without the added half, unlike the rectangle blend. An alpha small enough to give
    // 0 still walks the pixels and makes them opaque.
    const int e = static_cast<int>(alpha * 255.0f);
    // Pixels go left to right and top to bottom, and each source byte is read only when its pixel
    // comes up. When `src` is the canvas itself, that order is part of the expected result.
    for (int y = std::max(0, dy); y < std::min(c.H, dy + sh); ++y) {
        for (int x = std::max(0, dx); x < std::min(c.W, dx + sw); ++x) {
            const uint8_t* s = src + (static_cast<size_t>(y - dy) * sw + (x - dx)) * 4;
            uint8_t* d = At(c, x, y);
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((e * s[k] + (255 - e) * d[k]) / 255);
            d[3] = 255;
        }
    }
}

void ReferenceDim(Canvas& c, float amount) {
    // The factor runs from 0 to 256, so that 256 with the shift by 8 gives back the byte
    // unchanged. NaN passes through the clamp and has no defined value as an int, so it must not
    // be handed in.
    const int k = static_cast<int>((1.0f - std::clamp(amount, 0.0f, 1.0f)) * 256.0f);
    for (size_t i = 0; i < c.Pixels.size(); i += 4)
        for (size_t j = 0; j < 3; ++j) c.Pixels[i + j] = static_cast<uint8_t>((k * c.Pixels[i + j]) >> 8);
}

void ReferenceFade(Canvas& c, Rgba col, float t) {
    // Written as a negated comparison so that NaN returns here too; `t <= 0` would let it through.
    if (!(t > 0.0f)) return;
    const float m = std::min(t, 1.0f);
    for (size_t i = 0; i < c.Pixels.size(); i += 4) {
        c.Pixels[i] = Lerp(c.Pixels[i], col.R, m);
        c.Pixels[i + 1] = Lerp(c.Pixels[i + 1], col.G, m);
        c.Pixels[i + 2] = Lerp(c.Pixels[i + 2], col.B, m);
    }
}

// Pull toward the tint grows from 0 at 52 % of the half-diagonal to its full strength at the
// corner, and is squared to start gently. Example: at 76 % the share is (0.76 − 0.52) / 0.48 =
// 0.5, squared 0.25, times the strength.
void ReferenceVignette(Canvas& c, float strength, Rgba tint) {
    const float hx = static_cast<float>(c.W) * 0.5f;
    const float hy = static_cast<float>(c.H) * 0.5f;
    const float r = std::sqrt(hx * hx + hy * hy);
    for (int y = 0; y < c.H; ++y) {
        for (int x = 0; x < c.W; ++x) {
            const float ddy = static_cast<float>(y) - hy;
            const float ddx = static_cast<float>(x) - hx;
            const float v = std::clamp((std::sqrt(ddy * ddy + ddx * ddx) / r - 0.52f) / 0.48f, 0.0f, 1.0f);
            float a = v * v * strength;
            // Pixels with no pull are left out before the float arithmetic; a NaN strength ends
            // here as well.
            if (!(a > 0.0f)) continue;
            a = std::min(a, 1.0f);  // the kept guard for strengths above 1
            uint8_t* d = At(c, x, y);
            d[0] = Lerp(d[0], tint.R, a);
            d[1] = Lerp(d[1], tint.G, a);
            d[2] = Lerp(d[2], tint.B, a);
        }
    }
}

// Walks the square around the centre and keeps the pixels within the radius. The squares are plain
// int, so this version suits only modest radii; ReferenceGlowOnCanvas below takes over for large
// ones.
void ReferenceGlow(Canvas& c, int cx, int cy, int radius, Rgba col, float strength) {
    if (radius <= 0 || !(strength > 0.0f)) return;
    for (int dy = -radius; dy <= radius; ++dy) {
        if (cy + dy < 0 || cy + dy >= c.H) continue;
        for (int dx = -radius; dx <= radius; ++dx) {
            const int q = dx * dx + dy * dy;
            if (q > radius * radius || cx + dx < 0 || cx + dx >= c.W) continue;
            float f = 1.0f - static_cast<float>(std::sqrt(static_cast<double>(q))) / static_cast<float>(radius);
            f = f * f * strength;
            uint8_t* d = At(c, cx + dx, cy + dy);
            const uint8_t ch[3] = {col.R, col.G, col.B};
            for (int k = 0; k < 3; ++k) {
                const float v = f * static_cast<float>(ch[k]);
                // The cap comes before the conversion, since a float beyond the range of int has
                // no defined result when cast.
                const int add = v >= 255.0f ? 255 : static_cast<int>(v);
                d[k] = static_cast<uint8_t>(std::min(255, d[k] + add));
            }
        }
    }
}

// Covers the weights and the extent of the shadow only: clipping and mixing are left to
// BlendPixel, which the tests at the top check by hand. Both radii must be at least 1, as their
// squares are divisors.
void ReferenceShadow(Canvas& c, int cx, int cy, int rx, int ry, float alpha) {
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            const float d = static_cast<float>(dy) * static_cast<float>(dy) / static_cast<float>(ry * ry) +
                            static_cast<float>(dx) * static_cast<float>(dx) / static_cast<float>(rx * rx);
            if (d <= 1.0f) c.BlendPixel(cx + dx, cy + dy, Rgba(8, 6, 10, 255), (1.0f - d) * 0.45f * alpha);
        }
    }
}

// The glow formula for one pixel at squared distance q from the centre, channel by channel.
int GlowAddition(int64_t q, int radius, uint8_t channel, float strength) {
    // Example: radius 3, q = 1, channel 100 and strength 1 give f = 2/3, squared 0.444, and an
    // addition of 44. The root is taken in double and then narrowed to float; the order has to
    // stay as it is for the results to agree to the last bit.
    float f = 1.0f - static_cast<float>(std::sqrt(static_cast<double>(q))) / static_cast<float>(radius);
    f = f * f * strength;
    const float v = f * static_cast<float>(channel);
    // Also catches NaN, which arises when an infinite strength meets a falloff of 0 on the rim or
    // a channel of 0. Such a pixel receives no light.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// The glow over the canvas's own pixels only, in 64 bits, for any radius and centre.
void ReferenceGlowOnCanvas(Canvas& c, int64_t cx, int64_t cy, int radius, Rgba col, float strength) {
    if (radius <= 0 || !(strength > 0.0f)) return;
    // In 64 bits, because the square of INT_MAX does not fit an int. Looping over the canvas
    // instead of the glow's own square is what makes such a radius affordable.
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    for (int y = 0; y < c.H; ++y) {
        for (int x = 0; x < c.W; ++x) {
            const int64_t dx = x - cx, dy = y - cy;
            // With both offsets held to the radius, q is at most 2 × (2³¹ − 1)², which is just
            // below 2⁶³. Without this line a far centre could overflow the sum.
            if (dx < -radius || dx > radius || dy < -radius || dy > radius) continue;  // keeps q inside 64 bits
            const int64_t q = dx * dx + dy * dy;
            if (q > r2) continue;
            uint8_t* d = At(c, x, y);
            const uint8_t ch[3] = {col.R, col.G, col.B};
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(std::min(255, d[k] + GlowAddition(q, radius, ch[k], strength)));
        }
    }
}

void ReferenceFillRect(Canvas& c, int x, int y, int w, int h, Rgba col) {
    // A negative width or height puts the upper bound below the start, so the loops do not run and
    // nothing is written. The sums x + w and y + h are plain int, which is enough for the ranges
    // drawn in these tests.
    for (int yy = std::max(0, y); yy < std::min(c.H, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(c.W, x + w); ++xx) {
            uint8_t* d = At(c, xx, yy);
            d[0] = col.R;
            d[1] = col.G;
            d[2] = col.B;
            d[3] = col.A;
        }
    }
}

// DrawSprite as the steps of its description: the weight of every pixel worked out on its own.
void ReferenceSprite(Canvas& c, const Sprite& sp, int x, int y, bool flip, float alpha, int scale) {
    // The position is tested before anything is added to it; the next test may then add the drawn
    // size to x.
    if (!(alpha > 0.0f) || x >= c.W) return;
    const int s = scale < 2 ? 1 : scale;
    if (y + s * sp.H <= 0 || x + s * sp.W <= 0 || y >= c.H) return;
    // Alpha as a whole number of 255ths, not capped at 255. At alpha 40 it is 10200, and the clamp
    // happens only when the weight reaches BlendPixel.
    const int64_t ai = static_cast<int64_t>(alpha * 255.0f + 0.5f);
    for (int i = 0; i < sp.H; ++i) {
        const int ty = y + s * i;
        if (ty + s <= 0 || ty >= c.H) continue;
        for (int j = 0; j < sp.W; ++j) {
            const uint8_t* src = &sp.Pixels[(static_cast<size_t>(i) * sp.W + (flip ? sp.W - 1 - j : j)) * 4];
            if (src[3] == 0) continue;
            const int64_t p = ai * src[3];
            // A product below 255 would give a weight of 0 after the division, so such pixels are
            // skipped. At alpha 0.004 the factor is 1, and only sprite pixels with alpha 255
            // remain visible.
            if (p < 255) continue;
            const int tx = x + s * j;
            if (tx + s <= 0 || tx >= c.W) continue;
            // The integer division comes first and loses the remainder, so this is not the same as
            // alpha times src[3] in float. BlendPixel then multiplies by the pixel's alpha again.
            const float w = static_cast<float>(p / 255) / 255.0f;
            for (int v = 0; v < s; ++v)
                for (int u = 0; u < s; ++u) c.BlendPixel(tx + u, ty + v, Rgba(src[0], src[1], src[2], src[3]), w);
        }
    }
}

// Sizes with partial blocks at the ends of rows and of the buffer, the frame, and nothing at all.
const Point FastPassSizes[] = {{384, 216}, {37, 23}, {16, 1}, {1, 17}, {320, 176}, {0, 0}, {5, 0}};

// Each round draws on one of the seven sizes, from a rectangle that may start 40 pixels left of
// the canvas or wholly to its right. Every fifth round makes it wider than the canvas by 80.
TEST(CanvasFastPass, FillRectBlendMatchesTheOnePixelFormula) {
    Rng rng(11);
    for (int round = 0; round < 140; ++round) {
        const Point size = FastPassSizes[round % std::size(FastPassSizes)];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        const int x = Between(rng, -40, size.first + 5), y = Between(rng, -10, size.second + 2);
        const int w = round % 5 == 0 ? size.first + 80 : Between(rng, 0, 70), h = Between(rng, 0, 30);
        const Rgba col = AnyColour(rng);
        // Just under 1 on some rounds: that is still the blend with its alpha of 255, while
        // exactly 1 would switch to the plain fill, which the reference does not describe.
        const float alpha = round % 7 == 0 ? 0.999999f : Fraction(rng);
        fast.FillRectBlend(x, y, w, h, col, alpha);
        // For an alpha of 0 the reference is not run, since it would make the pixels opaque where
        // the real call must do nothing.
        if (alpha > 0.0f) ReferenceFillRectBlend(slow, x, y, w, h, col, alpha);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round;
    }
}

TEST(CanvasFastPass, TranslucentBlitMatchesTheOnePixelFormula) {
    Rng rng(12);
    for (int round = 0; round < 100; ++round) {
        const Point size = FastPassSizes[round % std::size(FastPassSizes)];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        const int sw = Between(rng, 1, 90), sh = Between(rng, 1, 40);
        const Canvas src = Noise(sw, sh, rng);
        const int dx = Between(rng, -sw, size.first + 2), dy = Between(rng, -sh, size.second + 2);
        // Kept above 0 for the same kind of reason: BlitRaw draws nothing at 0, while the
        // reference would still write alpha 255. At 0.0001 the weight is 0, yet both sides must
        // write that alpha.
        const float alpha = std::max(Fraction(rng), 0.0001f);
        fast.BlitRaw(src.Pixels, sw, sh, dx, dy, alpha);
        ReferenceBlit(slow, src.Pixels.data(), sw, sh, dx, dy, alpha);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round;
    }
}

TEST(CanvasFastPass, BlitOfTheCanvasOntoItselfKeepsThePixelOrder) {
    // Each pixel reads its source after the pixels before it were written, as the one-pixel loop does.
    Rng rng(13);
    for (const Point& at : {Point{1, 0}, Point{-3, 0}, Point{17, 2}, Point{0, 1}, Point{-40, -1}}) {
        Canvas fast = Noise(96, 12, rng);
        Canvas slow = fast;
        // A copy of the start, kept only for the last check of the round: without it, a blit that
        // refused overlapping input on both sides would look like agreement.
        const std::vector<uint8_t> own = fast.Pixels;
        // The source span points into the canvas being written. Shifted by (1, 0), each pixel
        // mixes with a left neighbour that has already been changed, so a pass that loads a block
        // of pixels ahead of writing them would give other bytes.
        fast.BlitRaw(std::span<const uint8_t>(fast.Pixels), fast.W, fast.H, at.first, at.second, 0.6f);
        ReferenceBlit(slow, slow.Pixels.data(), slow.W, slow.H, at.first, at.second, 0.6f);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << at.first << "," << at.second;
        ASSERT_NE(fast.Pixels, own);
    }
}

TEST(CanvasFastPass, OpaqueBlitOfTheCanvasOntoItselfCopiesEachRowAsItStands) {
    // Rows are copied top to bottom, each from the bytes as they are when its turn comes, overlapping its
    // own source or not.
    Rng rng(25);
    for (const Point& at : {Point{1, 0}, Point{-3, 0}, Point{17, 2}, Point{0, 1}, Point{-40, -1}, Point{5, -2}}) {
        Canvas fast = Noise(96, 12, rng);
        std::vector<uint8_t> slow = fast.Pixels;
        fast.BlitRaw(std::span<const uint8_t>(fast.Pixels), fast.W, fast.H, at.first, at.second, 1.0f);
        // Shifted by (0, 1), row 1 takes row 0, row 2 then takes the new row 1, and so on, until
        // every row equals row 0. Copying the rows bottom up, or from a snapshot of the whole
        // canvas, would move the picture down by one instead.
        for (int y = std::max(0, at.second); y < std::min(12, 12 + at.second); ++y) {
            const int x0 = std::max(0, at.first), x1 = std::min(96, 96 + at.first);
            // The row goes through a temporary vector, so that within one row the overlap does no
            // harm: the bytes written are the ones that stood there before the row began. For the
            // shift (1, 0) that is columns 0 to 94 moving to 1 to 95.
            const std::vector<uint8_t> row(slow.begin() + ((y - at.second) * 96 + (x0 - at.first)) * 4,
                                           slow.begin() + ((y - at.second) * 96 + (x1 - at.first)) * 4);
            std::copy(row.begin(), row.end(), slow.begin() + (y * 96 + x0) * 4);
        }
        ASSERT_EQ(fast.Pixels, slow) << at.first << "," << at.second;
    }
}

TEST(CanvasFastPass, DimFadeAndVignetteMatchTheOnePixelFormulas) {
    Rng rng(14);
    const float specials[] = {0.0f, 1.0f, -0.5f, 2.5f, 1e-7f, 0.99999994f, std::numeric_limits<float>::quiet_NaN()};
    for (int round = 0; round < 70; ++round) {
        const Point size = FastPassSizes[round % std::size(FastPassSizes)];
        const Rgba col = AnyColour(rng);
        // The first rounds walk through the listed special amounts, the later ones draw at random.
        // The three effects run one after another on the same pair of canvases, and each is
        // compared before the next begins, so a failure names the effect that caused it.
        const float amount = round < static_cast<int>(std::size(specials)) ? specials[round] : Fraction(rng);
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        fast.Dim(amount);
        // ReferenceDim would turn NaN into an int, which has no defined result, so it is left out
        // and the canvas is expected to stay as it was.
        if (!std::isnan(amount)) ReferenceDim(slow, amount);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "dim round " << round;
        fast.FadeTo(col, amount);
        ReferenceFade(slow, col, amount);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "fade round " << round;
        fast.ApplyVignette(amount, col);
        ReferenceVignette(slow, amount, col);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "vignette round " << round;
    }
}

TEST(CanvasFastPass, GlowMatchesThePerPixelLoop) {
    Rng rng(15);
    for (int round = 0; round < 160; ++round) {
        // Only the first five sizes are used, the ones that have pixels; the two empty ones at the
        // end of the list would test nothing here.
        const Point size = FastPassSizes[round % 5];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        // Mostly small radii, with 0 and negative ones among them, and every ninth round one that
        // reaches over much of the frame. The centre may lie up to five pixels beyond the point
        // where the glow still touches the canvas.
        const int radius = round % 9 == 0 ? Between(rng, 100, 160) : Between(rng, -2, 40);
        const int cx = Between(rng, -radius - 5, size.first + radius + 5);
        const int cy = Between(rng, -radius - 5, size.second + radius + 5);
        const float strength = round % 11 == 0 ? 1e30f : Fraction(rng) * 1.5f;
        const Rgba col = AnyColour(rng);
        fast.AdditiveGlow(cx, cy, radius, col, strength);
        ReferenceGlow(slow, cx, cy, radius, col, strength);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round << " r " << radius << " at " << cx << "," << cy;
    }
}

// The glow works out its additions per squared distance and stops at the first distance that adds nothing;
// that is only exact if no channel's addition ever grows with the distance inside the radius.
TEST(CanvasFastPass, GlowAdditionsNeverGrowWithTheDistance) {
    Rng rng(17);
    const float strengths[] = {
        1e-7f, 0.004f, 0.05f, 0.1f, 0.55f, 1.0f, 3.0f, 1e30f, std::numeric_limits<float>::infinity()};
    for (int round = 0; round < 60; ++round) {
        // The first six rounds take fixed radii, the smallest ones and those around 256; the rest
        // are random. Every squared distance up to the square of the radius is tried, 65,537 of
        // them at radius 256, including those that no pair of whole offsets can produce.
        const int radius =
            round < 6 ? std::vector<int>{1, 2, 124, 140, 255, 256}[static_cast<size_t>(round)] : Between(rng, 1, 256);
        const float strength = strengths[static_cast<size_t>(round) % std::size(strengths)];
        const uint8_t channel = round % 4 == 0 ? 255 : static_cast<uint8_t>(rng());
        int previous = 255;
        for (int64_t q = 0; q <= static_cast<int64_t>(radius) * radius; ++q) {
            const int add = GlowAddition(q, radius, channel, strength);
            ASSERT_LE(add, previous) << "radius " << radius << " strength " << strength << " q " << q;
            previous = add;
        }
    }
}

TEST(CanvasFastPass, GlowMatchesAtTheTableEdgeAndBeyondAndAtTheBufferEnd) {
    Rng rng(18);
    // Radii on both sides of 16 and of 256, where the work may be split differently, and some well
    // beyond. There are twelve, and every fourth round is centred on the last pixel, so those
    // rounds fall on the radii 2, 17 and 257; changing the length of this list changes that
    // pairing.
    const int radii[] = {1, 2, 3, 15, 16, 17, 124, 255, 256, 257, 300, 700};
    for (int round = 0; round < 120; ++round) {
        const Point size = FastPassSizes[round % 5];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        const int radius = radii[static_cast<size_t>(round) % std::size(radii)];
        // Every fourth glow is centred on the last pixel of the buffer, so that the rows it lights end there.
        const bool atEnd = round % 4 == 1;
        const int cx = atEnd ? size.first - 1 : Between(rng, -radius - 2, size.first + radius + 2);
        const int cy = atEnd ? size.second - 1 : Between(rng, -radius - 2, size.second + radius + 2);
        const float strength = round % 6 == 0 ? 1e-6f : (round % 13 == 0 ? 1e30f : Fraction(rng) * 0.6f);
        const Rgba col = AnyColour(rng);
        fast.AdditiveGlow(cx, cy, radius, col, strength);
        ReferenceGlowOnCanvas(slow, cx, cy, radius, col, strength);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round << " r " << radius << " at " << cx << "," << cy;
    }
}

TEST(CanvasFastPass, GlowsInARowOnOneCanvasEachMatch) {
    // The tables are kept between glows: a small or dim glow after a large bright one must not pick up
    // anything left from it, and a glow that comes back, kept or pushed out again by others, must give the
    // same light. Half the glows come from a pool of repeated ones, more than the kept tables can hold.
    struct Glow {
        int Radius;
        Rgba Colour;
        float Strength;
    };
    Rng rng(19);
    std::vector<Glow> pool;
    // The pool holds 24 glows that can return at any time. The first three are then replaced by
    // near twins that differ only in the last bit of the strength or in one step of blue, so a
    // lookup that compares its key loosely would hand out the wrong light.
    for (int i = 0; i < 24; ++i) pool.push_back({Between(rng, 8, 130), AnyColour(rng), Fraction(rng) * 0.5f});
    pool[0] = {124, Rgba(60, 40, 90, 255), 0.1f};
    pool[1] = {124, Rgba(60, 40, 90, 255), std::nextafter(0.1f, 1.0f)};  // differs in the strength's last bit
    pool[2] = {124, Rgba(60, 40, 91, 255), 0.1f};
    Canvas fast = Noise(384, 216, rng);
    Canvas slow = fast;
    for (int round = 0; round < 400; ++round) {
        Glow g{};
        if (round % 2 == 0) {
            // Some rounds choose only among the three near twins, so that they follow each other
            // closely enough to be confused while they are still kept.
            g = pool[static_cast<size_t>(round % 7 == 0 ? Between(rng, 0, 2) : Between(rng, 0, 23))];
        } else {
            // The one-off glows alternate between large dim ones and small brighter ones, the
            // order in which leftovers of a bigger table would show up.
            g.Radius = round % 3 == 0 ? Between(rng, 60, 256) : Between(rng, 1, 30);
            g.Strength = Fraction(rng) * (round % 3 == 0 ? 0.2f : 0.6f);
            g.Colour = AnyColour(rng);
        }
        const int radius = g.Radius;
        const int cx = Between(rng, -20, 404), cy = Between(rng, -20, 236);
        const float strength = g.Strength;
        const Rgba col = g.Colour;
        fast.AdditiveGlow(cx, cy, radius, col, strength);
        ReferenceGlowOnCanvas(slow, cx, cy, radius, col, strength);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round;
        if (round % 5 == 4) {  // keep the canvas from saturating
            // Both canvases are dimmed by the same real call. They were just found equal, so they
            // stay equal, and a fault of Dim cannot be mistaken for one of the glow.
            fast.Dim(0.5f);
            slow.Dim(0.5f);
        }
    }
}

TEST(CanvasFastPass, GlowOfAHugeRadiusCostsOnlyTheCanvas) {
    Rng rng(20);
    // With the radius at INT_MAX the first two centres light the whole canvas almost evenly, by
    // about 60, 30 and 15. The third lies one step beyond the radius vertically and adds nothing.
    // The offsets from such centres no longer fit an int.
    for (const Point& centre : {Point{3, 2}, Point{-1000000, 5}, Point{INT_MAX, INT_MIN}, Point{0, INT_MAX}}) {
        Canvas fast = Noise(9, 7, rng);
        Canvas slow = fast;
        fast.AdditiveGlow(centre.first, centre.second, INT_MAX, Rgba(200, 100, 50, 0), 0.3f);
        ReferenceGlowOnCanvas(slow, centre.first, centre.second, INT_MAX, Rgba(200, 100, 50, 0), 0.3f);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << centre.first << "," << centre.second;
    }
}

TEST(CanvasFastPass, FillRectMatchesThePerPixelWrite) {
    Rng rng(21);
    for (int round = 0; round < 140; ++round) {
        const Point size = FastPassSizes[round % std::size(FastPassSizes)];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        const int x = Between(rng, -40, size.first + 5), y = Between(rng, -10, size.second + 2);
        // Widths down to −2 and heights down to −1 are drawn as well, and have to leave the canvas
        // as it is.
        const int w = round % 5 == 0 ? size.first + 80 : Between(rng, -2, 70), h = Between(rng, -1, 30);
        const Rgba col = AnyColour(rng);
        fast.FillRect(x, y, w, h, col);
        ReferenceFillRect(slow, x, y, w, h, col);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round;
    }
}

TEST(CanvasFastPass, VignetteMatchesOnCopiedCanvasesAndOddSizes) {
    // The weight table and its weight-0 spans travel with a copy; sizes whose middle spans start and end
    // inside blocks.
    Rng rng(22);
    for (const Point& size : {Point{384, 216}, Point{383, 215}, Point{50, 3}, Point{17, 40}, Point{2, 2}}) {
        Canvas fast = Noise(size.first, size.second, rng);
        fast.ApplyVignette(0.4f, Rgba(4, 4, 8, 255));
        Canvas slow = Noise(size.first, size.second, rng);
        // Only the pixels are replaced, so `fast` keeps whatever its first vignette worked out
        // while both sides start from the same picture. The copy then draws with another strength
        // and tint, neither of which may be left over from that first call.
        fast.Pixels = slow.Pixels;
        Canvas copy = fast;
        const Rgba tint = AnyColour(rng);
        copy.ApplyVignette(0.42f, tint);
        ReferenceVignette(slow, 0.42f, tint);
        ASSERT_EQ(copy.Pixels, slow.Pixels) << size.first << "x" << size.second;
    }
}

TEST(CanvasFastPass, VignetteKeepsThePullsOfAStrengthThatComesBack) {
    // The depth's vignette every frame with a pulsing one between: the kept pulls of the first must not be
    // disturbed by the second, nor outlive a change of strength; a copied canvas brings them along.
    Rng rng(24);
    Canvas fast = Noise(97, 61, rng);
    Canvas slow = fast;
    // Runs of equal strengths, then a change, then a return to the first value after others have
    // been used. At 1e30 the pull is capped at 1, so every pixel outside the clear middle becomes
    // the tint.
    const float steady[] = {0.42f, 0.42f, 0.42f, 0.3f, 0.3f, 1e30f, 1e30f, 0.42f};
    for (int round = 0; round < 40; ++round) {
        const Rgba tint = AnyColour(rng);
        const float s = steady[static_cast<size_t>(round) % std::size(steady)];
        fast.ApplyVignette(s, tint);
        ReferenceVignette(slow, s, tint);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "steady round " << round;
        // Swings between about 0.035 and 0.35, so a different strength comes between two uses of a
        // steady one.
        const float pulse = 0.35f * (0.55f + 0.45f * std::sin(static_cast<float>(round)));
        fast.ApplyVignette(pulse, tint);
        ReferenceVignette(slow, pulse, tint);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "pulse round " << round;
        if (round % 9 == 8) {
            Canvas copy = fast;
            // Assigned back, so that the following rounds run on a canvas that went through both
            // copy construction and copy assignment.
            fast = copy;
        }
    }
}

// The kept integer steps of a strength that comes back, over every byte value at every pixel of the frame in
// every channel: the depth's and the title's vignettes, a strength whose corners pull by more than a half
// (pulled in float there) and an odd-sized canvas with a tint of extremes.
TEST(CanvasFastPass, VignetteStepsGiveTheFloatFormulaForEveryByteAtEveryPixel) {
    struct Case {
        int W, H;
        float Strength;
        Rgba Tint;
    };
    const Case cases[] = {{384, 216, 0.42f, Rgba(12, 10, 22, 255)},
                          {384, 216, 0.45f, Rgba(4, 4, 8, 255)},
                          {384, 216, 0.9f, Rgba(120, 16, 14, 255)},
                          {97, 61, 0.3f, Rgba(255, 0, 131, 255)}};
    for (const Case& k : cases) {
        Canvas fast(k.W, k.H);
        // 256 rounds are needed for the claim in the name: `base` rises by one per round, so at
        // each pixel it passes through every value modulo 256.
        for (int round = 0; round < 256; ++round) {
            for (int y = 0; y < k.H; ++y) {
                for (int x = 0; x < k.W; ++x) {
                    // Red is `base` itself, blue counts down, and green multiplies by 3, an odd
                    // factor, which permutes the 256 byte values. So each channel of each pixel
                    // meets every byte once, and the x and y terms make neighbouring pixels differ
                    // within a round.
                    const int base = round + x * 7 + y * 13;
                    fast.SetPixel(x, y,
                                  Rgba(static_cast<uint8_t>(base), static_cast<uint8_t>(base * 3 + 1),
                                       static_cast<uint8_t>(255 - base), static_cast<uint8_t>(base * 5)));
                }
            }
            Canvas slow = fast;
            fast.ApplyVignette(k.Strength, k.Tint);  // the first round works in float, the later ones by steps
            ReferenceVignette(slow, k.Strength, k.Tint);
            ASSERT_EQ(fast.Pixels, slow.Pixels)
                << k.W << "x" << k.H << " strength " << k.Strength << " round " << round;
        }
    }
}

TEST(CanvasFastPass, SpriteMatchesThePerPixelWeights) {
    // Sprites with every kind of alpha byte, drawn faint, full and above full, flipped and scaled, partly off
    // the canvas.
    Rng rng(23);
    const float alphas[] = {1.0f, 0.5f, 0.004f, 0.0019f, 0.999f, 1.7f, 40.0f, 0.0f, -1.0f};
    for (int round = 0; round < 150; ++round) {
        const int sw = Between(rng, 1, 24), sh = Between(rng, 1, 24);
        std::vector<uint8_t> bytes(static_cast<size_t>(sw) * sh * 4);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
        // Overrides the random alpha bytes: about a quarter become 0 and a quarter 255. Purely
        // random alpha would hit those two values too seldom to form runs.
        for (size_t k = 3; k < bytes.size(); k += 4) {
            const int pick = Between(rng, 0, 3);  // plenty of fully transparent and fully opaque pixels
            if (pick == 0) bytes[k] = 0;
            if (pick == 1) bytes[k] = 255;
        }
        const Sprite sp(sw, sh, bytes);
        Canvas fast = Noise(61, 37, rng);
        Canvas slow = fast;
        // The first rounds take the listed alphas. 0.004 becomes the factor 1 and shows only the
        // fully opaque sprite pixels; 0.0019 becomes 0 and must draw nothing, like the two that
        // are not positive.
        const float alpha = round < static_cast<int>(std::size(alphas)) ? alphas[round] : Fraction(rng) * 1.2f;
        const int scale = Between(rng, 0, 3);
        const bool flip = round % 2 == 1;
        const int x = Between(rng, -3 * sw, 64), y = Between(rng, -3 * sh, 40);
        fast.DrawSprite(sp, x, y, flip, alpha, scale);
        ReferenceSprite(slow, sp, x, y, flip, alpha, scale);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round;
    }
}

TEST(CanvasFastPass, ShadowMatchesThePerPixelLoopAndIgnoresFarCentres) {
    Rng rng(16);
    // Shadows of the game's sizes, and ellipses wider than the chunks of columns the shadow works in.
    struct Case {
        // Canvas size, the range of the horizontal radius, the largest vertical radius and the
        // number of rounds. The vertical radius starts at 1 in both cases.
        int W, H, RxFrom, RxTo, RyTo, Rounds;
    };
    for (const Case& k : {Case{40, 24, 1, 30, 12, 200}, Case{700, 9, 200, 900, 6, 12}}) {
        for (int round = 0; round < k.Rounds; ++round) {
            Canvas fast = Noise(k.W, k.H, rng);
            Canvas slow = fast;
            const int rx = Between(rng, k.RxFrom, k.RxTo), ry = Between(rng, 1, k.RyTo);
            // Centres range from just outside one edge to just outside the other, so some shadows
            // miss the canvas and many are cut.
            const int cx = Between(rng, -rx - 3, k.W + 3 + rx), cy = Between(rng, -ry - 3, k.H + 3 + ry);
            const float alpha = Fraction(rng) * 2.0f;
            fast.DrawShadow(cx, cy, rx, ry, alpha);
            ReferenceShadow(slow, cx, cy, rx, ry, alpha);
            ASSERT_EQ(fast.Pixels, slow.Pixels) << k.W << " wide, round " << round;
        }
    }
    Canvas c = Noise(8, 8, rng);
    const Canvas before = c;
    // From here on the position plus or minus the radius leaves the range of int: INT_MIN + 2
    // minus a radius of 3 is one below the smallest int. The calls must see that nothing is
    // visible without making that sum in int.
    c.DrawShadow(INT_MAX, INT_MIN, 5, 5, 1.0f);
    c.DrawShadow(INT_MIN + 2, 4, 3, 3, 1.0f);
    c.AdditiveGlow(INT_MAX, INT_MAX, 50, Rgba::White, 1.0f);
    EXPECT_EQ(c.Pixels, before.Pixels);
}

// ---- The row kernels against their plain loops -----------------------------------------------------------
// Every vector kernel is held byte for byte to its plain twin (the code of machines without SSE2) on random
// bytes, at every length from 0 to past a few vector steps and at every alignment of the run.

CanvasRows::Lanes AnyLanes(Rng& rng, int most) {
    // Four values from 0 to `most`, both included, one per colour channel. `most` must fit 16
    // bits.
    CanvasRows::Lanes v{};
    for (uint16_t& x : v) x = static_cast<uint16_t>(Between(rng, 0, most));
    return v;
}

// Lanes (ms, md, k) with 255 ms + 255 md + k ≤ 65025, the kernels' precondition, often at its limit.
struct MixLanes {
    CanvasRows::Lanes S{}, D{}, K{};
};
MixLanes AnyMix(Rng& rng) {
    MixLanes m;
    for (size_t i = 0; i < 4; ++i) {
        // s + d is held to 255, so 255 × (s + d) is at most 65025 and the room left for K cannot
        // be negative. Example: s = 100 and d = 100 leave 14025. The bound means that for any two
        // bytes the weighted sum stays within 16 bits.
        const int s = Between(rng, 0, 255);
        const int d = Between(rng, 0, 255 - s);
        const int room = 65025 - 255 * (s + d);
        m.S[i] = static_cast<uint16_t>(s);
        m.D[i] = static_cast<uint16_t>(d);
        // About a third of the lanes use all the room, because an overflow would show first at the
        // limit.
        m.K[i] = static_cast<uint16_t>(rng() % 3 == 0 ? room : Between(rng, 0, room));
    }
    return m;
}

// A map from the formula with random A, B and fixes, its table worked out one byte at a time.
CanvasRows::ByteMap AnyMap(Rng& rng, bool formula) {
    CanvasRows::ByteMap map;
    map.A = AnyLanes(rng, 65535);
    map.B = AnyLanes(rng, 65535);
    map.FixCount = static_cast<size_t>(Between(rng, 0, static_cast<int>(CanvasRows::ByteMap::MaxFixes)));
    for (size_t f = 0; f < map.FixCount; ++f)
        map.Fixes[f] = {static_cast<uint8_t>(rng() % 4), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    for (size_t lane = 0; lane < 4; ++lane) {
        for (int c = 0; c < 256; ++c) {
            // Fixed-point scale and offset, wrapped to 16 bits, of which the high byte is kept.
            // Example: A = 32768 halves and B = 1280 adds 5, so 200 gives 25600 + 1280 = 26880,
            // and the high byte is 105.
            int v = ((((c * map.A[lane]) >> 8) + map.B[lane]) & 0xFFFF) >> 8;
            // Several fixes may name the same lane and value, and then their additions pile up.
            // The sum is narrowed to a byte when stored, so it wraps at 256.
            for (size_t f = 0; f < map.FixCount; ++f)
                if (map.Fixes[f].Lane == lane && map.Fixes[f].Value == c) v += map.Fixes[f].Add;
            // Without the formula the table is random bytes that A, B and the fixes do not
            // describe. A kernel that ignored the flag and calculated anyway would then differ
            // from the table.
            map.Table[lane][static_cast<size_t>(c)] = static_cast<uint8_t>(formula ? v : rng());
        }
    }
    // Tells the kernel whether the table can be reproduced by arithmetic or has to be looked up.
    map.Formula = formula;
    return map;
}

TEST(CanvasRowsFastPath, EveryKernelMatchesItsPlainLoop) {
    Rng rng(31);
    using Kernel = std::function<void(bool plain, uint8_t* d, const uint8_t* s, size_t n)>;
    struct Case {
        const char* Name;
        // Called once per round. The same returned kernel then runs both versions, so they share
        // parameters, and the captured state has to survive two calls.
        std::function<Kernel()> Make;  // a kernel with freshly drawn parameters
    };
    // Lives outside the case list because the PullToward kernel keeps a raw pointer into it. The
    // next Make call overwrites the values, which is fine as each kernel is used up before that.
    // The longest run reads 74 weights from a start of at most 7, well within 128.
    std::vector<float> weights(128);
    const Case cases[] = {
        {"Fill",
         [&] {
             const Rgba c = AnyColour(rng);
             return Kernel([c](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::Fill(d, n, c) : CanvasRows::Fill(d, n, c);
             });
         }},
        {"Copy",
         [] {
             return Kernel([](bool plain, uint8_t* d, const uint8_t* s, size_t n) {
                 plain ? CanvasRows::Plain::Copy(d, s, n) : CanvasRows::Copy(d, s, n);
             });
         }},
        {"CopyMirrored",
         [] {
             return Kernel([](bool plain, uint8_t* d, const uint8_t* s, size_t n) {
                 plain ? CanvasRows::Plain::CopyMirrored(d, s, n) : CanvasRows::CopyMirrored(d, s, n);
             });
         }},
        {"AddSaturated",
         [] {
             return Kernel([](bool plain, uint8_t* d, const uint8_t* s, size_t n) {
                 // This kernel counts bytes and the others pixels, hence the factor of 4.
                 plain ? CanvasRows::Plain::AddSaturated(d, s, 4 * n) : CanvasRows::AddSaturated(d, s, 4 * n);
             });
         }},
        {"BlendConstant",
         [&] {
             const MixLanes m = AnyMix(rng);
             CanvasRows::Lanes k{};
             // Folds a source of constant value 255 into the added term. As 255 S + 255 D + K is
             // at most 65025, the new constant plus 255 D still keeps within that bound.
             for (size_t i = 0; i < 4; ++i) k[i] = static_cast<uint16_t>(std::min(65025, m.K[i] + 255 * m.S[i]));
             return Kernel([k, m](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::BlendConstant(d, n, k, m.D) : CanvasRows::BlendConstant(d, n, k, m.D);
             });
         }},
        {"Mix",
         [&] {
             const MixLanes m = AnyMix(rng);
             return Kernel([m](bool plain, uint8_t* d, const uint8_t* s, size_t n) {
                 plain ? CanvasRows::Plain::Mix(d, s, n, m.S, m.D, m.K) : CanvasRows::Mix(d, s, n, m.S, m.D, m.K);
             });
         }},
        {"Scale",
         [&] {
             // 256 is included as the factor for a full-strength channel, one more than a byte can
             // hold.
             const CanvasRows::Lanes m = AnyLanes(rng, 256);
             return Kernel([m](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::Scale(d, n, m) : CanvasRows::Scale(d, n, m);
             });
         }},
        {"PullToward",
         [&] {
             // Weights of every kind: 0, tiny, ordinary, exactly 1 and beyond, NaN from the table's point of view.
             for (float& w : weights) {
                 const int pick = Between(rng, 0, 5);
                 w = pick == 0 ? 0.0f : pick == 1 ? 1e-7f : pick == 2 ? 1.0f : pick == 3 ? 3.0f : Fraction(rng);
             }
             // An infinite strength times a weight of 0 is NaN, so some runs hold such products
             // next to ordinary ones, and both versions must treat them alike.
             const float strength = rng() % 9 == 0 ? std::numeric_limits<float>::infinity() : Fraction(rng) * 1.3f;
             const std::array<float, 3> target = {static_cast<float>(rng() % 256), static_cast<float>(rng() % 256),
                                                  static_cast<float>(rng() % 256)};
             // Starts at a random float, so the weights too come at different alignments from the
             // pixels.
             const float* w = weights.data() + Between(rng, 0, 7);
             return Kernel([w, strength, target](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::PullToward(d, n, w, strength, target)
                       : CanvasRows::PullToward(d, n, w, strength, target);
             });
         }},
        {"PullBySteps",
         [&] {
             // Held by a shared pointer because the returned std::function may be copied and
             // outlives this call. There are four steps per pixel and room for 80 pixels, more
             // than the longest run of 74.
             auto steps = std::make_shared<std::vector<int16_t>>(4 * 80);
             for (int16_t& v : *steps) {
                 const int pick = Between(rng, 0, 4);
                 // The ends of the range, 0 and 32767, are drawn often, and so is 1, since signed
                 // 16-bit multiplication is most likely to go wrong there.
                 v = static_cast<int16_t>(pick == 0 ? 0 : pick == 1 ? 32767 : pick == 2 ? 1 : Between(rng, 0, 32767));
             }
             const CanvasRows::Lanes target = AnyLanes(rng, 255);
             return Kernel([steps, target](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::PullBySteps(d, n, steps->data(), target)
                       : CanvasRows::PullBySteps(d, n, steps->data(), target);
             });
         }},
        {"Remap",
         [&] {
             // Three maps in four follow the formula, the rest only their table.
             const auto map = std::make_shared<CanvasRows::ByteMap>(AnyMap(rng, rng() % 4 != 0));
             return Kernel([map](bool plain, uint8_t* d, const uint8_t*, size_t n) {
                 plain ? CanvasRows::Plain::Remap(d, n, *map) : CanvasRows::Remap(d, n, *map);
             });
         }},
    };
    for (const Case& k : cases) {
        for (int round = 0; round < 300; ++round) {
            // Lengths 0 to 74 come round four times in 300 rounds. The number of pixels left after
            // the last full vector step therefore takes every value.
            const size_t n = static_cast<size_t>(round % 75);
            const size_t offset = static_cast<size_t>(Between(rng, 0, 15));  // any alignment, byte by byte
            // The buffers are longer than any run: at most 15 + 4 × 74 = 311 of 336 bytes are
            // reached. Whole buffers are compared, so a kernel that writes before its start or
            // past its end is caught as well.
            std::vector<uint8_t> fast(4 * 80 + 16), source(4 * 80 + 16);
            for (uint8_t& b : fast) b = static_cast<uint8_t>(rng());
            for (uint8_t& b : source) b = static_cast<uint8_t>(rng());
            std::vector<uint8_t> slow = fast;
            const Kernel kernel = k.Make();
            // The source gets its own alignment, derived from the other: offset 3 gives 5. Both
            // calls read the same source bytes.
            kernel(false, fast.data() + offset, source.data() + (offset * 7) % 16, n);
            kernel(true, slow.data() + offset, source.data() + (offset * 7) % 16, n);
            ASSERT_EQ(fast, slow) << k.Name << " round " << round << " n " << n;
        }
    }
}

// FadeTo maps bytes through a formula with a few fixes worked out per amount; over canvases that hold every
// byte value in every channel and many amounts it must give the float formula exactly.
TEST(CanvasFastPass, FadeToGivesTheFloatFormulaForEveryByteAndAmount) {
    Rng rng(32);
    Canvas all(256, 3);
    // Every row holds all 256 values in the three colour channels, as the factors 3, 7, 13 and 101
    // are odd and so only reorder the bytes. The rows pair the channels differently, and each
    // channel also gets a plain rising row.
    for (int x = 0; x < 256; ++x) {
        all.SetPixel(x, 0,
                     Rgba(static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x), static_cast<uint8_t>(x * 7),
                          static_cast<uint8_t>(x)));
        all.SetPixel(x, 1,
                     Rgba(static_cast<uint8_t>(x * 13), static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                          static_cast<uint8_t>(255 - x)));
        all.SetPixel(x, 2,
                     Rgba(static_cast<uint8_t>(x * 101), static_cast<uint8_t>(x * 3), static_cast<uint8_t>(x),
                          static_cast<uint8_t>(x * 5)));
    }
    // The ends come first: amounts too small to move a byte, the largest float below 1, 1 itself
    // and one above it. The loop after adds random amounts and evenly spaced ones.
    std::vector<float> amounts = {1e-30f, 1e-7f, 0.001f, 0.25f, 0.5f, 0.3f, 0.99999994f, 1.0f, 7.0f};
    for (int i = 0; i < 600; ++i) amounts.push_back(i % 2 == 0 ? Fraction(rng) : static_cast<float>(i) / 600.0f);
    Canvas fast = all;  // one canvas for all amounts: its kept map must follow each change
    for (const float t : amounts) {
        const Rgba col = AnyColour(rng);
        // Restores the bytes alone and leaves the rest of the canvas as the last fade left it.
        // Assigning the whole of `all` would throw away the kept map that this test is about.
        fast.Pixels = all.Pixels;
        Canvas slow = all;
        fast.FadeTo(col, t);
        ReferenceFade(slow, col, t);
        ASSERT_EQ(fast.Pixels, slow.Pixels)
            << "t " << t << " colour " << int(col.R) << "," << int(col.G) << "," << int(col.B);
        fast.Pixels = all.Pixels;
        // Same colour and amount on the same pixels, so the result must repeat exactly, whether
        // the map is built or taken as kept.
        fast.FadeTo(col, t);  // the kept map, a second time
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "again, t " << t;
    }
}

// Sprites with holes, opaque and translucent runs side by side, drawn at every edge of odd-sized canvases,
// mirrored or not, at weights 0 … above 1 and scales 1 … 3: each of the three sprite draws against its
// per-pixel definition.
Sprite Holey(Rng& rng, int w, int h) {
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    for (size_t k = 3; k < bytes.size(); k += 4) {
        // Of ten draws, four give an opaque pixel, three a hole, one any alpha between, and two
        // alpha 1. The faintest alpha is favoured because it counts as drawn for a silhouette, yet
        // nearly vanishes in a normal draw.
        const int pick = Between(rng, 0, 9);  // mostly opaque runs and holes, some translucent pixels
        bytes[k] = pick < 4 ? 255 : pick < 7 ? 0 : pick == 7 ? static_cast<uint8_t>(Between(rng, 1, 254)) : 1;
    }
    return Sprite(w, h, bytes);
}

void ReferenceTinted(Canvas& c, const Sprite& sp, int x, int y, bool flip, Rgba tint, float alpha) {
    // Returns for NaN too, as in the other references.
    if (!(alpha > 0.0f)) return;
    for (int i = 0; i < sp.H; ++i) {
        for (int j = 0; j < sp.W; ++j) {
            const Rgba p = sp.At(flip ? sp.W - 1 - j : j, i);
            if (p.A == 0) continue;
            // The tint changes the colour only and the pixel keeps its own alpha, which BlendPixel
            // applies once. That differs from DrawSprite, where the alpha counts twice, so a
            // translucent pixel is fainter there than under a white tint.
            const Rgba t(static_cast<uint8_t>(tint.R * p.R / 255), static_cast<uint8_t>(tint.G * p.G / 255),
                         static_cast<uint8_t>(tint.B * p.B / 255), p.A);
            c.BlendPixel(x + j, y + i, t, alpha);
        }
    }
}

void ReferenceSilhouette(Canvas& c, const Sprite& sp, int x, int y, bool flip, Rgba col, float alpha) {
    // Needs no test of `alpha`, as BlendPixel writes nothing for weights of 0 or below. It also
    // drops the points outside the canvas, so no clipping is done here.
    for (int i = 0; i < sp.H; ++i)
        for (int j = 0; j < sp.W; ++j)
            if (sp.At(flip ? sp.W - 1 - j : j, i).A != 0) c.BlendPixel(x + j, y + i, col, alpha);
}

TEST(CanvasFastPass, SpriteRunsClipAtEveryEdgeLikeThePerPixelDraws) {
    Rng rng(33);
    const float alphas[] = {1.0f, 0.0f, 0.5f, 0.999f, 1.5f, 0.002f, 0.7f};
    for (int round = 0; round < 240; ++round) {
        // Canvases may be smaller than the sprite, so one draw can be cut at opposite edges at
        // once.
        const int cw = Between(rng, 1, 45), ch = Between(rng, 1, 30);  // odd sizes included
        const int sw = Between(rng, 1, 21), sh = Between(rng, 1, 17);
        const Sprite sp = Holey(rng, sw, sh);
        const int scale = 1 + round % 3;
        // Just inside and just past each edge, and anywhere.
        const int xs[] = {-scale * sw + 1, -1, 0, cw - scale * sw, cw - 1, Between(rng, -sw, cw)};
        const int ys[] = {-scale * sh + 1, -1, 0, ch - scale * sh, ch - 1, Between(rng, -sh, ch)};
        // The x position changes every round and the y position every sixth, so 36 rounds meet all
        // pairs of edges, corners included. The first entry of each list leaves a single column or
        // row of the scaled sprite on the canvas, and the fourth sets it flush with the far edge.
        const int x = xs[static_cast<size_t>(round) % 6], y = ys[static_cast<size_t>(round / 6) % 6];
        const bool flip = round % 4 >= 2;
        const float alpha = alphas[static_cast<size_t>(round) % std::size(alphas)];
        const Rgba tint = AnyColour(rng);

        Canvas fast = Noise(cw, ch, rng);
        Canvas slow = fast;
        fast.DrawSprite(sp, x, y, flip, alpha, scale);
        ReferenceSprite(slow, sp, x, y, flip, alpha, scale);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "sprite round " << round;
        // Tinted and silhouette draws take no scale and run at size 1 from the same corner, on top
        // of what the sprite draw left. The canvases were equal before each call, so a mismatch
        // belongs to the draw named in the message.
        fast.DrawSpriteTinted(sp, x, y, flip, tint, alpha);
        ReferenceTinted(slow, sp, x, y, flip, tint, alpha);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "tinted round " << round;
        fast.DrawSpriteSilhouette(sp, x, y, flip, tint, alpha);
        ReferenceSilhouette(slow, sp, x, y, flip, tint, alpha);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "silhouette round " << round;
        // A mirrored copy drawn straight is the original drawn mirrored.
        Canvas mirrored = Noise(cw, ch, rng);
        Canvas straight = mirrored;
        // Draws the original with the opposite flip and the mirrored sprite with the given one.
        // This ties Flipped to the `flip` argument in both directions, at every scale and alpha of
        // the rounds.
        mirrored.DrawSprite(sp, x, y, !flip, alpha, scale);
        straight.DrawSprite(sp.Flipped(), x, y, flip, alpha, scale);
        ASSERT_EQ(mirrored.Pixels, straight.Pixels) << "flipped round " << round;
    }
}

TEST(CanvasFastPass, ASpriteResizedAfterBuildingDrawsAsARebuiltOne) {
    Rng rng(34);
    Sprite sp = Holey(rng, 6, 4);
    // Both shapes hold 24 pixels, so the byte count still fits. Anything the sprite worked out
    // about its rows when it was built now describes the wrong width, and the draws must go by the
    // present W and H.
    sp.W = 4;  // the same bytes read as 4 × 6
    sp.H = 6;
    const Sprite rebuilt(4, 6, sp.Pixels);
    // Three draws of different kinds, one of them mirrored, since each may use what was worked out
    // about the rows in its own way.
    Canvas a = Noise(12, 12, rng);
    Canvas b = a;
    a.DrawSprite(sp, 2, 3);
    a.DrawSpriteTinted(sp, 5, 1, true, Rgba(200, 100, 50, 255));
    a.DrawSpriteSilhouette(sp, 7, 6, false, Rgba::White);
    b.DrawSprite(rebuilt, 2, 3);
    b.DrawSpriteTinted(rebuilt, 5, 1, true, Rgba(200, 100, 50, 255));
    b.DrawSpriteSilhouette(rebuilt, 7, 6, false, Rgba::White);
    EXPECT_EQ(a.Pixels, b.Pixels);
}

TEST(CanvasFastPass, CirclesAndClearsMatchTheOnePixelWrites) {
    Rng rng(35);
    for (int round = 0; round < 150; ++round) {
        const Point size = FastPassSizes[round % 5];
        Canvas fast = Noise(size.first, size.second, rng);
        Canvas slow = fast;
        const int r = Between(rng, -1, 40);
        // With r = −1 the range still runs from −1 to one past the canvas, so it stays valid for
        // Between, and the circle must then paint nothing.
        const int cx = Between(rng, -r - 2, size.first + r + 2), cy = Between(rng, -r - 2, size.second + r + 2);
        const Rgba col = AnyColour(rng);
        const float alpha = round % 5 == 0 ? 1.0f : Fraction(rng);
        fast.FillCircle(cx, cy, r, col, alpha);
        for (int y = 0; y < slow.H; ++y)
            for (int x = 0; x < slow.W; ++x)
                if (r >= 0 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) slow.BlendPixel(x, y, col, alpha);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "circle round " << round;
        // Clear runs over the result of the circle, and is compared with a fill of the whole
        // canvas that writes the alpha of the colour too.
        fast.Clear(col);
        ReferenceFillRect(slow, 0, 0, slow.W, slow.H, col);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "clear round " << round;
    }
}

// The small glows of fading particles share their falloff per radius whatever their colour and strength; a
// run of them, at every edge, each as the per-pixel loop.
TEST(CanvasFastPass, FadingParticleGlowsEachMatch) {
    Rng rng(36);
    // One pair of canvases serves all rounds, so a falloff kept for a radius is met again with
    // other colours and strengths.
    Canvas fast = Noise(61, 37, rng);
    Canvas slow = fast;
    for (int round = 0; round < 500; ++round) {
        const int radius = Between(rng, 1, 34);
        // With the centre one radius outside, only the rim touches the first or last column, and
        // the rim adds nothing. The next positions lie just outside the edge, on it, and anywhere
        // between.
        const int xs[] = {-radius, -1, 0, 60, 61 + radius - 1, Between(rng, 0, 60)};
        const int ys[] = {-radius, 0, 36, 36 + radius, Between(rng, 0, 36), Between(rng, 0, 36)};
        const int cx = xs[static_cast<size_t>(round) % 6], cy = ys[static_cast<size_t>(round / 6) % 6];
        // Falls from 0.18 to 0.0018 over 100 rounds and starts again, like a particle burning out.
        // Near the end even a channel of 255 gets less than one step, 0.0036 × 255 = 0.9, so those
        // glows must leave the canvas alone.
        const float strength = 0.18f * static_cast<float>(100 - round % 100) / 100.0f;
        const Rgba col = AnyColour(rng);
        fast.AdditiveGlow(cx, cy, radius, col, strength);
        ReferenceGlowOnCanvas(slow, cx, cy, radius, col, strength);
        ASSERT_EQ(fast.Pixels, slow.Pixels) << "round " << round << " r " << radius;
        if (round % 7 == 6) {
            // Dimming both now and then keeps bytes away from 255, where a capped sum would hide a
            // wrong addition.
            fast.Dim(0.3f);
            slow.Dim(0.3f);
        }
    }
}

}  // namespace
