#pragma once
#include <array>
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/persist/RunStats.hpp"

namespace Halvane::Core {

class ISaveStore;

// The player's own statistics page: lifetime counters of the runs that count (not seeded runs, not
// daily practice). Kept under keys of their own ("stats.…"); a missing, negative or damaged value
// reads as 0 and every counter stops at the int32 limit instead of wrapping.
struct PlayerStats {
    static constexpr int32_t EnemyKinds = RunStats::EnemyKinds;  // EnemyKind 0..9
    static constexpr int32_t BoonKinds = 13;                     // BoonId 0..12

    int32_t Runs = 0;
    int32_t Wins = 0;
    int32_t BestDepth = 0;
    int32_t FastestWin = 0;  // s; 0 while no run was won
    int32_t Kills = 0;
    int32_t TimePlayed = 0;                       // s
    std::array<int32_t, EnemyKinds> KillsBy{};    // by EnemyKind
    std::array<int32_t, EnemyKinds> DeathsBy{};   // lost runs by the kind that dealt the last hit
    int32_t DeathsOther = 0;                      // lost runs without a known killer (abandoned too)
    std::array<int32_t, BoonKinds> BoonsTaken{};  // by BoonId, every level counted

    // What one finished run adds.
    struct RunEnd {
        bool Won = false;
        int32_t Depth = 0;
        float Time = 0.0f;  // s
        std::array<int32_t, EnemyKinds> KillsBy{};
        std::array<int32_t, BoonKinds> BoonsTaken{};
        int32_t Killer = -1;  // EnemyKind of the last hit on a lost run, −1 when none
    };

    void Add(const RunEnd& run);
    // Won runs per run, 0..1 (0 with no runs).
    float WinRate() const;
    // The boon kinds taken most often, most first (ties by id), only those taken at all.
    std::array<int32_t, BoonKinds> BoonsByCount(int32_t& count) const;

    void Load(const ISaveStore* store);
    // Every value; the caller commits.
    void Store(ISaveStore* store) const;
};

}  // namespace Halvane::Core
