#pragma once
#include <string>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// What the game calls each enemy kind where a player reads it: the statistics page and the death
// summary ("被 锈甲虫 击倒"). The bosses keep the names their health bar shows.
struct EnemyNames {
    // "?" for a kind outside the table.
    static std::string Name(EnemyKind kind);
};

}  // namespace Halvane::Core
