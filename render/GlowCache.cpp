#include "render/GlowCache.hpp"

#include <algorithm>
#include <bit>  // std::endian
#include <cmath>
#include <iterator>

#include "core/foundation/Bits.hpp"
#include "render/CanvasRows.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace Halvane::Core::Rendering {

namespace {

constexpr size_t BlockQ = 16;  // q values worked out together; the table may run up to a block past r²
// Glows of radius KeepMinRadius … KeepMaxRadius may keep their rows in one of KeptSlots slots; smaller ones
// cost little to work out and are mostly particles, each of its own strength, which would only push the
// others out.
constexpr int KeepMinRadius = 8;
constexpr int KeepMaxRadius = 128;
// The first LargeSlots slots hold the few large lights of a scene (a room light, a boss's), the others the
// glows up to SmallMaxRadius (bullets, enemies, pickups): each slot is made for the largest glow it takes,
// so that the small ones cost a fraction of a large one's memory.
constexpr size_t KeptSlots = 16;
constexpr size_t LargeSlots = 3;
constexpr int SmallMaxRadius = 64;
// Radii up to this share their falloff per q between glows of any colour and strength.
constexpr int SharedFalloffRadius = 32;
constexpr size_t RootCount = static_cast<size_t>(GlowCache::MaxRadius) * GlowCache::MaxRadius + 1 + BlockQ;

// float(√q) for every q a glow can meet (and one block beyond), the same double-precision root rounded to
// float the per-pixel formula uses, so the table changes no result. Built once, read only.
const float* Roots() {
    static const std::vector<float> roots = [] {
        std::vector<float> v(RootCount);
        for (size_t q = 0; q < v.size(); ++q) v[q] = static_cast<float>(std::sqrt(static_cast<double>(q)));
        return v;
    }();
    return roots.data();
}

// Each addition packed into the four bytes R, G, B, 0 as they lie in memory.
constexpr bool LittleEndian = std::endian::native == std::endian::little;
constexpr unsigned ShiftR = LittleEndian ? 0 : 24;
constexpr unsigned ShiftG = LittleEndian ? 8 : 16;
constexpr unsigned ShiftB = LittleEndian ? 16 : 8;

// The additions of BlockQ consecutive q from their falloff f(q): f × strength times each channel, each
// truncated and clamped to 0 … 255 (not above 0, or NaN from 0 × ∞, gives 0; 255 and above give 255).
inline void PackBlock(uint32_t* out, const float* falloff, float strength, Rgba colour) {
    const float cr = colour.R, cg = colour.G, cb = colour.B;
#if defined(__SSE2__)
    static_assert(LittleEndian, "every SSE2 target is little-endian");
    const __m128 s = _mm_set1_ps(strength), r = _mm_set1_ps(cr), g = _mm_set1_ps(cg), b = _mm_set1_ps(cb);
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    // max(v, 0) gives 0 for a NaN v, as the comparison of the plain loop does.
    const auto byte = [&](__m128 v) { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top)); };
    for (size_t j = 0; j < BlockQ; j += 4) {
        const __m128 f = _mm_mul_ps(_mm_loadu_ps(falloff + j), s);
        const __m128i packed = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(byte(_mm_mul_ps(f, r)), ShiftR),
                                                         _mm_slli_epi32(byte(_mm_mul_ps(f, g)), ShiftG)),
                                            _mm_slli_epi32(byte(_mm_mul_ps(f, b)), ShiftB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), packed);
    }
#elif defined(__wasm_simd128__)
    static_assert(LittleEndian, "WebAssembly is little-endian");
    const v128_t s = wasm_f32x4_splat(strength), r = wasm_f32x4_splat(cr), g = wasm_f32x4_splat(cg),
                 b = wasm_f32x4_splat(cb);
    const v128_t zero = wasm_f32x4_splat(0.0f), top = wasm_f32x4_splat(255.0f);
    // pmax(0, v) gives 0 for a NaN v, as the comparison of the plain loop does.
    const auto byte = [&](v128_t v) {
        return wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_pmin(top, wasm_f32x4_pmax(zero, v)));
    };
    for (size_t j = 0; j < BlockQ; j += 4) {
        const v128_t f = wasm_f32x4_mul(wasm_v128_load(falloff + j), s);
        const v128_t packed = wasm_v128_or(wasm_v128_or(wasm_i32x4_shl(byte(wasm_f32x4_mul(f, r)), ShiftR),
                                                        wasm_i32x4_shl(byte(wasm_f32x4_mul(f, g)), ShiftG)),
                                           wasm_i32x4_shl(byte(wasm_f32x4_mul(f, b)), ShiftB));
        wasm_v128_store(out + j, packed);
    }
