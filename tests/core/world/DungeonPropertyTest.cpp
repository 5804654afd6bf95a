// Floors: the promises every generated floor keeps, over thousands of seeds and depths, the exact
// order of the generator's draws, reproducibility, and the map queries the run relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/world/WorldFixtures.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::WorldFixtures;

namespace {

// Six rooms at depth 1, one more each depth, nine from depth 4 on. The sum overflows near
// INT32_MAX, so callers with huge depths cap them first.
int32_t ExpectedRooms(int32_t depth) { return std::min(depth + 5, 9); }

// Each floor has its own cells, so they are compared by content and not by address. The ASSERT on
// the sizes leaves only this helper, not the calling test, but keeps the loop from running past
// the shorter list.
void ExpectSameFloor(const Dungeon& a, const Dungeon& b) {
    EXPECT_EQ(a.Depth, b.Depth);
    EXPECT_EQ(a.Seed, b.Seed);
    ASSERT_EQ(a.Cells.size(), b.Cells.size());
    for (size_t i = 0; i < a.Cells.size(); ++i) {
        const DungeonCell& x = *a.Cells[i];
        const DungeonCell& y = *b.Cells[i];
        EXPECT_EQ(x.GX, y.GX);
        EXPECT_EQ(x.GY, y.GY);
        EXPECT_EQ(x.Exists, y.Exists);
        EXPECT_EQ(x.Type, y.Type);
        EXPECT_EQ(x.Dist, y.Dist);
        EXPECT_EQ(x.Seed, y.Seed);
        ExpectSameLayout(x.Layout, y.Layout);
    }
    EXPECT_EQ(a.FarCell->GX, b.FarCell->GX);
    EXPECT_EQ(a.FarCell->GY, b.FarCell->GY);
    EXPECT_EQ(a.BossCell == nullptr, b.BossCell == nullptr);
}

// Breadth-first reach over the layout's non-solid tiles from the centre tile.
std::array<bool, RoomLayout::TileCount> ReachFromCentre(const RoomLayout& l) {
    std::array<bool, RoomLayout::TileCount> seen{};
    std::vector<std::pair<int32_t, int32_t>> queue{{9, 5}};
    seen[static_cast<size_t>(RoomLayout::Index(9, 5))] = true;
    // The queue is walked by index because push_back may move its storage; x and y are copies for
    // the same reason.
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [x, y] = queue[head];
        const std::array<std::pair<int32_t, int32_t>, 4> next = {{{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}};
        for (const auto& [nx, ny] : next) {
            // There is no bounds test here: IsSolid has to say true for tiles outside the room and
            // has to be asked first, or Index could point outside the array.
            if (l.IsSolid(nx, ny) || seen[static_cast<size_t>(RoomLayout::Index(nx, ny))]) continue;
            seen[static_cast<size_t>(RoomLayout::Index(nx, ny))] = true;
            queue.push_back({nx, ny});
        }
    }
    return seen;
}

// The floor generator replayed from the outside: room positions in creation order and their types.
struct FloorModel {
    std::vector<std::pair<int32_t, int32_t>> Rooms;
    std::vector<RoomType> Types;
};

// Repeats the generator's random draws one for one, so the calls on rng must keep this order and
// number; one draw more or less shifts the later results. Rooms are placed first, then distances
// are measured, then types are dealt out over a shuffled list.
FloorModel ReplayFloor(int32_t depth, int32_t seed, bool bossFloor) {
    // Seed 0 stays 0 whatever the depth. Other seeds are mixed with it, as in 1 * 31 + 2 * 977 =
    // 1985 for seed 1 at depth 2. The sum is unsigned so that it wraps.
    const uint32_t s = seed == 0 ? 0u : static_cast<uint32_t>(seed) * 31u + static_cast<uint32_t>(depth) * 977u;
    Rng rng(static_cast<int32_t>(s));
    std::array<std::array<int32_t, 7>, 7> index{};
    for (auto& col : index) col.fill(-1);
    FloorModel m;
    const auto make = [&](int32_t x, int32_t y) {
        index[static_cast<size_t>(x)][static_cast<size_t>(y)] = static_cast<int32_t>(m.Rooms.size());
        m.Rooms.push_back({x, y});
        m.Types.push_back(RoomType::Combat);
    };
    const auto empty = [&](int32_t x, int32_t y) {
        return x >= 0 && x < 7 && y >= 0 && y < 7 && index[static_cast<size_t>(x)][static_cast<size_t>(y)] < 0;
    };
    // North, east, south, west, with y growing downwards. The shuffled numbers index this table,
    // so another order would give another floor.
    const std::array<int32_t, 4> dx = {0, 1, 0, -1};
    const std::array<int32_t, 4> dy = {-1, 0, 1, 0};
    make(3, 3);
    const int32_t target = std::min(depth + 5, 9);
    while (static_cast<int32_t>(m.Rooms.size()) < target) {
        // Rooms with at least one free neighbour, gathered anew each round in creation order,
        // since the draw picks by position in this list.
        std::vector<size_t> frontier;
        for (size_t i = 0; i < m.Rooms.size(); ++i) {
            const auto [x, y] = m.Rooms[i];
            if (empty(x, y - 1) || empty(x + 1, y) || empty(x, y + 1) || empty(x - 1, y)) frontier.push_back(i);
        }
        const auto [fx, fy] =
            m.Rooms[frontier[static_cast<size_t>(rng.NextInt(static_cast<int32_t>(frontier.size())))]];
        std::vector<int32_t> dirs = {0, 1, 2, 3};
        // The four directions are shuffled in full although only the first free one is used, so
        // the draws are the same whichever sides are free. A frontier room has a free side, so
        // each round adds a room.
        rng.Shuffle(dirs);
        for (const int32_t d : dirs) {
            if (!empty(fx + dx[static_cast<size_t>(d)], fy + dy[static_cast<size_t>(d)])) continue;
            make(fx + dx[static_cast<size_t>(d)], fy + dy[static_cast<size_t>(d)]);
            break;
        }
    }
    // Distances by breadth-first search, neighbours north, east, south, west.
    std::vector<int32_t> dist(m.Rooms.size(), -1);
    dist[0] = 0;
    std::vector<size_t> queue{0};
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [x, y] = m.Rooms[queue[head]];
        for (size_t d = 0; d < 4; ++d) {
            const int32_t nx = x + dx[d];
            const int32_t ny = y + dy[d];
            if (nx < 0 || nx >= 7 || ny < 0 || ny >= 7) continue;
            const int32_t n = index[static_cast<size_t>(nx)][static_cast<size_t>(ny)];
            if (n < 0 || dist[static_cast<size_t>(n)] >= 0) continue;
            dist[static_cast<size_t>(n)] = dist[queue[head]] + 1;
            queue.push_back(static_cast<size_t>(n));
        }
    }
    size_t far = 0;
    for (size_t i = 0; i < dist.size(); ++i) {
        // The strict comparison keeps the earliest room when several are equally far.
        if (dist[i] > dist[far]) far = i;
    }
    m.Types[far] = bossFloor ? RoomType::Boss : RoomType::Stairs;
    std::vector<size_t> others;
    for (size_t i = 1; i < m.Rooms.size(); ++i) {
        if (i != far) others.push_back(i);
    }
    // The start and the far room are left out. The smallest floor has six rooms, so at least four
    // remain and the first two entries exist.
    rng.Shuffle(others);
    m.Types[others[0]] = RoomType::Elite;
    m.Types[others[1]] = RoomType::Treasure;
    size_t next = 2;
    // The size is tested first, so no chance is drawn when there is no room to give. The shrine
    // takes the entry after the shop, or the shop's own when there is none.
    if (others.size() > 2 && rng.Chance(0.75f)) {
        m.Types[others[2]] = RoomType::Shop;
        next = 3;
    }
    if (next < others.size() && rng.Chance(0.6f)) m.Types[others[next++]] = RoomType::Shrine;
    // The start room still counts as Combat here, which is why its type is set last, so a count of
    // 1 means no other fight is left. With six rooms and both shop and shrine, the four others are
    // elite, treasure, shop and shrine; the elite is passed over and the treasure, next in the
    // shuffled list, becomes Combat.
    if (std::count(m.Types.begin(), m.Types.end(), RoomType::Combat) <= 1) {
        for (const size_t i : others) {
            const RoomType t = m.Types[i];
            if (t == RoomType::Shrine || t == RoomType::Shop || t == RoomType::Treasure) {
                m.Types[i] = RoomType::Combat;
                break;
            }
        }
    }
    m.Types[0] = RoomType::Start;
    return m;
}

}  // namespace

