// Room layouts: fixed geometry, centre pieces, the keep-out zones, the exact order of random draws,
// reproducibility and the circle test used to place enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/world/WorldFixtures.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::WorldFixtures;

namespace {

// With the bits 1, 2, 4 and 8 that the door test pairs with north, south, west and east, this mask
// is 15.
constexpr int32_t AllDoors = RoomLayout::DoorN | RoomLayout::DoorS | RoomLayout::DoorW | RoomLayout::DoorE;

// The arithmetic is unsigned so that large and negative seeds wrap modulo 2³² instead of
// overflowing a signed int. Seed 42 at depth 1 gives 1302 + 7 + 1337 = 2646. ReplayDraws starts
// its generator from this value, so a change to the formula here must match the one the layouts
// are generated with.
uint32_t LayoutRngSeed(int32_t seed, int32_t depth) {
    return static_cast<uint32_t>(seed) * 31u + static_cast<uint32_t>(depth) * 7u + 1337u;
}

// The four pillar blocks of each pattern, by top-left tile.
constexpr std::array<std::array<std::pair<int32_t, int32_t>, 4>, 4> PillarPatterns = {{
    {{{4, 2}, {14, 2}, {4, 6}, {14, 6}}},
    {{{7, 2}, {11, 2}, {7, 6}, {11, 6}}},
    {{{3, 3}, {15, 3}, {3, 6}, {15, 6}}},
    {{{6, 1}, {12, 1}, {6, 7}, {12, 7}}},
}};

// Expands each top-left tile into a 2 × 2 block, so block (4, 2) gives (4, 2), (5, 2), (4, 3) and
// (5, 3). The blocks within a pattern don't overlap, and each pattern comes to 16 tiles. The
// pattern must be 0 to 3, since it indexes the table unchecked.
std::set<std::pair<int32_t, int32_t>> PatternTiles(int32_t pattern) {
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (const auto& [bx, by] : PillarPatterns[static_cast<size_t>(pattern)]) {
        for (int32_t dy = 0; dy < 2; ++dy) {
            for (int32_t dx = 0; dx < 2; ++dx) {
                if (bx + dx == 9 || bx + dx == 10) continue;
                tiles.insert({bx + dx, by + dy});
            }
        }
    }
    return tiles;
}

// Reads the tile kinds rather than the solid flags, which are also set for the border walls.
// Returning a set makes the result directly comparable with PatternTiles, whatever order the tiles
// were found in.
std::set<std::pair<int32_t, int32_t>> PillarTilesOf(const RoomLayout& l) {
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (int32_t ty = 0; ty < RoomLayout::H; ++ty) {
        for (int32_t tx = 0; tx < RoomLayout::W; ++tx) {
            if (l.Tiles[static_cast<size_t>(RoomLayout::Index(tx, ty))] == RoomLayout::TilePillar)
                tiles.insert({tx, ty});
        }
    }
    return tiles;
}

// Replays the generator's draws for one room from the outside: pillar chance and pattern, crate
// count, two draws per crate attempt plus the crate-or-barrel draw, then the spawn-point shuffle.
// Pillars are read back from the layout (they are checked against their pattern separately).
struct Replay {
    std::vector<PropSpec> Props;
    std::vector<Vec2> SpawnPoints;
    bool PillarDrawn = false;
    // Stays -1 when no pattern was drawn. Check PillarDrawn before passing it to PatternTiles,
    // where -1 would index far outside the table.
    int32_t Pattern = -1;
};

Replay ReplayDraws(const RoomLayout& l, RoomType type, int32_t depth, int32_t seed) {
    Replay r;
    // One generator serves the whole room, so each draw shifts the ones after it. Adding, dropping
    // or swapping a single draw below changes the crates and the spawn-point order that follow.
    Rng rng(static_cast<int32_t>(LayoutRngSeed(seed, depth)));
    const auto solid = [&l](int32_t tx, int32_t ty) { return l.Solid[static_cast<size_t>(tx + ty * 20)]; };
    const auto propAt = [&r](int32_t tx, int32_t ty) {
        return std::any_of(r.Props.begin(), r.Props.end(),
                           [&](const PropSpec& p) { return TileOf(p.Pos) == std::make_pair(tx, ty); });
    };
    // The prop's seed uses the number of props already in the list, so it has to be computed
    // before the new one is appended: the first prop gets the room's seed, the second that seed
    // plus 977.
    const auto addProp = [&r, seed](PropKind kind, Vec2 pos) {
        const uint32_t s = static_cast<uint32_t>(seed) + 977u * static_cast<uint32_t>(r.Props.size());
        r.Props.emplace_back(kind, pos, static_cast<int32_t>(s));
    };
    // A refused tile still uses up its two draws, while the crate-or-barrel draw happens only once
    // a tile is accepted. After 20 refusals the crate is dropped silently, so a room can hold
    // fewer crates than were asked for. Column and row are drawn in separate statements because
    // their order matters.
    const auto crate = [&]() {
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t tx = rng.NextInt(18) + 1;
            const int32_t ty = rng.NextInt(9) + 1;
            if (solid(tx, ty) || InCentreBlock(tx, ty) || InDoorZone(tx, ty) || propAt(tx, ty)) continue;
            addProp(rng.Chance(0.7f) ? PropKind::Crate : PropKind::Barrel, Centre(tx, ty));
            return;
        }
    };
    switch (type) {
        case RoomType::Start: crate(); break;
        case RoomType::Combat:
        case RoomType::Elite: {
            // The pattern is drawn only when the pillar chance succeeds, so a room without pillars
            // uses one draw fewer before its crates.
            r.PillarDrawn = rng.Chance(0.65f);
            if (r.PillarDrawn) r.Pattern = rng.NextInt(4);
            // Only combat rooms draw a crate count. Elite rooms take a fixed 2 without touching
            // the generator.
            const int32_t n = type == RoomType::Combat ? rng.NextInt(3) + 1 : 2;
            for (int32_t i = 0; i < n; ++i) crate();
            break;
        }
        // The chest goes in after the crates, so its seed depends on how many were placed: with
        // two crates it is the room's seed plus 1954. Its position is the centre of tile (9, 3),
        // inside the centre block, where crates can't land.
        case RoomType::Treasure:
            crate();
            crate();
            addProp(PropKind::Chest, Vec2(152.0f, 56.0f));
            break;
        case RoomType::Shop: addProp(PropKind::Pedestal, Vec2(152.0f, 72.0f)); break;
        case RoomType::Shrine: addProp(PropKind::Altar, Vec2(152.0f, 72.0f)); break;
        case RoomType::Stairs: addProp(PropKind::Stairs, Vec2(152.0f, 72.0f)); break;
        // Boss rooms end up here: no props and no draws, so the shuffle gets the generator's very
        // first numbers.
        default: break;
    }
    // The list must be built row by row before shuffling, because the shuffle permutes whatever
    // order it is given. The same points collected column by column would come out in a different
    // order.
    for (int32_t ty = 1; ty <= 9; ++ty) {
        for (int32_t tx = 1; tx <= 18; ++tx) {
            if (solid(tx, ty) || propAt(tx, ty) || InCentreBlock(tx, ty) || InDoorZone(tx, ty)) continue;
            r.SpawnPoints.push_back(Centre(tx, ty));
        }
    }
    // Being the last use of the generator, the shuffle also exposes a wrong number of earlier
    // draws, even where the props happen to agree.
    rng.Shuffle(r.SpawnPoints);
    return r;
}

