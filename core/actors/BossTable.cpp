/*
 * Turns a depth into its boss and a boss kind into its name message, keeping no state.
 */
#include "core/actors/BossTable.hpp"

namespace Halvane::Core {

EnemyKind BossTable::Kind(int32_t depth) {
    // Depth 7 gives 7 / 3 - 1 = 1, so depths 6 to 8 share the Colossus.
    const int32_t n = depth < 3 ? 0 : (depth / 3 - 1) % 3;
    if (n == 1) return EnemyKind::Colossus;
    if (n == 2) return EnemyKind::AbyssCore;
    return EnemyKind::Warden;
}

MsgId BossTable::Name(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Colossus: return MsgId::BossColossus;
        case EnemyKind::AbyssCore: return MsgId::BossAbyssCore;
        default: return MsgId::BossWarden;
    }
}

}  // namespace Halvane::Core
