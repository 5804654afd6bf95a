#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"
#include "core/world/DungeonCell.hpp"

namespace Halvane::Core {

// One floor: up to nine rooms on a 7 × 7 grid grown outward from the start room at (3, 3), every
// pair of side-by-side rooms joined by a door, each room with its own tile layout. Generated once
// per depth from (depth, seed) and then only read.
//
// Every grid slot owns a heap-allocated cell, so the cell pointers handed out (Cells, StartCell,
// FarCell, BossCell, At, Neighbor) stay valid while the floor lives, also after the floor is moved.
// A floor is movable but not copyable.
struct Dungeon {
    static constexpr int32_t GridSize = Cfg::GridSize;

    int32_t Depth = 0;
    int32_t Seed = 0;
    // Every slot, indexed by column then row: Grid[x][y].
    std::array<std::array<std::unique_ptr<DungeonCell>, GridSize>, GridSize> Grid;
    std::vector<DungeonCell*> Cells;  // the rooms in creation order, the start room first
    DungeonCell* StartCell = nullptr;
    DungeonCell* FarCell = nullptr;   // the room farthest from the start: stairs or boss
    DungeonCell* BossCell = nullptr;  // none on floors without a boss

    // An empty floor: 49 non-room slots.
    Dungeon();
    Dungeon(Dungeon&&) noexcept = default;
    Dungeon& operator=(Dungeon&&) noexcept = default;
    Dungeon(const Dungeon&) = delete;
    Dungeon& operator=(const Dungeon&) = delete;
    ~Dungeon() = default;

    // Every third depth (3, 6, 9, …) ends in a boss room.
    static Dungeon Generate(int32_t depth, int32_t seed);
    static Dungeon Generate(int32_t depth, int32_t seed, bool bossFloor);

    static constexpr bool InBounds(int32_t x, int32_t y) { return x >= 0 && x < GridSize && y >= 0 && y < GridSize; }
    // The slot's cell, room or not; none out of bounds.
    DungeonCell* At(int32_t x, int32_t y);
    const DungeonCell* At(int32_t x, int32_t y) const;
    // The room behind side of c; none for a slot outside the grid or without a room.
    DungeonCell* Neighbor(const DungeonCell* c, DoorSide side);
    const DungeonCell* Neighbor(const DungeonCell* c, DoorSide side) const;
    // North 1, south 2, west 4, east 8 for each side-by-side room; 0 for no cell.
    int32_t DoorMaskFor(const DungeonCell* c) const;
    // Grid directions, clockwise from north: 0 north, 1 east, 2 south, 3 west; 0 for any other value.
    static constexpr int32_t Dx(int32_t dir) { return dir == 1 ? 1 : (dir == 3 ? -1 : 0); }
    static constexpr int32_t Dy(int32_t dir) { return dir == 0 ? -1 : (dir == 2 ? 1 : 0); }
    // A room of that type in Cells order: none when there is none, the only one without a draw,
    // otherwise the one at rng.NextInt(count).
    DungeonCell* RandomCellByType(Rng& rng, RoomType type) const;

private:
    DungeonCell* MakeCell(int32_t x, int32_t y);
    bool IsEmpty(int32_t x, int32_t y) const;
    bool HasEmptyNeighbor(int32_t x, int32_t y) const;
    void ComputeDistances(DungeonCell* start);
};

}  // namespace Halvane::Core
