#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/actors/Enemy.hpp"
#include "core/actors/Pickup.hpp"
#include "core/actors/Prop.hpp"
#include "core/actors/ShopItem.hpp"
#include "core/foundation/Enums.hpp"
#include "core/world/DungeonCell.hpp"

namespace Halvane::Core {

// The changing state of one room of the floor. Enemies, props and pickups live on the heap so that
// a pointer to one (the dash's struck list, the interaction prompt) survives appends to its list.
struct RoomRuntime {
    DungeonCell* Cell = nullptr;  // owned by the floor, which outlives its room states
    bool Visited = false;
    bool Cleared = false;
    bool Initialized = false;  // props created from the layout and shop stock generated
    bool EnemiesSpawned = false;
    bool ChestOpened = false;
    bool AltarUsed = false;
    bool BossDefeated = false;
    std::vector<std::unique_ptr<Enemy>> Enemies;
    std::vector<std::unique_ptr<Prop>> Props;
    std::vector<std::unique_ptr<Pickup>> Pickups;
    std::vector<ShopItem> Stock;

    RoomType Type() const { return Cell != nullptr ? Cell->Type : RoomType::Start; }
    RoomLayout& Layout() { return Cell->Layout; }
    // A room state without a cell reads as an empty, door-less layout rather than crashing a reader.
    const RoomLayout& Layout() const {
        static const RoomLayout empty{};
        return Cell != nullptr ? Cell->Layout : empty;
    }
    bool IsCombatRoom() const {
        const RoomType t = Type();
        return t == RoomType::Combat || t == RoomType::Elite || t == RoomType::Boss;
    }
    // Living enemies that are not bosses: what caps a boss's summons and a splitter's split.
    int32_t LivingMinions() const {
        int32_t n = 0;
        for (const auto& e : Enemies) {
            if (e != nullptr && !e->Dead && !e->IsBoss()) ++n;
        }
        return n;
    }
    // A combat room entered and not yet cleared keeps its doors shut.
    bool Locked() const { return IsCombatRoom() && Visited && !Cleared; }
};

}  // namespace Halvane::Core
