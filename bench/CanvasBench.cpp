// The canvas primitives that cost the most per frame, on the 384 × 216 frame canvas.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/Canvas.hpp"
#include "render/Palette.hpp"
#include "render/Sprites.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::Palette;
using Halvane::Core::Rendering::Sprites;

// 384 × 216 = 82,944 pixels, held in 64 bits so that the product with the iteration count is not
// worked out in int.
constexpr int64_t FramePixels = int64_t{Canvas::Width} * Canvas::Height;

Canvas Frame() {
    Canvas c;
    c.Clear(Palette::Void);
    return c;
}

// Passing the pixel pointer to DoNotOptimize makes the canvas count as used, so the compiler
// cannot drop the repeated writes. The other benchmarks here rely on the same step.
void BM_Clear(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.Clear(Palette::Panel);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_Clear);

// Covers the same area with the same colour as BM_Clear, so the two pixel rates can be compared
// directly.
void BM_FillRectFull(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.FillRect(0, 0, Canvas::Width, Canvas::Height, Palette::Panel);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_FillRectFull);

// The canvas is not reset between passes, so each blend works on the output of the one before.
void BM_FillRectBlendFull(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Palette::Black, 0.5f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_FillRectBlendFull);

// The room picture (320 × 176) put onto the frame every frame, opaque and during a fade.
void BM_BlitRoom(benchmark::State& state) {
    Canvas c = Frame();
    Canvas room(320, 176);
    room.Clear(Palette::ForDepth(1).FloorBase);
    // Argument 0 is the opaque case, 1 the half-faded one. At (35, 18) the picture ends at x = 355
    // and y = 194, inside the frame, so all 56,320 counted pixels land on it.
    const float alpha = state.range(0) == 0 ? 1.0f : 0.5f;
    for (auto _ : state) {
        c.BlitRaw(room.Pixels, room.W, room.H, 35, 18, alpha);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{320} * 176);
}
BENCHMARK(BM_BlitRoom)->Arg(0)->Arg(1);

void BM_DrawSprite(benchmark::State& state) {
    Canvas c = Frame();
    const auto& sp = Sprites::Warden();
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        c.DrawSprite(sp, 100, 60, false, 1.0f, scale);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    // Items are the sprite's own pixels, whatever the scale, so at scale 3 the rate is per source
    // pixel and not per canvas pixel written.
    state.SetItemsProcessed(state.iterations() * sp.W * sp.H);
}
BENCHMARK(BM_DrawSprite)->Arg(1)->Arg(3);

