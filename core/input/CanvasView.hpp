#pragma once
#include <cstdint>

namespace Halvane::Core {

// Where the 384 × 216 canvas is shown in a window of W × H px: at a whole-number scale, centred, with
// black bars around it, so every canvas pixel is a sharp square. A window smaller than one canvas
// shows it at a fraction of its size, but never below a quarter. Window px count from the top-left.
struct CanvasView {
    static constexpr float MinScale = 0.25f;

    float X = 0.0f;  // window px of the canvas's top-left corner (negative when it overhangs)
    float Y = 0.0f;
    float W = 0.0f;  // window px
    float H = 0.0f;
    float Scale = 1.0f;  // window px per canvas px

    // Whole-number scale of the canvas in a W × H window, or the fraction (at least MinScale) when the
    // window is smaller than one canvas.
    static float ScaleFor(int32_t windowW, int32_t windowH);
    // The centred rectangle the canvas is drawn into, its corner on whole window pixels.
    static CanvasView For(int32_t windowW, int32_t windowH);

    // A window point in canvas px, not rounded.
    float CanvasX(float windowX) const { return (windowX - X) / Scale; }
    float CanvasY(float windowY) const { return (windowY - Y) / Scale; }
};

}  // namespace Halvane::Core
