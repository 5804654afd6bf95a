#pragma once
#include <cstdint>

#include "core/foundation/Rgba.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// A short-lived visual speck.
struct Particle {
    // Downward acceleration of additive particles, px/s².
    static constexpr float AdditiveGravity = 12.0f;

    Vec2 Pos;           // room px
    Vec2 Vel;           // px/s
    float Life = 0.0f;  // s left
    float MaxLife = 0.0f;
    float Size = 0.0f;  // px
    Rgba Color;
    bool Additive = false;  // glows, and falls
    float Drag = 0.0f;      // above 0: velocity × max(0, 1 − Drag·dt) per update
    int32_t Kind = 0;       // style number chosen by whoever spawned it
};

}  // namespace Halvane::Core
