#pragma once
#include <cstdint>
#include <string>
#include "core/text/MsgId.hpp"

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// Which boss guards a boss floor, and what the boss bar calls it.
struct BossTable {
    // Warden, Colossus, AbyssCore on depths 3, 6, 9, then the same cycle again on every third
    // endless depth (12 Warden, 15 Colossus, ...). Depths below 3 give the Warden.
    static EnemyKind Kind(int32_t depth);
    // The Warden's name for any kind that is not one of the other two bosses.
    static MsgId Name(EnemyKind kind);
};

}  // namespace Halvane::Core
