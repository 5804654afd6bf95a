// The room picture: its hash, that a bake is deterministic, the renderer's cache of pictures, what seed and
// depth change, the gaps in the edge shadow and the floor marks by room type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/world/RoomLayout.hpp"
#include "render/Canvas.hpp"
#include "render/Palette.hpp"
#include "render/RoomArt.hpp"
#include "render/RoomArtCache.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::Rendering;

// An all-floor room without doors, torches or props: only the art's own rules decide its look.
RoomLayout PlainRoom(RoomType type, int32_t depth, int32_t seed) {
    RoomLayout l;
    l.Type = type;
    l.Depth = depth;
    l.Seed = seed;
    return l;
}

Rgba PixelOf(const std::vector<uint8_t>& px, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * RoomArt::W + static_cast<size_t>(x)) * 4u;
    return Rgba(px[i], px[i + 1], px[i + 2], px[i + 3]);
}

TEST(RoomArtHash, ZeroAtOriginAndAlwaysNonNegative) {
    EXPECT_EQ(RoomArt::Hash(0, 0, 0), 0);
    const int32_t extremes[] = {0, 1, -1, 19, 10, 2147483647, -2147483647 - 1, 123456789};
    for (int32_t x : extremes) {
        for (int32_t s : extremes) {
            const int32_t h = RoomArt::Hash(x, 7, s);
            EXPECT_GE(h, 0) << x << " " << s;
        }
    }
    EXPECT_NE(RoomArt::Hash(1, 0, 0), RoomArt::Hash(0, 1, 0));
}

TEST(RoomArtBake, SameLayoutSameBytes) {
    const RoomLayout a = RoomLayout::Generate(RoomType::Combat, 2, RoomLayout::DoorN | RoomLayout::DoorE, 98765);
    const std::vector<uint8_t> first = RoomArt::Bake(a);
    ASSERT_EQ(first.size(), static_cast<size_t>(RoomArt::W * RoomArt::H * 4));
    EXPECT_EQ(RoomArt::Bake(a), first);
    // Every pixel is opaque or a deliberate translucent fill; none is left unpainted.
    for (size_t i = 3; i < first.size(); i += 4) ASSERT_NE(first[i], 0) << i / 4;
}

// The renderer's cache of room pictures: a picture is baked once and handed out again while its layout
// stays the same; a layout with a new seed, depth, type or door mask gets a fresh one by itself, and one
// changed in another way (its tiles) after Invalidate.
TEST(RoomArtCache, BakesOnceAndFollowsTheLayout) {
    RoomLayout l = RoomLayout::Generate(RoomType::Start, 1, RoomLayout::DoorE, 31337);
    RoomArtCache cache;
    const RoomArtCache::Picture& first = cache.Get(l);
    EXPECT_EQ(first.Pixels, RoomArt::Bake(l));
    const uint64_t bake = first.Bake;
    EXPECT_EQ(&cache.Get(l), &first);
    EXPECT_EQ(cache.Get(l).Bake, bake);
    EXPECT_EQ(cache.Bakes(), 1u);

    struct Change {
        const char* Name;
        void (*Apply)(RoomLayout& l);
    };
    const Change changes[] = {
        {"seed", [](RoomLayout& l) { l.Seed += 1; }},
        {"depth", [](RoomLayout& l) { l.Depth = 3; }},
        {"type", [](RoomLayout& l) { l.Type = RoomType::Shrine; }},
        {"doors", [](RoomLayout& l) { l.DoorMask |= RoomLayout::DoorN; }},
    };
    uint64_t last = bake;
    for (const Change& c : changes) {
        c.Apply(l);
        const RoomArtCache::Picture& now = cache.Get(l);
        EXPECT_GT(now.Bake, last) << c.Name;
        EXPECT_EQ(now.Pixels, RoomArt::Bake(l)) << c.Name;
        last = now.Bake;
    }

    // A change the key does not see waits for Invalidate; the bake after it is the same bytes as a bake
    // from scratch.
    l.Tiles[static_cast<size_t>(RoomLayout::Index(9, 5))] = RoomLayout::TilePillar;
    const std::vector<uint8_t> stale = cache.Get(l).Pixels;
    EXPECT_EQ(cache.Get(l).Bake, last);
    cache.Invalidate(l);
    EXPECT_GT(cache.Get(l).Bake, last);
    EXPECT_EQ(cache.Get(l).Pixels, RoomArt::Bake(l));
    EXPECT_NE(cache.Get(l).Pixels, stale);
}

