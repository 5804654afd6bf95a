/*
 * Builds the fixed table of permanent upgrades and finds its entries by id. Get relies on Index, a
 * linear search over All, for its position.
 */
#include "core/persist/MetaUpgrades.hpp"

#include <string>
#include <utility>

namespace Halvane::Core {

const std::array<MetaUpgradeDef, MetaUpgrades::Count>& MetaUpgrades::All() {
    // Rows must keep their order: saved levels are matched by position, so a swap would hand them
    // to another upgrade. Each maximum equals its number of prices; MaxHp at level 1 pays
    // Costs[1], 40, for level 2.
    static const std::array<MetaUpgradeDef, Count> all = {
        Def(MetaUpgrade::MaxHp, MsgId::UpgradeMaxHp, MsgId::UpgradeMaxHpText, 3, {20, 40, 75}),
        Def(MetaUpgrade::Damage, MsgId::UpgradeDamage, MsgId::UpgradeDamageText, 3, {25, 50, 85}),
        Def(MetaUpgrade::MoveSpeed, MsgId::UpgradeMoveSpeed, MsgId::UpgradeMoveSpeedText, 3, {20, 40, 70}),
        Def(MetaUpgrade::DashCooldown, MsgId::UpgradeDashCooldown, MsgId::UpgradeDashCooldownText, 3, {25, 50, 85}),
        Def(MetaUpgrade::StartScrap, MsgId::UpgradeStartScrap, MsgId::UpgradeStartScrapText, 2, {15, 35}),
    };
    return all;
}

int32_t MetaUpgrades::Index(MetaUpgrade id) {
    const auto& all = All();
    for (int32_t i = 0; i < Count; ++i) {
        if (all[static_cast<size_t>(i)].Id == id) return i;
    }
    // Keeps Get's subscript in range; an unmatched id yields the MaxHp row.
    return 0;
}

const MetaUpgradeDef& MetaUpgrades::Get(MetaUpgrade id) { return All()[static_cast<size_t>(Index(id))]; }

MetaUpgradeDef MetaUpgrades::Def(MetaUpgrade id, MsgId name, MsgId desc, int32_t max, std::vector<int32_t> costs) {
    MetaUpgradeDef def;
    def.Id = id;
    def.Name = name;
    def.Desc = desc;
    def.MaxLevel = max;
    def.Costs = std::move(costs);
    return def;
}

}  // namespace Halvane::Core
