/*
 * Works on runs of 4-byte pixels: fills, copies, mirrors, adds, blends, scales, pulls toward a
 * colour and remaps through tables. The loops in Plain define the bytes each operation must give;
 * the functions of the same names outside it are compiled once, with SSE2, with WebAssembly SIMD
 * or as plain forwards. The vector bodies take four pixels per step and finish the 1 … 3 left over
 * with partial loads and stores, or hand them to the plain loop from pixel i on. Nothing is kept
 * between calls, and nothing here checks bounds: the caller passes runs already clipped. A change
 * to one operation has to be made in all its bodies, or the picture differs between platforms.
 */
#include "render/CanvasRows.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace Halvane::Core::Rendering::CanvasRows {

// ---- plain loops: the definition of every row operation --------------------------------------------------

namespace Plain {

void Fill(uint8_t* d, size_t pixels, Rgba c) {
    // Built byte by byte, so memory holds R, G, B, A whatever the machine's byte order.
    const uint8_t pattern[4] = {c.R, c.G, c.B, c.A};
    for (size_t i = 0; i < pixels; ++i) std::memcpy(d + 4 * i, pattern, 4);
}

void Copy(uint8_t* d, const uint8_t* s, size_t pixels) {
    // memcpy asks for valid pointers even for zero bytes; the test lets an empty run come with
    // null ones, as the vector Copy's tail call also may.
    if (pixels > 0) std::memcpy(d, s, 4 * pixels);
}

// Reverses the order of the pixels, not of their bytes: A B C becomes C B A, each still R, G, B,
// A. d and s must not overlap, since an in-place run would overwrite source pixels before they are
// read.
void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) std::memcpy(d + 4 * i, s + 4 * (pixels - 1 - i), 4);
}

// The length is in bytes here, not pixels. Alpha is added like the colours, so it stays unchanged
// only where a holds 0 in the alpha byte.
void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        // Summed in unsigned, wider than a byte, so the overflow can be seen: 200 + 100 = 300 is
        // stored as 255, not as 44.
        const unsigned sum = static_cast<unsigned>(d[i]) + a[i];
        d[i] = static_cast<uint8_t>(sum > 255u ? 255u : sum);
    }
}

// k holds the part of the result that does not depend on d, m the weight of the old byte, one
// value per channel. Blending 200 over 100 with weight 128 takes k = 200 × 128 = 25600 and m =
// 127: (25600 + 12700) / 255 = 150, truncated. The vector forms work in 16 bits, so k + m × d must
// stay at or below 65279, which also keeps the quotient within a byte; weights that add up to 255
// reach 65025 at most.
void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m) {
    for (size_t i = 0; i < 4 * pixels; ++i) d[i] = static_cast<uint8_t>((k[i % 4] + m[i % 4] * d[i]) / 255);
}

// Like BlendConstant, but with a source that varies by pixel: ms weighs the source, md the old
// byte, and k is a fixed addition. A lane with ms = md = 0 and k = 65025 writes 255 whatever the
// inputs, which is how a channel can be forced opaque. The same limit of 65279 holds for the whole
// sum.
void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k) {
    for (size_t i = 0; i < 4 * pixels; ++i)
        d[i] = static_cast<uint8_t>((ms[i % 4] * s[i] + md[i % 4] * d[i] + k[i % 4]) / 255);
}

// The factor is m / 256, so 256 leaves a byte as it is and 128 turns 201 into 25728 >> 8 = 100.
// With m at most 256 the product is at most 65280 and still fits the 16-bit lanes of the vector
// forms.
void Scale(uint8_t* d, size_t pixels, const Lanes& m) {
    for (size_t i = 0; i < 4 * pixels; ++i) d[i] = static_cast<uint8_t>((m[i % 4] * d[i]) >> 8);
}

namespace {
inline void PullPixel(uint8_t* d, float t, const std::array<float, 3>& target) {
    // Stops at the third channel, so the alpha byte d[3] keeps its value.
    for (size_t c = 0; c < 3; ++c) d[c] = PullByte(d[c], t, target[c]);
}
}  // namespace

void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target) {
    // d moves in the loop header, so the continue below still steps to the next pixel and d stays
    // in line with weights[i].
    for (size_t i = 0; i < pixels; ++i, d += 4) {
        float t = weights[i] * strength;
        // Written as a negated comparison so that NaN is skipped too; t <= 0 would let it through.
        if (!(t > 0.0f)) continue;
        if (t > 1.0f) t = 1.0f;  // above 1 would push channels past the target
        PullPixel(d, t, target);
    }
}

