#include "core/foundation/LaunchSeed.hpp"

#include <chrono>

namespace Halvane::Core {

namespace {

// The finaliser of SplitMix64: a bijection of 64-bit values in which each input bit flips about half
// of the output bits.
uint64_t Scramble(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

}  // namespace

uint32_t LaunchSeed::Mix(uint64_t wallMs, uint64_t tickMs) {
    // Scrambled before they meet, so that no pair of launches cancels out: a plain sum or XOR gives
    // the same value for (wall, tick) and (wall + 1, tick - 1).
    const uint64_t mixed = Scramble(Scramble(wallMs) + 0x9E3779B97F4A7C15ull * (tickMs + 1u));
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

uint32_t LaunchSeed::Now() {
    using namespace std::chrono;
    const auto wall = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto tick = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return Mix(static_cast<uint64_t>(wall), static_cast<uint64_t>(tick));
}

}  // namespace Halvane::Core
