// Our canvas against pixman, the 2-D compositing library behind cairo and the X server, on the same
// operations over the same 384 × 216 frame, in one process. Each operation runs twice, once per library,
// and the program ends with a table of our time over pixman's.
//
// The canvas is straight-alpha R, G, B, A bytes. pixman's fast paths are written for PIXMAN_a8r8g8b8 (B, G,
// R, A bytes on a little-endian machine: for its a8b8g8r8, our byte order, it takes its slow general path
// for solid fills, five to seven times slower), so pixman is given the same buffers read as a8r8g8b8: red
// and blue trade places, the work is the same. pixman is premultiplied, which is the same thing for the
// opaque frame and for sprites whose pixels are opaque or clear. Where an operation has no exact pixman counterpart,
// the nearest one doing the same amount of work is used, as each entry says:
//   sprite        DrawSprite of a sprite with holes   | OVER, a8b8g8r8 source
//   glow (kept)   AdditiveGlow that comes back each frame | ADD of a glow image worked out beforehand
//   glow (fading) AdditiveGlow of a particle whose strength changes every call | the same ADD (pixman has
//                 no radial falloff of its own, so its image is made once: it does less work than we do)
//   FadeTo        trunc(c + t (target − c)) in float    | OVER of a solid colour of alpha t
//   vignette      the same with a weight per pixel      | OVER of a solid colour through an a8 mask
//   FillRect      opaque fill                           | pixman_fill
//   FillRectBlend blend with one weight, alpha 255      | OVER of a solid colour
//   BlitRaw α     the room picture blended with one weight | OVER of an x8r8g8b8 source through a solid mask
//   Clear         the whole frame                       | pixman_fill of the whole frame
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "render/Canvas.hpp"
#include "render/Palette.hpp"
#include "render/Sprite.hpp"
#include "render/Sprites.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::Palette;
using Halvane::Core::Rendering::Sprite;
using Halvane::Core::Rendering::Sprites;

constexpr int W = Canvas::Width;
constexpr int H = Canvas::Height;

// An opaque frame with some variety in it, the same for both libraries.
Canvas Backdrop() {
    Canvas c;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            c.SetPixel(x, y,
                       Rgba(static_cast<uint8_t>(20 + x % 97), static_cast<uint8_t>(30 + y % 71),
                            static_cast<uint8_t>(40 + (x ^ y) % 53), 255));
        }
    }
    return c;
}

// The hero (16 × 16, more than half of it clear) and the same art at three times the size.
const Sprite& Small() { return Sprites::PlayerDown()[0]; }
const Sprite& Large() {
    static const Sprite large = [] {
        const Sprite& s = Small();
        Canvas c(3 * s.W, 3 * s.H);
        c.DrawSprite(s, 0, 0, false, 1.0f, 3);
        return Sprite(c.W, c.H, c.Pixels);
    }();
    return large;
}

// A pixman image over bytes we own (pixman never frees them).
pixman_image_t* Wrap(std::vector<uint8_t>& bytes, int w, int h, pixman_format_code_t format = PIXMAN_a8r8g8b8) {
    return pixman_image_create_bits(format, w, h, reinterpret_cast<uint32_t*>(bytes.data()), w * 4);
}

pixman_image_t* Solid(Rgba c, int alpha) {
    // pixman colours are 16 bits per channel, premultiplied.
    const auto ch = [alpha](int v) { return static_cast<uint16_t>(v * alpha / 255 * 257); };
    // Red and blue swapped: the frame is read as a8r8g8b8.
    const pixman_color_t colour{ch(c.B), ch(c.G), ch(c.R), static_cast<uint16_t>(alpha * 257)};
    return pixman_image_create_solid_fill(&colour);
}

// The glow the canvas draws, as an image of additions to ADD: exactly the bytes AdditiveGlow adds.
std::vector<uint8_t> GlowImage(int radius, Rgba colour, float strength) {
    Canvas blank(2 * radius + 1, 2 * radius + 1);
    blank.Clear(Rgba(0, 0, 0, 0));
    blank.AdditiveGlow(radius, radius, radius, colour, strength);
    return blank.Pixels;
}