constexpr std::array<RoomType, 8> AllTypes = {RoomType::Start, RoomType::Combat, RoomType::Elite,  RoomType::Treasure,
                                              RoomType::Shop,  RoomType::Shrine, RoomType::Stairs, RoomType::Boss};

}  // namespace

TEST(RoomLayoutGeometry, ClosedRoomIsAWallRingWithEightTorches) {
    const RoomLayout l = RoomLayout::Generate(RoomType::Boss, 1, 0, 42);
    for (int32_t ty = 0; ty < 11; ++ty) {
        for (int32_t tx = 0; tx < 20; ++tx) {
            const bool border = tx == 0 || ty == 0 || tx == 19 || ty == 10;
            EXPECT_EQ(l.Tiles[static_cast<size_t>(tx + ty * 20)], border ? 1 : 0) << tx << "," << ty;
            EXPECT_EQ(l.IsSolid(tx, ty), border);
            EXPECT_EQ(l.IsWall(tx, ty), border);
            EXPECT_FALSE(l.IsDoor(tx, ty));
        }
    }
    // The vectors are compared element by element, so the order of the torches is fixed by this
    // test as well as their places.
    const std::vector<TorchSpec> torches = {{5, 0}, {5, 10}, {14, 0}, {14, 10}, {0, 3}, {19, 3}, {0, 7}, {19, 7}};
    EXPECT_EQ(l.Torches, torches);
    // Coordinates outside the grid count as wall and solid but not as a door.
    EXPECT_TRUE(l.IsWall(-1, 3));
    EXPECT_TRUE(l.IsSolid(20, 3));
    EXPECT_FALSE(l.IsDoor(-1, 5));
}

