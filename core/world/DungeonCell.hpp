#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core {

// One slot of a floor's 7 × 7 grid. Only a slot with Exists set is a room; any other slot keeps
// every field at its zero value (type Start, position 0, 0). The floor owns its cells on the heap,
// so a DungeonCell* stays valid for as long as the floor lives, moves of the floor included; the
// run keys its per-room state by that pointer.
struct DungeonCell {
    int32_t GX = 0;  // column 0 to 6
    int32_t GY = 0;  // row 0 to 6, growing downwards (north is row − 1)
    bool Exists = false;
    RoomType Type = RoomType::Start;
    int32_t Dist = 0;  // steps from the start room through doors
    int32_t Seed = 0;  // seed of the room's layout
    RoomLayout Layout;
};

}  // namespace Halvane::Core
