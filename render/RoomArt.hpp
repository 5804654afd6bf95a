#pragma once
#include <cstddef>  // before Rng.hpp, which uses size_t without including it
#include <cstdint>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Vec2.hpp"
#include "core/world/RoomLayout.hpp"
#include "core/world/TorchPlacement.hpp"
#include "render/Canvas.hpp"
#include "render/DepthTheme.hpp"

namespace Halvane::Core::Rendering {

// Paints the unchanging picture of one room — floor, walls, pillars, door openings, decals, edge
// shadows, torch brackets and the room-type floor marks — once into a 320 × 176 RGBA image, which the
// renderer keeps in its RoomArtCache. Everything varies only with the layout's seed, through Hash and one
// Rng of the room's own, so a room looks the same every time it is baked.
struct RoomArt {
    static constexpr int W = 320;  // px, the room picture
    static constexpr int H = 176;

    // Paints the room and returns the new 320 × 176 × 4 bytes.
    static std::vector<uint8_t> Bake(const RoomLayout& layout);

    static void DrawFloor(Canvas& c, const RoomLayout& layout, const DepthTheme& t, int tx, int ty, int px, int py);
    static void DrawWall(Canvas& c, const RoomLayout& layout, const DepthTheme& t, int tx, int ty, int px, int py);
    static void DrawPillar(Canvas& c, const DepthTheme& t, int px, int py);
    static void DrawDoorFloor(Canvas& c, const RoomLayout& layout, const DepthTheme& t, int tx, int ty, int px, int py);
    static void DrawFloorDecals(Canvas& c, const RoomLayout& layout, const DepthTheme& t, Rng& rng);
    static void DrawEdgeShadow(Canvas& c, const RoomLayout& layout, const DepthTheme& t);
    // The top-left of a torch bracket in room px (the world drawing puts the flame there too).
    static Vec2 TorchPos(const RoomLayout& layout, const TorchSpec& torch);
    static void DrawTorchBase(Canvas& c, int cx, int cy, const TorchSpec& torch);
    static void DrawBossEmblem(Canvas& c, const DepthTheme& t);
    static void DrawRoomMark(Canvas& c, const DepthTheme& t, RoomType type);

    // The per-tile hash, a non-negative 31-bit number; wraps in 32 bits.
    static int32_t Hash(int32_t x, int32_t y, int32_t seed);
    // The pixel columns of the north and south openings (tiles 9 and 10), on the top or bottom edge.
    static bool IsDoorColumn(const RoomLayout& layout, int px, bool topOrBottom);
    // The pixel rows of the west and east openings (tiles 5 and 6).
    static bool IsDoorRow(const RoomLayout& layout, int py);
};

}  // namespace Halvane::Core::Rendering