TEST(RoomLayoutGeometry, EachDoorOpensItsTwoTilesAndKeepsAllTorches) {
    struct Case {
        DoorSide Side;
        int32_t Bit;
        std::array<std::pair<int32_t, int32_t>, 2> Tiles;
        Vec2 DoorPoint;
        Vec2 EntryPoint;
    };
    // Each entry point lies 20 px further into the room than its door point. The x of 160 is the
    // seam between columns 9 and 10, the middle of the north and south openings. The y of 88 is
    // the centre line of row 5, half the room's height, and not the seam between door rows 5 and 6
    // at y = 96.
    const std::array<Case, 4> cases = {{
        {DoorSide::North, 1, {{{9, 0}, {10, 0}}}, {160, 8}, {160, 28}},
        {DoorSide::South, 2, {{{9, 10}, {10, 10}}}, {160, 168}, {160, 148}},
        {DoorSide::West, 4, {{{0, 5}, {0, 6}}}, {8, 88}, {28, 88}},
        {DoorSide::East, 8, {{{19, 5}, {19, 6}}}, {312, 88}, {292, 88}},
    }};
    for (const Case& c : cases) {
        const RoomLayout l = RoomLayout::Generate(RoomType::Boss, 2, c.Bit, 7);
        // Counting over the whole grid shows that no other side opened, which checking the two
        // expected tiles alone would miss.
        int32_t doorTiles = 0;
        for (int32_t i = 0; i < RoomLayout::TileCount; ++i) doorTiles += l.Tiles[static_cast<size_t>(i)] == 2 ? 1 : 0;
        EXPECT_EQ(doorTiles, 2);
        for (const auto& [tx, ty] : c.Tiles) {
            EXPECT_TRUE(l.IsDoor(tx, ty));
            EXPECT_FALSE(l.IsSolid(tx, ty));
            EXPECT_FALSE(l.IsWall(tx, ty));
        }
        EXPECT_TRUE(l.HasDoor(c.Side));
        EXPECT_EQ(RoomLayout::DoorPoint(c.Side), c.DoorPoint);
        EXPECT_EQ(RoomLayout::EntryPoint(c.Side), c.EntryPoint);
        EXPECT_EQ(l.Torches.size(), 8u);
    }
    const RoomLayout all = RoomLayout::Generate(RoomType::Combat, 4, AllDoors, 99);
    int32_t doorTiles = 0;
    for (int32_t i = 0; i < RoomLayout::TileCount; ++i) doorTiles += all.Tiles[static_cast<size_t>(i)] == 2 ? 1 : 0;
    EXPECT_EQ(doorTiles, 8);
    EXPECT_EQ(all.Torches.size(), 8u);

    // A side value outside the four reads as east everywhere.
    const auto bogus = static_cast<DoorSide>(7);
    EXPECT_EQ(RoomLayout::DoorPoint(bogus), Vec2(312, 88));
    EXPECT_EQ(RoomLayout::EntryPoint(bogus), Vec2(292, 88));
    EXPECT_TRUE(RoomLayout::Generate(RoomType::Boss, 1, RoomLayout::DoorE, 1).HasDoor(bogus));
    EXPECT_FALSE(RoomLayout::Generate(RoomType::Boss, 1, RoomLayout::DoorN, 1).HasDoor(bogus));
    EXPECT_EQ(RoomLayout::Center(), Vec2(160, 88));
}

TEST(RoomLayoutGeneration, BossRoomIsAnOpenArenaWithEightyEightSpawnPoints) {
    // 162 interior tiles less the 30 of the centre block and the 44 of the four door zones.
    const RoomLayout l = RoomLayout::Generate(RoomType::Boss, 3, AllDoors, 123);
    EXPECT_TRUE(l.Props.empty());
    EXPECT_TRUE(PillarTilesOf(l).empty());
    // The door zones' 44 tiles are 6 columns × 4 rows (1, 2, 8 and 9) = 24 for north and south,
    // plus 4 columns (1, 2, 17 and 18) × 5 rows = 20 for west and east. That leaves 162 − 30 − 44
    // = 88.
    ASSERT_EQ(l.SpawnPoints.size(), 88u);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const Vec2 p : l.SpawnPoints) {
        const auto [tx, ty] = TileOf(p);
        EXPECT_EQ(p, Centre(tx, ty));
        EXPECT_FALSE(InCentreBlock(tx, ty));
        EXPECT_FALSE(InDoorZone(tx, ty));
        EXPECT_TRUE(seen.insert({tx, ty}).second);
    }
}

