// The frame rules that are easy to get wrong: the room-to-canvas transform with shake, the depth sort,
// the fade of corpses, the void without a run, the widgets' visibility rules and the time format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/foundation/Rng.hpp"
#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"

// Every heap allocation of this test program is counted, so a test can check that a steady frame
// allocates nothing. With optimisation g++ inlines the replaced operators into their callers and then
// takes the free() of a pointer that came from this operator new for a mismatch; it is not one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::Rendering;

std::unique_ptr<RunState> NewRun(int32_t seed = 4242) {
    auto run = std::make_unique<RunState>(seed, 0, nullptr, nullptr);
    run->RoomFade = 0.0f;
    run->FloorFade = 0.0f;
    return run;
}

Enemy MakeEnemy(EnemyKind kind, Vec2 pos, float radius) {
    Enemy e;
    e.Kind = kind;
    e.Pos = pos;
    e.Radius = radius;
    e.Hp = e.MaxHp = 10.0f;
    return e;
}

void AddEnemy(RunState& r, const Enemy& e) { r.Current->Enemies.push_back(std::make_unique<Enemy>(e)); }

void AddProp(RunState& r, PropKind kind, Vec2 pos) {
    r.Current->Props.push_back(std::make_unique<Prop>(Prop::Create(kind, pos, 1)));
}

struct ShakeCase {
    float ShakeX, ShakeY;
    int PxX, PxY;
};

// Halves go to the even neighbour, in both directions.
TEST(GameRendererTransform, ShakeRoundsHalvesToEven) {
    const ShakeCase cases[] = {
        {2.5f, -1.5f, 2, -2}, {3.5f, 0.5f, 4, 0}, {-2.5f, -0.5f, -2, 0}, {0.49f, 1.51f, 0, 2}, {0.0f, 0.0f, 0, 0},
    };
    for (const ShakeCase& c : cases) {
        GameRenderer gr;
        auto run = NewRun();
        run->ShakeX = c.ShakeX;
        run->ShakeY = c.ShakeY;
        gr.DrawRun(run.get());
        EXPECT_EQ(gr.ShakeX(), c.PxX) << c.ShakeX;
        EXPECT_EQ(gr.ShakeY(), c.PxY) << c.ShakeY;
        EXPECT_EQ(gr.SX(0.0f), 32 + c.PxX);
        EXPECT_EQ(gr.SY(0.0f), 20 + c.PxY);
    }
}

TEST(GameRendererTransform, RoomPositionsRoundHalvesToEven) {
    GameRenderer gr;  // no run drawn yet: no shake
    EXPECT_EQ(gr.SX(0.5f), 32);
    EXPECT_EQ(gr.SX(1.5f), 34);
    EXPECT_EQ(gr.SX(2.5f), 34);
    EXPECT_EQ(gr.SX(-0.5f), 32);
    EXPECT_EQ(gr.SX(-1.5f), 30);
    EXPECT_EQ(gr.SY(0.0f), 20);
    EXPECT_EQ(gr.SY(87.5f), 108);
}

// The shake moves the room and everything in it, but not the void and its edge pipes.
TEST(GameRendererTransform, ShakeMovesTheRoomNotTheVoid) {
    auto run = NewRun();
    GameRenderer still, shaken;
    still.DrawRun(run.get());
    run->ShakeX = 2.5f;
    run->ShakeY = -1.5f;
    shaken.DrawRun(run.get());
    // The left edge pipe at x = 2 … 4, beside the frame, is not shaken.
    for (int y = 22; y < 190; y += 7) EXPECT_EQ(still.C.GetPixel(3, y), shaken.C.GetPixel(3, y)) << y;
    // The room frame's left bar (canvas x 28 … 30 unshaken) moves by 2 px right.
    bool moved = false;
    for (int y = 60; y < 150; ++y) moved = moved || !(still.C.GetPixel(28, y) == shaken.C.GetPixel(28, y));
    EXPECT_TRUE(moved);
}

TEST(GameRendererWorld, NoRunClearsToTheVoidColour) {
    GameRenderer gr;
    gr.C.Clear(Rgba(200, 0, 0, 255));
    gr.DrawRun(nullptr);
    for (int y = 0; y < gr.C.H; y += 5) {
        for (int x = 0; x < gr.C.W; x += 5) ASSERT_EQ(gr.C.GetPixel(x, y), Palette::Void) << x << "," << y;
    }
}

