/*
 * Holds the boon table and draws upgrade offers from it. The table is built once, on the first
 * call, and both lookups scan it by id. An offer starts from the entries the owner can still
 * level, shuffles pointers to them, then picks in two passes so that rare boons tend to lose their
 * place to commons. The result is copied out, so callers may change it without touching the table.
 */
#include "core/actors/Boons.hpp"

#include <utility>

#include "core/actors/Player.hpp"

namespace Halvane::Core {

BoonDef Boons::Def(BoonId id, std::string name, std::string desc, bool rare, int32_t icon) {
    BoonDef def;
    def.Id = id;
    def.Name = std::move(name);
    def.Desc = std::move(desc);
    def.Rare = rare;
    def.Icon = icon;
    return def;
}

const std::array<BoonDef, Boons::Count>& Boons::All() {
    // Count must match the number of rows: with fewer rows the array would still compile, and the
    // spare entries would be nameless defaults carrying the HeavyHammer id.
    static const std::array<BoonDef, Count> table = {
        Def(BoonId::HeavyHammer, "重锤", "每级伤害 +22%", false, 0),
        Def(BoonId::QuickWrench, "快速拆卸", "每级攻速 +18%", false, 1),
        Def(BoonId::ArmorPlate, "加固外壳", "每级生命+1", false, 2),
        Def(BoonId::HydraulicBoots, "液压靴", "每级移速 +12%，冲刺 -15%", false, 3),
        Def(BoonId::MagnetClaw, "磁力爪", "每级拾取 +26，废料 +20%", false, 4),
        Def(BoonId::SparkPlug, "火花塞", "每级 25% 火花爆炸（上限 75%）", false, 5),
        Def(BoonId::OrbitGear, "环绕齿轮", "额外一颗齿轮环绕自身，持续伤害", true, 6),
        Def(BoonId::CoolantLoop, "冷却回路", "每级击杀 -0.8s 冲刺冷却", false, 7),
        Def(BoonId::ChainLightning, "连锁电击", "每第 3 次命中闪电链最多 2 个敌人", true, 8),
        Def(BoonId::ThornsArmor, "逆伤装甲", "受击反弹伤害并延长无敌", true, 9),
        Def(BoonId::OverloadCore, "过载核心", "常驻 +10% 伤，低血再 +35%", true, 10),
        Def(BoonId::ScavengerInstinct, "拾荒者直觉", "每级暴击 +15%，废料 +15%", false, 11),
        Def(BoonId::Finisher, "终结重击", "第三段重击；升级强化伤害/范围", false, 12),
    };
    return table;
}

const BoonDef& Boons::Get(BoonId id) {
    for (const BoonDef& def : All()) {
        if (def.Id == id) return def;
    }
    return All()[0];
}

bool Boons::IsKnown(BoonId id) {
    for (const BoonDef& def : All()) {
        if (def.Id == id) return true;
    }
    return false;
}

std::vector<BoonDef> Boons::RollChoices(Rng& rng, int32_t count, const Player* owner) {
    std::vector<const BoonDef*> pool;
    pool.reserve(Count);
    for (const BoonDef& def : All()) {
        // A common boon leaves the pool at level 3 (3 < 3 fails), a rare one after a single pick.
        if (owner == nullptr || owner->BoonCount(def.Id) < def.MaxLevel()) pool.push_back(&def);
    }
    rng.Shuffle(pool);
    if (pool.empty()) return {};

    // A zero or negative count gives an empty offer, but the shuffle has already been drawn from
    // rng by then.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<const BoonDef*> picked;
    picked.reserve(pool.size());

    // First pass: commons always go in; a rare one may be held back for the end of the list,
    // but never when it is one of the last boons that could still fill the offer.
    for (const BoonDef* def : pool) {
        if (picked.size() >= wanted) break;
        if (def->Rare) {
            // Rolled before the size test, so each rare boon met here costs one draw even when it
            // cannot be held back.
            const bool skip = rng.Chance(RareSkipChance);
            if (skip && pool.size() - picked.size() > 1) continue;
        }
        picked.push_back(def);
    }

    // Second pass: fill up with what the first pass held back.
    for (const BoonDef* def : pool) {
        if (picked.size() >= wanted) break;
        bool already = false;
        for (const BoonDef* p : picked) {
            if (p->Id == def->Id) {
                already = true;
                break;
            }
        }
        // Held-back boons land behind the others: a shuffled pool of rare A, commons B and C with
        // count 3 and A skipped gives B, C, A.
        if (!already) picked.push_back(def);
    }

    std::vector<BoonDef> result;
    result.reserve(picked.size());
    for (const BoonDef* def : picked) result.push_back(*def);
    return result;
}

std::optional<BoonDef> Boons::RandomAvailable(Rng& rng, const Player* owner) {
    std::vector<BoonDef> roll = RollChoices(rng, 1, owner);
    if (roll.empty()) return std::nullopt;
    return std::move(roll.front());
}

}  // namespace Halvane::Core
