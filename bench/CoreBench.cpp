// The game logic's per-frame and per-floor costs: RunState::Update in a room crowded with enemies,
// bullets, particles and pickups (the worst frame of a fight), Dungeon::Generate for a floor, and a
// whole Game::Update driven by the scripted player (an ordinary frame of play).
// Run: build/bench/bench_core (RelWithDebInfo for figures that mean anything).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/actors/Enemy.hpp"
#include "core/foundation/Rng.hpp"
#include "core/run/RunState.hpp"
#include "core/world/Dungeon.hpp"
#include "render/Palette.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace {

using namespace Halvane::Core;

constexpr float FrameDt = 1.0f / 60.0f;

// A run standing in a combat room of depth 3 with `count` enemies of every kind around the hero,
// a full particle list and bullets in flight. The hero cannot be hurt, so the fight goes on.
std::unique_ptr<RunState> BusyRun(int32_t count) {
    auto run = std::make_unique<RunState>(77, 3, nullptr, nullptr);
    run->Depth = 3;
    for (DungeonCell* c : run->Map.Cells) {
        if (c->Type == RoomType::Combat) {
            run->EnterRoom(c, DoorSide::West);
            break;
        }
    }
    Rng rng(5);
    const EnemyKind kinds[] = {EnemyKind::Crawler, EnemyKind::Sentry, EnemyKind::Drifter, EnemyKind::Brute,
                               EnemyKind::Charger, EnemyKind::Bomber, EnemyKind::Splitter};
    RoomRuntime& room = *run->Current;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2 pos = run->FindFreeSpawn(
            Vec2(60.0f + 20.0f * static_cast<float>(i % 12), 40.0f + 30.0f * static_cast<float>(i / 12 % 4)), 9.0f);
        room.Enemies.push_back(std::make_unique<Enemy>(Enemy::Create(kinds[i % 7], pos, 3, 3, rng)));
    }
    for (int32_t i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 0.41f;
        run->ShootBullet(Vec2(160.0f, 88.0f), Vec2(std::cos(a), std::sin(a)), 90.0f, 1.0f, Bullet::DrifterShot,
                         EnemyKind::Drifter);
    }
    for (int32_t i = 0; i < 14; ++i)
        run->SpawnBurst(Vec2(40.0f + 18.0f * static_cast<float>(i), 90.0f), Halvane::Core::Rendering::Palette::Gold, 30,
                        60.0f, 5.0f, 2.0f, true);
    run->TransitionLock = 0.0f;
    return run;
}

void KeepHeroUp(RunState& run) {
    run.Hero.Invuln = 1000.0f;
    run.Hero.Hp = run.Hero.MaxHp;
    run.Hero.Dead = false;
    run.HitStop = 0.0f;
}

void BM_RunUpdateBusyRoom(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::unique_ptr<RunState> run = BusyRun(count);
    InputFrame input;
    int64_t frame = 0;
    for (auto _ : state) {
        // The hero circles and swings, so hits, knock-back and particles keep coming.
        input.MoveX = std::cos(static_cast<float>(frame) * 0.05f);
        input.MoveY = std::sin(static_cast<float>(frame) * 0.05f);
        input.AttackPressed = frame % 12 == 0;
        KeepHeroUp(*run);
        run->Update(input, FrameDt);
        run->SfxEvents.clear();
        ++frame;
        if (frame % 600 == 0) {
            state.PauseTiming();
            run = BusyRun(count);
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = count;
}
BENCHMARK(BM_RunUpdateBusyRoom)->ArgName("enemies")->Arg(6)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_DungeonGenerate(benchmark::State& state) {
    const int32_t depth = static_cast<int32_t>(state.range(0));
    int32_t seed = 1;
    for (auto _ : state) {
        Dungeon d = Dungeon::Generate(depth, seed, depth % 3 == 0);
        benchmark::DoNotOptimize(d.Cells.data());
        ++seed;
    }
}
BENCHMARK(BM_DungeonGenerate)->ArgName("depth")->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);

// One frame of real play: the scripted player decides and Game::Update runs, through fights, loot
// and floors (the session restarts when its run ends).
void BM_AutoplayFrame(benchmark::State& state) {
    Halvane::Tools::AutoplayOptions o;
    o.Seed = 3;
    auto session = std::make_unique<Halvane::Tools::AutoplaySession>(o);
    for (auto _ : state) {
        if (session->Done()) {
            state.PauseTiming();
            ++o.Seed;
            session = std::make_unique<Halvane::Tools::AutoplaySession>(o);
            state.ResumeTiming();
        }
        session->Step();
    }
}
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
