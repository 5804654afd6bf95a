/*
 * Generates one room's tiles, torches, props and shuffled spawn points, and answers collision and
 * reachability queries on the result. Generate works in a fixed order: walls and floor, doors,
 * torches, then pillars and props by room type, and spawn points last, because later steps read
 * what earlier ones wrote. Its random draws come from one generator, so adding, removing or
 * reordering a draw changes what follows in that room. Tiles and Solid describe the same grid and
 * have to be changed together. Flood is the search behind both reachability checks.
 */
#include "core/world/RoomLayout.hpp"

#include <cmath>
#include <utility>

#include "core/foundation/Util.hpp"

namespace Halvane::Core {

namespace {

// CarveDoor opens the Open tiles; ValidateConnectivity tests the Inner tiles, which must stay
// reachable for the door to be usable.
struct DoorTiles {
    int32_t Bit;
    int32_t OpenX0, OpenY0, OpenX1, OpenY1;      // the two opening tiles in the wall ring
    int32_t InnerX0, InnerY0, InnerX1, InnerY1;  // the two floor tiles just inside them
};

// North, south, west, east: the order doors are carved and checked in.
constexpr std::array<DoorTiles, 4> Doors = {{
    {RoomLayout::DoorN, 9, 0, 10, 0, 9, 1, 10, 1},
    {RoomLayout::DoorS, 9, 10, 10, 10, 9, 9, 10, 9},
    {RoomLayout::DoorW, 0, 5, 0, 6, 1, 5, 1, 6},
    {RoomLayout::DoorE, 19, 5, 19, 6, 18, 5, 18, 6},
}};

struct TileXY {
    int32_t X;
    int32_t Y;
};

// None of these tiles is a door opening in Doors, so TryTorch's door test takes effect only if one
// of the two tables changes.
constexpr std::array<TileXY, 8> TorchTiles = {{
    {5, 0},
    {5, 10},
    {14, 0},
    {14, 10},
    {0, 3},
    {19, 3},
    {0, 7},
    {19, 7},
}};

// Top-left tiles of the four 2 × 2 pillar blocks of each pattern.
constexpr int32_t PillarPatternCount = 4;
// An entry {4, 2} covers columns 4 and 5, rows 2 and 3. None of these blocks reaches columns 9 and
// 10 or the wall ring, so a pattern fills all 16 of its tiles.
constexpr std::array<std::array<TileXY, 4>, PillarPatternCount> PillarBlocks = {{
    {{{4, 2}, {14, 2}, {4, 6}, {14, 6}}},
    {{{7, 2}, {11, 2}, {7, 6}, {11, 6}}},
    {{{3, 3}, {15, 3}, {3, 6}, {15, 6}}},
    {{{6, 1}, {12, 1}, {6, 7}, {12, 7}}},
}};

// Both reachability checks start their flood from this tile.
constexpr int32_t CenterTx = 9;
constexpr int32_t CenterTy = 5;
constexpr int32_t CrateAttempts = 20;
constexpr float PillarChance = 0.65f;
constexpr float CrateChance = 0.7f;  // otherwise a barrel

constexpr Vec2 ChestPos{152.0f, 56.0f};
constexpr Vec2 CenterPiecePos{152.0f, 72.0f};

// The result is the side's row in Doors, which HasDoor indexes, so the two orders must agree. Any
// value not listed counts as east, which keeps the index inside the table.
int32_t SideIndex(DoorSide side) {
    switch (side) {
        case DoorSide::North: return 0;
        case DoorSide::South: return 1;
        case DoorSide::West: return 2;
        default: return 3;
    }
}

}  // namespace

RoomLayout RoomLayout::Generate(RoomType type, int32_t depth, int32_t doorMask, int32_t seed) {
    RoomLayout l;
    l.Seed = seed;
    l.Type = type;
    l.DoorMask = doorMask;
    l.Depth = depth;
    // Wrapping arithmetic on purpose: the seed is a bit pattern, not a quantity.
    const uint32_t rngSeed = static_cast<uint32_t>(seed) * 31u + static_cast<uint32_t>(depth) * 7u + 1337u;
    // Seed 2 at depth 3 gives 62 + 21 + 1337 = 1420.
    Rng rng(static_cast<int32_t>(rngSeed));

    for (int32_t ty = 0; ty < H; ++ty) {
        for (int32_t tx = 0; tx < W; ++tx) {
            const bool border = ty == 0 || ty == H - 1 || tx == 0 || tx == W - 1;
            l.Tiles[static_cast<size_t>(Index(tx, ty))] = border ? TileWall : TileFloor;
            l.Solid[static_cast<size_t>(Index(tx, ty))] = border;
        }
    }

    // Doors are carved before torches and pillars, since both of those steps look at the tile
    // codes.
    for (const DoorTiles& d : Doors) {
        if ((doorMask & d.Bit) != 0) l.CarveDoor(d.OpenX0, d.OpenY0, d.OpenX1, d.OpenY1);
    }

    for (const TileXY& t : TorchTiles) l.TryTorch(t.X, t.Y);

    switch (type) {
        case RoomType::Start: l.TryPlaceCrate(rng); break;
        case RoomType::Combat:
        case RoomType::Elite: {
            // The pattern is drawn only when the chance succeeds, so the two outcomes leave the
            // generator at different points.
            if (rng.Chance(PillarChance)) l.PlacePillarPattern(rng.NextInt(PillarPatternCount));
            // Runs before any crate is placed. Props never mark tiles solid, so this check
            // concerns pillars alone, and a failed room loses all its pillars rather than some.
            if (!l.ValidateConnectivity()) l.ClearPillars();
            // A combat room draws 1 to 3 tries; an elite room has 2 and makes no draw here. A try
            // may still place nothing.
            const int32_t attempts = type == RoomType::Combat ? rng.NextInt(3) + 1 : 2;
            for (int32_t i = 0; i < attempts; ++i) l.TryPlaceCrate(rng);
            break;
        }
        case RoomType::Treasure:
            l.TryPlaceCrate(rng);
            l.TryPlaceCrate(rng);
            // Added after the crates, so the chest's index in Props, and with it its seed, depends
            // on how many crates found a place.
            l.AddProp(PropKind::Chest, ChestPos);
            break;
        case RoomType::Shop: l.AddProp(PropKind::Pedestal, CenterPiecePos); break;
        case RoomType::Shrine: l.AddProp(PropKind::Altar, CenterPiecePos); break;
        case RoomType::Stairs: l.AddProp(PropKind::Stairs, CenterPiecePos); break;
        case RoomType::Boss:  // an open arena: torches only
        default: break;
    }

    // Comes last because it leaves out tiles that are solid or already hold a prop.
    l.BuildSpawnPoints(rng);
    return l;
}

// The bounds test comes first, so any coordinates may be passed: outside the grid counts as wall,
// whereas IsDoor answers false there. Pillars are solid but are not walls.
bool RoomLayout::IsWall(int32_t tx, int32_t ty) const {
    return !InBounds(tx, ty) || Tiles[static_cast<size_t>(Index(tx, ty))] == TileWall;
}

bool RoomLayout::IsDoor(int32_t tx, int32_t ty) const {
    return InBounds(tx, ty) && Tiles[static_cast<size_t>(Index(tx, ty))] == TileDoor;
}

bool RoomLayout::HasDoor(DoorSide side) const {
    return (DoorMask & Doors[static_cast<size_t>(SideIndex(side))].Bit) != 0;
}

// Tells where a door on that side would be, whether or not a room has one; HasDoor answers that.
Vec2 RoomLayout::DoorPoint(DoorSide side) {
    switch (SideIndex(side)) {
        case 0: return Vec2(160.0f, 8.0f);
        case 1: return Vec2(160.0f, 168.0f);
        case 2: return Vec2(8.0f, 88.0f);
        default: return Vec2(312.0f, 88.0f);
    }
}

// Lies on the same axis as DoorPoint but 20 px further into the room: north goes from y = 8 to y =
// 28.
Vec2 RoomLayout::EntryPoint(DoorSide fromSideOfNewRoom) {
    switch (SideIndex(fromSideOfNewRoom)) {
        case 0: return Vec2(160.0f, 28.0f);
        case 1: return Vec2(160.0f, 148.0f);
        case 2: return Vec2(28.0f, 88.0f);
        default: return Vec2(292.0f, 88.0f);
    }
}

// First the circle must keep 1 px away from the room's edges, then no solid tile near it may
// overlap it. A negative radius is treated as 0, a test of the point itself.
bool RoomLayout::IsCircleFree(Vec2 pos, float radius) const {
    const float r = radius < 0.0f ? 0.0f : radius;
    // Written as negated "inside" tests so that a NaN anywhere reads as not free.
    const bool inside = pos.X - r >= 1.0f && pos.Y - r >= 1.0f && pos.X + r <= static_cast<float>(Cfg::RoomPxW - 1) &&
                        pos.Y + r <= static_cast<float>(Cfg::RoomPxH - 1);
    // Past this point the coordinates are finite and inside the room, so the conversions to tile
    // numbers below cannot overflow.
    if (!inside) return false;

    const float tile = static_cast<float>(Cfg::Tile);
    // The tiles whose closed square the circle's bounding box meets. A box edge lying exactly on a
    // tile line also takes the tile before that line, so a circle that just touches a solid tile to
    // its west or north counts as touching, the same as one touching a tile to its east or south.
    const auto firstTile = [tile](float lo) {
        // With a tile of 16, lo = 32 lies on a line and gives 1 instead of 2, while lo = 33 gives
        // 2.
        const float t = std::floor(lo / tile);
        return static_cast<int32_t>(t * tile == lo ? t - 1.0f : t);
    };
    const int32_t tx0 = firstTile(pos.X - r);
    const int32_t tx1 = static_cast<int32_t>(std::floor((pos.X + r) / tile));
    const int32_t ty0 = firstTile(pos.Y - r);
    const int32_t ty1 = static_cast<int32_t>(std::floor((pos.Y + r) / tile));
    for (int32_t ty = ty0; ty <= ty1; ++ty) {
        for (int32_t tx = tx0; tx <= tx1; ++tx) {
            if (!IsSolid(tx, ty)) continue;
            // The bounding box also meets tiles at its corners that the circle itself may miss,
            // hence the exact test.
            if (Util::CircleOverlapsRect(pos.X, pos.Y, r, static_cast<float>(tx) * tile, static_cast<float>(ty) * tile,
                                         tile, tile)) {
                return false;
            }
        }
    }
    return true;
}

// Stricter than ValidateConnectivity: every tile that is neither wall nor pillar, doors included,
// must be reached from the centre, so a closed-off pocket of floor fails.
bool RoomLayout::AllFloorReachable() const {
    if (IsSolid(CenterTx, CenterTy)) return false;
    std::array<bool, TileCount> seen{};
    Flood(CenterTx, CenterTy, seen);
    for (int32_t i = 0; i < TileCount; ++i) {
        const uint8_t code = Tiles[static_cast<size_t>(i)];
        if (code != TileWall && code != TilePillar && !seen[static_cast<size_t>(i)]) return false;
    }
    return true;
}

// Covers columns 7 to 12 in the three top and three bottom rows, and rows 3 to 7 in the three
// outermost columns on either side. It knows no door mask, so these areas count as near a door
// even where the wall is closed.
bool RoomLayout::IsNearDoor(int32_t tx, int32_t ty) {
    const bool nsColumns = std::abs(tx - 9) <= 2 || std::abs(tx - 10) <= 2;
    const bool weRows = std::abs(ty - 5) < 3;
    return (nsColumns && (ty < 3 || ty > 7)) || ((tx < 3 || tx > 16) && weRows);
}

// Compares only the tile that holds the prop's centre; a prop reaching into a neighbouring tile is
// not noticed there.
bool RoomLayout::PropAtTile(int32_t tx, int32_t ty) const {
    const float tile = static_cast<float>(Cfg::Tile);
    for (const PropSpec& p : Props) {
        if (static_cast<int32_t>(p.Pos.X / tile) == tx && static_cast<int32_t>(p.Pos.Y / tile) == ty) return true;
    }
    return false;
}

void RoomLayout::CarveDoor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MarkFloor(x0, y0);
    MarkFloor(x1, y1);
}

