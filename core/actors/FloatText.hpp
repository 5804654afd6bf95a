#pragma once
#include <cstdint>
#include <string>

#include "core/text/MsgId.hpp"

#include "core/foundation/Rgba.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// A damage number or short word rising from a spot.
struct FloatText {
    static constexpr float StartLife = 0.75f;   // s
    static constexpr float RiseSpeed = -26.0f;  // px/s, negative is up

    Vec2 Pos;                   // room px
    std::string Text;           // a number, drawn as it is
    MsgId Word = MsgId::Count;  // or a word of the catalogue ("格挡"), drawn in the frame's language
    Rgba Color;
    float Life = StartLife;
    float MaxLife = StartLife;
    float Vy = RiseSpeed;
    int32_t Scale = 1;  // font scale, 1 or 2
};

}  // namespace Halvane::Core
