/*
 * Holds the table of boons and draws offers from it. RollChoices collects the entries the owner
 * can still take, shuffles them, picks in two passes and returns copies; RandomAvailable is the
 * same roll with a count of one. The only lasting state is the constant table, so an offer depends
 * on the generator, the count and the owner's levels alone. Changing the table order or the
 * sequence of draws changes the offers a given seed produces.
 */
#include "core/actors/Boons.hpp"

#include <utility>

#include "core/actors/Player.hpp"

namespace Halvane::Core {

BoonDef Boons::Def(BoonId id, MsgId name, MsgId desc, bool rare, int32_t icon) {
    BoonDef def;
    def.Id = id;
    def.Name = name;
    def.Desc = desc;
    def.Rare = rare;
    def.Icon = icon;
    return def;
}

// Built on the first call and shared from then on, so references and pointers to its entries stay
// valid.
const std::array<BoonDef, Boons::Count>& Boons::All() {
    static const std::array<BoonDef, Count> table = {
        Def(BoonId::HeavyHammer, MsgId::BoonHeavyHammer, MsgId::BoonHeavyHammerText, false, 0),
        Def(BoonId::QuickWrench, MsgId::BoonQuickWrench, MsgId::BoonQuickWrenchText, false, 1),
        Def(BoonId::ArmorPlate, MsgId::BoonArmorPlate, MsgId::BoonArmorPlateText, false, 2),
        Def(BoonId::HydraulicBoots, MsgId::BoonHydraulicBoots, MsgId::BoonHydraulicBootsText, false, 3),
        Def(BoonId::MagnetClaw, MsgId::BoonMagnetClaw, MsgId::BoonMagnetClawText, false, 4),
        Def(BoonId::SparkPlug, MsgId::BoonSparkPlug, MsgId::BoonSparkPlugText, false, 5),
        Def(BoonId::OrbitGear, MsgId::BoonOrbitGear, MsgId::BoonOrbitGearText, true, 6),
        Def(BoonId::CoolantLoop, MsgId::BoonCoolantLoop, MsgId::BoonCoolantLoopText, false, 7),
        Def(BoonId::ChainLightning, MsgId::BoonChainLightning, MsgId::BoonChainLightningText, true, 8),
        Def(BoonId::ThornsArmor, MsgId::BoonThornsArmor, MsgId::BoonThornsArmorText, true, 9),
        Def(BoonId::OverloadCore, MsgId::BoonOverloadCore, MsgId::BoonOverloadCoreText, true, 10),
        Def(BoonId::ScavengerInstinct, MsgId::BoonScavengerInstinct, MsgId::BoonScavengerInstinctText, false, 11),
        Def(BoonId::Finisher, MsgId::BoonFinisher, MsgId::BoonFinisherText, false, 12),
    };
    return table;
}

// Searches by Id instead of indexing, so the table order need not follow the enum.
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
        // A common boon at level 2 is still offered and at 3 it drops out; a rare one drops out
        // once owned.
        if (owner == nullptr || owner->BoonCount(def.Id) < def.MaxLevel()) pool.push_back(&def);
    }
    rng.Shuffle(pool);
    if (pool.empty()) return {};

    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    // The result is then empty, though the shuffle has already been drawn.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    std::vector<const BoonDef*> picked;
    picked.reserve(pool.size());

    // First pass: commons always go in; a rare one may be held back for the end of the list,
    // but never when it is one of the last boons that could still fill the offer.
    for (const BoonDef* def : pool) {
        if (picked.size() >= wanted) break;
        if (def->Rare) {
            // Drawn before the size test, so a rare met here uses up one Chance even when it
            // cannot be held back.
            const bool skip = rng.Chance(RareSkipChance);
            // With a pool of one rare and nothing picked, 1 - 0 is not above 1, so it is taken at
            // once. With five in the pool and two picked, 3 is above 1 and the skip stands.
            if (skip && pool.size() - picked.size() > 1) continue;
        }
        picked.push_back(def);
    }

    // Second pass: fill up with what the first pass held back.
    for (const BoonDef* def : pool) {
        // Walks the same shuffled order and draws nothing. A pool smaller than the count ends the
        // loop early and gives a shorter offer.
        if (picked.size() >= wanted) break;
        bool already = false;
        for (const BoonDef* p : picked) {
            if (p->Id == def->Id) {
                already = true;
                break;
            }
        }
        if (!already) picked.push_back(def);
    }

    std::vector<BoonDef> result;
    result.reserve(picked.size());
    for (const BoonDef* def : picked) result.push_back(*def);
    return result;
}

// Costs as many shuffle draws as a full offer, since the whole pool is shuffled to pick one.
std::optional<BoonDef> Boons::RandomAvailable(Rng& rng, const Player* owner) {
    std::vector<BoonDef> roll = RollChoices(rng, 1, owner);
    if (roll.empty()) return std::nullopt;
    return std::move(roll.front());
}

}  // namespace Halvane::Core
