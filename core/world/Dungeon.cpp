/*
 * Builds a floor in stages that depend on each other: rooms grow outward from the start cell,
 * door-step distances are measured, the farthest room becomes the exit, the rest are dealt their
 * roles, and layouts are made last. A single generator feeds the growth and role stages, so
 * adding, removing or reordering a draw changes the floor a given seed yields. The lookups below
 * treat a slot as a room once its Exists flag is set.
 */
#include "core/world/Dungeon.hpp"

#include <algorithm>

namespace Halvane::Core {

namespace {

constexpr int32_t StartX = 3;
constexpr int32_t StartY = 3;
constexpr int32_t MaxRooms = 9;
// Only a backstop: a frontier room has an empty side by definition, so each step adds a room and
// the target is met after at most eight.
constexpr int32_t MaxGrowthSteps = 1000;
constexpr float ShopChance = 0.75f;
constexpr float ShrineChance = 0.6f;

}  // namespace

// Filling each slot up front means At returns null only out of bounds, which IsEmpty relies on to
// tell a free slot from the grid's edge.
Dungeon::Dungeon() {
    for (auto& column : Grid) {
        for (auto& slot : column) slot = std::make_unique<DungeonCell>();
    }
}

Dungeon Dungeon::Generate(int32_t depth, int32_t seed) { return Generate(depth, seed, depth % 3 == 0); }

Dungeon Dungeon::Generate(int32_t depth, int32_t seed, bool bossFloor) {
    Dungeon d;
    d.Depth = depth;
    d.Seed = seed;
    // Seed arithmetic wraps on purpose; a zero seed stays zero so the generator takes its default.
    const uint32_t rngSeed = seed == 0 ? 0u : static_cast<uint32_t>(seed) * 31u + static_cast<uint32_t>(depth) * 977u;
    // Seed 10 at depth 2 gives 10 * 31 + 2 * 977 = 2264.
    Rng rng(static_cast<int32_t>(rngSeed));

    // min(depth + 5, 9), written so that a huge depth cannot overflow.
    const int32_t target = std::min(depth, MaxRooms - 5) + 5;
    d.StartCell = d.MakeCell(StartX, StartY);

    // Growth: one room per step, grown from a random room that still has an empty side.
    std::vector<DungeonCell*> frontier;
    // Depth 1 aims for 6 rooms, depth 4 and deeper for 9.
    for (int32_t step = 0; step < MaxGrowthSteps && static_cast<int32_t>(d.Cells.size()) < target; ++step) {
        frontier.clear();
        for (DungeonCell* c : d.Cells) {
            if (d.HasEmptyNeighbor(c->GX, c->GY)) frontier.push_back(c);
        }
        if (frontier.empty()) break;
        const DungeonCell* from = frontier[static_cast<size_t>(rng.NextInt(static_cast<int32_t>(frontier.size())))];
        std::vector<int32_t> dirs = {0, 1, 2, 3};
        rng.Shuffle(dirs);
        for (const int32_t dir : dirs) {
            const int32_t nx = from->GX + Dx(dir);
            const int32_t ny = from->GY + Dy(dir);
            if (!d.IsEmpty(nx, ny)) continue;
            d.MakeCell(nx, ny);
            break;
        }
    }

    // Needs the finished set of rooms, since a later room could shorten a path or be the farthest.
    d.ComputeDistances(d.StartCell);

    DungeonCell* far = d.StartCell;
    for (DungeonCell* c : d.Cells) {
        // The strict comparison keeps the earliest created room on a tie.
        if (c->Dist > far->Dist) far = c;
    }
    d.FarCell = far;
    // A floor of one room (only possible for depths below 1) keeps just its start room: the start
    // room's own type wins below, so it must not also be announced as the boss room.
    if (far != d.StartCell) {
        if (bossFloor) {
            far->Type = RoomType::Boss;
            d.BossCell = far;
        } else {
            far->Type = RoomType::Stairs;
        }
    }

    std::vector<DungeonCell*> others;
    for (DungeonCell* c : d.Cells) {
        if (c != d.StartCell && c != far) others.push_back(c);
    }
    rng.Shuffle(others);
    const size_t count = others.size();
    // Roles go by position in the shuffled list. At depth 1, six rooms leave four here: elite,
    // treasure, then perhaps a shop and a shrine. Without a shop, the shrine roll applies to index
    // 2 instead.
    if (count >= 1) others[0]->Type = RoomType::Elite;
    if (count >= 2) others[1]->Type = RoomType::Treasure;
    size_t next = 2;
    if (count > 2) {
        if (rng.Chance(ShopChance)) {
            others[2]->Type = RoomType::Shop;
            next = 3;
        }
    }
    if (next < count) {
        if (rng.Chance(ShrineChance)) {
            others[next]->Type = RoomType::Shrine;
            ++next;
        }
    }

    // Every floor must hold a fight besides the start room (which still reads Combat here).
    const auto combatRooms =
        std::count_if(d.Cells.begin(), d.Cells.end(), [](const DungeonCell* c) { return c->Type == RoomType::Combat; });
    // At depth 1 a shop and a shrine together use up all four rooms, leaving only the start
    // counted. The treasure room, at index 1, comes first among the convertible types and becomes
    // the fight; the elite room is never converted.
    if (combatRooms <= 1) {
        for (DungeonCell* c : others) {
            if (c->Type == RoomType::Shrine || c->Type == RoomType::Shop || c->Type == RoomType::Treasure) {
                c->Type = RoomType::Combat;
                break;
            }
        }
    }

    // Set only after the count above, which includes the start room as Combat.
    d.StartCell->Type = RoomType::Start;
    d.StartCell->Dist = 0;

    for (DungeonCell* c : d.Cells) {
        // Doors depend on which neighbours exist and the layout on the final type, so this pass
        // must follow growth and role assignment.
        const int32_t mask = d.DoorMaskFor(c);
        const uint32_t cellSeed = static_cast<uint32_t>(seed) + static_cast<uint32_t>(depth) * 100003u +
                                  static_cast<uint32_t>(c->GX) * 7919u + static_cast<uint32_t>(c->GY) * 104729u;
        c->Seed = static_cast<int32_t>(cellSeed);
        c->Layout = RoomLayout::Generate(c->Type, depth, mask, c->Seed);
    }
    return d;
}

DungeonCell* Dungeon::At(int32_t x, int32_t y) {
    if (!InBounds(x, y)) return nullptr;
    return Grid[static_cast<size_t>(x)][static_cast<size_t>(y)].get();
}

const DungeonCell* Dungeon::At(int32_t x, int32_t y) const {
    if (!InBounds(x, y)) return nullptr;
    return Grid[static_cast<size_t>(x)][static_cast<size_t>(y)].get();
}

DungeonCell* Dungeon::Neighbor(const DungeonCell* c, DoorSide side) {
    // The cast is sound because the grid owns non-const cells; only the lookup was const.
    return const_cast<DungeonCell*>(static_cast<const Dungeon*>(this)->Neighbor(c, side));
}

const DungeonCell* Dungeon::Neighbor(const DungeonCell* c, DoorSide side) const {
    if (c == nullptr) return nullptr;
    int32_t x = c->GX;
    int32_t y = c->GY;
    switch (side) {
        case DoorSide::North: --y; break;
        case DoorSide::South: ++y; break;
        case DoorSide::West: --x; break;
        case DoorSide::East: ++x; break;
        default: return nullptr;
    }
    const DungeonCell* n = At(x, y);
    return n != nullptr && n->Exists ? n : nullptr;
}

// Rooms to the north and east give 1 + 8 = 9. Both sides of a shared edge apply the same Exists
// test, so their doors match.
int32_t Dungeon::DoorMaskFor(const DungeonCell* c) const {
    if (c == nullptr) return 0;
    const auto isRoom = [this](int32_t x, int32_t y) {
        const DungeonCell* n = At(x, y);
        return n != nullptr && n->Exists;
    };
    int32_t mask = 0;
    if (isRoom(c->GX, c->GY - 1)) mask |= RoomLayout::DoorN;
    if (isRoom(c->GX, c->GY + 1)) mask |= RoomLayout::DoorS;
    if (isRoom(c->GX - 1, c->GY)) mask |= RoomLayout::DoorW;
    if (isRoom(c->GX + 1, c->GY)) mask |= RoomLayout::DoorE;
    return mask;
}

DungeonCell* Dungeon::RandomCellByType(Rng& rng, RoomType type) const {
    std::vector<DungeonCell*> matches;
    for (DungeonCell* c : Cells) {
        if (c->Type == type) matches.push_back(c);
    }
    if (matches.empty()) return nullptr;
    return matches[static_cast<size_t>(rng.NextInt(static_cast<int32_t>(matches.size())))];
}

// The slot must be in bounds and still empty: At's result is used unchecked, and a second call for
// one slot would list the room twice in Cells.
DungeonCell* Dungeon::MakeCell(int32_t x, int32_t y) {
    DungeonCell* c = At(x, y);
    c->GX = x;
    c->GY = y;
    c->Exists = true;
    c->Type = RoomType::Combat;
    Cells.push_back(c);
    return c;
}

bool Dungeon::IsEmpty(int32_t x, int32_t y) const {
    const DungeonCell* c = At(x, y);
    // Out of bounds counts as not empty, which keeps growth inside the grid.
    return c != nullptr && !c->Exists;
}

bool Dungeon::HasEmptyNeighbor(int32_t x, int32_t y) const {
    return IsEmpty(x, y - 1) || IsEmpty(x + 1, y) || IsEmpty(x, y + 1) || IsEmpty(x - 1, y);
}

void Dungeon::ComputeDistances(DungeonCell* start) {
    // -1 marks a room as not yet reached; the search below tests it to queue each room once.
    for (DungeonCell* c : Cells) c->Dist = -1;
    if (start == nullptr) return;
    start->Dist = 0;
    // A vector read from a moving head is the FIFO queue; each room joins it once.
    std::vector<DungeonCell*> queue{start};
    for (size_t head = 0; head < queue.size(); ++head) {
        const DungeonCell* c = queue[head];
        for (int32_t dir = 0; dir < 4; ++dir) {
            DungeonCell* n = At(c->GX + Dx(dir), c->GY + Dy(dir));
            if (n == nullptr || !n->Exists || n->Dist >= 0) continue;
            // Rooms leave the queue in order of distance, so the first value written is the fewest
            // doors from the start.
            n->Dist = c->Dist + 1;
            queue.push_back(n);
        }
    }
}

}  // namespace Halvane::Core