#else
    const auto byte = [](float v) {
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        return static_cast<uint32_t>(static_cast<int>(v));
    };
    for (size_t j = 0; j < BlockQ; ++j) {
        const float f = falloff[j] * strength;
        out[j] = byte(f * cr) << ShiftR | byte(f * cg) << ShiftG | byte(f * cb) << ShiftB;
    }
#endif
}

// (1 − √q / radius)² for BlockQ consecutive q.
inline void FalloffBlock(float* out, const float* roots, float radius) {
#if defined(__SSE2__)
    const __m128 fr = _mm_set1_ps(radius), one = _mm_set1_ps(1.0f);
    for (size_t j = 0; j < BlockQ; j += 4) {
        const __m128 s = _mm_sub_ps(one, _mm_div_ps(_mm_loadu_ps(roots + j), fr));
        _mm_storeu_ps(out + j, _mm_mul_ps(s, s));
    }
#elif defined(__wasm_simd128__)
    const v128_t fr = wasm_f32x4_splat(radius), one = wasm_f32x4_splat(1.0f);
    for (size_t j = 0; j < BlockQ; j += 4) {
        const v128_t s = wasm_f32x4_sub(one, wasm_f32x4_div(wasm_v128_load(roots + j), fr));
        wasm_v128_store(out + j, wasm_f32x4_mul(s, s));
    }
#else
    for (size_t j = 0; j < BlockQ; ++j) {
        const float s = 1.0f - roots[j] / radius;
        out[j] = s * s;
    }
#endif
}

}  // namespace

// Fills _table with the additions per q = dx² + dy² ≤ radius², block by block from q = 0 outward, and returns
// the largest q that adds anything (−1 if none). The additions never grow with q: every step of the formula
// is monotone (√, the division by the radius, 1 − s with s ≤ radius so that f ≥ 0, squaring a non-negative
// f, the products with non-negative numbers, the clamp and the truncation), so once one q adds nothing, no
// larger q does. The table stops at the first block with such a q; pixels further out than the returned q
// are left alone, which is exactly what adding 0 would do.
int64_t GlowCache::BuildTable(int radius, Rgba colour, float strength) {
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const size_t needed = static_cast<size_t>(r2) + 1 + BlockQ;
    if (_table.size() < needed) _table.resize(needed);
    const float fr = static_cast<float>(radius);
    const float* roots = Roots();
    // (1 − √q / r)², the same float steps whether kept or worked out here.
    const float* falloff = nullptr;
    if (radius <= SharedFalloffRadius) {
        if (_falloff.empty()) {
            // One allocation for all the small radii.
            _falloffStart.assign(SharedFalloffRadius + 2, 0);
            for (size_t r = 1; r <= SharedFalloffRadius; ++r)
                _falloffStart[r + 1] = _falloffStart[r] + r * r + 1 + BlockQ;
            _falloff.resize(_falloffStart.back());
            _falloffReady.assign(SharedFalloffRadius + 1, false);
        }
        float* f = _falloff.data() + _falloffStart[static_cast<size_t>(radius)];
        if (!_falloffReady[static_cast<size_t>(radius)]) {
            _falloffReady[static_cast<size_t>(radius)] = true;
            for (size_t q = 0; q + BlockQ <= needed; q += BlockQ) FalloffBlock(f + q, roots + q, fr);
        }
        falloff = f;
    }
    uint32_t* adds = _table.data();
    int64_t lit = -1;
    for (int64_t q0 = 0; q0 <= r2; q0 += static_cast<int64_t>(BlockQ)) {
        uint32_t* out = adds + q0;
        float block[BlockQ];
        if (falloff == nullptr) FalloffBlock(block, roots + q0, fr);
        PackBlock(out, falloff != nullptr ? falloff + q0 : block, strength, colour);
        int64_t last = std::min<int64_t>(r2, q0 + static_cast<int64_t>(BlockQ) - 1);
        while (last >= q0 && out[last - q0] == 0) --last;
        if (last >= q0) lit = last;
        if (last < q0 + static_cast<int64_t>(BlockQ) - 1) break;  // a q of this block adds nothing
    }
    return lit;
}