// Opens one tile of the wall ring as a door: walkable, code 2.
void RoomLayout::MarkFloor(int32_t tx, int32_t ty) {
    if (!InBounds(tx, ty)) return;
    Tiles[static_cast<size_t>(Index(tx, ty))] = TileDoor;
    Solid[static_cast<size_t>(Index(tx, ty))] = false;
}

void RoomLayout::TryTorch(int32_t tx, int32_t ty) {
    if (!InBounds(tx, ty) || IsDoor(tx, ty) || InInterior(tx, ty)) return;
    Torches.emplace_back(tx, ty);
}

void RoomLayout::PlacePillarPattern(int32_t pattern) {
    // A number outside the table falls back to the last pattern.
    const int32_t p = pattern >= 0 && pattern < PillarPatternCount ? pattern : PillarPatternCount - 1;
    for (const TileXY& block : PillarBlocks[static_cast<size_t>(p)]) {
        for (int32_t dy = 0; dy < 2; ++dy) {
            for (int32_t dx = 0; dx < 2; ++dx) {
                const int32_t x = block.X + dx;
                const int32_t y = block.Y + dy;
                // Columns 9 and 10 carry the north–south doorway and the centre tile: never blocked.
                if (y < 1 || y > 9 || x < 1 || x > 18 || x == 9 || x == 10) continue;
                const size_t i = static_cast<size_t>(Index(x, y));
                // Only plain floor becomes a pillar, which is why ClearPillars can restore
                // TileFloor without remembering what was there.
                if (Tiles[i] != TileFloor) continue;
                Tiles[i] = TilePillar;
                Solid[i] = true;
            }
        }
    }
}

