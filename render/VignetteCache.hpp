#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// The vignette's weight of every pixel of a canvas, v² with v = clamp01((d / half-diagonal − 0.52) / 0.48)
// and d the distance to the centre, and per row the middle columns whose weight is 0. Worked out once per
// canvas size; a copied canvas brings its weights along. Only the pixels outside each row's weight-0 middle
// are kept, row after row, left part then right part.
//
// For a strength and tint that come back (the depth's vignette, every frame) it also keeps each pixel's
// pull as integer steps: per channel the step s with c + ((s × (tint − c)) >> 16) = trunc(c + t × (tint − c))
// in float for every byte c, t = min(1, weight × strength). The steps are checked against the float
// formula for all 256 bytes when they are made; the few pixels no step fits (t ≥ ½, or a t for which float
// rounding lands a result on the other side of a whole number) are kept as runs that the canvas pulls in
// float. A strength that changes every frame (the low-health pulse) gets no steps and is pulled in float
// as it goes, so the two never push each other out.
class VignetteCache {
public:
    // Columns [From, To) of one row that are pulled in float even with kept steps.
    struct FloatRun {
        int From = 0;
        int To = 0;
    };

    // Builds the weights for a width × height canvas unless they are already for that size.
    void Ensure(int width, int height);
    // The columns [QuietFrom, QuietTo) of row y all have weight 0 (an empty span when the row has none). The
    // span starts and ends on multiples of 4 columns where it can, so that the rest of the row is whole
    // vector steps.
    int QuietFrom(int y) const { return _quiet[2 * static_cast<size_t>(y)]; }
    int QuietTo(int y) const { return _quiet[2 * static_cast<size_t>(y) + 1]; }
    // The weights of row y from column x on, up to the end of the part of the row x is in (x outside the
    // row's weight-0 middle).
    const float* Weights(int y, int x) const { return _weights.data() + Index(y, x); }
    // Whether integer steps are kept for this strength (above 0) and tint. A pair asked for a second time
    // among the latest few starts getting its steps, a few rows each time it is asked for (making them costs
    // some fifty float pulls per pixel, too much for one frame); a pair met once gets none yet.
    bool KeepSteps(float strength, Rgba tint);
    // Whether row y's steps are made (KeepSteps true); until then the row is pulled in float.
    bool StepsReady(int y) const { return _rowOwner[static_cast<size_t>(y)] < _stepsUpTo; }
    // The kept steps of row y from column x on, four per pixel (R, G, B, and 0 for alpha), laid out as the
    // weights. Valid after KeepSteps returned true.
    const int16_t* Steps(int y, int x) const { return _steps.data() + 4 * Index(y, x); }
    // The runs of row y that the kept steps do not cover, left to right.
    std::span<const FloatRun> FloatRuns(int y) const {
        const size_t owner = static_cast<size_t>(_rowOwner[static_cast<size_t>(y)]);
        return {_floatRuns.data() + _floatRunStart[owner], _floatRunEnd[owner] - _floatRunStart[owner]};
    }

private:
    int _width = -1;
    int _height = -1;
    // The rows y and H − y (mirrored about the centre) have the same weights and share their place.
    std::vector<float> _weights;    // the pixels outside the quiet spans, row by row
    std::vector<size_t> _rowStart;  // per row, where its pixels begin in _weights
    std::vector<int> _rowOwner;     // per row, the row whose place it shares (itself for the first)
    std::vector<int> _quiet;        // per row: first, end
    std::vector<int16_t> _steps;    // four per kept pixel, for _stepsKey
    std::vector<FloatRun> _floatRuns;
    std::vector<size_t> _floatRunStart;  // per row that owns its place, into _floatRuns
    std::vector<size_t> _floatRunEnd;
    std::vector<uint8_t> _rowFits;  // scratch while making steps: per column of a row, whether a step fits
    uint64_t _stepsKey = 0;         // tint R, G, B and strength's float bits; 0: none kept
    float _stepsStrength = 0.0f;
    Rgba _stepsTint;
    int _stepsUpTo = 0;       // the rows below this have their steps made
    uint64_t _asked[4] = {};  // the latest pairs without kept steps, oldest overwritten first
    uint32_t _askedNext = 0;

    size_t Index(int y, int x) const {
        const int quietFrom = QuietFrom(y), quietTo = QuietTo(y);
        const int skipped = x >= quietTo && quietFrom < quietTo ? quietTo - quietFrom : 0;
        return _rowStart[static_cast<size_t>(y)] + static_cast<size_t>(x - skipped);
    }
    // Makes the steps of the next rows, about budget pixels' worth.
    void BuildSteps(size_t budget);
};

}  // namespace Halvane::Core::Rendering
