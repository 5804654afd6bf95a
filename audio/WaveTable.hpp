#pragma once
#include <array>
#include <cstdint>

namespace Halvane::Core::Audio {

// One cycle of a sine in 4096 floats. Every oscillator of the synthesiser reads it with linear
// interpolation instead of calling the library sine per sample.
struct WaveTable {
    static constexpr int Size = 4096;
    static constexpr int Mask = 4095;

    // Built once, on first use; never changes afterwards (safe to read from any thread).
    static const std::array<float, Size>& Table();

    // sin(2π · cycles) for a phase in cycles (≥ 0), interpolated between table entries.
    static float Sin(double cycles) {
        const float* table = Table().data();
        const double p = cycles * static_cast<double>(Size);
        const int64_t k = static_cast<int64_t>(p);  // truncates toward zero
        const float a = table[k & Mask];
        const float b = table[(k + 1) & Mask];
        return a + (b - a) * static_cast<float>(p - static_cast<double>(k));
    }

    // The table as the oscillators read it: each entry beside the difference to the next one (the b - a
    // of Sin), so one read of eight bytes serves the interpolation.
    struct Entry {
        float Value;
        float Rise;
    };
    static const std::array<Entry, Size>& Entries();

    // Sin for a phase already in table units (cycles × Size, ≥ 0): the same float, bit for bit. The
    // oscillators keep their phases in these units; scaling by a power of two is exact, so a phase
    // advanced this way passes through the same values as one kept in cycles.
    static float At(const Entry* entries, double position) {
        const int64_t k = static_cast<int64_t>(position);
        const Entry& e = entries[k & Mask];
        return e.Value + e.Rise * static_cast<float>(position - static_cast<double>(k));
    }

private:
    static std::array<float, Size> Build();
    static std::array<Entry, Size> BuildEntries();
};

}  // namespace Halvane::Core::Audio