// At most Capacity pictures, a new one taking the place of the one used longest ago; two layout objects
// are two rooms even when built from the same values.
TEST(RoomArtCache, KeepsTheLatestRoomsOnly) {
    std::vector<RoomLayout> rooms;
    for (int i = 0; i <= RoomArtCache::Capacity; ++i) rooms.push_back(PlainRoom(RoomType::Combat, 1, 100 + i));
    rooms.push_back(PlainRoom(RoomType::Combat, 1, 100));  // the same values as rooms[0]
    RoomArtCache cache;
    for (int i = 0; i < RoomArtCache::Capacity; ++i) cache.Get(rooms[static_cast<size_t>(i)]);
    EXPECT_EQ(cache.Count(), RoomArtCache::Capacity);
    const uint64_t firstBake = cache.Get(rooms[0]).Bake;  // rooms[0] is now the latest used, rooms[1] the oldest

    cache.Get(rooms[static_cast<size_t>(RoomArtCache::Capacity)]);
    EXPECT_EQ(cache.Count(), RoomArtCache::Capacity);
    EXPECT_EQ(cache.Bakes(), static_cast<uint64_t>(RoomArtCache::Capacity) + 1);
    EXPECT_EQ(cache.Get(rooms[0]).Bake, firstBake);
    EXPECT_EQ(cache.Bakes(), static_cast<uint64_t>(RoomArtCache::Capacity) + 1);
    cache.Get(rooms[1]);  // was given up, so it is baked again
    EXPECT_EQ(cache.Bakes(), static_cast<uint64_t>(RoomArtCache::Capacity) + 2);

    const std::vector<uint8_t> twin = cache.Get(rooms.back()).Pixels;
    EXPECT_EQ(cache.Bakes(), static_cast<uint64_t>(RoomArtCache::Capacity) + 3);
    EXPECT_EQ(cache.Get(rooms[0]).Pixels, twin);

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
}

TEST(RoomArtBake, SeedChangesThePatternDepthOnlyTheColours) {
    const auto base = RoomArt::Bake(PlainRoom(RoomType::Combat, 1, 500));
    EXPECT_NE(RoomArt::Bake(PlainRoom(RoomType::Combat, 1, 501)), base);
    EXPECT_NE(RoomArt::Bake(PlainRoom(RoomType::Combat, 2, 500)), base);
    // Depths 4 and deeper share one theme.
    EXPECT_EQ(RoomArt::Bake(PlainRoom(RoomType::Combat, 4, 500)), RoomArt::Bake(PlainRoom(RoomType::Combat, 9, 500)));
    // The same seed at another depth keeps the pattern: wherever two pixels of depth 1 are equal, they
    // are equal at depth 2 as well (checked along one row of tiles and decals).
    const auto other = RoomArt::Bake(PlainRoom(RoomType::Combat, 2, 500));
    int checked = 0;
    for (int x = 1; x < RoomArt::W; ++x) {
        if (PixelOf(base, x, 40) == PixelOf(base, x - 1, 40)) {
            ++checked;
            EXPECT_EQ(PixelOf(other, x, 40), PixelOf(other, x - 1, 40)) << x;
        }
    }
    EXPECT_GT(checked, 100);
}