TEST(RoomLayoutGeneration, CentrePiecesStandWhereTheRoomTypeSays) {
    struct Case {
        RoomType Type;
        PropKind Kind;
    };
    for (const Case c : {Case{RoomType::Shop, PropKind::Pedestal}, Case{RoomType::Shrine, PropKind::Altar},
                         Case{RoomType::Stairs, PropKind::Stairs}}) {
        for (int32_t seed = 0; seed < 50; ++seed) {
            const RoomLayout l = RoomLayout::Generate(c.Type, 2, AllDoors, seed);
            ASSERT_EQ(l.Props.size(), 1u);
            EXPECT_EQ(l.Props[0].Kind, c.Kind);
            EXPECT_EQ(l.Props[0].Pos, Vec2(152, 72));
            EXPECT_EQ(l.Props[0].Seed, seed);
        }
    }
    // Crates may fail to find a tile, so one to three props are accepted. This flag makes sure the
    // crate checks in the loop really ran on rooms with two.
    bool sawTwoCrates = false;
    for (int32_t seed = 0; seed < 200; ++seed) {
        const RoomLayout l = RoomLayout::Generate(RoomType::Treasure, 5, seed % 16, seed);
        ASSERT_GE(l.Props.size(), 1u);
        ASSERT_LE(l.Props.size(), 3u);
        EXPECT_EQ(l.Props.back().Kind, PropKind::Chest);
        EXPECT_EQ(l.Props.back().Pos, Vec2(152, 56));
        for (size_t i = 0; i + 1 < l.Props.size(); ++i) {
            EXPECT_TRUE(l.Props[i].Kind == PropKind::Crate || l.Props[i].Kind == PropKind::Barrel);
        }
        sawTwoCrates = sawTwoCrates || l.Props.size() == 3;
    }
    EXPECT_TRUE(sawTwoCrates);
}

TEST(RoomLayoutGeneration, PropSeedsStepBy977AndWrap) {
    // The extremes exercise the wrap: with INT32_MAX the second prop's seed is -2147482672.
    // Treasure rooms are used because they can hold up to three props.
    for (const int32_t seed : {0, 5, -77, INT32_MAX, INT32_MIN}) {
        const RoomLayout l = RoomLayout::Generate(RoomType::Treasure, 1, AllDoors, seed);
        EXPECT_EQ(l.Seed, seed);
        for (size_t i = 0; i < l.Props.size(); ++i) {
            const uint32_t expected = static_cast<uint32_t>(seed) + 977u * static_cast<uint32_t>(i);
            EXPECT_EQ(l.Props[i].Seed, static_cast<int32_t>(expected));
        }
    }
}

TEST(RoomLayoutGeneration, DrawsFollowTheDocumentedOrder) {
    // Every room type, many seeds and door masks: props and the spawn-point order must come out of
    // exactly the documented sequence of draws.
    for (const RoomType type : AllTypes) {
        for (int32_t seed = -40; seed < 160; ++seed) {
            // Masking keeps negative seeds in range where % would give negative results: seed -1
            // gives depth 8 and door mask 15, seed -40 gives depth 1 and mask 8.
            const int32_t depth = 1 + (seed & 7);
            const int32_t mask = seed & 15;
            const RoomLayout l = RoomLayout::Generate(type, depth, mask, seed * 2654435 + 11);
            const Replay r = ReplayDraws(l, type, depth, seed * 2654435 + 11);
            ASSERT_EQ(l.Props, r.Props) << static_cast<int>(type) << " seed " << seed;
            ASSERT_EQ(l.SpawnPoints, r.SpawnPoints) << static_cast<int>(type) << " seed " << seed;
            if (type == RoomType::Combat || type == RoomType::Elite) {
                // No fixed pattern can cut a door off, so a drawn pattern always stays.
                const auto expected = r.PillarDrawn ? PatternTiles(r.Pattern) : std::set<std::pair<int32_t, int32_t>>{};
                // The replay takes its solid tiles from the layout itself, so misplaced pillars
                // would not upset it. This comparison ties them to the pattern that was drawn.
                ASSERT_EQ(PillarTilesOf(l), expected) << "seed " << seed;
            } else {
                ASSERT_TRUE(PillarTilesOf(l).empty());
            }
        }
    }
}

