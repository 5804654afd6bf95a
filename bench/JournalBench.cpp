// The run journal's costs, on a 30-minute endless session of the scripted player (it aims with the
// pointer nearly every frame, the worst case for the journal's size): restoring the run from the
// journal (what "continue" does, alone and through the game from its store), reading and checking the whole journal,
// recording it frame by frame (also with jittery time steps, as a host measuring its frame time passes them, and as a
// gamepad player with jittering sticks gives it), seeking in its replay (the viewer alone and through the
// replay screen), and one flush of 5 s of play to the store. Each reports the journal's
// size per minute of play. Run: build/bench/bench_journal (RelWithDebInfo for figures that mean anything).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/BuildInfo.hpp"
#include "core/foundation/Rng.hpp"
#include "core/game/Game.hpp"
#include "core/game/ReplayViewer.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"
#include "tools/autoplay/NoisyPad.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::NoisyPadOptions;
using Halvane::Tools::RecordRunCall;
using Halvane::Tools::RunCall;

constexpr int64_t SessionFrames = 30 * 60 * 60;  // 30 minutes at 60 Hz
constexpr int64_t FlushFrames = 5 * 60;          // the game flushes at least every 5 s

struct Session {
    JournalCaptureOptions Options;
    std::vector<uint8_t> Bytes;
    std::vector<RunCall> Calls;
    int64_t Frames = 0;
};

// Played once, on first use (a second or so).
const Session& ThirtyMinutes() {
    static const Session session = [] {
        Session s;
        s.Options.Play.Seed = 1;
        s.Options.Play.Endless = true;  // a normal run is won in under ten minutes
        s.Options.Play.MaxFrames = SessionFrames;
        s.Options.GameVersion = std::string(BuildInfo::GameVersion());  // so that the game continues it
        JournalCapture cap(s.Options);
        cap.PlayOut();
        s.Bytes = cap.Journal().Bytes();
        s.Calls = cap.Calls();
        s.Frames = cap.Journal().FrameCount();
        return s;
    }();
    return session;
}

void SizeCounters(benchmark::State& state, const Session& s) {
    const double minutes = static_cast<double>(s.Frames) / 3600.0;
    state.counters["minutes"] = minutes;
    state.counters["KiB"] = static_cast<double>(s.Bytes.size()) / 1024.0;
    state.counters["KiB_per_min"] = static_cast<double>(s.Bytes.size()) / 1024.0 / minutes;
}

void BM_RestoreThirtyMinutes(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    const ReplayOptions options{s.Options.GameVersion, s.Options.Fingerprint, nullptr, nullptr};
    for (auto _ : state) {
        ReplayResult r = ReplayJournal(s.Bytes, options);
        if (!r.Error.IsOk()) state.SkipWithError(r.Error.Message.c_str());
        benchmark::DoNotOptimize(r.Run.get());
    }
    SizeCounters(state, s);
}
BENCHMARK(BM_RestoreThirtyMinutes)->Unit(benchmark::kMillisecond);

// What the player waits for between choosing 继续 and the pause screen, all of it: the game made over a
// store holding the suspended journal (it finds, reads and checks it), then the run rebuilt.
void BM_ContinueThirtyMinutesThroughGame(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    MemorySaveStore store;
    RunJournal suspended;
    if (!suspended.Resume(s.Bytes).IsOk()) state.SkipWithError("the session's journal does not resume");
    suspended.SaveTo(store, JournalKeeper::Key());
    for (auto _ : state) {
        Game game(&store, 1u);
        if (!game.ContinueRun()) state.SkipWithError("the suspended run was not continued");
        benchmark::DoNotOptimize(game.Run.get());
    }
    SizeCounters(state, s);
}
BENCHMARK(BM_ContinueThirtyMinutesThroughGame)->Unit(benchmark::kMillisecond);

void BM_InspectThirtyMinutes(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    for (auto _ : state) {
        JournalInfo info;
        JournalError e = InspectJournal(s.Bytes, info);
        benchmark::DoNotOptimize(e.Status);
    }
    SizeCounters(state, s);
}
BENCHMARK(BM_InspectThirtyMinutes)->Unit(benchmark::kMillisecond);

// The recorder's share of each frame, over the whole session.
void BM_RecordThirtyMinutes(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    const JournalHeader header = JournalHeader::ForNewRun(s.Options.GameVersion, s.Options.Fingerprint,
                                                          s.Options.Play.Seed, true, 0, MetaProgress{});
    for (auto _ : state) {
        RunJournal j;
        j.Begin(header);
        // Through the game's own entry point, from the input it has.
        for (const RunCall& c : s.Calls) {
            if (c.IsFrame) {
                j.RecordFrame(c.Frame.Input(), c.Frame.Dt, c.Frame.Shake());
            } else {
                j.RecordEvent(c.Event, c.Arg);
            }
        }
        benchmark::DoNotOptimize(j.Bytes().data());
    }
    state.counters["frames"] = static_cast<double>(s.Frames);
    SizeCounters(state, s);
}
BENCHMARK(BM_RecordThirtyMinutes)->Unit(benchmark::kMillisecond);