TEST(GameRendererWorld, DepthSortDrawsFarThingsFirstAndKeepsAddOrderOnTies) {
    auto run = NewRun();
    RunState& r = *run;
    r.Current->Enemies.clear();
    r.Current->Props.clear();
    r.Hero.Pos = Vec2(160.0f, 93.0f);                                       // key 100
    AddProp(r, PropKind::Crate, Vec2(60.0f, 94.0f));                        // key 100, ties with the hero
    AddProp(r, PropKind::Barrel, Vec2(90.0f, 40.0f));                       // key 46
    AddEnemy(r, MakeEnemy(EnemyKind::Crawler, Vec2(120.0f, 95.0f), 5.0f));  // key 100, ties too
    AddEnemy(r, MakeEnemy(EnemyKind::Brute, Vec2(200.0f, 130.0f), 9.0f));   // key 139
    GameRenderer gr;
    gr.DrawRun(run.get());
    const std::vector<GameRenderer::DrawItem>& items = gr.DrawItems();
    ASSERT_EQ(items.size(), 5u);
    // Barrel (46); then the three at 100 in the order they were added: prop, enemy, hero; then the brute.
    EXPECT_EQ(items[0].Type, 0);
    EXPECT_EQ(items[0].Index, 1);
    EXPECT_FLOAT_EQ(items[0].Y, 46.0f);
    EXPECT_EQ(items[1].Type, 0);
    EXPECT_EQ(items[1].Index, 0);
    EXPECT_EQ(items[2].Type, 1);
    EXPECT_EQ(items[2].Index, 0);
    EXPECT_EQ(items[3].Type, 2);
    EXPECT_EQ(items[4].Type, 1);
    EXPECT_EQ(items[4].Index, 1);
    EXPECT_FLOAT_EQ(items[4].Y, 139.0f);
}

TEST(GameRendererWorld, DeadThingsLeaveTheSortOnceGone) {
    auto run = NewRun();
    RunState& r = *run;
    r.Current->Enemies.clear();
    r.Current->Props.clear();
    AddProp(r, PropKind::Crate, Vec2(60.0f, 60.0f));
    r.Current->Props.back()->Dead = true;  // a broken crate is not drawn at all
    Enemy fading = MakeEnemy(EnemyKind::Crawler, Vec2(100.0f, 60.0f), 5.0f);
    fading.Dead = true;
    fading.DeathTimer = 0.2f;
    Enemy gone = fading;
    gone.DeathTimer = 0.0f;
    AddEnemy(r, gone);
    AddEnemy(r, fading);
    GameRenderer gr;
    gr.DrawRun(run.get());
    int enemies = 0, props = 0;
    for (const auto& item : gr.DrawItems()) {
        enemies += item.Type == 1 ? 1 : 0;
        props += item.Type == 0 ? 1 : 0;
        if (item.Type == 1) {
            EXPECT_EQ(item.Index, 1);  // only the one still fading
        }
    }
    EXPECT_EQ(enemies, 1);
    EXPECT_EQ(props, 0);
}

TEST(GameRendererWorld, CorpsesFadeOverTheirDeathTime) {
    Enemy e = MakeEnemy(EnemyKind::Crawler, Vec2(), 5.0f);
    EXPECT_FLOAT_EQ(GameRenderer::EnemyAlpha(e), 1.0f);
    e.DeathTimer = 0.1f;  // a living enemy is opaque whatever its timer says
    EXPECT_FLOAT_EQ(GameRenderer::EnemyAlpha(e), 1.0f);
    e.Dead = true;
    e.DeathTimer = Enemy::DeathFadeTime / 2.0f;
    EXPECT_FLOAT_EQ(GameRenderer::EnemyAlpha(e), 0.5f);
    e.DeathTimer = Enemy::DeathFadeTime;
    EXPECT_FLOAT_EQ(GameRenderer::EnemyAlpha(e), 1.0f);
    e.DeathTimer = -0.3f;
    EXPECT_FLOAT_EQ(GameRenderer::EnemyAlpha(e), 0.0f);
}

