// Start-up to the first frame, without the window: the sounds synthesised on worker threads while the
// game and the renderer are created, then the first title frame drawn. The host adds only the window,
// the texture and the audio device to this (it logs its own figure, "first frame shown ... ms").
#include <benchmark/benchmark.h>

#include <future>

#include "audio/Audio.hpp"
#include "core/Core.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::future<Audio::AudioBank> sounds =
            std::async(std::launch::async, [] { return Audio::AudioSynth::CreateAll(); });
        MemorySaveStore store;
        Game game(&store, 1u);
        Rendering::GameRenderer renderer;
        game.Update(InputFrame{}, 1.0f / 60.0f);
        const Audio::AudioBank bank = sounds.get();
        renderer.Render(game, 1.0f / 60.0f);
        benchmark::DoNotOptimize(bank.Music[0].data());
        benchmark::DoNotOptimize(renderer.C.Pixels.data());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same without the sounds: what the first frame costs once synthesis is out of the way (sprite
// and font tables built on first use, the first room or backdrop drawn).
void BM_FirstFrameWithoutSound(benchmark::State& state) {
    for (auto _ : state) {
        MemorySaveStore store;
        Game game(&store, 1u);
        Rendering::GameRenderer renderer;
        game.Update(InputFrame{}, 1.0f / 60.0f);
        renderer.Render(game, 1.0f / 60.0f);
        benchmark::DoNotOptimize(renderer.C.Pixels.data());
    }
}
BENCHMARK(BM_FirstFrameWithoutSound)->Unit(benchmark::kMillisecond);

}  // namespace
