// The desktop profile store (SQLite): what a save costs the frame that asks for it, what the commit
// costs the writer thread behind it, and what opening the profile costs start-up, with 0, 10 k and
// 1 M stray rows in the table (rows of another program or of a damaged tool: the game never reads
// them), and both again while another connection holds the profile locked. The commits are durable
// (a full sync each), so the disk sets most of their cost; the frame only hands the changes over.
// Run: build/bench/bench_store (RelWithDebInfo). `worst_ms` is the slowest single frame (or open) of
// the run, `commit_ms` the average time the writer took for a batch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/foundation/Cfg.hpp"
#include "host/EngineSaveStore.hpp"

namespace {

namespace fs = std::filesystem;
using Halvane::EngineLayer::EngineSaveStore;

std::string GameKey(const std::string& suffix) { return Halvane::Core::Cfg::SaveKey(suffix); }

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_store: %s\n", error != nullptr ? error : "?");
    }
    sqlite3_free(error);
}

// A profile as the game leaves it (a few dozen keys and the record board) plus `stray` rows under
// other names, made once per size in a directory removed at exit.
class Profiles {
public:
    ~Profiles() {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string With(int64_t stray) {
        auto it = _paths.find(stray);
        if (it != _paths.end()) return it->second;
        fs::create_directories(_dir);
        const std::string path = (_dir / ("profile-" + std::to_string(stray) + ".sqlite3")).string();
        {
            EngineSaveStore store(path);
            for (int i = 0; i < 24; ++i) store.SetInt(GameKey("meta" + std::to_string(i)), i);
            for (int i = 0; i < 13; ++i) store.SetString(GameKey("key_" + std::to_string(i)), "K");
            store.SetString(GameKey("records"), std::string(600, 'r'));
            store.Save();
        }
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        Exec(db, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(stray) +
                     ") INSERT INTO prefs (key, int_value, text_value) SELECT 'stray_' || x, x, "
                     "'a row of some other program, about sixty bytes of text' FROM n");
        sqlite3_close(db);
        return _paths.emplace(stray, path).first->second;
    }

private:
    fs::path _dir = fs::temp_directory_path() / ("halvane-bench-store-" + std::to_string(::getpid()));
    std::map<int64_t, std::string> _paths;
};

Profiles& SharedProfiles() {
    static Profiles profiles;
    return profiles;
}

// Times one call and keeps the slowest, ms.
template <typename F>
void Timed(double& worstMs, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    worstMs = std::max(worstMs, took.count());
}

// The frame that saves, as a journal flush does every 5 s of play (a chunk of the run's inputs and the
// three numbers that go with it): the time measured is the frame's, the Save that hands the batch to
// the writer; the commit behind it is waited for outside the measured time, as the next save of play
// comes seconds later.
void BM_SaveFrame(benchmark::State& state) {
    EngineSaveStore store(SharedProfiles().With(state.range(0)));
    const std::string chunk(4096, 'j');
    double worstMs = 0.0;
    double commitMs = 0.0;
    int32_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.SetString(GameKey("journal_0"), chunk);
        store.SetInt(GameKey("journal_Bytes"), ++n);
        store.SetInt(GameKey("journal_Crc"), n);
        store.SetInt(GameKey("suspended_depth"), 1);
        store.Save();
        const auto handed = std::chrono::steady_clock::now();
        store.Settle();
        const std::chrono::duration<double> frame = handed - start;
        const std::chrono::duration<double, std::milli> commit = std::chrono::steady_clock::now() - handed;
        state.SetIterationTime(frame.count());
        worstMs = std::max(worstMs, frame.count() * 1000.0);
        commitMs += commit.count();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["commit_ms"] = commitMs / static_cast<double>(state.iterations());
    state.counters["keys_read"] = static_cast<double>(store.KeyCount());
}
// A fixed count: each iteration waits for a durable commit, far longer than the frame it measures.
BENCHMARK(BM_SaveFrame)
    ->ArgName("stray")
    ->Arg(0)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Opening the profile and reading what the game uses, at start-up.
void BM_OpenProfile(benchmark::State& state) {
    const std::string path = SharedProfiles().With(state.range(0));
    double worstMs = 0.0;
    size_t keys = 0;
    for (auto _ : state) {
        Timed(worstMs, [&] {
            EngineSaveStore store(path);
            keys = store.KeyCount();
        });
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["keys_read"] = static_cast<double>(keys);
}
BENCHMARK(BM_OpenProfile)->ArgName("stray")->Arg(0)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Another connection holds a write transaction (as another copy of the game or a database tool
// would): the frame that saves still only hands the change over; the writer gives up after its
// short wait and the change is kept for later.
void BM_SaveFrameWhileLocked(benchmark::State& state) {
    const std::string path = SharedProfiles().With(0);
    EngineSaveStore store(path);
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    Exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs (key, int_value) VALUES ('other program', 1)");
    double worstMs = 0.0;
    int32_t n = 0;
    for (auto _ : state) {
        store.SetInt(GameKey("volume_steps"), ++n);
        const auto start = std::chrono::steady_clock::now();
        store.Save();
        const std::chrono::duration<double> frame = std::chrono::steady_clock::now() - start;
        store.Settle();
        state.SetIterationTime(frame.count());
        worstMs = std::max(worstMs, frame.count() * 1000.0);
    }
    state.counters["unsaved"] = static_cast<double>(store.UnsavedCount());
    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    store.Save();
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_SaveFrameWhileLocked)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Start-up while another connection holds the profile locked against reading: the open gives up after
// its wait and the session plays in memory (each open prints its one warning line).
void BM_OpenWhileLocked(benchmark::State& state) {
    const std::string path = SharedProfiles().With(0);
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    Exec(other, "BEGIN EXCLUSIVE");
    double worstMs = 0.0;
    for (auto _ : state) {
        Timed(worstMs, [&] { EngineSaveStore store(path); });
    }
    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_OpenWhileLocked)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
