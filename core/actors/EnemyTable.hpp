#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// One row of the enemy stat table, already scaled for a depth and an ascension.
struct EnemyStats {
    float Hp = 0.0f;
    float Speed = 0.0f;    // px/s; bosses move by their own rules instead
    int32_t Damage = 0;    // hit points per contact or shot
    float Radius = 0.0f;   // px, body circle
    int32_t ScrapMin = 0;  // drop range: lower bound inclusive,
    int32_t ScrapMax = 0;  // upper bound exclusive
};

// Enemy strength by kind, deeper floors and higher ascensions hitting harder and lasting longer.
struct EnemyTable {
    // All zeros for a kind outside the table.
    static EnemyStats Stats(EnemyKind kind, int32_t depth, int32_t ascension);

    // Contact and shot damage before the kind's own bonus: +1 past depth 2, +1 past ascension 1.
    static int32_t DamageScale(int32_t depth, int32_t ascension);
    // Hit-point scale of ordinary enemies: +15 % per depth below the first, +15 % per ascension.
    static float HpScale(int32_t depth, int32_t ascension);
    // Hit-point scale of bosses: +10 % per depth below the first, +15 % per ascension.
    static float BossHpScale(int32_t depth, int32_t ascension);
};

}  // namespace Halvane::Core
