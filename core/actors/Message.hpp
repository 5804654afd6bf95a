#pragma once
#include <string>

#include "core/foundation/Rgba.hpp"

namespace Halvane::Core {

// One line of the run's message log.
struct Message {
    static constexpr float StartLife = 2.8f;  // s on screen

    std::string Text;
    float Life = StartLife;
    Rgba Color;
};

}  // namespace Halvane::Core