void GlowCache::Build(GlowImage& image, int radius, Rgba colour, float strength) {
    const int64_t lit = BuildTable(radius, colour, strength);
    image.Reach = lit < 0 ? -1 : static_cast<int>(CanvasRows::FloorSqrt(lit));
    const size_t rows = static_cast<size_t>(image.Reach + 1);
    image.Halves.resize(rows);
    image.Starts.resize(rows);
    // Row half-widths only shrink going out: each is the last one stepped down until h² + ady² ≤ lit.
    size_t total = 0;
    int64_t h = image.Reach;
    for (size_t ady = 0; ady < rows; ++ady) {
        const int64_t rest = lit - static_cast<int64_t>(ady) * static_cast<int64_t>(ady);
        while (h * h > rest) --h;
        image.Halves[ady] = static_cast<int>(h);
        image.Starts[ady] = total;
        total += 2 * static_cast<size_t>(h) + 1;
    }
    image.Adds.resize(total);
    const uint32_t* table = _table.data();
    for (size_t ady = 0; ady < rows; ++ady) {
        const int64_t half = image.Halves[ady];
        uint32_t* centre = image.Adds.data() + image.Starts[ady] + half;
        int64_t q = static_cast<int64_t>(ady) * static_cast<int64_t>(ady);
        for (int64_t dx = 0; dx <= half; ++dx) {
            centre[dx] = centre[-dx] = table[q];
            q += 2 * dx + 1;  // (dx + 1)² = dx² + 2 dx + 1
        }
    }
}

const GlowImage& GlowCache::Get(int radius, Rgba colour, float strength) {
    if (radius < KeepMinRadius || radius > KeepMaxRadius) {
        Build(_scratch, radius, colour, strength);
        return _scratch;
    }
    if (_slots.empty()) {
        // Every slot is made at the size of the largest glow it can hold, so that taking one later (on a
        // glow's second frame) allocates nothing.
        const auto rowsOf = [](int64_t r) {
            size_t elements = 0;
            for (int64_t ady = 0; ady <= r; ++ady)
                elements += 2 * static_cast<size_t>(CanvasRows::FloorSqrt(r * r - ady * ady)) + 1;
            return elements;
        };
        _slots.resize(KeptSlots);
        for (size_t i = 0; i < KeptSlots; ++i) {
            const int most = i < LargeSlots ? KeepMaxRadius : SmallMaxRadius;
            _slots[i].Image.Halves.reserve(static_cast<size_t>(most) + 1);
            _slots[i].Image.Starts.reserve(static_cast<size_t>(most) + 1);
            _slots[i].Image.Adds.reserve(rowsOf(most));
        }
    }
    // The image is a function of exactly these values (the radius − 1 fits 8 bits here), so a kept one is
    // the one that would be built.
    const uint64_t key = static_cast<uint64_t>(radius - 1) << 56 | static_cast<uint64_t>(colour.R) << 48 |
                         static_cast<uint64_t>(colour.G) << 40 | static_cast<uint64_t>(colour.B) << 32 |
                         Core::FloatBits(strength);
    for (Slot& s : _slots) {
        if (s.Key == key) {
            s.LastUse = ++_clock;
            return s.Image;
        }
    }
    bool seen = false;
    for (const uint64_t k : _seen) seen = seen || k == key;
    if (!seen) {
        _seen[_seenNext] = key;
        _seenNext = (_seenNext + 1) % static_cast<uint32_t>(std::size(_seen));
        Build(_scratch, radius, colour, strength);
        return _scratch;
    }
    const auto first = _slots.begin() + (radius > SmallMaxRadius ? 0 : static_cast<std::ptrdiff_t>(LargeSlots));
    const auto end = radius > SmallMaxRadius ? _slots.begin() + static_cast<std::ptrdiff_t>(LargeSlots) : _slots.end();
    Slot& slot = *std::min_element(first, end, [](const Slot& a, const Slot& b) { return a.LastUse < b.LastUse; });
    slot.Key = key;
    slot.LastUse = ++_clock;
    Build(slot.Image, radius, colour, strength);
    return slot.Image;
}

}  // namespace Halvane::Core::Rendering
