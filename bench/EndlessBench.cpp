// Deep endless floors: the simulation's cost per frame late in a long endless session of the scripted
// player, and what continuing such a run costs (the run rebuilt from its journal, alone and through the
// game from its store), at 5, 30 and 120 minutes of play. Run: build/bench/bench_endless (RelWithDebInfo;
// the sessions are played once, on first use, some seconds in all).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/BuildInfo.hpp"
#include "core/game/Game.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::ApplyRunCall;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::RunCall;

constexpr int64_t FramesPerMinute = 60 * 60;
constexpr int64_t MeasuredMinutes = 5;  // after the mark
constexpr int64_t MeasuredFrames = MeasuredMinutes * FramesPerMinute;

struct Session {
    JournalCaptureOptions Options;
    std::vector<uint8_t> Bytes;
    std::vector<RunCall> Calls;
    int64_t Frames = 0;
};

// The scripted endless session of seed 1 played for this many minutes, once per length.
const Session& Played(int64_t minutes) {
    static std::map<int64_t, std::unique_ptr<Session>> sessions;
    std::unique_ptr<Session>& s = sessions[minutes];
    if (!s) {
        s = std::make_unique<Session>();
        s->Options.Play.Seed = 1;
        s->Options.Play.Endless = true;
        s->Options.Play.MaxFrames = minutes * FramesPerMinute;
        s->Options.GameVersion = std::string(BuildInfo::GameVersion());  // so that the game continues it
        JournalCapture cap(s->Options);
        cap.PlayOut();
        s->Bytes = cap.Journal().Bytes();
        s->Calls = cap.Calls();
        s->Frames = cap.Journal().FrameCount();
    }
    return *s;
}

ReplayOptions OptionsFor(const Session& s) { return {s.Options.GameVersion, s.Options.Fingerprint, nullptr, nullptr}; }

// One RunState::Update per iteration, the five minutes of play after the mark (the run rebuilt at the mark from
// the journal of the first minutes, then the same calls the longer session made).
void BM_EndlessFrame(benchmark::State& state) {
    const int64_t minutes = state.range(0);
    const Session& upTo = Played(minutes);
    const Session& longer = Played(minutes + MeasuredMinutes + 2);  // some game frames make no run call (menus)
    // The rebuilt run goes on reading a profile and settings, as in the game (without a profile the hero
    // would play on as a fresh one).
    MetaProgress meta;
    GameSettings settings;
    ReplayOptions options = OptionsFor(upTo);
    options.Meta = &meta;
    options.Settings = &settings;
    ReplayResult r = ReplayJournal(upTo.Bytes, options);
    if (!r.Error.IsOk()) {
        state.SkipWithError(r.Error.Message.c_str());
        return;
    }
    if (longer.Calls.size() < upTo.Calls.size() + MeasuredFrames) {
        state.SkipWithError(("the longer session has " + std::to_string(longer.Calls.size()) + " calls, against " +
                             std::to_string(upTo.Calls.size()))
                                .c_str());
        return;
    }
    size_t next = upTo.Calls.size();
    for (auto _ : state) {
        ApplyRunCall(*r.Run, longer.Calls[next++]);
        benchmark::DoNotOptimize(r.Run.get());
    }
    state.counters["floor"] = static_cast<double>(r.Run->Depth);
    state.counters["hero_dead"] = r.Run->Hero.Dead ? 1.0 : 0.0;
}
BENCHMARK(BM_EndlessFrame)
    ->ArgName("minutes")
    ->Arg(5)
    ->Arg(30)
    ->Arg(120)
    ->Iterations(MeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Continuing at the mark: the run rebuilt from its journal without drawing or sound.
void BM_EndlessRestore(benchmark::State& state) {
    const Session& s = Played(state.range(0));
    for (auto _ : state) {
        ReplayResult r = ReplayJournal(s.Bytes, OptionsFor(s));
        if (!r.Error.IsOk()) state.SkipWithError(r.Error.Message.c_str());
        benchmark::DoNotOptimize(r.Run.get());
    }
    state.counters["KiB"] = static_cast<double>(s.Bytes.size()) / 1024.0;
}
BENCHMARK(BM_EndlessRestore)->ArgName("minutes")->Arg(5)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond);

// The whole of 继续 at the mark: the game made over a store holding the suspended journal (it finds, reads
// and checks it), then the run rebuilt and opened on the pause screen.
void BM_EndlessContinueThroughGame(benchmark::State& state) {
    const Session& s = Played(state.range(0));
    MemorySaveStore store;
    RunJournal suspended;
    if (!suspended.Resume(s.Bytes).IsOk()) state.SkipWithError("the session's journal does not resume");
    suspended.SaveTo(store, JournalKeeper::Key());
    for (auto _ : state) {
        Game game(&store, 1u);
        if (!game.ContinueRun()) state.SkipWithError("the suspended run was not continued");
        benchmark::DoNotOptimize(game.Run.get());
    }
}
BENCHMARK(BM_EndlessContinueThroughGame)->ArgName("minutes")->Arg(5)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond);

// The parts of 继续 before the run is rebuilt: the stored chunks read back into the journal's bytes and
// checked (`ReadStored`), and the game made over the store, which finds the suspended run and checks it.
void StoreWithSuspended(const Session& s, MemorySaveStore& store) {
    RunJournal suspended;
    if (!suspended.Resume(s.Bytes).IsOk()) return;
    suspended.SaveTo(store, JournalKeeper::Key());
}

void BM_EndlessReadStored(benchmark::State& state) {
    const Session& s = Played(state.range(0));
    MemorySaveStore store;
    StoreWithSuspended(s, store);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!RunJournal::ReadStored(store, JournalKeeper::Key(), bytes).IsOk()) state.SkipWithError("not read back");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EndlessReadStored)->ArgName("minutes")->Arg(120)->Unit(benchmark::kMillisecond);

void BM_EndlessGameFindsSuspended(benchmark::State& state) {
    const Session& s = Played(state.range(0));
    MemorySaveStore store;
    StoreWithSuspended(s, store);
    for (auto _ : state) {
        Game game(&store, 1u);
        if (!game.Keeper.Suspended.has_value()) state.SkipWithError("the suspended run was not found");
        benchmark::DoNotOptimize(&game);
    }
}
BENCHMARK(BM_EndlessGameFindsSuspended)->ArgName("minutes")->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace
