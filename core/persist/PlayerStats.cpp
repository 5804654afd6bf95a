/*
 * Folds finished runs into lifetime counters, derives a win rate and a boon ranking from them, and
 * maps each counter to its own store key. Add has no duplicate check, so a run passed twice counts
 * twice. Growing counters go through AddTo, which saturates, and loaded values through Read, which
 * lifts negatives to 0.
 */
#include "core/persist/PlayerStats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

constexpr int32_t MaxCount = std::numeric_limits<int32_t>::max();

std::string Key(const std::string& name) { return Cfg::SaveKey("stats." + name); }

void AddTo(int32_t& counter, int64_t amount) {
    if (amount <= 0) return;
    // Summed in 64 bits, since an int32 addition could overflow before the cap applies: 2147483640
    // + 20 stops at 2147483647.
    counter = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(counter) + amount, MaxCount));
}

int32_t Read(const ISaveStore* store, const std::string& name) { return std::max(0, store->GetInt(Key(name), 0)); }

// Whole seconds of a run's time: negative or broken times count nothing, huge ones saturate.
int64_t Seconds(float t) {
    // Negated on purpose: NaN fails every ordered comparison, so it ends here together with zero
    // and negative times.
    if (!(t > 0.0f)) return 0;
    // Tested before the conversion below, because casting a float too large for the integer type
    // is undefined; infinity also stops here.
    if (t >= static_cast<float>(MaxCount)) return MaxCount;
    return static_cast<int64_t>(std::nearbyint(t));
}

}  // namespace

void PlayerStats::Add(const RunEnd& run) {
    AddTo(Runs, 1);
    if (run.Won) AddTo(Wins, 1);
    BestDepth = std::max(BestDepth, run.Depth);
    const int64_t seconds = Seconds(run.Time);
    AddTo(TimePlayed, seconds);
    // FastestWin uses 0 for no win yet, so a win that rounds to 0 seconds, such as 0.4 s, is left
    // out; storing it would erase the earlier best.
    if (run.Won && seconds > 0 && (FastestWin == 0 || seconds < FastestWin)) FastestWin = static_cast<int32_t>(seconds);
    for (int32_t k = 0; k < EnemyKinds; ++k) {
        AddTo(KillsBy[static_cast<size_t>(k)], run.KillsBy[static_cast<size_t>(k)]);
        AddTo(Kills, run.KillsBy[static_cast<size_t>(k)]);
    }
    for (int32_t b = 0; b < BoonKinds; ++b)
        AddTo(BoonsTaken[static_cast<size_t>(b)], run.BoonsTaken[static_cast<size_t>(b)]);
    if (!run.Won) {
        // The range test guards the array index; −1 and any unknown kind count under DeathsOther
        // instead.
        if (run.Killer >= 0 && run.Killer < EnemyKinds)
            AddTo(DeathsBy[static_cast<size_t>(run.Killer)], 1);
        else
            AddTo(DeathsOther, 1);
    }
}

float PlayerStats::WinRate() const {
    if (Runs <= 0) return 0.0f;
    return std::clamp(static_cast<float>(Wins) / static_cast<float>(Runs), 0.0f, 1.0f);
}

std::array<int32_t, PlayerStats::BoonKinds> PlayerStats::BoonsByCount(int32_t& count) const {
    std::array<int32_t, BoonKinds> order{};
    // Ids start in ascending order and the stable sort keeps that order among ties. With four
    // kinds taken {0, 4, 2, 4} times, the order is 1, 3, 2, 0 and count is 3; entries from count
    // onward were never taken.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return BoonsTaken[static_cast<size_t>(a)] > BoonsTaken[static_cast<size_t>(b)];
    });
    count = 0;
    while (count < BoonKinds && BoonsTaken[static_cast<size_t>(order[static_cast<size_t>(count)])] > 0) ++count;
    return order;
}

void PlayerStats::Load(const ISaveStore* store) {
    *this = PlayerStats{};
    if (store == nullptr) return;
    Runs = Read(store, "runs");
    // Wins are capped at Runs, so 5 stored runs with 9 wins load as 5 wins.
    Wins = std::min(Read(store, "wins"), Runs);
    BestDepth = Read(store, "best_depth");
    FastestWin = Read(store, "fastest_win");
    Kills = Read(store, "kills");
    TimePlayed = Read(store, "time");
    for (int32_t k = 0; k < EnemyKinds; ++k) {
        KillsBy[static_cast<size_t>(k)] = Read(store, "kills." + std::to_string(k));
        DeathsBy[static_cast<size_t>(k)] = Read(store, "deaths." + std::to_string(k));
    }
    DeathsOther = Read(store, "deaths.other");
    for (int32_t b = 0; b < BoonKinds; ++b)
        BoonsTaken[static_cast<size_t>(b)] = Read(store, "boons." + std::to_string(b));
}

void PlayerStats::Store(ISaveStore* store) const {
    if (store == nullptr) return;
    store->SetInt(Key("runs"), Runs);
    store->SetInt(Key("wins"), Wins);
    store->SetInt(Key("best_depth"), BestDepth);
    store->SetInt(Key("fastest_win"), FastestWin);
    store->SetInt(Key("kills"), Kills);
    store->SetInt(Key("time"), TimePlayed);
    for (int32_t k = 0; k < EnemyKinds; ++k) {
        store->SetInt(Key("kills." + std::to_string(k)), KillsBy[static_cast<size_t>(k)]);
        store->SetInt(Key("deaths." + std::to_string(k)), DeathsBy[static_cast<size_t>(k)]);
    }
    store->SetInt(Key("deaths.other"), DeathsOther);
    for (int32_t b = 0; b < BoonKinds; ++b)
        store->SetInt(Key("boons." + std::to_string(b)), BoonsTaken[static_cast<size_t>(b)]);
}

}  // namespace Halvane::Core
