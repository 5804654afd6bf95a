#include "render/VignetteCache.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/foundation/Bits.hpp"
#include "core/foundation/Util.hpp"
#include "render/CanvasRows.hpp"

namespace Halvane::Core::Rendering {

namespace {

float WeightAt(int x, int y, float hx, float hy, float halfDiagonal) {
    const float ddy = static_cast<float>(y) - hy;
    const float ddx = static_cast<float>(x) - hx;
    const float dist = std::sqrt(ddy * ddy + ddx * ddx);
    const float v = Util::Clamp01((dist / halfDiagonal - 0.52f) / 0.48f);
    return v * v;
}

// The steps s (0 … 32767) of R, G and B with c + ((s × (target − c)) >> 16) = trunc(c + t × (target − c)) in
// float for every byte c, t = min(1, weight × strength) > 0; false when a channel has none. The candidates
// nearest to t × 65536 are tried on a row holding every byte value, pulled once in float for comparison;
// a fitting step, when there is one, is almost always among them.
bool StepsFor(float weight, float strength, Rgba tint, int16_t (&out)[3]) {
    constexpr size_t N = 256;
    float t = weight * strength;
    t = t > 1.0f ? 1.0f : t;
    if (!(t < 0.5f)) return false;  // t × 65536 would not fit a signed 16-bit lane
    // Pixel c of the row is (c, c, c, 0).
    static const std::array<uint8_t, 4 * N> row = [] {
        std::array<uint8_t, 4 * N> r{};
        for (size_t c = 0; c < N; ++c) r[4 * c] = r[4 * c + 1] = r[4 * c + 2] = static_cast<uint8_t>(c);
        return r;
    }();
    std::array<uint8_t, 4 *N> want = row, got;
    std::array<float, N> weights;
    weights.fill(weight);
    CanvasRows::PullToward(want.data(), N, weights.data(), strength,
                           {static_cast<float>(tint.R), static_cast<float>(tint.G), static_cast<float>(tint.B)});
    const int nominal = static_cast<int>(t * 65536.0f);
    const int tries[] = {nominal, nominal + 1, nominal - 1, nominal + 2};
    size_t tried[3] = {0, 0, 0};
    std::array<int16_t, 4 * N> steps;
    for (;;) {
        for (size_t c = 0; c < 3; ++c) out[c] = static_cast<int16_t>(std::clamp(tries[tried[c]], 0, 32767));
        const int16_t pixel[4] = {out[0], out[1], out[2], 0};
        for (size_t c = 0; c < N; ++c) std::memcpy(steps.data() + 4 * c, pixel, sizeof pixel);
        got = row;
        CanvasRows::PullBySteps(got.data(), N, steps.data(), {tint.R, tint.G, tint.B, 0});
        if (got == want) return true;
        for (size_t lane = 0; lane < 3; ++lane) {
            bool fits = true;
            for (size_t c = 0; c < N; ++c) fits = fits && got[4 * c + lane] == want[4 * c + lane];
            if (!fits && ++tried[lane] == std::size(tries)) return false;
        }
    }
}

}  // namespace

void VignetteCache::Ensure(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _stepsKey = 0;
    _stepsUpTo = 0;
    const float hx = static_cast<float>(width) * 0.5f;
    const float hy = static_cast<float>(height) * 0.5f;
    const float halfDiagonal = std::sqrt(hx * hx + hy * hy);
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    _quiet.assign(2 * h, 0);
    _rowOwner.assign(h, 0);
    _rowStart.assign(h, 0);
    _weights.clear();
    std::vector<float> row(w);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = WeightAt(x, y, hx, hy, halfDiagonal);
        // The weight-0 middle of the row, so that the vignette can pass over it without reading it: the span
        // from the first to the last 0 of the row, kept only if every weight in it is 0 (a row without one
        // gets an empty span and is worked through whole).
        int first = 0;
        while (first < width && row[static_cast<size_t>(first)] != 0.0f) ++first;
        int end = width;
        while (end > first && row[static_cast<size_t>(end - 1)] != 0.0f) --end;
        bool allZero = true;
        for (int x = first; x < end; ++x) allZero = allZero && row[static_cast<size_t>(x)] == 0.0f;
        if (!allZero || first >= end) first = end = 0;
        // Whole steps of 4 columns: the zeros moved out of the span are pulled by 0, which changes nothing.
        first += (4 - first % 4) % 4;
        end -= end % 4;
        if (first >= end) first = end = 0;
        const size_t y0 = static_cast<size_t>(y);
        _quiet[2 * y0] = first;
        _quiet[2 * y0 + 1] = end;
        _rowOwner[y0] = y;
        // The row mirrored about the centre (2 × hy = height) has the same distances, so the same weights.
        const int mirror = height - y;
        if (mirror >= 0 && mirror < y && QuietFrom(mirror) == first && QuietTo(mirror) == end) {
            bool same = true;
            for (int x = 0; x < width && same; ++x)
                if (x < first || x >= end) same = Weights(mirror, x)[0] == row[static_cast<size_t>(x)];
            if (same) {
                _rowOwner[y0] = _rowOwner[static_cast<size_t>(mirror)];
                _rowStart[y0] = _rowStart[static_cast<size_t>(mirror)];
                continue;
            }
        }
        _rowStart[y0] = _weights.size();
        for (int x = 0; x < width; ++x)
            if (x < first || x >= end) _weights.push_back(row[static_cast<size_t>(x)]);
    }
    _weights.shrink_to_fit();
    // Made with the weights, so that keeping the steps of a strength later allocates nothing (unless it needs
    // unusually many float runs).
    _steps.assign(4 * _weights.size(), 0);
    _floatRunStart.assign(h, 0);
    _floatRunEnd.assign(h, 0);
    _floatRuns.clear();
    _floatRuns.reserve(256 + _weights.size() / 64);
    _rowFits.assign(w, 0);
}