// steps holds four values per pixel, one for each byte, as signed fractions of 65536. Step 16384
// (a quarter) moves 100 toward 200 by 25, to 125, and 101 toward 0 by −25.25 rounded down to −26,
// to 75. A step of 0 leaves its byte alone, alpha included. For steps from 0 up the result stays
// between the old byte and the target.
void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target) {
    // The shift of a negative product rounds down (C++20 defines >> on negative values so).
    for (size_t i = 0; i < 4 * pixels; ++i)
        d[i] = static_cast<uint8_t>(d[i] + ((steps[i] * (static_cast<int>(target[i % 4]) - d[i])) >> 16));
}

void Remap(uint8_t* d, size_t pixels, const ByteMap& map) {
    // Each channel has its own 256-entry lookup, indexed by the old byte. This table is the
    // reference: the formula and fixes used by the vector steps have to reproduce it exactly.
    for (size_t i = 0; i < 4 * pixels; ++i) d[i] = map.Table[i % 4][d[i]];
}

}  // namespace Plain

#if defined(__SSE2__)

// ---- SSE2: four pixels (16 bytes) per step, the rest of a run by the plain loops ------------------------

namespace {

// The lanes twice over, as eight 16-bit values: the two pixels of one half of a 16-byte step.
inline __m128i Lanes16(const Lanes& v) {
    // _mm_set_epi16 takes the highest lane first, hence the reversed order: v[0] ends up over the
    // R bytes. The cast to short changes the type only, not the bits.
    const auto s = [](uint16_t x) { return static_cast<short>(x); };
    return _mm_set_epi16(s(v[3]), s(v[2]), s(v[1]), s(v[0]), s(v[3]), s(v[2]), s(v[1]), s(v[0]));
}

// x div 255 for 16-bit x ≤ 65534, as ((x + 1) × 257) >> 16 (exact over that range); plusOne is x + 1.
inline __m128i Div255(__m128i plusOne) { return _mm_mulhi_epu16(plusOne, _mm_set1_epi16(257)); }

// The n (1 … 4) pixels at p in the low lanes of a vector, reading and writing exactly their bytes.
inline __m128i LoadPixels(const uint8_t* p, size_t n) {
    // n must be 1 … 4. Zero would fall through to the three-pixel path and touch 12 bytes, so the
    // callers test for an empty rest first.
    if (n == 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int32_t word;
    if (n == 1) {
        std::memcpy(&word, p, 4);
        return _mm_cvtsi32_si128(word);
    }
    // Loads 8 bytes and zeroes the upper half; for three pixels the third is then put in the lower
    // word of that half, giving pixels 0, 1, 2 and a zero.
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if (n == 2) return two;
    std::memcpy(&word, p + 8, 4);
    return _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(word));
}
inline void StorePixels(uint8_t* p, __m128i v, size_t n) {
    // A full 16-byte store is right for four pixels only; for fewer it would overwrite pixels
    // beyond the run, such as the part of a row outside the clip.
    if (n == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    if (n == 1) {
        const int32_t word = _mm_cvtsi128_si32(v);
        std::memcpy(p, &word, 4);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) {
        // Shifting right by 8 bytes brings the third pixel to the lowest word, the one
        // _mm_cvtsi128_si32 reads.
        const int32_t word = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
        std::memcpy(p + 8, &word, 4);
    }
}

// Runs step(v, i, n) over the run four pixels at a time, the last step with the 1 … 3 pixels left: v holds
// the n pixels from pixel i on, and what step returns replaces them. Short runs (a particle, a glyph)
// stay in vector code too.
template <typename Step>
inline void EachStep(uint8_t* d, size_t pixels, Step step) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        // The stored result replaces the very pixels loaded, so a step must work out each pixel
        // from its own lanes alone. It is also told i and n so that it can read a second buffer in
        // parallel, as Mix does.
        __m128i* p = reinterpret_cast<__m128i*>(d + 4 * i);
        _mm_storeu_si128(p, step(_mm_loadu_si128(p), i, size_t{4}));
    }
    if (i < pixels) {
        // The unused lanes come in as zero, go through the step like the others and are dropped by
        // StorePixels.
        const size_t n = pixels - i;
        StorePixels(d + 4 * i, step(LoadPixels(d + 4 * i, n), i, n), n);
    }
}

}  // namespace

