/*
 * Computes the sine tables that the header's lookups read. The value-and-rise table is derived
 * from the plain table's already rounded floats, so both lookups interpolate over identical
 * numbers. Each table is a function-local static, whose initialisation C++ runs once even when
 * threads race to it.
 */
#include "audio/WaveTable.hpp"

#include <cmath>
#include <numbers>

namespace Halvane::Core::Audio {

std::array<float, WaveTable::Size> WaveTable::Build() {
    std::array<float, Size> table{};
    for (int i = 0; i < Size; ++i) {
        table[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(Size)));
    }
    return table;
}

const std::array<float, WaveTable::Size>& WaveTable::Table() {
    static const std::array<float, Size> table = Build();
    return table;
}

std::array<WaveTable::Entry, WaveTable::Size> WaveTable::BuildEntries() {
    const std::array<float, Size>& table = Table();
    std::array<Entry, Size> entries{};
    for (int i = 0; i < Size; ++i) {
        const float a = table[static_cast<size_t>(i)];
        // The mask wraps the last entry to the first: at i = 4095, b is table[0] = 0, so the rise
        // is about +0.0015 and the cycle closes.
        const float b = table[static_cast<size_t>((i + 1) & Mask)];
        entries[static_cast<size_t>(i)] = {a, b - a};
    }
    return entries;
}

const std::array<WaveTable::Entry, WaveTable::Size>& WaveTable::Entries() {
    static const std::array<Entry, Size> entries = BuildEntries();
    return entries;
}

}  // namespace Halvane::Core::Audio
