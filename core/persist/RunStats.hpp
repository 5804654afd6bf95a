#pragma once
#include <array>
#include <cstdint>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

// Counters of one run, shown on the death and victory screens and turned into shards at its end.
struct RunStats {
    int32_t Kills = 0;
    int32_t ScrapEarned = 0;  // scrap collected
    int32_t DamageTaken = 0;
    int32_t RoomsVisited = 0;
    float Time = 0.0f;  // s of play
    int32_t DepthReached = 0;
    bool BossKilled = false;
    int32_t BoonsTaken = 0;
    int32_t RoomsCleared = 0;
    // Kills by EnemyKind (0..9); they add up to Kills.
    static constexpr int32_t EnemyKinds = static_cast<int32_t>(EnemyKind::Count);
    std::array<int32_t, EnemyKinds> KillsBy{};

    // Shards the finished run earns, before the death bonus the game adds.
    int32_t ShardsEarned(int32_t ascension) const;
};

}  // namespace Halvane::Core