void Fill(uint8_t* d, size_t pixels, Rgba c) {
    const uint8_t pattern[4] = {c.R, c.G, c.B, c.A};
    int32_t word;
    std::memcpy(&word, pattern, 4);
    const __m128i v = _mm_set1_epi32(word);
    size_t i = 0;
    // Aligning costs an extra store and some branches, so only runs of 32 pixels (128 bytes) or
    // more take this path.
    if (pixels >= 32) {
        // Up to the first 16-byte boundary one unaligned store, then aligned stores four at a time.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        // Rows need not start on a 16-byte boundary. If the address is not even a multiple of 4,
        // no whole number of pixels reaches a boundary; i then stays 0 and the unaligned loop
        // below does the whole run.
        const size_t misaligned = reinterpret_cast<uintptr_t>(d) & 15u;
        if (misaligned % 4 == 0) {
            // Pixels up to the boundary: an address ending in 4 gives (16 − 4) / 4 = 3, an aligned
            // one 0. At most 3, so the four pixels just stored cover them and the aligned loop can
            // start at i.
            i = (16 - misaligned) % 16 / 4;
            for (; i + 16 <= pixels; i += 16) {
                __m128i* p = reinterpret_cast<__m128i*>(d + 4 * i);
                _mm_store_si128(p, v);
                _mm_store_si128(p + 1, v);
                _mm_store_si128(p + 2, v);
                _mm_store_si128(p + 3, v);
            }
        }
    }
    // Takes what the aligned loop left, fewer than 16 pixels, or the whole of a short or
    // unalignable run.
    for (; i + 4 <= pixels; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), v);
    if (i < pixels) StorePixels(d + 4 * i, v, pixels - i);
}

void Copy(uint8_t* d, const uint8_t* s, size_t pixels) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), v);
    }
    // 0 … 3 pixels remain; zero is handled by the plain loop's own test.
    Plain::Copy(d + 4 * i, s + 4 * i, pixels - i);
}

void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        // Reads from the end of the source while writing from the start of d. With 6 pixels the
        // one vector step takes source pixels 2 … 5 and writes them as 5, 4, 3, 2; the loop below
        // adds 1 and 0.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * (pixels - i - 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
    }
    // The middle pixels left over: destination i onward from source pixels − 1 − i downward.
    for (; i < pixels; ++i) std::memcpy(d + 4 * i, s + 4 * (pixels - 1 - i), 4);
}

void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes) {
    size_t i = 0;
    // _mm_adds_epu8 saturates each byte at 255 by itself, so no widening to 16 bits is needed.
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(x, y));
    }
    // The rest in steps of 8 and 4 bytes (the runs are whole pixels), then bytes.
    if (i + 8 <= bytes) {
        // Fewer than 16 bytes are left, so 8 and then 4 fit at most once each and an if is enough:
        // 28 bytes go as 16 + 8 + 4. Loading 16 here would read and write past the run.
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
        const __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(x, y));
        i += 8;
    }
    if (i + 4 <= bytes) {
        int32_t x, y;
        std::memcpy(&x, d + i, 4);
        std::memcpy(&y, a + i, 4);
        const int32_t sum = _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(x), _mm_cvtsi32_si128(y)));
        std::memcpy(d + i, &sum, 4);
        i += 4;
    }
    // At most 3 bytes, and none when the length is a whole number of pixels.
    Plain::AddSaturated(d + i, a + i, bytes - i);
}

void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m) {
    // Div255 wants x + 1, so the one is added to k once here instead of to every sum in the loop.
    // k must be below 65535 or the addition wraps to 0.
    const Lanes k1 = {static_cast<uint16_t>(k[0] + 1), static_cast<uint16_t>(k[1] + 1), static_cast<uint16_t>(k[2] + 1),
                      static_cast<uint16_t>(k[3] + 1)};
    const __m128i kv = Lanes16(k1), mv = Lanes16(m), zero = _mm_setzero_si128();
    EachStep(d, pixels, [&](__m128i v, size_t, size_t) {
        // Bytes are widened by interleaving with zero, and _mm_mullo_epi16 keeps the low 16 bits,
        // all of the product while the sum is in range. The example of the plain loop goes (38300
        // + 1) × 257 >> 16 = 150 here.
        const __m128i lo = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), mv), kv));
        const __m128i hi = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), mv), kv));
        return _mm_packus_epi16(lo, hi);
    });
}

void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k) {
    const Lanes k1 = {static_cast<uint16_t>(k[0] + 1), static_cast<uint16_t>(k[1] + 1), static_cast<uint16_t>(k[2] + 1),
                      static_cast<uint16_t>(k[3] + 1)};
    const __m128i kv = Lanes16(k1), sv = Lanes16(ms), dv = Lanes16(md), zero = _mm_setzero_si128();
    const auto mix = [&](__m128i x, __m128i y) {
        // x is the old pixel and y the source. The additions wrap at 16 bits without notice, so
        // the limit on the sum given at the plain Mix is a real precondition.
        return Div255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(y, sv), _mm_mullo_epi16(x, dv)), kv));
    };
    EachStep(d, pixels, [&](__m128i x, size_t i, size_t n) {
        // Loads the same n pixels as the destination step, so the last partial step does not read
        // past the end of the source row.
        const __m128i y = LoadPixels(s + 4 * i, n);
        return _mm_packus_epi16(mix(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero)),
                                mix(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero)));
    });
}