void BM_AdditiveGlow(benchmark::State& state) {
    Canvas c = Frame();
    const int r = static_cast<int>(state.range(0));
    for (auto _ : state) {
        c.AdditiveGlow(192, 108, r, Palette::Energy, 0.05f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    // Counts the square around the glow, 49 × 49 = 2,401 for radius 24. For radius 124 that square
    // spans y from -16 to 232, so the count includes rows that lie off the canvas.
    state.SetItemsProcessed(state.iterations() * (2 * r + 1) * (2 * r + 1));
}
BENCHMARK(BM_AdditiveGlow)->Arg(24)->Arg(90)->Arg(124);  // 124: the room's ambient light, every frame

// The glows of a busy fight frame: the room light and the bullets come back every frame with the same radius,
// colour and strength, the particles and the flickering fire are each of their own.
void BM_GlowsOfAFightFrame(benchmark::State& state) {
    Canvas c = Frame();
    int frame = 0;
    for (auto _ : state) {
        // Without this clear the additive glows would pile up from one pass to the next.
        c.Clear(Palette::ForDepth(1).VoidA);
        c.AdditiveGlow(192, 108, 124, Palette::ForDepth(1).Glow, 0.1f);
        for (int i = 0; i < 40; ++i)
            c.AdditiveGlow(20 + 8 * i, 30 + 3 * i, 17, i % 2 == 0 ? Palette::Orange : Palette::Energy, 0.55f);
        // The strength moves with the frame number and repeats after 100 frames: particle 1 has
        // fade 0.37 in frame 0 and 0.38 in frame 1, while its place and radius stay put.
        for (int i = 0; i < 130; ++i) {
            const float fade = static_cast<float>((i * 37 + frame) % 100) / 100.0f;
            c.AdditiveGlow(10 + (i * 53) % 360, 10 + (i * 29) % 190, i % 2 == 0 ? 4 : 6, Palette::Orange, 0.18f * fade);
        }
        // f runs from 0.7 to 0.97 in a ten-frame cycle, so the truncated radius goes from 25 to 34
        // and the strength changes along with it.
        for (int i = 0; i < 6; ++i) {
            const float f = 0.7f + 0.3f * static_cast<float>((frame + i) % 10) / 10.0f;
            c.AdditiveGlow(60 + 50 * i, 40, static_cast<int>(36.0f * f), Rgba(240, 150, 70, 255), 0.42f * f);
        }
        ++frame;
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_GlowsOfAFightFrame);

void BM_ApplyVignette(benchmark::State& state) {
    Canvas c = Frame();
    c.ApplyVignette(0.5f, Palette::ForDepth(1).Vignette);  // the table is built once, outside the timing
    for (auto _ : state) {
        c.ApplyVignette(0.5f, Palette::ForDepth(1).Vignette);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_ApplyVignette);

// The low-health pulse: a strength that changes every frame, pulled in float as it goes.
void BM_ApplyVignettePulsing(benchmark::State& state) {
    Canvas c = Frame();
    int frame = 0;
    for (auto _ : state) {
        c.ApplyVignette(0.2f + 0.001f * static_cast<float>(frame++ % 100), Palette::ForDepth(1).Vignette);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_ApplyVignettePulsing);

// Every pass fades the result of the last one, so the picture drifts towards black while the
// amount of canvas handled stays the same.
void BM_FadeTo(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.FadeTo(Palette::Black, 0.3f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_FadeTo);

void BM_Dim(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.Dim(0.01f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * FramePixels);
}
BENCHMARK(BM_Dim);

// Sets no item count, so the report gives the time per call and no pixel rate.
void BM_FillCircle(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.FillCircle(192, 108, 30, Palette::Danger, 0.4f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_FillCircle);

void BM_DrawShadow(benchmark::State& state) {
    Canvas c = Frame();
    for (auto _ : state) {
        c.DrawShadow(192, 108, 12, 5, 1.0f);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_DrawShadow);

void BM_BuildVignetteTable(benchmark::State& state) {
    for (auto _ : state) {
        // Constructed inside the loop, so each pass times a new canvas and its first vignette, the
        // step that BM_ApplyVignette takes before its loop.
        Canvas c;
        c.ApplyVignette(0.5f, Palette::Black);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_BuildVignetteTable);

// The first ten frames of a new strength and tint: one in float, then the frames that make the integer
// steps a few rows at a time while pulling the rest in float (the whole cost of making the steps).
void BM_BuildVignetteSteps(benchmark::State& state) {
    Canvas c;
    c.ApplyVignette(0.5f, Palette::Black);
    float strength = 0.3f;
    for (auto _ : state) {
        strength = strength < 0.45f ? strength + 0.0001f : 0.3f;  // a pair not kept yet
        for (int frame = 0; frame < 10; ++frame) c.ApplyVignette(strength, Palette::ForDepth(1).Vignette);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_BuildVignetteSteps)->Unit(benchmark::kMillisecond);

// The canvas work of a busy run frame: the room picture, its ambient light, a dozen actors with shadows and
// small glows, a translucent panel and the vignette.
void BM_RunFrameCanvasWork(benchmark::State& state) {
    Canvas c = Frame();
    Canvas room(320, 176);
    room.Clear(Palette::ForDepth(1).FloorBase);
    const auto& sp = Sprites::Brute();
    // Uses the same strength and tint as the call in the loop, which keeps first-call work out of
    // the timing.
    c.ApplyVignette(0.3f, Palette::ForDepth(1).Vignette);
    for (auto _ : state) {
        c.Clear(Palette::ForDepth(1).VoidA);
        // (32, 20) centres the room: (384 - 320) / 2 and (216 - 176) / 2.
        c.BlitRaw(room.Pixels, room.W, room.H, 32, 20);
        c.AdditiveGlow(192, 108, 124, Palette::ForDepth(1).Glow, 0.1f);
        // Actors stand 25 pixels apart, from x = 50 to 325, and y steps from 60 to 114 before
        // falling back to 60 at i = 7. With radius 30, neighbouring glows overlap.
        for (int i = 0; i < 12; ++i) {
            const int x = 50 + 25 * i;
            const int y = 60 + 9 * (i % 7);
            // The order sets the layering: the shadow lies under its sprite, and the glow is added
            // over both.
            c.DrawShadow(x, y + 10, 8, 3, 1.0f);
            c.DrawSprite(sp, x - sp.W / 2, y - sp.H / 2);
            c.AdditiveGlow(x, y, 30, Palette::Energy, 0.16f);
        }
        c.FillRectBlend(4, 4, 120, 20, Palette::Panel, 0.8f);
        // Comes last so that it also covers the panel.
        c.ApplyVignette(0.3f, Palette::ForDepth(1).Vignette);
        benchmark::DoNotOptimize(c.Pixels.data());
    }
}
BENCHMARK(BM_RunFrameCanvasWork);

}  // namespace