TEST(RoomLayoutGeneration, ZeroLayoutSeedUsesTheGeneratorDefault) {
    // seed × 31 + depth × 7 + 1337 is 0 for depth 1 and this seed: the generator must then start from
    // its fixed default, exactly like Rng(0).
    int32_t seed = 0;
    const uint32_t inverse31 = 3186588639u;  // 31 × inverse31 ≡ 1 (mod 2³²)
    // Solves seed × 31 ≡ −1344 (mod 2³²), where 1344 is 7 + 1337 at depth 1. Multiplying by the
    // inverse of 31 undoes the factor, and the unsigned subtraction supplies the wrapped −1344.
    seed = static_cast<int32_t>((0u - 1344u) * inverse31);
    ASSERT_EQ(LayoutRngSeed(seed, 1), 0u);
    const RoomLayout l = RoomLayout::Generate(RoomType::Boss, 1, 0, seed);
    std::vector<Vec2> points;
    for (int32_t ty = 1; ty <= 9; ++ty) {
        for (int32_t tx = 1; tx <= 18; ++tx) {
            if (!InCentreBlock(tx, ty) && !InDoorZone(tx, ty)) points.push_back(Centre(tx, ty));
        }
    }
    // A boss room draws nothing before its shuffle, so a fresh generator and the row-by-row list
    // are enough to reproduce the order. The door zones are left out even though this room has no
    // doors.
    Rng rng(0);
    rng.Shuffle(points);
    EXPECT_EQ(l.SpawnPoints, points);
}

TEST(RoomLayoutGeneration, NothingEverLandsInTheKeepOutZonesAndDoorsStayReachable) {
    bool sawPillars = false;
    bool sawRowOnePillar = false;
    for (const RoomType type : AllTypes) {
        for (int32_t seed = 0; seed < 400; ++seed) {
            // As 7 is odd, any 16 consecutive seeds run through all 16 door masks: 0, 7, 14, 5 and
            // so on.
            const int32_t mask = (seed * 7) & 15;
            const RoomLayout l = RoomLayout::Generate(type, 1 + seed % 12, mask, seed * 7919);
            for (const PropSpec& p : l.Props) {
                // Centre pieces are skipped because they stand inside the centre block on purpose.
                if (p.Kind != PropKind::Crate && p.Kind != PropKind::Barrel) continue;
                const auto [tx, ty] = TileOf(p.Pos);
                ASSERT_FALSE(InCentreBlock(tx, ty) || InDoorZone(tx, ty)) << tx << "," << ty;
                ASSERT_FALSE(l.IsSolid(tx, ty));
            }
            for (const Vec2 p : l.SpawnPoints) {
                const auto [tx, ty] = TileOf(p);
                ASSERT_FALSE(InCentreBlock(tx, ty) || InDoorZone(tx, ty)) << tx << "," << ty;
                ASSERT_FALSE(l.IsSolid(tx, ty));
                ASSERT_FALSE(l.PropAtTile(tx, ty));
            }
            const auto pillars = PillarTilesOf(l);
            sawPillars = sawPillars || !pillars.empty();
            for (const auto& [tx, ty] : pillars) {
                ASSERT_NE(tx, 9);
                ASSERT_NE(tx, 10);
                if (ty == 1) {
                    sawRowOnePillar = true;
                    ASSERT_EQ(pillars, PatternTiles(3));  // only pattern 3 sits against the north wall
                }
            }
            ASSERT_FALSE(l.IsSolid(9, 5));
            ASSERT_TRUE(l.AllFloorReachable());
        }
    }
    // Without these two flags the pillar checks would pass even if no room ever had a pillar.
    EXPECT_TRUE(sawPillars);
    EXPECT_TRUE(sawRowOnePillar);
}

TEST(RoomLayoutGeneration, SameArgumentsGiveTheSameLayout) {
    for (const RoomType type : AllTypes) {
        for (const int32_t seed : {1, 77, -3, 123456789}) {
            const RoomLayout a = RoomLayout::Generate(type, 6, 11, seed);
            const RoomLayout b = RoomLayout::Generate(type, 6, 11, seed);
            ExpectSameLayout(a, b);
        }
    }
    // A different seed reshuffles the spawn points.
    EXPECT_NE(RoomLayout::Generate(RoomType::Boss, 6, 11, 1).SpawnPoints,
              RoomLayout::Generate(RoomType::Boss, 6, 11, 2).SpawnPoints);
}

