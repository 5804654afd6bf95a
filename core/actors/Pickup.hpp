#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// Scrap or a heart lying in a room, pulled in by the player's magnet.
struct Pickup {
    PickupKind Kind = PickupKind::Scrap;
    Vec2 Pos;           // room px
    int32_t Value = 0;  // scrap before the player's multiplier; 1 for a heart
    float Bob = 0.0f;   // bobbing phase
    float VelX = 0.0f;  // initial scatter, px/s, damped away
    float VelY = 0.0f;
};

}  // namespace Halvane::Core