// A half-faded corpse leaves a lighter mark on the floor than the living enemy in the same spot.
TEST(GameRendererWorld, HalfFadedCorpseIsDrawnBetweenFloorAndBody) {
    auto picture = [](bool dead, float timer) {
        auto run = NewRun();
        run->Current->Enemies.clear();
        run->Current->Props.clear();
        run->Hero.Pos = Vec2(40.0f, 40.0f);
        Enemy e = MakeEnemy(EnemyKind::Brute, Vec2(200.0f, 120.0f), 9.0f);
        e.Dead = dead;
        e.DeathTimer = timer;
        if (timer >= 0.0f) AddEnemy(*run, e);
        GameRenderer gr;
        gr.DrawRun(run.get());
        return gr.C.Pixels;
    };
    const auto alive = picture(false, 0.0f);
    const auto half = picture(true, Enemy::DeathFadeTime / 2.0f);
    const auto gone = picture(true, 0.0f);
    const auto empty = picture(false, -1.0f);
    EXPECT_EQ(gone, empty);  // no body, no shadow, nothing
    EXPECT_NE(half, alive);
    EXPECT_NE(half, empty);
}

// An empty room with the hero out of the way, so that one thing can be looked at alone.
std::unique_ptr<RunState> EmptyRoom() {
    auto run = NewRun();
    run->Current->Enemies.clear();
    run->Current->Props.clear();
    run->Current->Pickups.clear();
    run->Hero.Pos = Vec2(300.0f, 30.0f);
    return run;
}

// The dashes of a telegraph are plain fills of the danger colour with the line's alpha in the alpha byte
// (0.8 → 204), which nothing else in the frame stores: they mark exactly where the dashes are.
TEST(GameRendererWorld, ChargerTelegraphDashesEveryTwelvePixelsFromSix) {
    struct Case {
        Vec2 Dir;
        int StepX, StepY;  // expected canvas offset of the dash at d = 102 (0.85 flattens the vertical)
    };
    const Case cases[] = {{Vec2(1.0f, 0.0f), 102, 0}, {Vec2(0.0f, 1.0f), 0, 86}};
    for (const Case& c : cases) {
        auto run = EmptyRoom();
        Enemy e = MakeEnemy(EnemyKind::Charger, Vec2(100.0f, 40.0f), 6.0f);
        e.State = 1;  // winding up
        e.AimDir = c.Dir;
        AddEnemy(*run, e);
        GameRenderer gr;
        gr.DrawRun(run.get());
        const int cx = gr.SX(100.0f), cy = gr.SY(40.0f);
        auto marked = [&](int d) {
            const int x = cx + static_cast<int>(c.Dir.X * static_cast<float>(d));
            const int y = cy + static_cast<int>(c.Dir.Y * static_cast<float>(d) * 0.85f);
            return gr.C.GetPixel(x, y).A == 204 && gr.C.GetPixel(x + 1, y).A == 204;
        };
        // Dashes at 18, 30, … 102 (the one at 6 lies under the body); none at 12, 24, … 108.
        for (int d = 18; d <= 102; d += 12) EXPECT_TRUE(marked(d)) << d;
        for (int d = 12; d <= 108; d += 12) EXPECT_FALSE(marked(d)) << d;
        EXPECT_EQ(gr.C.GetPixel(cx + c.StepX, cy + c.StepY), Palette::Danger.WithAlpha(static_cast<uint8_t>(204)));
        int count = 0;
        for (size_t i = 3; i < gr.C.Pixels.size(); i += 4) count += gr.C.Pixels[i] == 204 ? 1 : 0;
        EXPECT_LE(count, 2 * 9);  // nothing else carries the mark: nine dashes of 2 px at most
        EXPECT_GE(count, 2 * 8);
    }
}

// A turret about to run out blinks its warning dot four times a second; a fresh one shows none.
TEST(GameRendererWorld, ExpiringTurretBlinksFourTimesASecond) {
    const struct {
        float Life, Time;
        bool Dot;
    } cases[] = {
        {1.9f, 0.01f, true}, {1.9f, 0.13f, false}, {1.9f, 0.26f, true}, {1.9f, 0.38f, false}, {2.5f, 0.01f, false}};
    for (const auto& c : cases) {
        auto run = EmptyRoom();
        Turret t;
        t.Pos = Vec2(160.0f, 88.0f);
        t.Life = c.Life;
        run->Turrets.push_back(t);
        GameRenderer gr;
        gr.SetTime(c.Time);
        gr.DrawRun(run.get());
        const int cx = gr.SX(160.0f), cy = gr.SY(88.0f);
        EXPECT_EQ(gr.C.GetPixel(cx - 1, cy - 16) == Palette::Danger && gr.C.GetPixel(cx, cy - 15) == Palette::Danger,
                  c.Dot)
            << c.Life << " " << c.Time;
    }
}

