#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Halvane::Server {

// Token buckets by name (an address, a key's hash): each holds at most Burst tokens and regains
// PerMinute of them a minute; a request takes one. The table is bounded: when it is full, buckets
// that have filled up again (they no longer remember anything) are dropped, and failing that the whole
// table is cleared, which only ever lets requests through. Counted per server process.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perMinute, double burst, size_t maxNames = 100'000)
        : _perSecond(perMinute / 60.0), _burst(burst), _maxNames(maxNames) {}

    // True when the request may go ahead. A limiter of 0 a minute lets everything through.
    bool Allow(const std::string& name) { return Allow(name, Clock::now()); }
    bool Allow(const std::string& name, Clock::time_point now);
    // s until the name has a token again (at least 1), for Retry-After.
    int32_t RetryAfter(const std::string& name, Clock::time_point now);

private:
    struct Bucket {
        double Tokens = 0.0;
        Clock::time_point At;
    };
    void Refill(Bucket& b, Clock::time_point now) const;

    double _perSecond;
    double _burst;
    size_t _maxNames;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace Halvane::Server
