// GameRenderer::Render of a busy combat frame: a dozen enemies with their telegraphs, bars and flashes,
// bullets, a full particle list, floating numbers, pickups, a turret, orbit gears and screen shake,
// with the HUD over it, the frame the host draws in the thick of a fight.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/foundation/Rng.hpp"
#include "core/game/Game.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::Rendering;

void FillFight(Game& g) {
    g.StartRun(1234);
    RunState& r = *g.Run;
    for (DungeonCell* c : r.Map.Cells) {
        if (c->Type == RoomType::Combat) {
            r.EnterRoom(c, c->Layout.HasDoor(DoorSide::West) ? DoorSide::West : DoorSide::North);
            break;
        }
    }
    r.RoomFade = 0.0f;
    r.ShakeX = 1.6f;
    r.ShakeY = -0.7f;
    Rng rng(99);
    const EnemyKind kinds[] = {EnemyKind::Crawler, EnemyKind::Sentry, EnemyKind::Drifter, EnemyKind::Brute,
                               EnemyKind::Charger, EnemyKind::Bomber, EnemyKind::Splitter};
    for (int i = 0; i < 12; ++i) {
        Enemy e = Enemy::Create(kinds[i % 7], Vec2(rng.Range(40, 280), rng.Range(30, 150)), 3, 0, rng);
        e.State = e.Kind == EnemyKind::Sentry ? 4 : 1;  // aiming or winding up: every telegraph shows
        e.AimDir = Vec2(0.6f, 0.8f);
        e.Hp = e.MaxHp * 0.6f;
        e.HurtFlash = i % 3 == 0 ? 0.1f : 0.0f;
        r.Current->Enemies.push_back(std::make_unique<Enemy>(e));
    }
    for (int i = 0; i < 400; ++i) {
        r.SpawnParticle(Vec2(rng.Range(20, 300), rng.Range(20, 160)), Vec2(rng.Range(-40, 40), rng.Range(-40, 40)),
                        i % 2 == 0 ? Palette::Orange : Palette::Energy, 0.6f, rng.Range(1, 4), 0, i % 2 == 0, 0.0f);
    }
    for (int i = 0; i < 40; ++i) {
        Bullet b;
        b.FromPlayer = i % 4 == 0;
        b.Kind = i % 4;
        b.Pos = Vec2(rng.Range(20, 300), rng.Range(20, 160));
        b.Radius = 3.0f;
        b.Life = 2.0f;
        r.Bullets.push_back(b);
    }
    for (int i = 0; i < 20; ++i) r.AddFloatText(Vec2(rng.Range(30, 290), rng.Range(30, 150)), "12", Palette::Gold, 1);
    for (int i = 0; i < 10; ++i) r.AddScrapPickup(Vec2(rng.Range(30, 290), rng.Range(30, 150)), 2);
    Turret t;
    t.Pos = Vec2(120, 100);
    t.Life = 1.5f;
    r.Turrets.push_back(t);
    r.Hero.Boons.push_back(BoonId::OrbitGear);
    r.Hero.Boons.push_back(BoonId::OrbitGear);
    r.Hero.AttackAnimTime = 0.5f;
    r.Hero.AttackFinisher = true;
    r.Hero.ShieldTime = 1.0f;
    r.AimValid = true;
    r.AimScreenX = 250;
    r.AimScreenY = 90;
}

void BusyFrame(benchmark::State& state, bool stillCache) {
    MemorySaveStore store;
    Game g(&store, 1u);
    FillFight(g);
    GameRenderer gr;
    gr.SetStillLayerCache(stillCache);
    gr.Render(g, 1.0f / 60.0f);  // the room picture is baked on the first frame, as in the game
    for (auto _ : state) {
        gr.Render(g, 1.0f / 60.0f);
        benchmark::DoNotOptimize(gr.C.Pixels.data());
    }
}

void BM_RenderBusyCombatFrame(benchmark::State& state) { BusyFrame(state, true); }
BENCHMARK(BM_RenderBusyCombatFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the still layers (void, frame, room picture, room light, gates) painted afresh
// every frame, as they are while the screen shakes: what the still-layer cache saves.
void BM_RenderBusyCombatFramePaintedStill(benchmark::State& state) { BusyFrame(state, false); }
BENCHMARK(BM_RenderBusyCombatFramePaintedStill)->Unit(benchmark::kMicrosecond);

// The busy frame in a shake that moves the room by a pixel every frame, so no two frames running
// share their still layers: the cache must cost nothing here.
void BM_RenderBusyCombatFrameShaking(benchmark::State& state) {
    MemorySaveStore store;
    Game g(&store, 1u);
    FillFight(g);
    GameRenderer gr;
    gr.Render(g, 1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        g.Run->ShakeX = static_cast<float>(frame % 5 - 2);
        g.Run->ShakeY = static_cast<float>(frame % 3 - 1);
        ++frame;
        gr.Render(g, 1.0f / 60.0f);
        benchmark::DoNotOptimize(gr.C.Pixels.data());
    }
}
BENCHMARK(BM_RenderBusyCombatFrameShaking)->Unit(benchmark::kMicrosecond);

// An ordinary moment for comparison: the first combat room of the floor a second and a half after the
// hero walked in, its enemies closing in, nothing added by hand.
void TypicalFrame(benchmark::State& state, bool stillCache) {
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
    for (int i = 0; i < 90; ++i) g.Update(InputFrame{}, 1.0f / 60.0f);
    GameRenderer gr;
    gr.SetStillLayerCache(stillCache);
    gr.Render(g, 1.0f / 60.0f);
    for (auto _ : state) {
        gr.Render(g, 1.0f / 60.0f);
        benchmark::DoNotOptimize(gr.C.Pixels.data());
    }
}

void BM_RenderTypicalCombatFrame(benchmark::State& state) { TypicalFrame(state, true); }
BENCHMARK(BM_RenderTypicalCombatFrame)->Unit(benchmark::kMicrosecond);
void BM_RenderTypicalCombatFramePaintedStill(benchmark::State& state) { TypicalFrame(state, false); }
BENCHMARK(BM_RenderTypicalCombatFramePaintedStill)->Unit(benchmark::kMicrosecond);

}  // namespace
