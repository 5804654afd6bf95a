/*
 * Fits the canvas into a window: ScaleFor picks the scale, For centres the scaled rectangle.
 */
#include "core/input/CanvasView.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Cfg.hpp"

namespace Halvane::Core {

float CanvasView::ScaleFor(int32_t w, int32_t h) {
    // Integer division rounds down: 1000 × 700 gives min(2, 3) = 2.
    const int32_t k = std::min(w / Cfg::ScreenW, h / Cfg::ScreenH);
    if (k >= 1) return static_cast<float>(k);
    const float s = std::min(static_cast<float>(w) / Cfg::ScreenW, static_cast<float>(h) / Cfg::ScreenH);
    return std::max(s, MinScale);
}

CanvasView CanvasView::For(int32_t w, int32_t h) {
    CanvasView v;
    v.Scale = ScaleFor(w, h);
    v.W = Cfg::ScreenW * v.Scale;
    v.H = Cfg::ScreenH * v.Scale;
    // Unlike a cast, floor also rounds an overhanging canvas's negative corner downwards.
    v.X = std::floor((static_cast<float>(w) - v.W) / 2.0f);
    v.Y = std::floor((static_cast<float>(h) - v.H) / 2.0f);
    return v;
}

}  // namespace Halvane::Core
