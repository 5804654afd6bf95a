#pragma once
#include <cstdint>

#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// A shot in flight, the player's or an enemy's.
struct Bullet {
    // Values of Kind; the renderer picks sprite and colour by it.
    static constexpr int32_t PlayerShot = 0;
    static constexpr int32_t SentryShot = 1;
    static constexpr int32_t DrifterShot = 2;
    static constexpr int32_t BossVolleyShot = 3;

    bool FromPlayer = false;
    Vec2 Pos;             // room px
    Vec2 Vel;             // px/s
    float Radius = 0.0f;  // px
    float Damage = 0.0f;
    float Life = 0.0f;  // s left
    int32_t Kind = PlayerShot;
    float TrailTimer = 0.0f;  // s to the next trail particle
    int32_t Shooter = -1;     // EnemyKind of the enemy that fired it, −1 for the hero's and the turrets' shots
};

}  // namespace Halvane::Core