// The scratch lists are kept from frame to frame: once the room picture is baked, drawing the same busy
// room again allocates nothing (the depth sort included).
TEST(GameRendererWorld, SteadyFrameAllocatesNothing) {
    auto run = NewRun();
    RunState& r = *run;
    for (int i = 0; i < 12; ++i) {
        const float x = 40.0f + 20.0f * static_cast<float>(i);
        const float y = 150.0f - 9.0f * static_cast<float>(i % 5);
        AddEnemy(r, MakeEnemy(i % 2 == 0 ? EnemyKind::Crawler : EnemyKind::Brute, Vec2(x, y), 6.0f));
        if (i % 3 == 0) AddProp(r, PropKind::Crate, Vec2(x + 7.0f, 170.0f - y));
    }
    GameRenderer gr;
    gr.DrawRun(run.get());  // bakes the room
    const long before = g_allocations;
    gr.DrawRun(run.get());
    gr.DrawRun(run.get());
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_GE(gr.DrawItems().size(), 17u);
}

// ---- the still-layer cache: every frame it serves is the frame painted afresh ----

// The first pixel where two frames differ, −1 when they are the same bytes.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i / 4);
    }
    return -1;
}

struct StillPair {
    GameRenderer Cached;
    GameRenderer Painted;
    StillPair() { Painted.SetStillLayerCache(false); }
    // Draws the run layer at time t with both and tells where they part, −1 when they do not.
    long Draw(const RunState& r, float t) {
        Cached.SetTime(t);
        Painted.SetTime(t);
        Cached.DrawRun(&r);
        Painted.DrawRun(&r);
        return FirstDifference(Cached.C.Pixels, Painted.C.Pixels);
    }
};

// Runs of equal shake, each long enough to fill the cache and use it, with jumps between them: whole
// pixels, halves, a shake that pushes the room half off the screen and back to rest.
constexpr float StillShakes[][2] = {
    {0.0f, 0.0f},    {0.0f, 0.0f},   {0.0f, 0.0f},   {2.5f, -1.5f}, {2.5f, -1.5f}, {2.5f, -1.5f},   {-3.0f, 2.0f},
    {0.4f, -0.4f},   {0.4f, -0.4f},  {0.4f, -0.4f},  {7.0f, 5.0f},  {7.0f, 5.0f},  {-40.0f, 30.0f}, {-40.0f, 30.0f},
    {-40.0f, 30.0f}, {12.0f, -9.0f}, {12.0f, -9.0f}, {0.0f, 0.0f},  {0.0f, 0.0f},  {0.0f, 0.0f},
};

// Every room of floors at several depths (the themes, a boss room, the marked rooms), shut and open, in
// runs of shake, with the clock stepping so that the motes cross the room's edges and the screen's.
TEST(GameRendererStillCache, CachedFramesEqualPaintedOnesOverRoomsDepthsAndShakes) {
    auto run = NewRun(777);
    RunState& r = *run;
    StillPair pair;
    float t = 0.0f;
    int frame = 0;
    for (const int32_t depth : {1, 2, 3, 9}) {  // the four themes; 3 and 9 end in a boss room
        r.Depth = depth;
        r.BuildFloor();
        int room = 0;
        for (DungeonCell* cell : r.Map.Cells) {
            r.EnterRoom(cell, cell->Layout.HasDoor(DoorSide::West) ? DoorSide::West : DoorSide::North);
            r.RoomFade = r.FloorFade = 0.0f;
            ++room;
            for (size_t k = 0; k < std::size(StillShakes); ++k, ++frame) {
                r.ShakeX = StillShakes[k][0];
                r.ShakeY = StillShakes[k][1];
                // Open and shut in turn, five frames each, so that the gates also change under a
                // steady shake with the cache filled.
                if (r.Current != nullptr) r.Current->Cleared = (k / 5 + static_cast<size_t>(room)) % 2 == 0;
                t += 0.731f + 0.05f * static_cast<float>(k % 3);
                ASSERT_EQ(pair.Draw(r, t), -1) << "depth " << depth << " room " << room << " frame " << frame;
            }
        }
    }
    // Most frames came from the cache: it was really used, not just passed by.
    EXPECT_GT(pair.Cached.StillLayerReuses(), frame / 6);
    EXPECT_EQ(pair.Painted.StillLayerReuses(), 0);
}

