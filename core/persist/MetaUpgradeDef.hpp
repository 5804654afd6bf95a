#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/text/MsgId.hpp"

namespace Halvane::Core {

// One permanent upgrade bought with shards between runs.
struct MetaUpgradeDef {
    MetaUpgrade Id = MetaUpgrade::MaxHp;
    MsgId Name = MsgId::Count;  // texts of the catalogue
    MsgId Desc = MsgId::Count;
    int32_t MaxLevel = 0;
    // Costs[n] is the shard price of going from level n to n + 1; MaxLevel entries.
    std::vector<int32_t> Costs;
};

}  // namespace Halvane::Core
