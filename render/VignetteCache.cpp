#include "render/VignetteCache.hpp"

#include <cmath>

#include "core/foundation/Bits.hpp"
#include "core/foundation/Util.hpp"

namespace Halvane::Core::Rendering {

void VignetteCache::Ensure(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _pullStrength = 0;
    // Made with the weights, so that keeping the pulls of a strength later allocates nothing.
    _pulls.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    _weights.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    const float hx = static_cast<float>(width) * 0.5f;
    const float hy = static_cast<float>(height) * 0.5f;
    const float halfDiagonal = std::sqrt(hx * hx + hy * hy);
    for (int y = 0; y < height; ++y) {
        const float ddy = static_cast<float>(y) - hy;
        for (int x = 0; x < width; ++x) {
            const float ddx = static_cast<float>(x) - hx;
            const float dist = std::sqrt(ddy * ddy + ddx * ddx);
            const float v = Util::Clamp01((dist / halfDiagonal - 0.52f) / 0.48f);
            _weights[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v * v;
        }
    }
    // The weight-0 middle of each row, so that the vignette can pass over it without reading it. Taken from
    // the table itself: the span from the first to the last 0 of the row, kept only if every weight in it is
    // 0 (a row without one gets an empty span and is worked through whole).
    _quiet.assign(static_cast<size_t>(height) * 2u, 0);
    for (int y = 0; y < height; ++y) {
        const float* w = Row(y);
        int first = 0;
        while (first < width && w[first] != 0.0f) ++first;
        int end = width;
        while (end > first && w[end - 1] != 0.0f) --end;
        bool allZero = true;
        for (int x = first; x < end; ++x) allZero = allZero && w[x] == 0.0f;
        if (!allZero || first >= end) first = end = 0;
        // Whole steps of 4 columns: the zeros moved out of the span are pulled by 0, which changes nothing.
        first += (4 - first % 4) % 4;
        end -= end % 4;
        if (first >= end) first = end = 0;
        _quiet[2 * static_cast<size_t>(y)] = first;
        _quiet[2 * static_cast<size_t>(y) + 1] = end;
    }
}

const float* VignetteCache::Pulls(float strength) {
    const uint32_t bits = Core::FloatBits(strength);
    if (bits == _pullStrength) return _pulls.data();
    bool asked = false;
    for (const uint32_t a : _asked) asked = asked || a == bits;
    if (!asked) {
        _asked[_askedNext] = bits;
        _askedNext = (_askedNext + 1) % 4;
        return nullptr;
    }
    _pullStrength = bits;
    for (size_t i = 0; i < _weights.size(); ++i) {
        const float t = _weights[i] * strength;
        _pulls[i] = t > 0.0f ? (t > 1.0f ? 1.0f : t) : 0.0f;
    }
    return _pulls.data();
}

}  // namespace Halvane::Core::Rendering