// The size a host adds when it passes its measured frame time instead of a fixed step: the same
// session with every step 1/60 s give or take up to 0.25 ms (recording time included for scale).
void BM_RecordJitteredSteps(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    const JournalHeader header = JournalHeader::ForNewRun(s.Options.GameVersion, s.Options.Fingerprint,
                                                          s.Options.Play.Seed, true, 0, MetaProgress{});
    size_t bytes = 0;
    for (auto _ : state) {
        Rng jitter(99);
        RunJournal j;
        j.Begin(header);
        for (RunCall c : s.Calls) {
            if (c.IsFrame) c.Frame.Dt = 1.0f / 60.0f + jitter.Range(-0.00025f, 0.00025f);
            RecordRunCall(j, c);
        }
        bytes = j.Bytes().size();
    }
    const double minutes = static_cast<double>(s.Frames) / 3600.0;
    state.counters["KiB_per_min"] = static_cast<double>(bytes) / 1024.0 / minutes;
}
BENCHMARK(BM_RecordJitteredSteps)->Unit(benchmark::kMillisecond);

// A gamepad player's journal: the session's moves and aims on a pad's sticks, held near the rim and
// jittering by up to ±noise raw units per axis and frame (arg 0: 8 or 24; 0.02 % and 0.07 % of full
// scale), read through the game's input mapper. Arg 1 = 1 records the sticks as the game passed them
// on before it snapped them to the grid (the dead zone's float output; the journal stores such values
// as float frames, as it always did), 0 as the game passes them now. Recording time included for scale;
// the figure is KiB_per_min.
void BM_RecordNoisyPad(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    NoisyPadOptions pad;
    pad.Noise = static_cast<int32_t>(state.range(0));
    pad.Unsnapped = state.range(1) != 0;
    const std::vector<RunCall> calls =
        Halvane::Tools::NoisyPadCalls(s.Bytes, s.Options.GameVersion, s.Options.Fingerprint, pad);
    if (calls.size() != s.Calls.size()) state.SkipWithError("the session did not replay");
    const JournalHeader header = JournalHeader::ForNewRun(s.Options.GameVersion, s.Options.Fingerprint,
                                                          s.Options.Play.Seed, true, 0, MetaProgress{});
    size_t bytes = 0;
    for (auto _ : state) {
        RunJournal j;
        j.Begin(header);
        for (const RunCall& c : calls) RecordRunCall(j, c);
        bytes = j.Bytes().size();
        benchmark::DoNotOptimize(j.Bytes().data());
    }
    const double minutes = static_cast<double>(s.Frames) / 3600.0;
    state.counters["KiB_per_min"] = static_cast<double>(bytes) / 1024.0 / minutes;
}
BENCHMARK(BM_RecordNoisyPad)
    ->ArgNames({"noise", "unsnapped"})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({24, 1})
    ->Args({24, 0})
    ->Unit(benchmark::kMillisecond);

// Seeking in the replay viewer over the session's file (what the replay screen's position bar asks
// for). A seek forward plays on from where the viewer is; one backward plays again from the start; so the
// worst jumps are the whole run forward from its start and back from its end to the frame before it.
enum class SeekCase { WholeRunForward, BackFromTheEnd, TenSecondsBackAtTheEnd, TenSecondsOnFromTheMiddle };

void BM_Seek(benchmark::State& state, SeekCase which) {
    const Session& s = ThirtyMinutes();
    ReplayViewer viewer;
    const std::string error = viewer.Open(s.Bytes, s.Options.GameVersion, s.Options.Fingerprint);
    if (!error.empty()) state.SkipWithError(error.c_str());
    const int64_t n = viewer.FrameCount();
    for (auto _ : state) {
        state.PauseTiming();
        viewer.Seek(which == SeekCase::WholeRunForward ? 0 : which == SeekCase::TenSecondsOnFromTheMiddle ? n / 2 : n);
        state.ResumeTiming();
        switch (which) {
            case SeekCase::WholeRunForward: viewer.Seek(n); break;
            case SeekCase::BackFromTheEnd: viewer.Seek(n - 1); break;
            case SeekCase::TenSecondsBackAtTheEnd: viewer.Jump(-ReplayViewer::JumpSeconds); break;
            case SeekCase::TenSecondsOnFromTheMiddle: viewer.Jump(ReplayViewer::JumpSeconds); break;
        }
        benchmark::DoNotOptimize(viewer.Frame());
    }
    state.counters["frames"] = static_cast<double>(n);
    state.counters["minutes"] = viewer.DurationSeconds() / 60.0;
}
BENCHMARK_CAPTURE(BM_Seek, WholeRunForward, SeekCase::WholeRunForward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, BackFromTheEnd, SeekCase::BackFromTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, TenSecondsBackAtTheEnd, SeekCase::TenSecondsBackAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, TenSecondsOnFromTheMiddle, SeekCase::TenSecondsOnFromTheMiddle)
    ->Unit(benchmark::kMillisecond);

