/*
 * Turns the saved profile into prices, purchases, run bonuses and a ranked board, and moves it to
 * and from a key-value store. Prices and bonuses read levels through GetLevel, which clamps them,
 * while Load only lifts negatives to 0 and Save writes the raw array. Load replaces the whole
 * object, so it has to come before any change that should survive. Buy and AddRecord change memory
 * only; a later Save makes them durable.
 */
#include "core/persist/MetaProgress.hpp"

#include <algorithm>
#include <string_view>

#include "core/foundation/Cfg.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {
std::string Key(std::string_view suffix) { return Cfg::SaveKey(suffix); }

// Ranking of the record board: deeper first, then more kills, then the faster run.
bool RanksBefore(const RunRecord& a, const RunRecord& b) {
    // Depth 12 with 3 kills ranks ahead of depth 11 with 90: kills count only at equal depth, time
    // only when both are equal.
    if (a.Depth != b.Depth) return a.Depth > b.Depth;
    if (a.Kills != b.Kills) return a.Kills > b.Kills;
    return a.Time < b.Time;
}
}  // namespace

std::string MetaProgress::LevelKey(int32_t index) { return Key("meta" + std::to_string(index)); }

int32_t MetaProgress::GetLevel(MetaUpgrade id) const {
    // The profile is outside input: a level below 0 reads as none, one above the top as fully
    // bought, so no cost lookup or bonus formula ever sees a value the game could not have written.
    const int32_t level = Levels[static_cast<size_t>(MetaUpgrades::Index(id))];
    return std::clamp(level, 0, MetaUpgrades::Get(id).MaxLevel);
}

const MetaUpgradeDef& MetaProgress::Def(MetaUpgrade id) const { return MetaUpgrades::Get(id); }

int32_t MetaProgress::Cost(MetaUpgrade id) const {
    const int32_t level = GetLevel(id);
    const MetaUpgradeDef& def = Def(id);
    // The second test covers a cost list shorter than MaxLevel, so the index below stays inside
    // the vector. With costs {20, 40, 75}, level 1 gives Costs[1] = 40 and level 3 gives −1.
    if (level >= def.MaxLevel || static_cast<size_t>(level) >= def.Costs.size()) return -1;
    return def.Costs[static_cast<size_t>(level)];
}

bool MetaProgress::CanBuy(MetaUpgrade id) const {
    const int32_t cost = Cost(id);
    // The sign is tested because −1 stands for fully bought; without it a balance of 0 would pass
    // as enough.
    return cost >= 0 && Shards >= cost;
}

bool MetaProgress::Buy(MetaUpgrade id) {
    if (!CanBuy(id)) return false;
    // Paid before the level rises, because Cost reads the current level. Raising first would
    // charge the price of the level after, or at the top subtract −1 and so add a shard.
    Shards -= Cost(id);
    // Counts from the clamped level, so a raw −3 becomes 1 and not −2.
    Levels[static_cast<size_t>(MetaUpgrades::Index(id))] = GetLevel(id) + 1;
    return true;
}

float MetaProgress::DamageMultiplier() const {
    return 1.0f + 0.08f * static_cast<float>(GetLevel(MetaUpgrade::Damage));
}

float MetaProgress::MoveMultiplier() const {
    return 1.0f + 0.06f * static_cast<float>(GetLevel(MetaUpgrade::MoveSpeed));
}

float MetaProgress::DashCdMultiplier() const {
    return 1.0f - 0.08f * static_cast<float>(GetLevel(MetaUpgrade::DashCooldown));
}

int32_t MetaProgress::BonusMaxHp() const { return GetLevel(MetaUpgrade::MaxHp); }

int32_t MetaProgress::BonusStartScrap() const { return 20 * GetLevel(MetaUpgrade::StartScrap); }

int32_t MetaProgress::BestEndlessDepth() const {
    int32_t best = 0;
    bool any = false;
    for (const RunRecord& r : Records) {
        if (r.Mode != "E") continue;
        if (!any || r.Depth > best) best = r.Depth;
        any = true;
    }
    return best;
}

float MetaProgress::BestClearTime() const {
    float best = 0.0f;
    bool any = false;
    for (const RunRecord& r : Records) {
        if (!r.Won || r.Mode != "N") continue;
        // The flag lets the first match in unconditionally; compared with the starting 0, no
        // positive time would ever be faster.
        if (!any || r.Time < best) best = r.Time;
        any = true;
    }
    return best;
}

void MetaProgress::Load(const ISaveStore* store) {
    *this = MetaProgress{};
    if (store == nullptr) return;
    Shards = store->GetInt(Key("shards"), 0);
    for (int32_t i = 0; i < MetaUpgrades::Count; ++i) {
        const int32_t level = store->GetInt(LevelKey(i), 0);
        // A level above the top is kept as stored and Save writes it back unchanged; GetLevel caps
        // it on use.
        Levels[static_cast<size_t>(i)] = level < 0 ? 0 : level;
    }
    Ascension = store->GetInt(Key("ascension"), 0);
    BestDepth = store->GetInt(Key("bestDepth"), 0);
    Runs = store->GetInt(Key("runs"), 0);
    Wins = store->GetInt(Key("wins"), 0);
    TotalKills = store->GetInt(Key("totalKills"), 0);
    CarryScrap = store->GetInt(Key("carryScrap"), 0);

    const std::string text = store->GetString(Key("records"), "");
    if (text.empty()) return;
    const std::string_view all(text);
    size_t start = 0;
    // The limit counts parsed records, not pieces, so a malformed piece takes no place on the
    // board.
    while (static_cast<int32_t>(Records.size()) < MaxRecords) {
        const size_t sep = all.find(RunRecord::RecordSeparator, start);
        const std::string_view piece =
            sep == std::string_view::npos ? all.substr(start) : all.substr(start, sep - start);
        if (std::optional<RunRecord> rec = RunRecord::Parse(piece)) Records.push_back(std::move(*rec));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
}

std::string MetaProgress::RecordsText() const {
    std::string text;
    for (size_t i = 0; i < Records.size(); ++i) {
        if (i > 0) text += RunRecord::RecordSeparator;
        text += Records[i].Serialize();
    }
    return text;
}

void MetaProgress::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    store->SetInt(Key("shards"), Shards);
    for (int32_t i = 0; i < MetaUpgrades::Count; ++i) store->SetInt(LevelKey(i), Levels[static_cast<size_t>(i)]);
    store->SetInt(Key("ascension"), Ascension);
    store->SetInt(Key("bestDepth"), BestDepth);
    store->SetInt(Key("runs"), Runs);
    store->SetInt(Key("wins"), Wins);
    store->SetInt(Key("totalKills"), TotalKills);
    store->SetInt(Key("carryScrap"), CarryScrap);
    store->SetString(Key("records"), RecordsText());
    store->Save();
}

void MetaProgress::AddRecord(const std::optional<RunRecord>& rec) {
    if (!rec.has_value()) return;
    // Added at the end, then sorted and trimmed: a full board briefly holds six, and the newcomer
    // itself drops out when it ranks last.
    Records.push_back(*rec);
    // Stable, so records equal in every key keep the order they arrived in.
    std::stable_sort(Records.begin(), Records.end(), RanksBefore);
    while (static_cast<int32_t>(Records.size()) > MaxRecords) Records.pop_back();
}

}  // namespace Halvane::Core