void Scale(uint8_t* d, size_t pixels, const Lanes& m) {
    const __m128i mv = Lanes16(m), zero = _mm_setzero_si128();
    EachStep(d, pixels, [&](__m128i v, size_t, size_t) {
        // The shift has to be the logical one: a product such as 255 × 256 = 65280 has the top bit
        // set, and an arithmetic shift would make it negative and pack it to 0.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), mv), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), mv), 8);
        return _mm_packus_epi16(lo, hi);
    });
}

namespace {
// Four pixels at a time, one channel of all four in each vector (the pixel's bytes are one little-endian
// word): no shuffles, and no work on the alpha bytes. trunc(c + t (target − c)) in the same float steps.
// pullOf(i) gives the pulls of pixels i … i + 3.
template <typename PullOf>
size_t PullSteps(uint8_t* d, size_t pixels, const std::array<float, 3>& target, PullOf pullOf) {
    // low picks one channel out of each 32-bit pixel once it is shifted down; alpha keeps the top
    // byte, which is put back unchanged at the end.
    const __m128i low = _mm_set1_epi32(0xFF), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128 goalR = _mm_set1_ps(target[0]), goalG = _mm_set1_ps(target[1]), goalB = _mm_set1_ps(target[2]);
    const auto pull = [](__m128i channel, __m128 t, __m128 goal) {
        const __m128 c = _mm_cvtepi32_ps(channel);
        // Truncates toward zero, as the plain conversion to a byte does: from 100 toward 200 with
        // t = 0.25 gives 125. The order of subtract, multiply and add matters, since another order
        // could round differently and change a byte.
        return _mm_cvttps_epi32(_mm_add_ps(c, _mm_mul_ps(t, _mm_sub_ps(goal, c))));
    };
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128 t = pullOf(i);
        __m128i* p = reinterpret_cast<__m128i*>(d + 4 * i);
        const __m128i v = _mm_loadu_si128(p);
        const __m128i r = pull(_mm_and_si128(v, low), t, goalR);
        const __m128i g = pull(_mm_and_si128(_mm_srli_epi32(v, 8), low), t, goalG);
        const __m128i b = pull(_mm_and_si128(_mm_srli_epi32(v, 16), low), t, goalB);
        // The channels are joined without masking. That works because t in 0 … 1 and a target in 0
        // … 255 keep each result within its byte; a larger value would spill into the next
        // channel.
        const __m128i rgb = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)));
        _mm_storeu_si128(p, _mm_or_si128(rgb, _mm_and_si128(v, alpha)));
    }
    // The number of pixels done, a multiple of four, from which the caller's plain loop goes on.
    return i;
}
}  // namespace

void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target) {
    const __m128 s = _mm_set1_ps(strength), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const size_t i = PullSteps(d, pixels, target, [&](size_t at) {
        // A pixel with pull 0 is not skipped as in the plain loop but computed as c + 0 × (goal −
        // c), which gives the same byte back.
        const __m128 t = _mm_mul_ps(_mm_loadu_ps(weights + at), s);
        return _mm_min_ps(_mm_and_ps(t, _mm_cmpgt_ps(t, zero)), one);  // not above 0 (or NaN): no pull
    });
    // weights moves on by i, one value per pixel, while d moves by 4 × i bytes.
    Plain::PullToward(d + 4 * i, pixels - i, weights + i, strength, target);
}

void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target) {
    // Eight bytes in 16-bit lanes at a time: c + mulhi(step, target − c), the signed high half of the
    // product being exactly its shift by 16 rounding down.
    const __m128i g = Lanes16(target), zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(d + 4 * i);
        const __m128i v = _mm_loadu_si128(p);
        const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
        // Four pixels use 16 steps, 32 bytes, so two loads; unlike the weights, steps advances by
        // 4 × i. The differences g − lo lie in −255 … 255 and fit the signed lanes.
        const __m128i slo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + 4 * i));
        const __m128i shi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + 4 * i + 8));
        _mm_storeu_si128(p, _mm_packus_epi16(_mm_add_epi16(lo, _mm_mulhi_epi16(slo, _mm_sub_epi16(g, lo))),
                                             _mm_add_epi16(hi, _mm_mulhi_epi16(shi, _mm_sub_epi16(g, hi)))));
    }
    Plain::PullBySteps(d + 4 * i, pixels - i, steps + 4 * i, target);
}

namespace {
// Remap's vector steps with Fixes fixes, a number the compiler knows, so that the fixes stay in registers.
template <size_t Fixes>
size_t RemapSteps(uint8_t* d, size_t pixels, const ByteMap& map) {
    // The formula is ((c × 256 × A >> 16) + B) >> 8 for each channel. With A = 32768 and B = 2560,
    // byte 100 gives 12800 + 2560 = 15360, and >> 8 makes it 60.
    const __m128i a = Lanes16(map.A), b = Lanes16(map.B), zero = _mm_setzero_si128();
    // One element more than needed, because C++ has no arrays of length zero and Fixes may be 0.
    __m128i fixAt[Fixes + 1], fixAdd[Fixes + 1];
    for (size_t f = 0; f < Fixes; ++f) {
        const ByteMap::Fix& fix = map.Fixes[f];
        // The value is compared in all 16 bytes, but the addition sits in the byte of its own
        // lane, so a match in another channel adds 0. Lane 2, for instance, shifts the addition by
        // 16 bits.
        fixAt[f] = _mm_set1_epi8(static_cast<char>(fix.Value));
        fixAdd[f] = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(fix.Add) << (8u * fix.Lane)));
    }
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(d + 4 * i);
        const __m128i v = _mm_loadu_si128(p);
        // Each byte c into the high half of a 16-bit lane: c × 256.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), a), b), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), a), b), 8);
        __m128i out = _mm_packus_epi16(lo, hi);
        // Compares with the input v, not with out, so one fix cannot set off another. The byte
        // addition wraps, so adding 255 lowers a result by one.
        for (size_t f = 0; f < Fixes; ++f)
            out = _mm_add_epi8(out, _mm_and_si128(_mm_cmpeq_epi8(v, fixAt[f]), fixAdd[f]));
        _mm_storeu_si128(p, out);
    }
    return i;
}

}  // namespace

void Remap(uint8_t* d, size_t pixels, const ByteMap& map) {
    static_assert(ByteMap::MaxFixes == 8, "one case per number of fixes");
    size_t i = 0;
    // Without a formula i stays 0 and the whole run goes through the table. The switch turns the
    // run-time count into the template argument.
    if (map.Formula) {
        switch (map.FixCount) {
            case 0: i = RemapSteps<0>(d, pixels, map); break;
            case 1: i = RemapSteps<1>(d, pixels, map); break;
            case 2: i = RemapSteps<2>(d, pixels, map); break;
            case 3: i = RemapSteps<3>(d, pixels, map); break;
            case 4: i = RemapSteps<4>(d, pixels, map); break;
            case 5: i = RemapSteps<5>(d, pixels, map); break;
            case 6: i = RemapSteps<6>(d, pixels, map); break;
            case 7: i = RemapSteps<7>(d, pixels, map); break;
            case 8: i = RemapSteps<8>(d, pixels, map); break;
            default: break;  // never: the map is built with at most MaxFixes
        }
    }
    Plain::Remap(d + 4 * i, pixels - i, map);
}

#elif defined(__wasm_simd128__)

// ---- WebAssembly SIMD: the same four pixels per step as SSE2, with the operations WebAssembly has ---------
// (no 16-bit multiply-high: a widening multiply and the high halves picked out; x div 255 by shifts).

namespace {

// wasm_u16x8_make takes the lowest lane first, the opposite of _mm_set_epi16, so the order reads
// straight here.
inline v128_t Lanes16(const Lanes& v) { return wasm_u16x8_make(v[0], v[1], v[2], v[3], v[0], v[1], v[2], v[3]); }

// WebAssembly loads and stores accept any address, so there is no separate aligned form.
inline v128_t Load(const void* p) { return wasm_v128_load(p); }
inline void Store(void* p, v128_t v) { wasm_v128_store(p, v); }

// x div 255 for 16-bit x ≤ 65279, as (y + (y >> 8)) >> 8 with y = x + 1 (exact over that range, and y + (y >> 8)
// stays within 16 bits); plusOne is y.
inline v128_t Div255(v128_t plusOne) { return wasm_u16x8_shr(wasm_i16x8_add(plusOne, wasm_u16x8_shr(plusOne, 8)), 8); }

// The high 16 bits of each 16 × 16-bit product, signed or unsigned.
inline v128_t MulHiSigned(v128_t a, v128_t b) {
    // The two widening multiplies give eight 32-bit products. Seen as 16-bit lanes, low half
    // first, the odd ones are the high halves: 1 … 7 come from the first vector, 9 … 15 from the
    // second.
    return wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(a, b), wasm_i32x4_extmul_high_i16x8(a, b), 1, 3, 5, 7, 9, 11,
                              13, 15);
}
inline v128_t MulHiUnsigned(v128_t a, v128_t b) {
    // Needs the unsigned products: a byte of 128 or more times 256, such as 200 × 256 = 51200,
    // would count as negative in signed lanes.
    return wasm_i16x8_shuffle(wasm_u32x4_extmul_low_u16x8(a, b), wasm_u32x4_extmul_high_u16x8(a, b), 1, 3, 5, 7, 9, 11,
                              13, 15);
}

