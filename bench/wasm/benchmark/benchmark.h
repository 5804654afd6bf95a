#pragma once
// The few parts of Google Benchmark's interface that the canvas, frame and screen benchmarks use, for the
// WebAssembly build (Debian packages Google Benchmark for native targets only). The same benchmark bodies
// run under node; each is timed over its loop alone, with iterations doubled until a run lasts at least the
// minimum time, as Google Benchmark does. Prints one line per benchmark and, with --benchmark_format=json,
// the same fields as Google Benchmark's JSON (name, real_time, cpu_time, time_unit, iterations).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

template <typename T>
inline void DoNotOptimize(T const& value) {
    asm volatile("" : : "r"(&value) : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

class State {
public:
    using Clock = std::chrono::steady_clock;

    State(int64_t iterations, std::vector<int64_t> args) : _iterations(iterations), _args(std::move(args)) {}

    // The loop variable's type: marked unused, so that `for (auto _ : state)` draws no warning.
    struct __attribute__((unused)) Value {};
    struct Iterator {
        State* S;
        int64_t Left;
        bool operator!=(const Iterator&) {
            if (Left > 0) return true;
            S->_stop = Clock::now();
            return false;
        }
        void operator++() { --Left; }
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        _start = Clock::now();
        return {this, _iterations};
    }
    Iterator end() { return {this, 0}; }

    int64_t iterations() const { return _iterations; }
    int64_t range(size_t i = 0) const { return i < _args.size() ? _args[i] : 0; }
    void SetItemsProcessed(int64_t) {}
    double Seconds() const { return std::chrono::duration<double>(_stop - _start).count(); }

private:
    int64_t _iterations;
    std::vector<int64_t> _args;
    Clock::time_point _start{}, _stop{};
};

using Function = void (*)(State&);

struct Benchmark {
    std::string Name;
    Function Fn = nullptr;
    std::vector<std::vector<int64_t>> Args;
    TimeUnit Units = kNanosecond;

    Benchmark* Arg(int64_t a) {
        Args.push_back({a});
        return this;
    }
    Benchmark* Unit(TimeUnit u) {
        Units = u;
        return this;
    }
};

Benchmark* Register(const char* name, Function fn);

}  // namespace benchmark

#define BENCHMARK_CONCAT_(a, b) a##b
#define BENCHMARK_CONCAT(a, b) BENCHMARK_CONCAT_(a, b)
#define BENCHMARK(fn)                                                                           \
    [[maybe_unused]] static ::benchmark::Benchmark* BENCHMARK_CONCAT(benchmark_at_, __LINE__) = \
        ::benchmark::Register(#fn, fn)
