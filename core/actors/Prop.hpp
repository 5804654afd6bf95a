#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// A room object: breakable crates and barrels, and the interactables (chest, altar, vending
// machine pedestal, stairs, core).
struct Prop {
    PropKind Kind = PropKind::Crate;
    Vec2 Pos;            // room px
    bool Solid = false;  // blocks movement
    int32_t Hp = 0;
    int32_t MaxHp = 0;
    bool Dead = false;  // destroyed
    bool Used = false;  // chest opened, altar used or core taken: no more interaction
    float HitFlash = 0.0f;
    float Bob = 0.0f;  // animation phase
    int32_t Seed = 0;  // varies the look

    // Crates, barrels and chests block movement; crates and barrels take two hits.
    static Prop Create(PropKind kind, Vec2 pos, int32_t seed);
};

}  // namespace Halvane::Core
