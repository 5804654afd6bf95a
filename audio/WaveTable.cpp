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

}  // namespace Halvane::Core::Audio
