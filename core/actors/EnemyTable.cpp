/*
 * Turns an enemy kind, a depth and an ascension into a finished stat row. Stats works out one
 * damage base and two hit-point scales up front, and the kind's row then picks a scale and may add
 * its own damage bonus. No state is kept, so the result depends on the arguments alone.
 */
#include "core/actors/EnemyTable.hpp"

namespace Halvane::Core {

int32_t EnemyTable::DamageScale(int32_t depth, int32_t ascension) {
    // Both bonuses are single steps: depth 3 with ascension 2 gives 3, and so does depth 10 with
    // ascension 5.
    return 1 + (depth > 2 ? 1 : 0) + (ascension > 1 ? 1 : 0);
}

// Summed in float exactly in this order (depth term first, then ascension) so hit points match
// bit for bit on every build.
float EnemyTable::HpScale(int32_t depth, int32_t ascension) {
    float scale = 1.0f + 0.15f * static_cast<float>(depth - 1);
    scale += 0.15f * static_cast<float>(ascension);
    return scale;
}

float EnemyTable::BossHpScale(int32_t depth, int32_t ascension) {
    // At depth 3, ascension 2 this is 1 + 0.2 + 0.3 = 1.5, so a Warden has 345 hit points.
    float scale = 1.0f + 0.1f * static_cast<float>(depth - 1);
    scale += 0.15f * static_cast<float>(ascension);
    return scale;
}

EnemyStats EnemyTable::Stats(EnemyKind kind, int32_t depth, int32_t ascension) {
    const int32_t d = DamageScale(depth, ascension);
    const float n = HpScale(depth, ascension);
    const float b = BossHpScale(depth, ascension);
    switch (kind) {
        case EnemyKind::Crawler: return EnemyStats{10.0f * n, 44.0f, d, 6.0f, 1, 2};
        case EnemyKind::Sentry: return EnemyStats{16.0f * n, 0.0f, d, 8.0f, 2, 2};
        case EnemyKind::Drifter: return EnemyStats{12.0f * n, 48.0f, d, 6.0f, 2, 2};
        case EnemyKind::Brute: return EnemyStats{40.0f * n, 30.0f, d + 1, 9.0f, 4, 6};
        case EnemyKind::Warden: return EnemyStats{230.0f * b, 36.0f, d + 1, 13.0f, 0, 0};
        case EnemyKind::Charger: return EnemyStats{14.0f * n, 62.0f, d, 7.0f, 1, 2};
        case EnemyKind::Bomber: return EnemyStats{12.0f * n, 26.0f, d, 7.0f, 2, 3};
        case EnemyKind::Splitter: return EnemyStats{28.0f * n, 32.0f, d, 8.0f, 2, 4};
        case EnemyKind::Colossus: return EnemyStats{330.0f * b, 28.0f, d + 2, 15.0f, 0, 0};
        case EnemyKind::AbyssCore: return EnemyStats{460.0f * b, 24.0f, d + 2, 16.0f, 0, 0};
        case EnemyKind::Count: break;  // not a kind
    }
    // Count and values outside the enum end here.
    return EnemyStats{};
}

}  // namespace Halvane::Core