// The shadow along the walls leaves the door openings free, whether or not the room has doors.
TEST(RoomArtEdgeShadow, GapsAtTheDoorOpeningsEvenWithoutDoors) {
    const RoomLayout l = PlainRoom(RoomType::Combat, 1, 7);
    ASSERT_EQ(l.DoorMask, 0);
    const Rgba grey(100, 100, 100, 255);
    Canvas c(RoomArt::W, RoomArt::H);
    c.Clear(grey);
    RoomArt::DrawEdgeShadow(c, l, Palette::ForDepth(1));
    for (int x : {144, 160, 175}) {
        EXPECT_EQ(c.GetPixel(x, 17), grey) << x;   // north opening
        EXPECT_EQ(c.GetPixel(x, 158), grey) << x;  // south opening
    }
    for (int x : {18, 143, 176, 301}) {
        EXPECT_LT(c.GetPixel(x, 17).R, grey.R) << x;
        EXPECT_LT(c.GetPixel(x, 158).R, grey.R) << x;
    }
    for (int y : {80, 96, 111}) {
        EXPECT_EQ(c.GetPixel(16, y), grey) << y;
        EXPECT_EQ(c.GetPixel(303, y), grey) << y;
    }
    for (int y : {20, 79, 112, 155}) {
        EXPECT_LT(c.GetPixel(16, y).R, grey.R) << y;
        EXPECT_LT(c.GetPixel(303, y).R, grey.R) << y;
    }
    // The shadow deepens towards the wall.
    EXPECT_LT(c.GetPixel(60, 16 + 1).R, c.GetPixel(60, 16 + 3).R);
}

// Which pixels a room type adds to the same plain room, as distances from the room centre.
struct MarkSpread {
    int Count = 0;
    double MinDist = 1e9;
    double MaxDist = 0.0;
};

MarkSpread DifferenceFromCombat(RoomType type) {
    const auto plain = RoomArt::Bake(PlainRoom(RoomType::Combat, 1, 4711));
    const auto marked = RoomArt::Bake(PlainRoom(type, 1, 4711));
    MarkSpread s;
    for (int y = 0; y < RoomArt::H; ++y) {
        for (int x = 0; x < RoomArt::W; ++x) {
            if (PixelOf(plain, x, y) == PixelOf(marked, x, y)) continue;
            const double d = std::hypot(x - 160.0, y - 88.0);
            ++s.Count;
            s.MinDist = std::min(s.MinDist, d);
            s.MaxDist = std::max(s.MaxDist, d);
        }
    }
    return s;
}

TEST(RoomArtMarks, EachRoomTypeItsOwnFloorMark) {
    EXPECT_EQ(DifferenceFromCombat(RoomType::Elite).Count, 0);       // no mark on fighting floors
    const MarkSpread start = DifferenceFromCombat(RoomType::Start);  // a faint ring of radius 20
    EXPECT_GT(start.Count, 0);
    EXPECT_GE(start.MinDist, 18.5);
    EXPECT_LE(start.MaxDist, 21.5);
    const MarkSpread shop = DifferenceFromCombat(RoomType::Shop);  // rings of 14, 20 and 26
    EXPECT_GE(shop.MinDist, 12.5);
    EXPECT_LE(shop.MaxDist, 27.5);
    const MarkSpread boss = DifferenceFromCombat(RoomType::Boss);  // the emblem: 22 to 54, spokes between
    EXPECT_GE(boss.MinDist, 20.5);
    EXPECT_LE(boss.MaxDist, 55.5);
    EXPECT_GT(boss.Count, shop.Count);
}

TEST(RoomArtTorches, BracketPositions) {
    const RoomLayout l;
    const struct {
        int Tx, Ty;
        float X, Y;
    } cases[] = {{5, 0, 88, 14}, {5, 10, 88, 150}, {14, 0, 232, 14}, {14, 10, 232, 150},
                 {0, 3, 16, 56}, {19, 3, 294, 56}, {0, 7, 16, 120},  {19, 7, 294, 120}};
    for (const auto& c : cases) {
        const Vec2 p = RoomArt::TorchPos(l, TorchSpec(c.Tx, c.Ty));
        EXPECT_EQ(p.X, c.X) << c.Tx << "," << c.Ty;
        EXPECT_EQ(p.Y, c.Y) << c.Tx << "," << c.Ty;
    }
}

}  // namespace