// The same jumps asked for on the replay screen, as the player asks: the game's frame with the key or the
// click that makes them (the screen's rules, the seek, the buttons rebuilt). The worst: PageUp at the
// end (10 s back, played again from the start), a click on the bar's last pixel but one from the frame
// before the end (back by a few frames), Home and End from the middle.
enum class ScreenSeek { PageUpAtTheEnd, ClickNearTheEndFromTheEnd, HomeFromTheMiddle, EndFromTheStart };

void BM_SeekThroughTheScreen(benchmark::State& state, ScreenSeek which) {
    const Session& s = ThirtyMinutes();
    MemorySaveStore store;
    Game game(&store, 1u);
    const std::string error = game.OpenReplay(s.Bytes);
    if (!error.empty()) state.SkipWithError(error.c_str());
    ReplayViewer& viewer = *game.Viewer;
    viewer.Paused = true;
    const int64_t n = viewer.FrameCount();
    InputFrame in;
    switch (which) {
        case ScreenSeek::PageUpAtTheEnd: in.SeekStep = -1; break;
        case ScreenSeek::ClickNearTheEndFromTheEnd:
            in.MouseX = 378;  // the track's last pixel is the end
            in.MouseY = 198;
            in.MouseLeftPressed = true;
            break;
        case ScreenSeek::HomeFromTheMiddle: in.SeekStartPressed = true; break;
        case ScreenSeek::EndFromTheStart: in.SeekEndPressed = true; break;
    }
    for (auto _ : state) {
        state.PauseTiming();
        switch (which) {
            case ScreenSeek::PageUpAtTheEnd: viewer.Seek(n); break;
            case ScreenSeek::ClickNearTheEndFromTheEnd: viewer.Seek(n - 1); break;
            case ScreenSeek::HomeFromTheMiddle: viewer.Seek(n / 2); break;
            case ScreenSeek::EndFromTheStart: viewer.Seek(0); break;
        }
        game.Sfx.clear();
        state.ResumeTiming();
        game.Update(in, 1.0f / 60.0f);
        benchmark::DoNotOptimize(viewer.Frame());
    }
    state.counters["frames"] = static_cast<double>(n);
    state.counters["minutes"] = viewer.DurationSeconds() / 60.0;
}
BENCHMARK_CAPTURE(BM_SeekThroughTheScreen, PageUpAtTheEnd, ScreenSeek::PageUpAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekThroughTheScreen, ClickNearTheEndFromTheEnd, ScreenSeek::ClickNearTheEndFromTheEnd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekThroughTheScreen, HomeFromTheMiddle, ScreenSeek::HomeFromTheMiddle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekThroughTheScreen, EndFromTheStart, ScreenSeek::EndFromTheStart)->Unit(benchmark::kMillisecond);

// One flush late in the run: 5 s more of play into a store that holds the first 29 minutes and 55 s.
void BM_FlushFiveSeconds(benchmark::State& state) {
    const Session& s = ThirtyMinutes();
    const size_t split = s.Calls.size() - static_cast<size_t>(FlushFrames);
    const JournalHeader header = JournalHeader::ForNewRun(s.Options.GameVersion, s.Options.Fingerprint,
                                                          s.Options.Play.Seed, true, 0, MetaProgress{});
    for (auto _ : state) {
        state.PauseTiming();
        MemorySaveStore store;
        RunJournal j;
        j.Begin(header);
        for (size_t i = 0; i < split; ++i) RecordRunCall(j, s.Calls[i]);
        j.SaveTo(store, "bench_");
        for (size_t i = split; i < s.Calls.size(); ++i) RecordRunCall(j, s.Calls[i]);
        state.ResumeTiming();
        j.SaveTo(store, "bench_");
        benchmark::DoNotOptimize(store.HasKey("bench_Bytes"));
    }
    SizeCounters(state, s);
}
BENCHMARK(BM_FlushFiveSeconds)->Unit(benchmark::kMicrosecond);

}  // namespace