// The n (1 … 4) pixels at p in the low lanes of a vector, reading and writing exactly their bytes.
inline v128_t LoadPixels(const uint8_t* p, size_t n) {
    // As in the SSE2 form, n = 0 is not allowed and would read three pixels.
    if (n == 4) return Load(p);
    if (n == 1) return wasm_v128_load32_zero(p);
    const v128_t two = wasm_v128_load64_zero(p);
    if (n == 2) return two;
    // Fills lane 2 and leaves the first two pixels and the zero in lane 3 as they are.
    return wasm_v128_load32_lane(p + 8, two, 2);
}
inline void StorePixels(uint8_t* p, v128_t v, size_t n) {
    if (n == 4) {
        Store(p, v);
        return;
    }
    if (n == 1) {
        wasm_v128_store32_lane(p, v, 0);
        return;
    }
    // Two pixels first, then the third from lane 2, so that nothing beyond pixel n is written.
    wasm_v128_store64_lane(p, v, 0);
    if (n == 3) wasm_v128_store32_lane(p + 8, v, 2);
}

template <typename Step>
inline void EachStep(uint8_t* d, size_t pixels, Step step) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) Store(d + 4 * i, step(Load(d + 4 * i), i, size_t{4}));
    // The test keeps n at 1 … 3, as the partial load and store need.
    if (i < pixels) {
        const size_t n = pixels - i;
        StorePixels(d + 4 * i, step(LoadPixels(d + 4 * i, n), i, n), n);
    }
}

inline Lanes PlusOne(const Lanes& k) {
    // Prepares k for Div255, which takes x + 1: for x = 38300, y = 38301 and (38301 + 149) >> 8 =
    // 150.
    return {static_cast<uint16_t>(k[0] + 1), static_cast<uint16_t>(k[1] + 1), static_cast<uint16_t>(k[2] + 1),
            static_cast<uint16_t>(k[3] + 1)};
}

}  // namespace

void Fill(uint8_t* d, size_t pixels, Rgba c) {
    const uint8_t pattern[4] = {c.R, c.G, c.B, c.A};
    int32_t word;
    std::memcpy(&word, pattern, 4);
    const v128_t v = wasm_i32x4_splat(word);
    size_t i = 0;
    // No run-up to an aligned address, only four stores per turn to cut the loop's overhead.
    for (; i + 16 <= pixels; i += 16) {
        Store(d + 4 * i, v);
        Store(d + 4 * i + 16, v);
        Store(d + 4 * i + 32, v);
        Store(d + 4 * i + 48, v);
    }
    for (; i + 4 <= pixels; i += 4) Store(d + 4 * i, v);
    if (i < pixels) StorePixels(d + 4 * i, v, pixels - i);
}

void Copy(uint8_t* d, const uint8_t* s, size_t pixels) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) Store(d + 4 * i, Load(s + 4 * i));
    // The rest goes through one partial load and store; the test is needed because these do not
    // take zero pixels.
    if (i < pixels) StorePixels(d + 4 * i, LoadPixels(s + 4 * i, pixels - i), pixels - i);
}

void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels) {
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const v128_t v = Load(s + 4 * (pixels - i - 4));
        // Indices 3, 2, 1, 0 reverse the four pixels and leave the bytes inside each in order.
        Store(d + 4 * i, wasm_i32x4_shuffle(v, v, 3, 2, 1, 0));
    }
    for (; i < pixels; ++i) std::memcpy(d + 4 * i, s + 4 * (pixels - 1 - i), 4);
}

void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes) {
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) Store(d + i, wasm_u8x16_add_sat(Load(d + i), Load(a + i)));
    // The rest whole pixels (the runs are), then bytes.
    if (i + 4 <= bytes) {
        // Fewer than 16 bytes remain, so n is 1 … 3 and one partial step does the work of SSE2's
        // 8- and 4-byte steps: 12 bytes left give n = 3.
        const size_t n = (bytes - i) / 4;
        StorePixels(d + i, wasm_u8x16_add_sat(LoadPixels(d + i, n), LoadPixels(a + i, n)), n);
        i += 4 * n;
    }
    Plain::AddSaturated(d + i, a + i, bytes - i);
}

