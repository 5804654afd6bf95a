#pragma once
#include <cstddef>
#include <vector>

namespace Halvane::Core::Rendering {

// The vignette's weight of every pixel of a canvas, v² with v = clamp01((d / half-diagonal − 0.52) / 0.48)
// and d the distance to the centre, and per row the middle columns whose weight is 0. Worked out once per
// canvas size; a copied canvas brings its weights along.
class VignetteCache {
public:
    // Builds the weights for a width × height canvas unless they are already for that size.
    void Ensure(int width, int height);
    const float* Row(int y) const { return _weights.data() + static_cast<size_t>(y) * static_cast<size_t>(_width); }
    // The columns [QuietFrom, QuietTo) of row y all have weight 0 (an empty span when the row has none).
    int QuietFrom(int y) const { return _quiet[2 * static_cast<size_t>(y)]; }
    int QuietTo(int y) const { return _quiet[2 * static_cast<size_t>(y) + 1]; }

private:
    int _width = -1;
    int _height = -1;
    std::vector<float> _weights;  // width × height
    std::vector<int> _quiet;      // per row: first, end
};

}  // namespace Halvane::Core::Rendering
