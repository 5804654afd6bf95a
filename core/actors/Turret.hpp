#pragma once
#include <cstdint>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// The player's deployable turret.
struct Turret {
    Vec2 Pos;                      // room px
    float Life = Cfg::TurretLife;  // s left
    float FireTimer = 0.0f;        // s to the next shot
    float Angle = 0.0f;            // radians: the player's facing when deployed, then its latest shot
    int32_t Level = 0;
};

}  // namespace Halvane::Core
