/*
 * Holds the fixed table of permanent upgrades and finds entries in it by id. Get relies on the
 * same linear scan as Index, so an id without an entry falls back to the first row. Row order is
 * part of the save format: levels are stored by position, so moving a row would hand its saved
 * levels to another upgrade.
 */
#include "core/persist/MetaUpgrades.hpp"

#include <string>
#include <utility>

namespace Halvane::Core {

const std::array<MetaUpgradeDef, MetaUpgrades::Count>& MetaUpgrades::All() {
    // A function-local static, so references into the table stay valid after the call returns.
    static const std::array<MetaUpgradeDef, Count> all = {
        Def(MetaUpgrade::MaxHp, "强化骨架", "最大生命 +1 / 级", 3, {20, 40, 75}),
        Def(MetaUpgrade::Damage, "磨利扳手", "扳手伤害 +8% / 级", 3, {25, 50, 85}),
        Def(MetaUpgrade::MoveSpeed, "轻量步法", "移动速度 +6% / 级", 3, {20, 40, 70}),
        Def(MetaUpgrade::DashCooldown, "冷却改装", "冲刺冷却 -8% / 级", 3, {25, 50, 85}),
        Def(MetaUpgrade::StartScrap, "拾荒本能", "开局废料 +20 / 级", 2, {15, 35}),
    };
    return all;
}

int32_t MetaUpgrades::Index(MetaUpgrade id) {
    const auto& all = All();
    for (int32_t i = 0; i < Count; ++i) {
        if (all[static_cast<size_t>(i)].Id == id) return i;
    }
    return 0;
}

const MetaUpgradeDef& MetaUpgrades::Get(MetaUpgrade id) { return All()[static_cast<size_t>(Index(id))]; }

MetaUpgradeDef MetaUpgrades::Def(MetaUpgrade id, std::string_view name, std::string_view desc, int32_t max,
                                 std::vector<int32_t> costs) {
    MetaUpgradeDef def;
    def.Id = id;
    def.Name = std::string(name);
    def.Desc = std::string(desc);
    def.MaxLevel = max;
    def.Costs = std::move(costs);
    return def;
}

}  // namespace Halvane::Core
