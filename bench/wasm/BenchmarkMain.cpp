// The runner of the WebAssembly benchmarks (see benchmark/benchmark.h): --benchmark_filter=REGEX,
// --benchmark_min_time=SECONDS (0.5 by default), --benchmark_repetitions=N (the median is reported),
// --benchmark_format=json.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {

namespace {
// The list lives inside the function because BENCHMARK registers from static initialisers: the
// first Register builds it, whatever order those initialisers run in. Each entry is allocated on
// its own, so the pointer Register returned stays good while the vector grows.
std::vector<std::unique_ptr<Benchmark>>& All() {
    static std::vector<std::unique_ptr<Benchmark>> all;
    return all;
}

const char* UnitName(TimeUnit u) {
    switch (u) {
        case kNanosecond: return "ns";
        case kMicrosecond: return "us";
        case kMillisecond: return "ms";
        case kSecond: return "s";
    }
    return "ns";
}
double PerUnit(TimeUnit u) {
    switch (u) {
        case kNanosecond: return 1e9;
        case kMicrosecond: return 1e6;
        case kMillisecond: return 1e3;
        case kSecond: return 1.0;
    }
    // The fallback matches the "ns" of UnitName, so the number and its label agree.
    return 1e9;
}

// Seconds per iteration of one run lasting at least minTime.
double Measure(Function fn, const std::vector<int64_t>& args, double minTime, int64_t& iterations) {
    iterations = 1;
    for (;;) {
        // A fresh State for each attempt: its clock starts at begin() and stops when the loop
        // ends, so set-up that fn does before its loop is not counted.
        State state(iterations, args);
        fn(state);
        const double seconds = state.Seconds();
        // The cap of 2^40 iterations ends the search for a body whose measured time stays near
        // zero.
        if (seconds >= minTime || iterations >= (int64_t{1} << 40)) return seconds / static_cast<double>(iterations);
        // Aim a little past the minimum, at most ten times as many iterations as this run.
        const double factor = seconds > 0.0 ? std::min(10.0, 1.4 * minTime / seconds) : 10.0;
        // With minTime 0.5 and one iteration taking 0.1 s, the factor is 1.4 * 0.5 / 0.1 = 7, so
        // the next run has 7. The + 1 ensures growth where truncation would stall: at 0.49 s the
        // factor is about 1.43, which truncates to 1, and the next run gets 2.
        iterations = std::max(iterations + 1, static_cast<int64_t>(static_cast<double>(iterations) * factor));
    }
}
}  // namespace

Benchmark* Register(const char* name, Function fn) {
    All().push_back(std::make_unique<Benchmark>());
    All().back()->Name = name;
    All().back()->Fn = fn;
    return All().back().get();
}

}  // namespace benchmark

int main(int argc, char** argv) {
    std::string filter = ".";
    double minTime = 0.5;
    int repetitions = 1;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Gives the text after the prefix, or null if the argument does not start with it. The
        // pointer aims into `a`, so it is good for this pass of the loop only.
        const auto value = [&](const char* key) -> const char* {
            const size_t n = std::strlen(key);
            return a.compare(0, n, key) == 0 ? a.c_str() + n : nullptr;
        };
        if (const char* v = value("--benchmark_filter="))
            filter = v;
        else if (const char* v = value("--benchmark_min_time="))
            minTime = std::atof(v);
        else if (const char* v = value("--benchmark_repetitions="))
            repetitions = std::max(1, std::atoi(v));
        else if (const char* v = value("--benchmark_format="))
            json = std::strcmp(v, "json") == 0;
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const std::regex pattern(filter);
    bool first = true;
    if (json) std::printf("{\n  \"benchmarks\": [\n");
    for (const auto& b : benchmark::All()) {
        std::vector<std::vector<int64_t>> runs = b->Args;
        // A benchmark registered without Arg still runs once; range() then gives 0.
        if (runs.empty()) runs.push_back({});
        for (const auto& args : runs) {
            std::string name = b->Name;
            for (const int64_t a : args) name += "/" + std::to_string(a);
            // The search matches anywhere in the name, arguments included: "/10" also picks a run
            // ending in "/100".
            if (!std::regex_search(name, pattern)) continue;
            std::vector<double> times;
            int64_t iterations = 0;
            // Each repetition overwrites iterations, so the count printed is the last
            // repetition's, while the time is the median.
            for (int r = 0; r < repetitions; ++r) times.push_back(benchmark::Measure(b->Fn, args, minTime, iterations));
            std::sort(times.begin(), times.end());
            // For an even number of repetitions this is the upper of the two middle times: of 4,
            // index 2.
            const double t = times[times.size() / 2] * benchmark::PerUnit(b->Units);
            if (json) {
                std::printf(
                    "%s    {\"name\": \"%s\", \"real_time\": %.6g, \"cpu_time\": %.6g, \"time_unit\": \"%s\", "
                    "\"iterations\": %lld}",
                    first ? "" : ",\n", name.c_str(), t, t, benchmark::UnitName(b->Units),
                    static_cast<long long>(iterations));
            } else {
                std::printf("%-44s %12.4g %s %12lld\n", name.c_str(), t, benchmark::UnitName(b->Units),
                            static_cast<long long>(iterations));
            }
            // Set only after a printed result, so runs the filter drops leave no stray comma in
            // the JSON.
            first = false;
            std::fflush(stdout);
        }
    }
    if (json) std::printf("\n  ]\n}\n");
    return 0;
}
