// The daily board's cost to the frame while its server misbehaves: whole game frames (Game::HostFrame
// plus what the desktop host does with the board's requests and answers: HttpWorker::Send and Take),
// each given the real time since the last, and drawn (GameRenderer::Render), with the 排行榜 page open
// (it asks for its board every frame; the client keeps the pace), a replay asked for every frame and
// waiting attempts sent as fast as the client's rules let it. The server is a stand-in on loopback that
// answers the health call as a board and every other request in one hostile way: holding it without
// a word (slow), non-HTTP garbage, an endless body (cut at the limit), 255 KiB of valid JSON of the wrong
// shape (parsed whole on the frame, then refused), or a refusal of the version. `worst_ms` is the
// longest frame of the run, `answers` how many answers the frames took in; each run is 1,500 frames
// paced at 60 Hz (25 s), long enough for the slow server's requests to reach their timeouts.
// Run: build/bench/bench_board (RelWithDebInfo).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/board/BoardApi.hpp"
#include "core/foundation/BuildInfo.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "host/HttpWorker.hpp"
#include "render/GameRenderer.hpp"
#include "tests/host/BoardTesting.hpp"

namespace {

using Halvane::Core::BuildInfo;
using Halvane::Core::BoardApi::FingerprintText;
using HalvaneTest::StubServer;

enum Mode : int64_t { Slow = 0, Garbage = 1, Endless = 2, WrongShape = 3, WrongVersion = 4 };

std::string Health() {
    return "{\"status\":\"ok\",\"version\":\"" + std::string(BuildInfo::GameVersion()) + "\",\"fingerprint\":\"" +
           FingerprintText(BuildInfo::Fingerprint) + "\",\"today\":\"2026-03-02\"}";
}

// 255 KiB of JSON a strict reader must read to its end before it knows it is no board.
const std::string& WrongShapeBody() {
    static const std::string body = [] {
        std::string b = "{\"date\":\"2026-03-02\",\"seed\":1,\"total\":1,\"offset\":0,\"entries\":[";
        while (b.size() < (255u << 10)) b += "[1,2,3,\"xyz\",{\"a\":true}],";
        b += "0]}";
        return b;
    }();
    return body;
}

void Hostile(Mode mode, const StubServer::Connection& c) {
    if (c.Path == "/api/v1/health") {
        c.Answer(200, Health());
        return;
    }
    switch (mode) {
        case Slow: c.Hold(); break;
        case Garbage: c.Write("HELLO THERE\r\n\r\n" + std::string(64 << 10, '\x7f')); break;
        case Endless: {
            c.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string block(64 << 10, '{');
            for (int i = 0; i < 512; ++i) c.Write(block);
            break;
        }
        case WrongShape: c.Answer(200, WrongShapeBody()); break;
        case WrongVersion: c.Answer(422, "{\"error\":\"other_version\",\"reason\":\"Recorded by 0.0.1.\"}"); break;
    }
}

std::vector<uint8_t> Journal(int32_t day) {
    const Halvane::Core::MetaProgress fresh;
    Halvane::Core::JournalHeader h =
        Halvane::Core::JournalHeader::ForNewRun(BuildInfo::GameVersion(), BuildInfo::Fingerprint, day, false, 0, fresh);
    Halvane::Core::RunJournal j;
    j.Begin(h);
    Halvane::Core::InputFrame in;
    for (int32_t i = 0; i < 20000; ++i) {
        in.MoveX = static_cast<float>(i % 7) / 7.0f;
        j.RecordFrame(in, 1.0f / 60.0f, true);
    }
    j.End(Halvane::Core::JournalOutcome::Death);
    return j.Bytes();
}

void RunFrames(benchmark::State& state, const std::string& server) {
    Halvane::Core::MemorySaveStore store;
    Halvane::Core::Game game(&store, 7u);
    game.Board.Configure(Halvane::EngineLayer::BoardSetupFromSystem(server));
    game.Board.Answer(true, "Ada");
    for (int32_t day = 1; day <= 6; ++day)
        game.Board.ScoredDailyEnded(Journal(day), Halvane::Core::CalendarDate{2026, 2, day});
    Halvane::EngineLayer::HttpWorker http;
    const Halvane::Core::CalendarDate today{2026, 3, 2};
    game.Calendar = [today] { return today; };
    Halvane::Core::BoardScreens::OpenBoard(game, today, Halvane::Core::ScreenId::Title);
    Halvane::Core::Rendering::GameRenderer renderer;
    double worstMs = 0.0;
    double answers = 0.0;
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The page asks for its board itself; a replay is asked for every frame besides.
        if (game.Board.Download().What != Halvane::Core::BoardClient::ReplayDownload::State::Loading) {
            game.Board.RequestReplay(17);
        }
        const auto start = std::chrono::steady_clock::now();
        const float seconds = std::chrono::duration<float>(start - last).count();
        last = start;
        Halvane::Core::HostEvents events;
        events.Board = http.Take();
        answers += static_cast<double>(events.Board.Answers.size());
        const Halvane::Core::FrameOutput out = game.HostFrame(Halvane::Core::DeviceState{}, events, seconds);
        http.Send(out.Board);
        renderer.Render(game, out.Dt);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worstMs = std::max(worstMs, took.count());
        benchmark::DoNotOptimize(out);
        // Paced as the host paces its frames, so that the server's times and the client's waits run
        // as they would in play; the wait is not measured.
        state.PauseTiming();
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["answers"] = answers;
}

void BM_FrameWhileServerIsHostile(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    StubServer stub([mode](const StubServer::Connection& c) { Hostile(mode, c); });
    RunFrames(state, stub.Url());
}
BENCHMARK(BM_FrameWhileServerIsHostile)
    ->ArgName("mode")
    ->Arg(Slow)
    ->Arg(Garbage)
    ->Arg(Endless)
    ->Arg(WrongShape)
    ->Arg(WrongVersion)
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

// The same frames with no server set: what the board costs when it does nothing.
void BM_FrameWithoutServer(benchmark::State& state) { RunFrames(state, ""); }
BENCHMARK(BM_FrameWithoutServer)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
