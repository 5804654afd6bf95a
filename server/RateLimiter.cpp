/*
 * Grants or refuses requests by name from token buckets that are topped up only when a call looks
 * at them, so no timer is needed. Refill relies on its caller holding the mutex.
 */
#include "server/RateLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace Halvane::Server {

void RateLimiter::Refill(Bucket& b, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - b.At).count();
    if (seconds > 0.0) b.Tokens = std::min(_burst, b.Tokens + seconds * _perSecond);
    // The clock is read before the lock is waited for, so now can be older than At; moving At back
    // would credit the same time twice.
    b.At = std::max(b.At, now);
}

bool RateLimiter::Allow(const std::string& name, Clock::time_point now) {
    if (_perSecond <= 0.0) return true;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _buckets.find(name);
    if (it == _buckets.end()) {
        if (_buckets.size() >= _maxNames) {
            for (auto j = _buckets.begin(); j != _buckets.end();) {
                Refill(j->second, now);
                j = j->second.Tokens >= _burst ? _buckets.erase(j) : std::next(j);
            }
            if (_buckets.size() >= _maxNames) _buckets.clear();
        }
        // A new name starts with a full bucket, the same state as one that was dropped.
        it = _buckets.emplace(name, Bucket{_burst, now}).first;
    }
    Bucket& b = it->second;
    Refill(b, now);
    if (b.Tokens < 1.0) return false;
    b.Tokens -= 1.0;
    return true;
}

int32_t RateLimiter::RetryAfter(const std::string& name, Clock::time_point now) {
    if (_perSecond <= 0.0) return 1;
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _buckets.find(name);
    if (it == _buckets.end()) return 1;
    Refill(it->second, now);
    const double missing = std::max(0.0, 1.0 - it->second.Tokens);
    // At 12 a minute (0.2 a second), a bucket with 0.5 tokens lacks 0.5: 2.5 s, rounded up to 3.
    return std::max(1, static_cast<int32_t>(std::ceil(missing / _perSecond)));
}

}  // namespace Halvane::Server
