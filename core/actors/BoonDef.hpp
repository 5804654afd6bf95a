#pragma once
#include <cstdint>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/text/MsgId.hpp"

namespace Halvane::Core {

// One kind of run upgrade. Common boons stack to level 3, rare ones are taken once.
struct BoonDef {
    BoonId Id = BoonId::HeavyHammer;
    MsgId Name = MsgId::Count;  // texts of the catalogue
    MsgId Desc = MsgId::Count;
    bool Rare = false;
    int32_t Icon = 0;  // index into the sprite catalogue's boon icons

    int32_t MaxLevel() const { return Rare ? 1 : 3; }
};

}  // namespace Halvane::Core
