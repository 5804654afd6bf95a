#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Halvane::Core::Rendering {

// The vignette's weight of every pixel of a canvas, v² with v = clamp01((d / half-diagonal − 0.52) / 0.48)
// and d the distance to the centre, and per row the middle columns whose weight is 0. Worked out once per
// canvas size; a copied canvas brings its weights along.
//
// For a strength that comes back (the depth's vignette, every frame) it also keeps each pixel's pull,
// min(1, weight × strength) or 0 where that is not above 0; a strength that changes every frame (the
// low-health pulse) gets none and the canvas works its pulls out as it goes, so the two never push each
// other out.
class VignetteCache {
public:
    // Builds the weights for a width × height canvas unless they are already for that size.
    void Ensure(int width, int height);
    const float* Row(int y) const { return _weights.data() + static_cast<size_t>(y) * static_cast<size_t>(_width); }
    // The columns [QuietFrom, QuietTo) of row y all have weight 0 (an empty span when the row has none). The
    // span starts and ends on multiples of 4 columns where it can, so that the rest of the row is whole
    // vector steps.
    int QuietFrom(int y) const { return _quiet[2 * static_cast<size_t>(y)]; }
    int QuietTo(int y) const { return _quiet[2 * static_cast<size_t>(y) + 1]; }
    // The pulls of every pixel for this strength (above 0), laid out as the weights, or nullptr when the
    // strength has not been asked for lately.
    const float* Pulls(float strength);

private:
    int _width = -1;
    int _height = -1;
    std::vector<float> _weights;  // width × height
    std::vector<int> _quiet;      // per row: first, end
    std::vector<float> _pulls;    // width × height, for _pullStrength
    uint32_t _pullStrength = 0;   // float bits; 0: none kept (no strength above 0 has these bits)
    uint32_t _asked[4] = {};      // the latest strengths without kept pulls, oldest overwritten first
    uint32_t _askedNext = 0;
};

}  // namespace Halvane::Core::Rendering
