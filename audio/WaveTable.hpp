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
    static float Sin(double cycles) { return Lookup(Table().data(), cycles); }

    // Sin with the table already at hand; the voice loops fetch the table once per voice.
    static float Lookup(const float* table, double cycles) {
        const double p = cycles * static_cast<double>(Size);
        const int64_t k = static_cast<int64_t>(p);  // truncates toward zero
        const float a = table[k & Mask];
        const float b = table[(k + 1) & Mask];
        return a + (b - a) * static_cast<float>(p - static_cast<double>(k));
    }

private:
    static std::array<float, Size> Build();
};

}  // namespace Halvane::Core::Audio
