// Start-up to the first frame, without the window: the sounds the title screen needs synthesised while
// the game and the renderer are created, then the first title frame drawn. The host adds only the
// window, the texture and the audio device to this (it logs its own figure, "first frame shown ... ms").
// The three other music loops are built after the first frame and are not part of it.
#include <benchmark/benchmark.h>

#include <functional>
#include <future>

#include "audio/Audio.hpp"
#include "core/Core.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;

// Draws the first title frame once `sounds` are ready; the game and renderer are made meanwhile.
void FirstFrameAfter(benchmark::State& state, const std::function<Audio::AudioBank()>& synthesis) {
    for (auto _ : state) {
        std::future<Audio::AudioBank> sounds = std::async(std::launch::async, synthesis);
        MemorySaveStore store;
        Game game(&store, 1u);
        Rendering::GameRenderer renderer;
        game.Update(InputFrame{}, 1.0f / 60.0f);
        const Audio::AudioBank bank = sounds.get();
        renderer.Render(game, 1.0f / 60.0f);
        benchmark::DoNotOptimize(bank.Music[Audio::AudioSynth::MoodMenu].data());
        benchmark::DoNotOptimize(renderer.C.Pixels.data());
    }
}

// The title set over state.range(0) threads (0 = one per hardware thread).
void BM_StartupToFirstFrame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    FirstFrameAfter(state, [threads] { return Audio::AudioSynth::CreateTitleSet(threads); });
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// For comparison: every sound, all four loops included, before the first frame.
void BM_StartupAllSoundsFirst(benchmark::State& state) {
    FirstFrameAfter(state, [] { return Audio::AudioSynth::CreateAll(); });
}
BENCHMARK(BM_StartupAllSoundsFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
