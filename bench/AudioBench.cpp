// Start-up cost of the synthesiser: the whole effect catalogue plus the four music loops, as the audio
// player builds them before the first frame. Run: build/bench/bench_audio
// (build with -DCMAKE_BUILD_TYPE=RelWithDebInfo for figures that mean anything).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "audio/Audio.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::MusicFactory;
using Halvane::Core::Audio::SfxFactory;

// Everything, spread over state.range(0) threads (0 = one per hardware thread).
void BM_CreateAll(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto bank = AudioSynth::CreateAll(threads);
        benchmark::DoNotOptimize(bank.Music[0].data());
    }
    state.counters["threads"] =
        threads > 0 ? threads : static_cast<double>(std::max(1u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_CreateAll)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each music loop alone: the longest of them bounds the parallel build.
void BM_Music(benchmark::State& state) {
    const int mood = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto loop = AudioSynth::CreateMusic(mood);
        benchmark::DoNotOptimize(loop.data());
    }
    state.SetItemsProcessed(state.iterations() * AudioSynth::MusicLoopSamples(mood));
}
BENCHMARK(BM_Music)->ArgName("mood")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Each loop with its independent layers on helper threads, as the parallel start-up builds it.
void BM_MusicSplit(benchmark::State& state) {
    const int mood = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Halvane::Core::Audio::TaskPool pool(0);
        auto loop = MusicFactory::Build(mood, pool);
        benchmark::DoNotOptimize(loop.data());
    }
}
BENCHMARK(BM_MusicSplit)->ArgName("mood")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 24 effects, one after another.
void BM_SfxCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < SfxFactory::Count; ++i) {
            auto sfx = SfxFactory::Build(i);
            benchmark::DoNotOptimize(sfx.data());
        }
    }
}
BENCHMARK(BM_SfxCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
