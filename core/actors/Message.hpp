#pragma once
#include <string>

#include "core/foundation/Rgba.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

// One line of the run's message log.
struct Message {
    static constexpr float StartLife = 2.8f;  // s on screen

    MsgText Text;  // said in the language of the frame that draws it
    float Life = StartLife;
    Rgba Color;
};

}  // namespace Halvane::Core
