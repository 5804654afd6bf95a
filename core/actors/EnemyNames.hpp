#pragma once
#include <string>
#include "core/text/MsgId.hpp"

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// What the game calls each enemy kind where a player reads it: the statistics page and the death
// summary ("被 锈甲虫 击倒"). The bosses keep the names their health bar shows.
struct EnemyNames {
    // The kind's name in the catalogue; EnemyUnknown ("?") for a kind outside the table.
    static MsgId Name(EnemyKind kind);
};

}  // namespace Halvane::Core
