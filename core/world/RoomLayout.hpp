#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Vec2.hpp"
#include "core/world/PropPlacement.hpp"
#include "core/world/TorchPlacement.hpp"

namespace Halvane::Core {

// The tiles of one room: a 20 × 11 box of 16 px tiles with a one-tile wall ring, door openings,
// torches, optional pillar blocks, crates and barrels, the room type's centre piece and the
// candidate enemy spawn points. Built once from (type, depth, door mask, seed) and then only read;
// collision and line-of-sight queries are single reads of the flat arrays.
//
// Tiles are addressed by column tx (0 to 19, west to east) and row ty (0 to 10, north to south);
// every position in a layout is in room pixels, (0, 0) at the top-left corner of tile (0, 0).
struct RoomLayout {
    static constexpr int32_t W = Cfg::RoomTilesW;
    static constexpr int32_t H = Cfg::RoomTilesH;
    static constexpr int32_t TileCount = W * H;

    // Door bits of the mask, shared with the floor map.
    static constexpr int32_t DoorN = 1;
    static constexpr int32_t DoorS = 2;
    static constexpr int32_t DoorW = 4;
    static constexpr int32_t DoorE = 8;

    // Tile codes.
    static constexpr uint8_t TileFloor = 0;
    static constexpr uint8_t TileWall = 1;
    static constexpr uint8_t TileDoor = 2;
    static constexpr uint8_t TilePillar = 3;

    std::array<uint8_t, TileCount> Tiles{};  // tile codes, index tx + ty × 20
    std::array<bool, TileCount> Solid{};     // walls and pillars, same index
    int32_t DoorMask = 0;
    int32_t Depth = 0;
    int32_t Seed = 0;
    RoomType Type = RoomType::Start;
    std::vector<TorchSpec> Torches;  // placement order
    std::vector<PropSpec> Props;     // placement order
    std::vector<Vec2> SpawnPoints;   // tile centres, shuffled

    static RoomLayout Generate(RoomType type, int32_t depth, int32_t doorMask, int32_t seed);

    static constexpr bool InBounds(int32_t tx, int32_t ty) { return tx >= 0 && tx < W && ty >= 0 && ty < H; }
    static constexpr int32_t Index(int32_t tx, int32_t ty) { return tx + ty * W; }
    // Out of bounds counts as wall.
    bool IsWall(int32_t tx, int32_t ty) const;
    bool IsDoor(int32_t tx, int32_t ty) const;
    // Out of bounds counts as solid. Inline: line-of-sight walks ask it many times a frame.
    bool IsSolid(int32_t tx, int32_t ty) const {
        return !InBounds(tx, ty) || Solid[static_cast<size_t>(Index(tx, ty))];
    }
    // Any side beyond West reads the east bit.
    bool HasDoor(DoorSide side) const;

    // The room's centre, (160, 88).
    static constexpr Vec2 Center() { return Vec2(160.0f, 88.0f); }
    // The point of a side's wall that marks its door; any side beyond West gives the east value.
    static Vec2 DoorPoint(DoorSide side);
    // Where the player stands after coming in through that side of this room, 20 px inside its
    // door point; any side beyond West gives the east value.
    static Vec2 EntryPoint(DoorSide fromSideOfNewRoom);

    // Whether a circle (room px) keeps at least 1 px away from the room's edge and touches no solid
    // tile; touching a tile's edge exactly counts as touching. A negative radius is a point; a
    // circle with a non-finite centre or radius is never free.
    bool IsCircleFree(Vec2 pos, float radius) const;
    // Every tile that is neither wall nor pillar can be reached from the centre tile (9, 5).
    bool AllFloorReachable() const;

    // The centre block kept clear of crates and spawn points: columns 7 to 12, rows 3 to 7.
    static constexpr bool InCenterBlock(int32_t tx, int32_t ty) { return tx >= 7 && tx <= 12 && ty >= 3 && ty <= 7; }
    // The door approach zones, whether or not the room has those doors.
    static bool IsNearDoor(int32_t tx, int32_t ty);
    static constexpr bool InInterior(int32_t tx, int32_t ty) { return tx >= 1 && tx <= 18 && ty >= 1 && ty <= 9; }
    static constexpr Vec2 TilePos(int32_t tx, int32_t ty) {
        return Vec2(static_cast<float>(tx * Cfg::Tile + Cfg::Tile / 2),
                    static_cast<float>(ty * Cfg::Tile + Cfg::Tile / 2));
    }
    bool PropAtTile(int32_t tx, int32_t ty) const;

private:
    void CarveDoor(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void MarkFloor(int32_t tx, int32_t ty);
    void TryTorch(int32_t tx, int32_t ty);
    void PlacePillarPattern(int32_t pattern);
    void ClearPillars();
    void TryPlaceCrate(Rng& rng);
    void AddProp(PropKind kind, Vec2 pos);
    bool ValidateConnectivity() const;
    void TryVisit(int32_t x, int32_t y, std::array<bool, TileCount>& seen, std::vector<int32_t>& queue) const;
    // Breadth-first flood over non-solid tiles from (sx, sy); marks what it reaches in seen.
    void Flood(int32_t sx, int32_t sy, std::array<bool, TileCount>& seen) const;
    void BuildSpawnPoints(Rng& rng);
};

}  // namespace Halvane::Core