TEST(DungeonProperties, EveryFloorKeepsItsPromises) {
    int32_t floors = 0;
    int32_t sixRoomShopAndShrine = 0;
    for (int32_t depth = 1; depth <= 12; ++depth) {
        for (int32_t i = 0; i < 300; ++i) {
            // The unsigned product wraps and scatters the 300 seeds over the 32-bit range,
            // negatives included; i = 0 gives seed 0.
            const int32_t seed = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
            const Dungeon d = Dungeon::Generate(depth, seed);
            ++floors;
            SCOPED_TRACE(testing::Message() << "depth " << depth << " seed " << seed);

            ASSERT_EQ(static_cast<int32_t>(d.Cells.size()), ExpectedRooms(depth));
            ASSERT_EQ(d.Cells.front(), d.StartCell);
            EXPECT_EQ(d.StartCell->GX, 3);
            EXPECT_EQ(d.StartCell->GY, 3);
            EXPECT_EQ(d.StartCell->Type, RoomType::Start);
            EXPECT_EQ(d.StartCell->Dist, 0);

            std::array<int32_t, 8> byType{};
            int32_t maxDist = 0;
            for (const DungeonCell* c : d.Cells) {
                ++byType[static_cast<size_t>(c->Type)];
                maxDist = std::max(maxDist, c->Dist);
                EXPECT_TRUE(c->Exists);
                EXPECT_EQ(d.At(c->GX, c->GY), c);
            }
            EXPECT_EQ(byType[static_cast<size_t>(RoomType::Start)], 1);
            EXPECT_EQ(byType[static_cast<size_t>(RoomType::Elite)], 1);
            EXPECT_LE(byType[static_cast<size_t>(RoomType::Shop)], 1);
            EXPECT_LE(byType[static_cast<size_t>(RoomType::Shrine)], 1);
            // At most one, not exactly one: the treasure room is the one turned back into Combat
            // when no fight would be left.
            EXPECT_LE(byType[static_cast<size_t>(RoomType::Treasure)], 1);
            EXPECT_GE(byType[static_cast<size_t>(RoomType::Combat)], 1);

            // The far room: the first room in creation order with the greatest distance.
            const auto firstFar = std::find_if(d.Cells.begin(), d.Cells.end(),
                                               [maxDist](const DungeonCell* c) { return c->Dist == maxDist; });
            EXPECT_EQ(*firstFar, d.FarCell);
            if (depth % 3 == 0) {
                EXPECT_EQ(d.FarCell->Type, RoomType::Boss);
                EXPECT_EQ(d.BossCell, d.FarCell);
                EXPECT_EQ(byType[static_cast<size_t>(RoomType::Boss)], 1);
                EXPECT_EQ(byType[static_cast<size_t>(RoomType::Stairs)], 0);
            } else {
                EXPECT_EQ(d.FarCell->Type, RoomType::Stairs);
                EXPECT_EQ(d.BossCell, nullptr);
                EXPECT_EQ(byType[static_cast<size_t>(RoomType::Boss)], 0);
            }
            // Six rooms with both shop and shrine is the case where the treasure is given up. The
            // counter proves at the end that the seeds really reached it.
            if (d.Cells.size() == 6 && byType[static_cast<size_t>(RoomType::Shop)] == 1 &&
                byType[static_cast<size_t>(RoomType::Shrine)] == 1) {
                ++sixRoomShopAndShrine;
                EXPECT_EQ(byType[static_cast<size_t>(RoomType::Treasure)], 0);
            }

            for (int32_t x = 0; x < 7; ++x) {
                for (int32_t y = 0; y < 7; ++y) {
                    const DungeonCell* c = d.At(x, y);
                    ASSERT_NE(c, nullptr);
                    // Slots without a room keep their starting values, so position (0, 0) and type
                    // Start mean nothing until Exists is checked.
                    if (c->Exists) continue;
                    EXPECT_EQ(c->GX, 0);
                    EXPECT_EQ(c->GY, 0);
                    EXPECT_EQ(c->Type, RoomType::Start);
                }
            }

            for (const DungeonCell* c : d.Cells) {
                const int32_t mask = d.DoorMaskFor(c);
                EXPECT_EQ(c->Layout.DoorMask, mask);
                EXPECT_EQ(c->Layout.Type, c->Type);
                EXPECT_EQ(c->Layout.Depth, depth);
                // Each cell's seed mixes in depth and position. For seed 0, depth 1 and the start
                // at (3, 3) it is 100003 + 23757 + 314187 = 437947.
                const uint32_t cellSeed = static_cast<uint32_t>(seed) + static_cast<uint32_t>(depth) * 100003u +
                                          static_cast<uint32_t>(c->GX) * 7919u + static_cast<uint32_t>(c->GY) * 104729u;
                EXPECT_EQ(c->Seed, static_cast<int32_t>(cellSeed));
                EXPECT_EQ(c->Layout.Seed, c->Seed);

                // Doors are symmetric and exactly the grid adjacency; distances step by one.
                struct Side {
                    // The side, its opposite, the mask bit of each and the step on the grid.
                    DoorSide S;
                    DoorSide Back;
                    int32_t Bit;
                    int32_t BackBit;
                    int32_t Dx;
                    int32_t Dy;
                };
                const std::array<Side, 4> sides = {{
                    {DoorSide::North, DoorSide::South, 1, 2, 0, -1},
                    {DoorSide::South, DoorSide::North, 2, 1, 0, 1},
                    {DoorSide::West, DoorSide::East, 4, 8, -1, 0},
                    {DoorSide::East, DoorSide::West, 8, 4, 1, 0},
                }};
                int32_t minNeighbourDist = INT32_MAX;
                for (const Side& s : sides) {
                    const DungeonCell* n = d.Neighbor(c, s.S);
                    const DungeonCell* slot = d.At(c->GX + s.Dx, c->GY + s.Dy);
                    EXPECT_EQ(n != nullptr, slot != nullptr && slot->Exists);
                    EXPECT_EQ((mask & s.Bit) != 0, n != nullptr);
                    if (n == nullptr) continue;
                    EXPECT_EQ(n, slot);
                    EXPECT_EQ(d.Neighbor(n, s.Back), c);
                    EXPECT_NE(d.DoorMaskFor(n) & s.BackBit, 0);
                    // Neighbouring rooms differ by at most one, and the check after the loop wants
                    // a neighbour exactly one nearer for each room but the start. Together these
                    // make Dist the true shortest distance.
                    EXPECT_LE(std::abs(n->Dist - c->Dist), 1);
                    minNeighbourDist = std::min(minNeighbourDist, n->Dist);
                }
                if (c != d.StartCell) {
                    EXPECT_EQ(minNeighbourDist, c->Dist - 1);
                }

                // Every door's two inner tiles can be reached from the centre of the room.
                const std::array<bool, RoomLayout::TileCount> reach = ReachFromCentre(c->Layout);
                // Each row is a door bit followed by x and y of the two tiles just inside that
                // door.
                const std::array<std::array<int32_t, 5>, 4> inner = {{
                    {1, 9, 1, 10, 1},
                    {2, 9, 9, 10, 9},
                    {4, 1, 5, 1, 6},
                    {8, 18, 5, 18, 6},
                }};
                for (const auto& t : inner) {
                    if ((mask & t[0]) == 0) continue;
                    EXPECT_TRUE(reach[static_cast<size_t>(RoomLayout::Index(t[1], t[2]))]);
                    EXPECT_TRUE(reach[static_cast<size_t>(RoomLayout::Index(t[3], t[4]))]);
                }
                int32_t inKeepOut = 0;
                for (const PropSpec& p : c->Layout.Props) {
                    if (p.Kind != PropKind::Crate && p.Kind != PropKind::Barrel) continue;
                    const auto [tx, ty] = TileOf(p.Pos);
                    inKeepOut += InCentreBlock(tx, ty) || InDoorZone(tx, ty) ? 1 : 0;
                }
                for (const Vec2 p : c->Layout.SpawnPoints) {
                    const auto [tx, ty] = TileOf(p);
                    inKeepOut += InCentreBlock(tx, ty) || InDoorZone(tx, ty) ? 1 : 0;
                }
                EXPECT_EQ(inKeepOut, 0);
            }
            // One broken floor is enough to read; without this, thousands of floors could repeat
            // the same failure.
            if (testing::Test::HasFailure()) return;
        }
    }
    EXPECT_EQ(floors, 3600);
    EXPECT_GT(sixRoomShopAndShrine, 0);
}

