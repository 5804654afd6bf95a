#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/persist/MetaUpgradeDef.hpp"

namespace Halvane::Core {

// The table of the five permanent upgrades. An upgrade's position in All() is its index in
// MetaProgress::Levels and in its store key.
struct MetaUpgrades {
    static constexpr int32_t Count = static_cast<int32_t>(MetaUpgrade::Count);

    // Built once, on first use.
    static const std::array<MetaUpgradeDef, Count>& All();

    // The entry with that id; the first entry when there is none.
    static const MetaUpgradeDef& Get(MetaUpgrade id);
    // The position of that entry; 0 when there is none.
    static int32_t Index(MetaUpgrade id);

    static MetaUpgradeDef Def(MetaUpgrade id, MsgId name, MsgId desc, int32_t max, std::vector<int32_t> costs);
};

}  // namespace Halvane::Core
