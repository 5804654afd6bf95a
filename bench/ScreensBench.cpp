// Whole frames of the screens outside the world: the title with its animated sky and island, the dimmed
// menu screens, and a run frame with the HUD and an overlay. Each iteration is one Render at 60 frames
// per second, so the animation clock moves as it does in play.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::GameRenderer;

constexpr float FrameDt = 1.0f / 60.0f;

RunRecord Record(const char* mode, int depth, int kills, float time) {
    RunRecord r;
    r.Mode = mode;
    r.Depth = depth;
    r.Kills = kills;
    r.Time = time;
    return r;
}

void RenderScreen(benchmark::State& state, Game& game) {
    GameRenderer renderer;
    game.RebuildButtons();
    for (auto _ : state) {
        renderer.Render(game, FrameDt);
        benchmark::DoNotOptimize(renderer.C.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderTitle(benchmark::State& state) {
    MemorySaveStore store;
    Game game(&store, 1u);
    game.Meta.Records = {Record("N", 9, 140, 1325), Record("E", 7, 96, 903), Record("N", 4, 37, 512)};
    game.Screen = ScreenId::Title;
    RenderScreen(state, game);
}
BENCHMARK(BM_RenderTitle);

void BM_RenderMeta(benchmark::State& state) {
    MemorySaveStore store;
    Game game(&store, 1u);
    game.Meta.Shards = 120;
    game.Screen = ScreenId::Meta;
    RenderScreen(state, game);
}
BENCHMARK(BM_RenderMeta);

void BM_RenderHelp(benchmark::State& state) {
    MemorySaveStore store;
    Game game(&store, 1u);
    game.Screen = ScreenId::Help;
    RenderScreen(state, game);
}
BENCHMARK(BM_RenderHelp);

void BM_RenderRunHud(benchmark::State& state) {
    MemorySaveStore store;
    Game game(&store, 1u);
    game.StartRun(20240611, false);
    game.Run->Hero.Boons = {BoonId::HeavyHammer, BoonId::HeavyHammer, BoonId::SparkPlug, BoonId::MagnetClaw};
    game.Run->AddMessage(MsgText(MsgId::RunDepthEntered, {MsgText::Arg("depth", 1)}));
    game.Screen = ScreenId::Run;
    RenderScreen(state, game);
}
BENCHMARK(BM_RenderRunHud);

void BM_RenderBoonChoice(benchmark::State& state) {
    MemorySaveStore store;
    Game game(&store, 1u);
    game.StartRun(20240611, false);
    game.Run->BoonChoices = {Boons::Get(BoonId::HeavyHammer), Boons::Get(BoonId::ChainLightning),
                             Boons::Get(BoonId::MagnetClaw)};
    game.Screen = ScreenId::BoonChoice;
    RenderScreen(state, game);
}
BENCHMARK(BM_RenderBoonChoice);

}  // namespace
