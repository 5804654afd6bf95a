#include "core/persist/RunStats.hpp"

#include <cmath>

#include "core/foundation/Util.hpp"

namespace Halvane::Core {

int32_t RunStats::ShardsEarned(int32_t ascension) const {
    // Summed in float in this order; the order matters for the last bit before rounding.
    float base = static_cast<float>(DepthReached) * 5.0f + 6.0f;
    base += static_cast<float>(Kills) * 0.35f;
    base += static_cast<float>(RoomsCleared) * 0.8f;
    base += BossKilled ? 20.0f : 0.0f;

    // 1.2 per ascension tier. A corrupt huge tier must not spin for billions of steps: once the
    // factor is infinite it stays so.
    float factor = 1.0f;
    for (int32_t i = 0; i < ascension && std::isfinite(factor); ++i) factor *= 1.2f;
    return Util::RoundToInt(base * factor);
}

}  // namespace Halvane::Core