void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m) {
    const v128_t kv = Lanes16(PlusOne(k)), mv = Lanes16(m);
    EachStep(d, pixels, [&](v128_t v, size_t, size_t) {
        const v128_t lo = Div255(wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(v), mv), kv));
        const v128_t hi = Div255(wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(v), mv), kv));
        // Narrowing reads the lanes as signed and clamps to 0 … 255; quotients of 255 or less pass
        // unchanged.
        return wasm_u8x16_narrow_i16x8(lo, hi);
    });
}

void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k) {
    const v128_t kv = Lanes16(PlusOne(k)), sv = Lanes16(ms), dv = Lanes16(md);
    const auto mix = [&](v128_t x, v128_t y) {
        return Div255(wasm_i16x8_add(wasm_i16x8_add(wasm_i16x8_mul(y, sv), wasm_i16x8_mul(x, dv)), kv));
    };
    EachStep(d, pixels, [&](v128_t x, size_t i, size_t n) {
        const v128_t y = LoadPixels(s + 4 * i, n);
        return wasm_u8x16_narrow_i16x8(mix(wasm_u16x8_extend_low_u8x16(x), wasm_u16x8_extend_low_u8x16(y)),
                                       mix(wasm_u16x8_extend_high_u8x16(x), wasm_u16x8_extend_high_u8x16(y)));
    });
}

void Scale(uint8_t* d, size_t pixels, const Lanes& m) {
    const v128_t mv = Lanes16(m);
    EachStep(d, pixels, [&](v128_t v, size_t, size_t) {
        // An unsigned shift, for the same reason as in SSE2: products from 32768 up have the sign
        // bit set.
        const v128_t lo = wasm_u16x8_shr(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(v), mv), 8);
        const v128_t hi = wasm_u16x8_shr(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(v), mv), 8);
        return wasm_u8x16_narrow_i16x8(lo, hi);
    });
}

void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target) {
    // One channel of four pixels per vector, as the SSE2 steps; the truncation saturates where SSE2's gives
    // 0x80000000, which no value here (0 … 255) meets.
    const v128_t low = wasm_i32x4_splat(0xFF), alpha = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    const v128_t goalR = wasm_f32x4_splat(target[0]), goalG = wasm_f32x4_splat(target[1]),
                 goalB = wasm_f32x4_splat(target[2]);
    const v128_t s = wasm_f32x4_splat(strength), one = wasm_f32x4_splat(1.0f), zero = wasm_f32x4_splat(0.0f);
    const auto pull = [](v128_t channel, v128_t t, v128_t goal) {
        const v128_t c = wasm_f32x4_convert_i32x4(channel);
        return wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_add(c, wasm_f32x4_mul(t, wasm_f32x4_sub(goal, c))));
    };
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        // One float weight per pixel, so Load takes the weights of exactly the four pixels of this
        // step.
        const v128_t w = wasm_f32x4_mul(Load(weights + i), s);
        // Not above 0 (or NaN): no pull; above 1: 1.
        const v128_t t = wasm_f32x4_pmin(one, wasm_v128_and(w, wasm_f32x4_gt(w, zero)));
        uint8_t* p = d + 4 * i;
        const v128_t v = Load(p);
        const v128_t r = pull(wasm_v128_and(v, low), t, goalR);
        const v128_t g = pull(wasm_v128_and(wasm_u32x4_shr(v, 8), low), t, goalG);
        const v128_t b = pull(wasm_v128_and(wasm_u32x4_shr(v, 16), low), t, goalB);
        const v128_t rgb = wasm_v128_or(r, wasm_v128_or(wasm_i32x4_shl(g, 8), wasm_i32x4_shl(b, 16)));
        Store(p, wasm_v128_or(rgb, wasm_v128_and(v, alpha)));
    }
    Plain::PullToward(d + 4 * i, pixels - i, weights + i, strength, target);
}

void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target) {
    const v128_t g = Lanes16(target);
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        uint8_t* p = d + 4 * i;
        const v128_t v = Load(p);
        const v128_t lo = wasm_u16x8_extend_low_u8x16(v), hi = wasm_u16x8_extend_high_u8x16(v);
        // The pointer counts 16-bit values, so + 8 is the second half, the steps of pixels 2 and 3
        // of the four.
        const v128_t slo = Load(steps + 4 * i), shi = Load(steps + 4 * i + 8);
        Store(p, wasm_u8x16_narrow_i16x8(wasm_i16x8_add(lo, MulHiSigned(slo, wasm_i16x8_sub(g, lo))),
                                         wasm_i16x8_add(hi, MulHiSigned(shi, wasm_i16x8_sub(g, hi)))));
    }
    Plain::PullBySteps(d + 4 * i, pixels - i, steps + 4 * i, target);
}

