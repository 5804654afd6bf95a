#pragma once
#include <cstdint>

namespace Halvane::EngineLayer {

// How big the game's window may be and how its pixels map to the pointer, as plain arithmetic on
// sizes (no SDL), so that it can be checked for any display.
struct WindowSize {
    static constexpr int32_t CanvasW = 384;  // px
    static constexpr int32_t CanvasH = 216;
    // px each way a window may never exceed on any display: beyond this the window system's and the
    // renderer's buffers stop being sane (a 65,535 px window brings down the X11 presentation path).
    static constexpr int32_t HardLimit = 16384;
    // Canvas scale of the first window when the display's usable area is not known.
    static constexpr int32_t FallbackScale = 3;

    struct Size {
        int32_t W = 0;
        int32_t H = 0;
        bool operator==(const Size&) const = default;
    };

    // The window's inner size at start: the canvas at the largest whole-number scale that fits the
    // display's usable area (without the taskbars) together with the frame the window manager puts
    // around it (frameW/H px in all). Never smaller than one canvas (the window's minimum, even where
    // that does not fit) nor beyond HardLimit; an unknown usable area (0 or less) gives FallbackScale.
    static Size Initial(Size usable, Size frame);
    static Size Initial(Size usable) { return Initial(usable, Size{0, 0}); }
    // The largest window allowed, in window px (points), such that the drawable behind it stays within
    // HardLimit px: on a high-DPI display, where `drawable` has more pixels than `window` has points,
    // that is fewer points. Sizes of 0 or less count as 1 : 1.
    static Size Limit(Size window, Size drawable);
    // The smallest window allowed, in window px (points), such that the drawable behind it holds one
    // whole canvas (384 × 216 px): smaller, the picture would be shrunk by a fraction and could not be
    // read. On a high-DPI display, where `drawable` has more pixels than `window` has points, that is
    // fewer points. Sizes of 0 or less count as 1 : 1.
    static Size Minimum(Size window, Size drawable);
    // `window` cut down to `limit` on each side (and at least 1 px).
    static Size Clamp(Size window, Size limit);
    // A pointer position in window px as px of the drawable the canvas is drawn into; the two differ
    // on a high-DPI display, where the drawable has more pixels than the window has points.
    static int32_t ToDrawable(int32_t windowPx, int32_t windowSize, int32_t drawableSize);
};

}  // namespace Halvane::EngineLayer