TEST(RoomLayoutQueries, AllFloorReachableFailsForASealedPocketOrASolidCentre) {
    RoomLayout l = RoomLayout::Generate(RoomType::Boss, 1, AllDoors, 5);
    ASSERT_TRUE(l.AllFloorReachable());
    // Wall in the floor tile (1, 1).
    l.Tiles[static_cast<size_t>(RoomLayout::Index(2, 1))] = RoomLayout::TileWall;
    l.Solid[static_cast<size_t>(RoomLayout::Index(2, 1))] = true;
    // Tile (1, 1) still touches open floor diagonally at (2, 2), so the expected failure also
    // fixes that a diagonal step does not connect two tiles. Tiles and Solid are changed together
    // to keep the two grids in agreement.
    l.Tiles[static_cast<size_t>(RoomLayout::Index(1, 2))] = RoomLayout::TileWall;
    l.Solid[static_cast<size_t>(RoomLayout::Index(1, 2))] = true;
    EXPECT_FALSE(l.AllFloorReachable());

    RoomLayout c = RoomLayout::Generate(RoomType::Boss, 1, 0, 5);
    c.Tiles[static_cast<size_t>(RoomLayout::Index(9, 5))] = RoomLayout::TilePillar;
    c.Solid[static_cast<size_t>(RoomLayout::Index(9, 5))] = true;
    EXPECT_FALSE(c.AllFloorReachable());
}

TEST(RoomLayoutQueries, IsCircleFreeKeepsOffTheEdgeAndOffSolidTiles) {
    const RoomLayout closed = RoomLayout::Generate(RoomType::Boss, 1, 0, 3);
    const RoomLayout open = RoomLayout::Generate(RoomType::Boss, 1, AllDoors, 3);
    struct Case {
        const RoomLayout* Room;
        Vec2 Pos;
        float Radius;
        bool Free;
    };
    // The two limits treat equality differently. Against a solid tile, touching already blocks: 22
    // − 6 = 16 is refused and 22.5 − 6 = 16.5 passes. Against the room's edge, a gap of exactly 1
    // px is allowed: 1.5 − 0.5 = 1 passes and 1.4 − 0.5 = 0.9 is refused. The doorway cases are
    // needed because elsewhere the border wall would block the circle first.
    const std::array<Case, 12> cases = {{
        {&closed, {160, 88}, 10, true},
        {&closed, {22, 88}, 6, false},  // touches the west wall's edge x = 16 exactly
        {&closed, {22.5f, 88}, 6, true},
        {&closed, {298, 88}, 6, false},  // touches the east wall's edge x = 304 exactly
        {&closed, {297.5f, 88}, 6, true},
        {&closed, {160, 22}, 6, false},   // touches the north wall's edge y = 16 exactly
        {&closed, {160, 154}, 6, false},  // touches the south wall's edge y = 160 exactly
        {&closed, {160, 153.5f}, 6, true},
        {&open, {1.5f, 96}, 0.5f, true},   // inside the west doorway, exactly 1 px from the edge
        {&open, {1.4f, 96}, 0.5f, false},  // closer than 1 px to the room edge
        {&open, {318.5f, 88}, 0.5f, true},
        {&open, {318.6f, 88}, 0.5f, false},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(c.Room->IsCircleFree(c.Pos, c.Radius), c.Free) << c.Pos.X << "," << c.Pos.Y << " r " << c.Radius;
    }
    // Touching a corner exactly counts too.
    RoomLayout pillar = closed;
    // Only the solid flag is set and the tile kind stays floor, so the refusals below show that
    // the circle test goes by Solid. The offsets to both corners are 4 and 3 px, which makes the
    // distance exactly 5.
    pillar.Solid[static_cast<size_t>(RoomLayout::Index(5, 5))] = true;  // square 80..96 × 80..96
    EXPECT_FALSE(pillar.IsCircleFree(Vec2(100, 99), 5.0f));             // distance to (96, 96) is exactly 5
    EXPECT_TRUE(pillar.IsCircleFree(Vec2(100, 99), 4.9f));
    EXPECT_FALSE(pillar.IsCircleFree(Vec2(76, 77), 5.0f));  // distance to (80, 80) is exactly 5
}