namespace {
template <size_t Fixes>
size_t RemapSteps(uint8_t* d, size_t pixels, const ByteMap& map) {
    const v128_t a = Lanes16(map.A), b = Lanes16(map.B);
    v128_t fixAt[Fixes + 1], fixAdd[Fixes + 1];
    for (size_t f = 0; f < Fixes; ++f) {
        const ByteMap::Fix& fix = map.Fixes[f];
        fixAt[f] = wasm_u8x16_splat(fix.Value);
        // Moves the addition to the byte of the fix's channel in each pixel and leaves the other
        // three bytes 0.
        fixAdd[f] = wasm_i32x4_splat(static_cast<int32_t>(static_cast<uint32_t>(fix.Add) << (8u * fix.Lane)));
    }
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        uint8_t* p = d + 4 * i;
        const v128_t v = Load(p);
        // Each byte c into the high half of a 16-bit lane: c × 256.
        const v128_t lo =
            wasm_u16x8_shr(wasm_i16x8_add(MulHiUnsigned(wasm_i16x8_shl(wasm_u16x8_extend_low_u8x16(v), 8), a), b), 8);
        const v128_t hi =
            wasm_u16x8_shr(wasm_i16x8_add(MulHiUnsigned(wasm_i16x8_shl(wasm_u16x8_extend_high_u8x16(v), 8), a), b), 8);
        v128_t out = wasm_u8x16_narrow_i16x8(lo, hi);
        for (size_t f = 0; f < Fixes; ++f)
            out = wasm_i8x16_add(out, wasm_v128_and(wasm_i8x16_eq(v, fixAt[f]), fixAdd[f]));
        Store(p, out);
    }
    return i;
}
}  // namespace

void Remap(uint8_t* d, size_t pixels, const ByteMap& map) {
    static_assert(ByteMap::MaxFixes == 8, "one case per number of fixes");
    size_t i = 0;
    // i stays 0 when there is no formula or the count matches no case, and the table then does the
    // whole run.
    if (map.Formula) {
        switch (map.FixCount) {
            case 0: i = RemapSteps<0>(d, pixels, map); break;
            case 1: i = RemapSteps<1>(d, pixels, map); break;
            case 2: i = RemapSteps<2>(d, pixels, map); break;
            case 3: i = RemapSteps<3>(d, pixels, map); break;
            case 4: i = RemapSteps<4>(d, pixels, map); break;
            case 5: i = RemapSteps<5>(d, pixels, map); break;
            case 6: i = RemapSteps<6>(d, pixels, map); break;
            case 7: i = RemapSteps<7>(d, pixels, map); break;
            case 8: i = RemapSteps<8>(d, pixels, map); break;
            default: break;  // never: the map is built with at most MaxFixes
        }
    }
    Plain::Remap(d + 4 * i, pixels - i, map);
}

#else

// Without either vector set, the public functions are the plain loops themselves.
void Fill(uint8_t* d, size_t pixels, Rgba c) { Plain::Fill(d, pixels, c); }
void Copy(uint8_t* d, const uint8_t* s, size_t pixels) { Plain::Copy(d, s, pixels); }
void CopyMirrored(uint8_t* d, const uint8_t* s, size_t pixels) { Plain::CopyMirrored(d, s, pixels); }
void AddSaturated(uint8_t* d, const uint8_t* a, size_t bytes) { Plain::AddSaturated(d, a, bytes); }
void BlendConstant(uint8_t* d, size_t pixels, const Lanes& k, const Lanes& m) { Plain::BlendConstant(d, pixels, k, m); }
void Mix(uint8_t* d, const uint8_t* s, size_t pixels, const Lanes& ms, const Lanes& md, const Lanes& k) {
    Plain::Mix(d, s, pixels, ms, md, k);
}
void Scale(uint8_t* d, size_t pixels, const Lanes& m) { Plain::Scale(d, pixels, m); }
void PullToward(uint8_t* d, size_t pixels, const float* weights, float strength, const std::array<float, 3>& target) {
    Plain::PullToward(d, pixels, weights, strength, target);
}
void PullBySteps(uint8_t* d, size_t pixels, const int16_t* steps, const Lanes& target) {
    Plain::PullBySteps(d, pixels, steps, target);
}
void Remap(uint8_t* d, size_t pixels, const ByteMap& map) { Plain::Remap(d, pixels, map); }

#endif

}  // namespace Halvane::Core::Rendering::CanvasRows