struct Frame {
    Canvas C = Backdrop();
    pixman_image_t* Image = nullptr;
    Frame() { Image = Wrap(C.Pixels, W, H); }
    ~Frame() { pixman_image_unref(Image); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    uint32_t* Bits() { return reinterpret_cast<uint32_t*>(C.Pixels.data()); }
};

// ---- the operations ----------------------------------------------------------------------------------

void SpriteOurs(benchmark::State& state, const Sprite& sp) {
    Frame f;
    for (auto _ : state) {
        f.C.DrawSprite(sp, 150, 80);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void SpritePixman(benchmark::State& state, const Sprite& sp) {
    Frame f;
    std::vector<uint8_t> bytes = sp.Pixels;
    pixman_image_t* src = Wrap(bytes, sp.W, sp.H);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, f.Image, 0, 0, 0, 0, 150, 80, sp.W, sp.H);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(src);
}

// A glow centred at (cx, cy): ours through AdditiveGlow, pixman's as the ADD of its image, clipped to the
// frame by hand so that both touch exactly the same pixels.
void GlowOurs(benchmark::State& state, int radius, bool fading) {
    Frame f;
    // The frame saturates after a while; a saturating addition costs the same whatever the bytes are, in
    // both libraries.
    int frame = 0;
    for (auto _ : state) {
        const float strength = fading ? 0.18f * static_cast<float>(100 - frame % 100) / 100.0f : 0.1f;
        f.C.AdditiveGlow(192, 108, radius, Palette::Orange, strength);
        ++frame;
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void GlowPixman(benchmark::State& state, int radius) {
    Frame f;
    std::vector<uint8_t> glow = GlowImage(radius, Palette::Orange, 0.1f);
    pixman_image_t* src = Wrap(glow, 2 * radius + 1, 2 * radius + 1);
    const int x0 = std::max(0, 192 - radius), y0 = std::max(0, 108 - radius);
    const int x1 = std::min(W, 192 + radius + 1), y1 = std::min(H, 108 + radius + 1);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, f.Image, x0 - (192 - radius), y0 - (108 - radius), 0, 0,
                                 x0, y0, x1 - x0, y1 - y0);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(src);
}

void FadeOurs(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.C.FadeTo(Rgba(3, 3, 6, 255), 0.3f);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void FadePixman(benchmark::State& state) {
    Frame f;
    pixman_image_t* solid = Solid(Rgba(3, 3, 6, 255), static_cast<int>(0.3f * 255.0f));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, f.Image, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(solid);
}

constexpr float VignetteStrength = 0.42f;
void VignetteOurs(benchmark::State& state) {
    Frame f;
    const Rgba tint = Palette::ForDepth(1).Vignette;
    f.C.ApplyVignette(VignetteStrength, tint);  // the weights are worked out once, as in the game
    for (auto _ : state) {
        f.C.ApplyVignette(VignetteStrength, tint);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void VignettePixman(benchmark::State& state) {
    Frame f;
    // The mask: the vignette's weight of each pixel times the strength, in 1/255.
    std::vector<uint8_t> mask(static_cast<size_t>(W) * H);
    const float hx = W * 0.5f, hy = H * 0.5f, half = std::sqrt(hx * hx + hy * hy);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float d = std::sqrt((x - hx) * (x - hx) + (y - hy) * (y - hy)) / half;
            const float v = std::min(1.0f, std::max(0.0f, (d - 0.52f) / 0.48f));
            mask[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(v * v * VignetteStrength * 255.0f);
        }
    }
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, W, H, reinterpret_cast<uint32_t*>(mask.data()), W);
    pixman_image_t* solid = Solid(Palette::ForDepth(1).Vignette, 255);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, m, f.Image, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(solid);
    pixman_image_unref(m);
}

// A panel of 120 × 40, and the whole frame.
struct Rect {
    int X, Y, W, H;
};
constexpr Rect Panel{6, 6, 120, 40};
constexpr Rect Whole{0, 0, W, H};
constexpr Rect Speck{200, 90, 3, 3};  // a particle

void FillOurs(benchmark::State& state, Rect r) {
    Frame f;
    for (auto _ : state) {
        f.C.FillRect(r.X, r.Y, r.W, r.H, Palette::Panel);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void FillPixman(benchmark::State& state, Rect r) {
    Frame f;
    const Rgba c = Palette::Panel;
    const uint32_t word = static_cast<uint32_t>(c.R) | static_cast<uint32_t>(c.G) << 8 |
                          static_cast<uint32_t>(c.B) << 16 | static_cast<uint32_t>(c.A) << 24;  // our bytes
    for (auto _ : state) {
        pixman_fill(f.Bits(), W, 32, r.X, r.Y, r.W, r.H, word);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}

void BlendOurs(benchmark::State& state, Rect r) {
    Frame f;
    for (auto _ : state) {
        f.C.FillRectBlend(r.X, r.Y, r.W, r.H, Palette::Orange, 0.5f);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void BlendPixman(benchmark::State& state, Rect r) {
    Frame f;
    pixman_image_t* solid = Solid(Palette::Orange, 128);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, f.Image, 0, 0, 0, 0, r.X, r.Y, r.W, r.H);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(solid);
}

Canvas Room() {
    Canvas room(320, 176);
    for (int y = 0; y < room.H; ++y)
        for (int x = 0; x < room.W; ++x)
            room.SetPixel(x, y,
                          Rgba(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y), 255));
    return room;
}
void BlitOurs(benchmark::State& state) {
    Frame f;
    const Canvas room = Room();
    for (auto _ : state) {
        f.C.BlitRaw(room.Pixels, room.W, room.H, 32, 20, 0.5f);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}
void BlitPixman(benchmark::State& state) {
    Frame f;
    Canvas room = Room();
    pixman_image_t* src = Wrap(room.Pixels, room.W, room.H, PIXMAN_x8r8g8b8);
    pixman_image_t* weight = Solid(Rgba(0, 0, 0, 255), 127);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, weight, f.Image, 0, 0, 0, 0, 32, 20, room.W, room.H);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
    pixman_image_unref(weight);
    pixman_image_unref(src);
}

void ClearOurs(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.C.Clear(Palette::Void);
        benchmark::DoNotOptimize(f.C.Pixels.data());
    }
}

// ---- the ratio table ---------------------------------------------------------------------------------

// The console output as usual, and each run's CPU time per iteration kept by name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;  // ns
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

const char* const Operations[] = {"sprite 16x16",
                                  "sprite 48x48",
                                  "glow r6 fading",
                                  "glow r17 kept",
                                  "glow r124 kept",
                                  "FadeTo",
                                  "vignette",
                                  "FillRect 120x40",
                                  "FillRect frame",
                                  "FillRectBlend 3x3",
                                  "FillRectBlend 120x40",
                                  "FillRectBlend frame",
                                  "BlitRaw 320x176 a0.5",
                                  "Clear"};

void Register() {
    using benchmark::RegisterBenchmark;
    const auto both = [](const char* op, auto ours, auto pixman) {
        RegisterBenchmark((std::string(op) + "/ours").c_str(), ours);
        RegisterBenchmark((std::string(op) + "/pixman").c_str(), pixman);
    };
    both(
        Operations[0], [](benchmark::State& s) { SpriteOurs(s, Small()); },
        [](benchmark::State& s) { SpritePixman(s, Small()); });
    both(
        Operations[1], [](benchmark::State& s) { SpriteOurs(s, Large()); },
        [](benchmark::State& s) { SpritePixman(s, Large()); });
    both(
        Operations[2], [](benchmark::State& s) { GlowOurs(s, 6, true); },
        [](benchmark::State& s) { GlowPixman(s, 6); });
    both(
        Operations[3], [](benchmark::State& s) { GlowOurs(s, 17, false); },
        [](benchmark::State& s) { GlowPixman(s, 17); });
    both(
        Operations[4], [](benchmark::State& s) { GlowOurs(s, 124, false); },
        [](benchmark::State& s) { GlowPixman(s, 124); });
    both(Operations[5], FadeOurs, FadePixman);
    both(Operations[6], VignetteOurs, VignettePixman);
    both(
        Operations[7], [](benchmark::State& s) { FillOurs(s, Panel); },
        [](benchmark::State& s) { FillPixman(s, Panel); });
    both(
        Operations[8], [](benchmark::State& s) { FillOurs(s, Whole); },
        [](benchmark::State& s) { FillPixman(s, Whole); });
    both(
        Operations[9], [](benchmark::State& s) { BlendOurs(s, Speck); },
        [](benchmark::State& s) { BlendPixman(s, Speck); });
    both(
        Operations[10], [](benchmark::State& s) { BlendOurs(s, Panel); },
        [](benchmark::State& s) { BlendPixman(s, Panel); });
    both(
        Operations[11], [](benchmark::State& s) { BlendOurs(s, Whole); },
        [](benchmark::State& s) { BlendPixman(s, Whole); });
    both(Operations[12], BlitOurs, BlitPixman);
    both(Operations[13], ClearOurs, [](benchmark::State& s) { FillPixman(s, Whole); });
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-22s %12s %12s %8s\n", "operation", "ours ns", "pixman ns", "ratio");
    for (const char* op : Operations) {
        const auto ours = reporter.Times.find(std::string(op) + "/ours");
        const auto pixman = reporter.Times.find(std::string(op) + "/pixman");
        if (ours == reporter.Times.end() || pixman == reporter.Times.end()) continue;
        std::printf("%-22s %12.0f %12.0f %8.2f\n", op, ours->second, pixman->second, ours->second / pixman->second);
    }
    benchmark::Shutdown();
    return 0;
}
