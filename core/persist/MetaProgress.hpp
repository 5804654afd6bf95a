#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/persist/MetaUpgradeDef.hpp"
#include "core/persist/MetaUpgrades.hpp"
#include "core/persist/RunRecord.hpp"

namespace Halvane::Core {

class ISaveStore;

// The persistent profile kept between runs: the shard balance, the bought level of each permanent
// upgrade, the ascension tier, lifetime counters, the record board (best first, at most five) and the
// scrap carried from a lost run into the next. The game decides when it is saved.
struct MetaProgress {
    static constexpr int32_t MaxRecords = 5;

    int32_t Shards = 0;
    std::array<int32_t, MetaUpgrades::Count> Levels{};  // indexed by the upgrade's position in MetaUpgrades::All()
    int32_t Ascension = 0;
    int32_t BestDepth = 0;
    int32_t Runs = 0;
    int32_t Wins = 0;
    int32_t TotalKills = 0;
    int32_t CarryScrap = 0;
    std::vector<RunRecord> Records;

    // The bought level; a negative level (never written by the game) reads as 0, so it can never
    // index in front of a cost list.
    int32_t GetLevel(MetaUpgrade id) const;
    const MetaUpgradeDef& Def(MetaUpgrade id) const;
    // Shard price of the next level, or −1 when fully bought.
    int32_t Cost(MetaUpgrade id) const;
    bool CanBuy(MetaUpgrade id) const;
    // Pays and raises the level; false and no change when it cannot be bought. Does not save.
    bool Buy(MetaUpgrade id);

    float DamageMultiplier() const;  // 1 + 0.08 per level
    float MoveMultiplier() const;    // 1 + 0.06 per level
    float DashCdMultiplier() const;  // 1 − 0.08 per level
    int32_t BonusMaxHp() const;
    int32_t BonusStartScrap() const;  // 20 scrap per level

    // Deepest endless run on the board; 0 when there is none.
    int32_t BestEndlessDepth() const;
    // Fastest won standard run on the board, s; 0 when there is none.
    float BestClearTime() const;

    // Every field from the store, missing keys as a fresh profile; no store gives a fresh profile.
    // Malformed record texts are skipped and at most five records are kept, in stored order.
    void Load(const ISaveStore* store);
    // Every field, then one commit. No store: nothing.
    void Save(ISaveStore* store) const;

    // Inserts the record in rank order (deeper, then more kills, then faster) and keeps the best five.
    void AddRecord(const std::optional<RunRecord>& rec);

    // The record list text: record texts joined by '|'.
    std::string RecordsText() const;

    // Store keys.
    static std::string LevelKey(int32_t index);
};

}  // namespace Halvane::Core