void RoomLayout::ClearPillars() {
    for (int32_t ty = 1; ty <= 9; ++ty) {
        for (int32_t tx = 1; tx <= 18; ++tx) {
            const size_t i = static_cast<size_t>(Index(tx, ty));
            if (Tiles[i] != TilePillar) continue;
            Tiles[i] = TileFloor;
            Solid[i] = false;
        }
    }
}

// Places at most one prop, and none when all 20 tries hit an unsuitable tile. Each try costs two
// draws and a successful one a third for the kind, so the number of draws varies with the room.
void RoomLayout::TryPlaceCrate(Rng& rng) {
    for (int32_t attempt = 0; attempt < CrateAttempts; ++attempt) {
        // The ranges are columns 1 to 18 and rows 1 to 9, the tiles inside the wall ring.
        const int32_t tx = rng.NextInt(18) + 1;
        const int32_t ty = rng.NextInt(9) + 1;
        if (IsSolid(tx, ty) || InCenterBlock(tx, ty) || IsNearDoor(tx, ty) || PropAtTile(tx, ty)) continue;
        const PropKind kind = rng.Chance(CrateChance) ? PropKind::Crate : PropKind::Barrel;
        AddProp(kind, TilePos(tx, ty));
        return;
    }
}

void RoomLayout::AddProp(PropKind kind, Vec2 pos) {
    // The count is read before the prop is added, so the first prop gets the layout's seed itself;
    // with seed 100 the third gets 100 + 1954 = 2054.
    const uint32_t propSeed = static_cast<uint32_t>(Seed) + 977u * static_cast<uint32_t>(Props.size());
    Props.emplace_back(kind, pos, static_cast<int32_t>(propSeed));
}

