#include "render/FadeCache.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/foundation/Bits.hpp"

namespace Halvane::Core::Rendering {

namespace {

// The canvas pass works a byte c out as (((c × 256 × A) >> 16) + B) mod 65536 >> 8, two 16-bit steps that
// vector units do eight at a time. For the A closest to (1 − t) × 65536 (and its neighbours) this picks
// the B that gives the most of the 256 table entries exactly; the entries it misses become fixes. Returns
// the number of fixes needed (256 when nothing fits).
struct LanePlan {
    uint16_t A = 0;
    uint16_t B = 0;
    int Misses = 256;
};

inline int Formula(int c, int a, int b) { return ((((c * a) >> 8) + b) & 0xFFFF) >> 8; }

LanePlan PlanFor(const std::array<uint8_t, 256>& table, int a) {
    LanePlan plan;
    plan.A = static_cast<uint16_t>(a);
    // Entry c is right for every B in [low_c, low_c + 255].
    int low[256];
    int lowest = 1 << 30, highest = -(1 << 30);
    for (int c = 0; c < 256; ++c) {
        low[c] = 256 * table[static_cast<size_t>(c)] - ((c * a) >> 8);
        lowest = std::min(lowest, low[c]);
        highest = std::max(highest, low[c]);
    }
    constexpr int MaxSpan = 4096;
    const int span = highest - lowest + 1;
    if (span > MaxSpan) return plan;  // nowhere near one straight line: not worth fixing by hand
    // How many low_c are below lowest + i: the entries right at B = v are those with v − 255 ≤ low_c ≤ v.
    std::array<int, MaxSpan + 1> upTo{};
    for (const int l : low) ++upTo[static_cast<size_t>(l - lowest) + 1];
    for (size_t i = 1; i <= static_cast<size_t>(span); ++i) upTo[i] += upTo[i - 1];
    const auto atMost = [&](int v) {
        const int i = std::clamp(v - lowest + 1, 0, span);
        return upTo[static_cast<size_t>(i)];
    };
    int best = -1;
    for (int v = std::max(0, lowest); v <= std::min(65535, std::max(0, highest)); ++v) {
        const int right = atMost(v) - atMost(v - 256);
        if (right > best) {
            best = right;
            plan.B = static_cast<uint16_t>(v);
        }
    }
    if (best >= 0) plan.Misses = 256 - best;
    return plan;
}

}  // namespace

const CanvasRows::ByteMap& FadeCache::For(Rgba colour, float t) {
    const uint64_t key = static_cast<uint64_t>(colour.R) << 48 | static_cast<uint64_t>(colour.G) << 40 |
                         static_cast<uint64_t>(colour.B) << 32 | Core::FloatBits(t);
    if (key == _key) return _map;
    _key = key;
    CanvasRows::ByteMap& map = _map;
    const uint8_t target[4] = {colour.R, colour.G, colour.B, 0};
    for (size_t lane = 0; lane < 4; ++lane) {
        for (int c = 0; c < 256; ++c) {
            uint8_t out = static_cast<uint8_t>(c);  // alpha is kept
            if (lane < 3) {
                const float v = static_cast<float>(c);
                out = static_cast<uint8_t>(static_cast<int>(v + t * (static_cast<float>(target[lane]) - v)));
            }
            map.Table[lane][static_cast<size_t>(c)] = out;
        }
    }
    // The formula for each lane, from the A nearest (1 − t) × 65536 outward until one needs no fixes.
    map.FixCount = 0;
    map.Formula = true;
    for (size_t lane = 0; lane < 4 && map.Formula; ++lane) {
        const double keep = lane < 3 ? 1.0 - static_cast<double>(t) : 1.0;
        const int nominal = static_cast<int>(std::lround(keep * 65536.0));
        LanePlan plan;
        for (const int step : {0, -1, 1, -2, 2, -3, 3}) {
            const int a = std::clamp(nominal + step, 0, 65535);
            const LanePlan tried = PlanFor(map.Table[lane], a);
            if (tried.Misses < plan.Misses) plan = tried;
            if (plan.Misses == 0) break;
        }
        map.A[lane] = plan.A;
        map.B[lane] = plan.B;
        if (map.FixCount + static_cast<size_t>(plan.Misses) > CanvasRows::ByteMap::MaxFixes) {
            map.Formula = false;
            break;
        }
        for (int c = 0; c < 256; ++c) {
            const int want = map.Table[lane][static_cast<size_t>(c)];
            const int got = Formula(c, plan.A, plan.B);
            if (want == got) continue;
            map.Fixes[map.FixCount++] = {static_cast<uint8_t>(lane), static_cast<uint8_t>(c),
                                         static_cast<uint8_t>((want - got) & 0xFF)};
        }
    }
    return _map;
}

}  // namespace Halvane::Core::Rendering
