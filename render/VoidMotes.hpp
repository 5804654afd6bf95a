#pragma once
#include <cmath>

#include "core/foundation/RectI.hpp"
#include "core/foundation/Rgba.hpp"

namespace Halvane::Core::Rendering {

// The dust drifting in the void round the room: 2 × 1 px motes, each on a canvas row of its own. The
// void's painting draws them; the still-layer cache patches them into a frame it kept.
struct VoidMotes {
    static constexpr int Count = 22;
    static constexpr Rgba Color{90, 110, 120, 255};
    static constexpr float Alpha = 0.1f;

    // Canvas x of mote i at time t s: drifting right at 4 to 8 px/s, wrapping 20 px beyond either edge.
    static int X(int i, float time) {
        const float speed = static_cast<float>(i % 5 + 4);
        return static_cast<int>(std::fmod(speed * time + static_cast<float>(71 * i), 420.0f) - 20.0f);
    }
    // Canvas row of mote i, 40 + 37 i mod 160: 37 and 160 share no factor, so the rows are all different.
    static int Y(int i) { return static_cast<int>(std::fmod(static_cast<float>(37 * i), 160.0f) + 40.0f); }
    // A mote wholly under the room picture (covered, null when none) is not drawn.
    static bool Hidden(int x, int y, const RectI* covered) {
        return covered != nullptr && x >= covered->X && x + 2 <= covered->Right() && y >= covered->Y &&
               y + 1 <= covered->Bottom();
    }
};

}  // namespace Halvane::Core::Rendering
