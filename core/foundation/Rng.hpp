#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Halvane::Core {

// Mulberry32. Every random draw of the game logic and of the generated pictures comes from an
// instance of this; the order of draws is part of reproducibility, including draws whose result
// is thrown away and the draws skipped for degenerate sizes.
class Rng {
public:
    static constexpr uint32_t ZeroSeedReplacement = 0x9E3779B9u;

    explicit Rng(int32_t seed = 0) : _state(seed == 0 ? ZeroSeedReplacement : static_cast<uint32_t>(seed)) {}

    uint32_t NextUInt() {
        _state += 0x6D2B79F5u;
        uint32_t t = _state;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }

    // 0 without a draw when maxExclusive < 2.
    int32_t NextInt(int32_t maxExclusive) {
        if (maxExclusive < 2) return 0;
        return static_cast<int32_t>(NextUInt() % static_cast<uint32_t>(maxExclusive));
    }

    // minInclusive without a draw when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(minInclusive);
        return static_cast<int32_t>(static_cast<uint32_t>(minInclusive) + NextUInt() % span);
    }

    // [0, 1) on a grid of 2^-24.
    float NextFloat() { return static_cast<float>(NextUInt() & 0xFFFFFFu) * 5.9604645e-8f; }

    // Always one draw, whatever the arguments.
    float Range(float min, float max) { return min + (max - min) * NextFloat(); }

    // One draw, even for p ≤ 0 or p ≥ 1.
    bool Chance(float p) { return NextFloat() < p; }

    // Default value without a draw for an empty list; a one-element list draws nothing either.
    template <typename T>
    T Pick(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(NextInt(static_cast<int32_t>(list.size())))];
    }

    template <typename T>
    void Shuffle(std::vector<T>& list) {
        for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 1; --i) {
            const int32_t j = NextInt(i + 1);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    uint32_t State() const { return _state; }

private:
    uint32_t _state;
};

}  // namespace Halvane::Core
