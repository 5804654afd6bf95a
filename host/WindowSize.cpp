#include "host/WindowSize.hpp"

#include <algorithm>

namespace Halvane::EngineLayer {

WindowSize::Size WindowSize::Initial(Size usable, Size frame) {
    if (usable.W <= 0 || usable.H <= 0) return {CanvasW * FallbackScale, CanvasH * FallbackScale};
    const int32_t roomW = std::clamp(usable.W - std::max(0, frame.W), 1, HardLimit);
    const int32_t roomH = std::clamp(usable.H - std::max(0, frame.H), 1, HardLimit);
    // A display too small for one canvas still gets one: the window may not be smaller.
    const int32_t scale = std::max(1, std::min(roomW / CanvasW, roomH / CanvasH));
    return {CanvasW * scale, CanvasH * scale};
}

WindowSize::Size WindowSize::Minimum(Size window, Size drawable) {
    const auto side = [](int32_t canvas, int32_t points, int32_t pixels) {
        if (points <= 0 || pixels <= 0 || points == pixels) return canvas;
        // Rounded up: the drawable must hold the whole canvas.
        const int64_t scaled = static_cast<int64_t>(canvas) * points;
        return static_cast<int32_t>(std::clamp<int64_t>((scaled + pixels - 1) / pixels, 1, HardLimit));
    };
    return {side(CanvasW, window.W, drawable.W), side(CanvasH, window.H, drawable.H)};
}

WindowSize::Size WindowSize::Limit(Size window, Size drawable) {
    const auto side = [](int32_t points, int32_t pixels) {
        if (points <= 0 || pixels <= points) return HardLimit;
        // With 1000 points over 2000 pixels the limit is 8192 points.
        return std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(HardLimit) * points / pixels));
    };
    return {side(window.W, drawable.W), side(window.H, drawable.H)};
}

WindowSize::Size WindowSize::Clamp(Size window, Size limit) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires.
    return {std::clamp(window.W, 1, std::max(1, limit.W)), std::clamp(window.H, 1, std::max(1, limit.H))};
}

int32_t WindowSize::ToDrawable(int32_t windowPx, int32_t windowSize, int32_t drawableSize) {
    if (windowSize <= 0 || drawableSize <= 0 || windowSize == drawableSize) return windowPx;
    // Floored, so that a point just left of or above the window stays outside it.
    const int64_t scaled = static_cast<int64_t>(windowPx) * drawableSize;
    int64_t px = scaled / windowSize;
    // Division truncates toward zero: -1 in a window of 1000 over 1500 pixels gives -1, corrected
    // to -2.
    if (scaled % windowSize != 0 && scaled < 0) --px;
    return static_cast<int32_t>(px);
}

}  // namespace Halvane::EngineLayer
