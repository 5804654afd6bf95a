#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/foundation/SoundIds.hpp"

namespace Halvane::Core::Audio {

// The recipes of the sound effects, indexed by SfxId (the order of AudioSynth::SfxList). Each effect has a fixed
// length, final peak level and noise seed, so it comes out the same, sample for sample, every time it is built.
struct SfxFactory {
    static constexpr int SR = 44100;
    static constexpr int Count = SfxIdCount;

    // Seconds.
    static constexpr std::array<float, Count> Durations = {
        0.07f, 0.20f, 0.20f, 0.14f, 0.50f, 0.16f, 0.34f, 0.30f, 0.16f, 0.11f, 0.48f, 0.34f,
        0.80f, 0.55f, 0.60f, 1.10f, 1.35f, 1.35f, 0.05f, 0.11f, 0.24f, 0.85f, 0.95f, 0.75f,
    };
    // The level each effect is normalised to.
    static constexpr std::array<float, Count> Peaks = {
        0.38f, 0.55f, 0.82f, 0.70f, 0.75f, 0.62f, 0.82f, 0.55f, 0.60f, 0.50f, 0.60f, 0.72f,
        0.62f, 0.58f, 0.55f, 0.85f, 0.80f, 0.80f, 0.28f, 0.45f, 0.55f, 0.65f, 0.50f, 0.48f,
    };
    // The noise seed of each effect's buffer: 0x51F00101, 0x51F00202, … 0x51F01818.
    static constexpr std::array<uint32_t, Count> Seeds = [] {
        std::array<uint32_t, Count> seeds{};
        for (uint32_t i = 0; i < Count; ++i) seeds[i] = 0x51F00000u + 257u * (i + 1u);
        return seeds;
    }();

    // Every effect has a length and a level: a table one short is filled with zeros, which fail here.
    static constexpr bool EveryEffectHasItsNumbers() {
        for (size_t i = 0; i < Count; ++i) {
            if (!(Durations[i] > 0.0f) || !(Peaks[i] > 0.0f)) return false;
        }
        return true;
    }

    // Samples of effect `index`: its duration at 44.1 kHz, rounded halves to even, at least 64.
    // 0 for an index outside the catalogue.
    static int SampleCount(int index);

    // Milliseconds to samples, truncated.
    static int Ms(double ms);

    // A new array with effect `index` (0-23) synthesised, normalised and edge-faded; empty for an index
    // outside the catalogue.
    static std::vector<float> Build(int index);
};

}  // namespace Halvane::Core::Audio
