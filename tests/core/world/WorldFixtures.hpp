// Test support for the room-layout and floor tests: the keep-out zones written out from the room's
// rules (rather than borrowed from the layout code), tile and pixel conversions, and a field-by-field
// comparison of two layouts.
#pragma once

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "core/Core.hpp"

namespace Halvane::Core::WorldFixtures {

// The 6 × 5 block around the room centre that stays clear.
inline bool InCentreBlock(int32_t tx, int32_t ty) { return tx >= 7 && tx <= 12 && ty >= 3 && ty <= 7; }

// The strips in front of the four door openings.
inline bool InDoorZone(int32_t tx, int32_t ty) {
    const bool northSouth = tx >= 7 && tx <= 12 && (ty <= 2 || ty >= 8);
    const bool westEast = (tx <= 2 || tx >= 17) && ty >= 3 && ty <= 7;
    return northSouth || westEast;
}

// The room px at the centre of a tile, and the tile holding a room px.
inline Vec2 Centre(int32_t tx, int32_t ty) {
    return Vec2(static_cast<float>(tx * 16 + 8), static_cast<float>(ty * 16 + 8));
}
inline std::pair<int32_t, int32_t> TileOf(Vec2 p) {
    return {static_cast<int32_t>(p.X / 16.0f), static_cast<int32_t>(p.Y / 16.0f)};
}

inline void ExpectSameLayout(const RoomLayout& a, const RoomLayout& b) {
    EXPECT_EQ(a.Tiles, b.Tiles);
    EXPECT_EQ(a.Solid, b.Solid);
    EXPECT_EQ(a.DoorMask, b.DoorMask);
    EXPECT_EQ(a.Depth, b.Depth);
    EXPECT_EQ(a.Seed, b.Seed);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Torches, b.Torches);
    EXPECT_EQ(a.Props, b.Props);
    EXPECT_EQ(a.SpawnPoints, b.SpawnPoints);
}

}  // namespace Halvane::Core::WorldFixtures