// A room picture changed under a filled cache is drawn as it now is on the very next frame: a layout given
// a new seed (baked afresh by itself), and one whose tiles were changed in place and its picture dropped.
TEST(GameRendererStillCache, ChangedRoomPictureIsNeverServedStale) {
    auto run = NewRun(31);
    RunState& r = *run;
    StillPair pair;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(pair.Draw(r, 0.1f * static_cast<float>(i)), -1);
    const int64_t reused = pair.Cached.StillLayerReuses();
    EXPECT_GT(reused, 0);

    RoomLayout& layout = r.Current->Layout();
    layout.Seed += 1;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pair.Draw(r, 1.0f + 0.1f * static_cast<float>(i)), -1) << "new seed " << i;
    EXPECT_EQ(pair.Cached.RoomPictures().Bakes(), 2u);

    layout.Tiles[static_cast<size_t>(RoomLayout::Index(9, 5))] = RoomLayout::TilePillar;
    pair.Cached.RoomPictures().Invalidate(layout);
    pair.Painted.RoomPictures().Invalidate(layout);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pair.Draw(r, 2.0f + 0.1f * static_cast<float>(i)), -1) << "tiles " << i;
    EXPECT_EQ(pair.Cached.RoomPictures().Bakes(), 3u);
    EXPECT_GT(pair.Cached.StillLayerReuses(), reused);
}

// Each thing the still layers are painted from, changed alone while the cache is filled and in use: the
// next frames show the change.
TEST(GameRendererStillCache, EachInputOfTheStillLayersIsHeededAlone) {
    struct Change {
        const char* Name;
        void (*Apply)(RunState& r);
        bool Unvisited = false;  // the boss room not marked visited, so never locked
    };
    const Change changes[] = {
        {"shake x only", [](RunState& r) { r.ShakeX += 1.0f; }},
        {"shake y only", [](RunState& r) { r.ShakeY -= 1.0f; }},
        {"room cleared", [](RunState& r) { r.Current->Cleared = !r.Current->Cleared; }},
        // A boss room not marked visited is never locked, yet its boss light burns until it is cleared.
        {"boss light alone", [](RunState& r) { r.Current->Cleared = true; }, true},
        {"depth theme", [](RunState& r) { r.Depth = r.Depth == 3 ? 5 : 3; }},
        {"doors", [](RunState& r) { const_cast<RoomLayout&>(r.Current->Layout()).DoorMask ^= RoomLayout::DoorE; }},
    };
    for (const Change& c : changes) {
        auto run = NewRun(2024);
        RunState& r = *run;
        r.Depth = 3;
        r.BuildFloor();
        for (DungeonCell* cell : r.Map.Cells) {
            if (cell->Type == RoomType::Boss) r.EnterRoom(cell, DoorSide::North);
        }
        ASSERT_EQ(r.Current->Type(), RoomType::Boss);
        r.Current->Cleared = false;
        r.Current->Visited = !c.Unvisited;
        r.ShakeX = 1.0f;
        StillPair pair;
        float t = 0.0f;
        for (int i = 0; i < 3; ++i, t += 0.3f) ASSERT_EQ(pair.Draw(r, t), -1) << c.Name;
        const int64_t reused = pair.Cached.StillLayerReuses();
        ASSERT_GT(reused, 0) << c.Name;
        c.Apply(r);
        for (int i = 0; i < 3; ++i, t += 0.3f) ASSERT_EQ(pair.Draw(r, t), -1) << c.Name << " frame " << i;
        EXPECT_GT(pair.Cached.StillLayerReuses(), reused) << c.Name;  // and the new picture is cached too
    }
}

// A shake that moves the room every frame never fills the cache (filling costs a second painting),
// and the frames are still the painted ones.
TEST(GameRendererStillCache, ShakeMovingEveryFrameIsPaintedAndNeverCached) {
    auto run = NewRun(5);
    RunState& r = *run;
    StillPair pair;
    for (int i = 0; i < 30; ++i) {
        r.ShakeX = static_cast<float>(i % 5 - 2);
        r.ShakeY = static_cast<float>(i % 2);
        ASSERT_EQ(pair.Draw(r, 0.37f * static_cast<float>(i)), -1) << i;
    }
    EXPECT_EQ(pair.Cached.StillLayerReuses(), 0);
}