// Asks only that the tiles inside the room's own doors are connected to the start of the flood;
// unreachable floor elsewhere passes, and so does a room without doors.
bool RoomLayout::ValidateConnectivity() const {
    int32_t sx = -1;
    int32_t sy = -1;
    if (!IsSolid(CenterTx, CenterTy)) {
        sx = CenterTx;
        sy = CenterTy;
    } else {
        // The break leaves only the inner loop; the sx < 0 condition stops the outer one. If no
        // free tile exists, nothing is seen and any door fails the check.
        for (int32_t ty = 1; ty <= 9 && sx < 0; ++ty) {
            for (int32_t tx = 1; tx <= 18; ++tx) {
                if (IsSolid(tx, ty)) continue;
                sx = tx;
                sy = ty;
                break;
            }
        }
    }
    std::array<bool, TileCount> seen{};
    if (sx >= 0) Flood(sx, sy, seen);
    for (const DoorTiles& d : Doors) {
        if ((DoorMask & d.Bit) == 0) continue;
        if (!seen[static_cast<size_t>(Index(d.InnerX0, d.InnerY0))] ||
            !seen[static_cast<size_t>(Index(d.InnerX1, d.InnerY1))]) {
            return false;
        }
    }
    return true;
}

void RoomLayout::TryVisit(int32_t x, int32_t y, std::array<bool, TileCount>& seen, std::vector<int32_t>& queue) const {
    if (!InBounds(x, y) || IsSolid(x, y)) return;
    const size_t i = static_cast<size_t>(Index(x, y));
    if (seen[i]) return;
    // Marked on joining the queue, not on leaving it, so a tile next to several visited ones is
    // queued once and the queue never outgrows its reserved size.
    seen[i] = true;
    queue.push_back(Index(x, y));
}