TEST(DungeonProperties, DrawsFollowTheDocumentedOrder) {
    for (int32_t depth = 1; depth <= 12; ++depth) {
        for (int32_t i = -20; i < 80; ++i) {
            // Runs from -2000380 through 0 to 7901501, so negative seeds and the unmixed zero are
            // replayed too.
            const int32_t seed = i * 100019;
            const bool boss = i % 4 == 0;
            const Dungeon d = Dungeon::Generate(depth, seed, boss);
            const FloorModel m = ReplayFloor(depth, seed, boss);
            ASSERT_EQ(d.Cells.size(), m.Rooms.size());
            for (size_t k = 0; k < m.Rooms.size(); ++k) {
                // One wrong draw shifts the later ones, so the first difference ends the test and
                // the rest would be noise.
                ASSERT_EQ(std::make_pair(d.Cells[k]->GX, d.Cells[k]->GY), m.Rooms[k]) << depth << " " << seed;
                ASSERT_EQ(d.Cells[k]->Type, m.Types[k]) << depth << " " << seed << " room " << k;
            }
        }
    }
}

TEST(DungeonProperties, SameArgumentsGiveTheSameFloor) {
    for (const int32_t seed : {0, 1, -1, 987654321, INT32_MAX, INT32_MIN}) {
        for (const int32_t depth : {1, 3, 9, 14}) {
            const Dungeon a = Dungeon::Generate(depth, seed);
            const Dungeon b = Dungeon::Generate(depth, seed);
            ExpectSameFloor(a, b);
        }
    }
    // The two-argument form decides the boss floor by depth; the flag can force one.
    ExpectSameFloor(Dungeon::Generate(6, 5), Dungeon::Generate(6, 5, true));
    ExpectSameFloor(Dungeon::Generate(7, 5), Dungeon::Generate(7, 5, false));
    const Dungeon forced = Dungeon::Generate(4, 5, true);
    ASSERT_NE(forced.BossCell, nullptr);
    EXPECT_EQ(forced.BossCell->Type, RoomType::Boss);

    int32_t differing = 0;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        const Dungeon a = Dungeon::Generate(5, seed);
        const Dungeon b = Dungeon::Generate(5, seed + 1);
        // Both floors have the nine rooms of depth 5, so one index fits both. Two seeds may agree
        // by chance, hence more than 10 of 20 pairs and not all of them.
        for (size_t k = 0; k < a.Cells.size(); ++k) {
            if (a.Cells[k]->GX != b.Cells[k]->GX || a.Cells[k]->GY != b.Cells[k]->GY ||
                a.Cells[k]->Type != b.Cells[k]->Type) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_GT(differing, 10);
}

TEST(DungeonQueries, CellsKeepTheirAddressesWhenTheFloorMoves) {
    Dungeon d = Dungeon::Generate(4, 77);
    // Raw pointers taken before the move. They hold afterwards only if the move hands over the
    // cells' storage instead of copying the cells.
    DungeonCell* start = d.StartCell;
    DungeonCell* far = d.FarCell;
    const std::vector<DungeonCell*> cells = d.Cells;
    Dungeon moved = std::move(d);
    EXPECT_EQ(moved.StartCell, start);
    EXPECT_EQ(moved.FarCell, far);
    EXPECT_EQ(moved.Cells, cells);
    EXPECT_EQ(moved.At(3, 3), start);
    EXPECT_EQ(start->GX, 3);

    Dungeon other = Dungeon::Generate(2, 1);
    other = std::move(moved);
    EXPECT_EQ(other.StartCell, start);
    EXPECT_EQ(other.Cells, cells);
}

TEST(DungeonQueries, NeighborAndAtRefuseSlotsOutsideTheGridOrWithoutARoom) {
    const Dungeon d = Dungeon::Generate(1, 3);
    EXPECT_EQ(d.At(-1, 0), nullptr);
    EXPECT_EQ(d.At(7, 3), nullptr);
    EXPECT_EQ(d.At(3, 7), nullptr);
    // At refuses only slots off the grid. Six connected rooms reach at most five steps from (3, 3)
    // and (0, 0) is six away, so this slot holds no room and is still returned.
    EXPECT_NE(d.At(0, 0), nullptr);
    EXPECT_EQ(d.Neighbor(nullptr, DoorSide::North), nullptr);
    EXPECT_EQ(d.DoorMaskFor(nullptr), 0);
    // A room on the grid's edge: its outward side leads nowhere. Build one by hand on an empty floor.
    Dungeon edge;
    // A default floor has its slots but no rooms. The corner's own coordinates are already (0, 0),
    // so only Exists needs setting.
    DungeonCell* corner = edge.At(0, 0);
    corner->Exists = true;
    EXPECT_EQ(edge.Neighbor(corner, DoorSide::North), nullptr);
    EXPECT_EQ(edge.Neighbor(corner, DoorSide::West), nullptr);
    EXPECT_EQ(edge.Neighbor(corner, DoorSide::East), nullptr);  // slot (1, 0) holds no room
    edge.At(1, 0)->Exists = true;
    // Slots start out as (0, 0), so this room has to be told its column. Left at 0, its west side
    // would lie off the grid.
    edge.At(1, 0)->GX = 1;
    EXPECT_EQ(edge.Neighbor(corner, DoorSide::East), edge.At(1, 0));
    EXPECT_EQ(edge.DoorMaskFor(corner), RoomLayout::DoorE);
    EXPECT_EQ(edge.DoorMaskFor(edge.At(1, 0)), RoomLayout::DoorW);
}

TEST(DungeonQueries, RandomCellByTypeDrawsOnlyWhenThereIsAChoice) {
    const Dungeon d = Dungeon::Generate(9, 1234);
    Rng rng(55);
    // An unchanged state is the proof that nothing was drawn, both with no match and with a single
    // one.
    const uint32_t before = rng.State();
    EXPECT_EQ(d.RandomCellByType(rng, RoomType::Stairs), nullptr);  // a boss floor has no stairs
    EXPECT_EQ(rng.State(), before);
    EXPECT_EQ(d.RandomCellByType(rng, RoomType::Elite)->Type, RoomType::Elite);
    EXPECT_EQ(d.RandomCellByType(rng, RoomType::Start), d.StartCell);
    EXPECT_EQ(rng.State(), before);

    std::vector<DungeonCell*> combat;
    for (DungeonCell* c : d.Cells) {
        if (c->Type == RoomType::Combat) combat.push_back(c);
    }
    ASSERT_GE(combat.size(), 2u);
    for (int32_t i = 0; i < 20; ++i) {
        // A copy of the generator foretells the draw. Equal states afterwards show that the query
        // spent that one draw and no more.
        Rng copy = rng;
        const DungeonCell* expected = combat[static_cast<size_t>(copy.NextInt(static_cast<int32_t>(combat.size())))];
        EXPECT_EQ(d.RandomCellByType(rng, RoomType::Combat), expected);
        EXPECT_EQ(rng.State(), copy.State());
    }
}

TEST(DungeonQueries, DirectionTableRunsClockwiseFromNorth) {
    // The same order as dx and dy in ReplayFloor; the two have to change together.
    const std::array<std::pair<int32_t, int32_t>, 4> dirs = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Dungeon::Dx(i), dirs[static_cast<size_t>(i)].first);
        EXPECT_EQ(Dungeon::Dy(i), dirs[static_cast<size_t>(i)].second);
    }
    EXPECT_TRUE(Dungeon::InBounds(6, 6));
    EXPECT_FALSE(Dungeon::InBounds(-1, 6));
}

TEST(DungeonQueries, ExtremeDepthsAndSeedsGenerateWithoutOverflow) {
    // Run under the undefined-behaviour sanitizer too: every seed sum has to wrap as unsigned.
    for (const int32_t depth : {1, 1000, INT32_MAX}) {
        for (const int32_t seed : {INT32_MAX, INT32_MIN, -1}) {
            const Dungeon d = Dungeon::Generate(depth, seed);
            // The cap at 100 keeps depth + 5 from overflowing in the helper and does not change
            // the answer, as the count stays at 9 from depth 4 on.
            EXPECT_EQ(d.Cells.size(), static_cast<size_t>(ExpectedRooms(std::min(depth, 100))));
        }
    }
}