// Whole frames of play, the HUD and everything over the world included, while the fight goes on.
TEST(GameRendererStillCache, CachedFramesEqualPaintedOnesInPlay) {
    MemorySaveStore store;
    Game g(&store, 1u);
    g.StartRun(1234);
    RunState& r = *g.Run;
    for (DungeonCell* c : r.Map.Cells) {
        if (c->Type == RoomType::Combat) {
            r.EnterRoom(c, c->Layout.HasDoor(DoorSide::West) ? DoorSide::West : DoorSide::North);
            break;
        }
    }
    StillPair pair;
    for (int i = 0; i < 240; ++i) {
        InputFrame in;
        if (i % 60 == 30) r.AddShake(4.0f);
        g.Update(in, 1.0f / 60.0f);
        pair.Cached.Render(g, 1.0f / 60.0f);
        pair.Painted.Render(g, 1.0f / 60.0f);
        ASSERT_EQ(FirstDifference(pair.Cached.C.Pixels, pair.Painted.C.Pixels), -1) << "frame " << i;
    }
    EXPECT_GT(pair.Cached.StillLayerReuses(), 0);
}

TEST(GameRendererText, FormatTime) {
    const std::pair<float, const char*> cases[] = {
        {75.9f, "1:15"},   {5.0f, "0:05"}, {3600.0f, "60:00"}, {59.99f, "0:59"},
        {600.0f, "10:00"}, {0.0f, "0:00"}, {-4.0f, "0:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(GameRenderer::FormatTime(seconds), text) << seconds;
}

TEST(GameRendererStars, SameSkyOnEveryStartAndInRange) {
    Rng rng(998877);
    for (int i = 0; i < GameRenderer::StarCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(GameRenderer::StarX[k], rng.Range(0.0f, 384.0f));
        EXPECT_EQ(GameRenderer::StarY[k], rng.Range(0.0f, 150.0f));
        EXPECT_EQ(GameRenderer::StarP[k], rng.Range(0.0f, 6.28f));
        EXPECT_GE(GameRenderer::StarX[k], 0.0f);
        EXPECT_LT(GameRenderer::StarX[k], 384.0f);
        EXPECT_LT(GameRenderer::StarY[k], 150.0f);
    }
}

class GameRendererFrame : public ::testing::Test {
protected:
    MemorySaveStore Store;
    Game G{&Store, 1u};

    std::vector<uint8_t> Frame(float time = 1.0f) {
        GameRenderer gr;
        gr.SetTime(time);
        gr.Render(G, 0.0f);
        return gr.C.Pixels;
    }
};

// Boon cards and shop rows are drawn by their screens; the button layer skips them even when hovered.
TEST_F(GameRendererFrame, InvisibleButtonStylesAreNotDrawn) {
    G.Screen = ScreenId::Title;
    G.Buttons.clear();
    const auto plain = Frame();
    for (int style : {UiButton::StyleBoonCard, UiButton::StyleShopRow}) {
        UiButton b;
        b.Label = "X";
        b.Rect = RectI(100, 100, 80, 20);
        b.Style = style;
        b.Hover = true;
        G.Buttons = {b};
        EXPECT_EQ(Frame(), plain) << style;
    }
}

TEST_F(GameRendererFrame, DisabledButtonIgnoresHover) {
    G.Screen = ScreenId::Title;
    UiButton b;
    b.Label = "开始";
    b.Rect = RectI(100, 100, 80, 20);
    b.Enabled = false;
    G.Buttons = {b};
    const auto still = Frame();
    G.Buttons[0].Hover = true;
    EXPECT_EQ(Frame(), still);
    G.Buttons[0].Enabled = true;
    EXPECT_NE(Frame(), still);
}

TEST_F(GameRendererFrame, ToastBoxIsSixteenWiderThanItsTextAndCentred) {
    G.Screen = ScreenId::Title;
    G.Buttons.clear();
    G.ToastText = "AB";  // 12 px wide
    G.ToastTimer = 1.0f;
    GameRenderer gr;
    gr.Render(G, 0.0f);
    // Box 28 px wide from x = (368 − 12) / 2 = 178, its top rule gold, its bottom rule (80, 70, 44).
    for (int x = 178; x < 206; ++x) {
        EXPECT_EQ(gr.C.GetPixel(x, 196), Palette::Gold) << x;
        EXPECT_EQ(gr.C.GetPixel(x, 211), Rgba(80, 70, 44, 255)) << x;
    }
    EXPECT_NE(gr.C.GetPixel(177, 211), Rgba(80, 70, 44, 255));
    EXPECT_NE(gr.C.GetPixel(206, 211), Rgba(80, 70, 44, 255));
    G.ToastTimer = 0.0f;  // an expired toast is not drawn, whatever its text
    GameRenderer none;
    none.Render(G, 0.0f);
    EXPECT_NE(none.C.GetPixel(190, 211), Rgba(80, 70, 44, 255));
}

}  // namespace