bool VignetteCache::KeepSteps(float strength, Rgba tint) {
    const uint64_t key = static_cast<uint64_t>(tint.R) << 56 | static_cast<uint64_t>(tint.G) << 48 |
                         static_cast<uint64_t>(tint.B) << 40 | Core::FloatBits(strength);
    // Pixels whose steps are made per call: about a millisecond's work on a desktop core.
    constexpr size_t Budget = 2048;
    if (key == _stepsKey) {
        if (_stepsUpTo < _height) BuildSteps(Budget);
        return true;
    }
    bool asked = false;
    for (const uint64_t a : _asked) asked = asked || a == key;
    if (!asked) {
        _asked[_askedNext] = key;
        _askedNext = (_askedNext + 1) % 4;
        return false;
    }
    _stepsKey = key;
    _stepsStrength = strength;
    _stepsTint = tint;
    _stepsUpTo = 0;
    _floatRuns.clear();
    BuildSteps(Budget);
    return true;
}

void VignetteCache::BuildSteps(size_t budget) {
    const float strength = _stepsStrength;
    const Rgba tint = _stepsTint;
    size_t made = 0;
    for (; _stepsUpTo < _height && made < budget; ++_stepsUpTo) {
        const int y = _stepsUpTo;
        const size_t y0 = static_cast<size_t>(y);
        if (_rowOwner[y0] != y) continue;  // shares the steps of its mirror row
        _floatRunStart[y0] = _floatRuns.size();
        const int quietFrom = QuietFrom(y), quietTo = QuietTo(y);
        for (int x = 0; x < _width; ++x) {
            if (x >= quietFrom && x < quietTo) continue;
            const size_t i = Index(y, x);
            int16_t* steps = _steps.data() + 4 * i;
            // The column mirrored about the centre (2 × hx = width) often has the same weight: its steps.
            const int mirror = _width - x;
            bool fits = true;
            if (mirror >= 0 && mirror < x && (mirror < quietFrom || mirror >= quietTo) &&
                Weights(y, mirror)[0] == _weights[i]) {
                std::copy_n(Steps(y, mirror), 4, steps);
                fits = _rowFits[static_cast<size_t>(mirror)] != 0;
            } else {
                int16_t found[3] = {0, 0, 0};
                ++made;
                fits = !(_weights[i] * strength > 0.0f) || StepsFor(_weights[i], strength, tint, found);
                for (size_t c = 0; c < 3; ++c) steps[c] = fits ? found[c] : 0;
                steps[3] = 0;
            }
            _rowFits[static_cast<size_t>(x)] = fits ? 1 : 0;
            if (fits) continue;
            if (_floatRuns.size() > _floatRunStart[y0] && _floatRuns.back().To == x)
                ++_floatRuns.back().To;
            else
                _floatRuns.push_back({x, x + 1});
        }
        _floatRunEnd[y0] = _floatRuns.size();
    }
}

}  // namespace Halvane::Core::Rendering