// Spreads in four directions, so tiles touching only at a corner are not connected. Existing marks
// in seen block the search, so callers pass an array that is all false; a solid start leaves it
// unchanged.
void RoomLayout::Flood(int32_t sx, int32_t sy, std::array<bool, TileCount>& seen) const {
    // A vector read from a moving head is the FIFO queue; each tile joins it at most once.
    std::vector<int32_t> queue;
    queue.reserve(TileCount);
    TryVisit(sx, sy, seen, queue);
    for (size_t head = 0; head < queue.size(); ++head) {
        // Splits an index back into column and row, which relies on Index being row × W + column.
        const int32_t x = queue[head] % W;
        const int32_t y = queue[head] / W;
        TryVisit(x + 1, y, seen, queue);
        TryVisit(x - 1, y, seen, queue);
        TryVisit(x, y + 1, seen, queue);
        TryVisit(x, y - 1, seen, queue);
    }
}

void RoomLayout::BuildSpawnPoints(Rng& rng) {
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>((W - 2) * (H - 2)));
    for (int32_t ty = 1; ty <= 9; ++ty) {
        for (int32_t tx = 1; tx <= 18; ++tx) {
            // The same four exclusions as for crates, so spawn points keep off props, the centre
            // block and the door areas.
            if (IsSolid(tx, ty) || PropAtTile(tx, ty) || InCenterBlock(tx, ty) || IsNearDoor(tx, ty)) continue;
            points.push_back(TilePos(tx, ty));
        }
    }
    rng.Shuffle(points);
    // Generate arrives with an empty list and takes the shuffled points whole; points already
    // present would keep their place at the front, unshuffled.
    if (SpawnPoints.empty()) {
        SpawnPoints = std::move(points);
    } else {
        SpawnPoints.insert(SpawnPoints.end(), points.begin(), points.end());
    }
}

}  // namespace Halvane::Core
