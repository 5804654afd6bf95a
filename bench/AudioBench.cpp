// Start-up cost of the synthesiser, stage by stage: the title set (every effect and the menu loop) that
// must exist before the first frame, each music loop built after it, and the whole catalogue at once,
// on one thread and spread over threads. Run: build/bench/bench_audio; for one core or two, pin it:
// taskset -c 3 build/bench/bench_audio (build with -DCMAKE_BUILD_TYPE=RelWithDebInfo for figures that
// mean anything).
#include <benchmark/benchmark.h>

#include "audio/Audio.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::Core::Audio::SfxFactory;
using Halvane::Core::Audio::TaskPool;

// The thread count a benchmark argument asks for (0 = one per hardware thread), as a counter.
double ThreadsCounter(int threads) { return threads > 0 ? threads : TaskPool::HardwareThreads(); }

// What the title screen needs before its first frame, over state.range(0) threads.
void BM_TitleSet(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto bank = AudioSynth::CreateTitleSet(threads);
        benchmark::DoNotOptimize(bank.Music[AudioSynth::MoodMenu].data());
    }
    state.counters["threads"] = ThreadsCounter(threads);
}
BENCHMARK(BM_TitleSet)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One music loop (state.range(0) is the mood) over state.range(1) threads: the three after the title
// set are built this way once the first frame is up.
void BM_MusicLoop(benchmark::State& state) {
    const int mood = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto loop = AudioSynth::CreateMusicLoop(mood, threads);
        benchmark::DoNotOptimize(loop.data());
    }
    state.SetItemsProcessed(state.iterations() * AudioSynth::MusicLoopSamples(mood));
    state.counters["threads"] = ThreadsCounter(threads);
}
BENCHMARK(BM_MusicLoop)
    ->ArgNames({"mood", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 24 effects, one after another on one thread.
void BM_SfxCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < SfxFactory::Count; ++i) {
            auto sfx = SfxFactory::Build(i);
            benchmark::DoNotOptimize(sfx.data());
        }
    }
}
BENCHMARK(BM_SfxCatalogue)->Unit(benchmark::kMillisecond);

// Everything at once, as the tools build it, over state.range(0) threads.
void BM_CreateAll(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto bank = AudioSynth::CreateAll(threads);
        benchmark::DoNotOptimize(bank.Music[0].data());
    }
    state.counters["threads"] = ThreadsCounter(threads);
}
BENCHMARK(BM_CreateAll)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
