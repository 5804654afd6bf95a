#pragma once
#include <cstdint>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// A prop placed by room generation. The run turns each into a live prop when the room is first
// entered; the placement itself never changes.
struct PropSpec {
    PropKind Kind = PropKind::Crate;
    Vec2 Pos;          // the prop's centre, room pixels
    int32_t Seed = 0;  // the layout's seed + 977 × the prop's index in the layout, wrapping

    constexpr PropSpec() = default;
    constexpr PropSpec(PropKind kind, Vec2 pos, int32_t seed) : Kind(kind), Pos(pos), Seed(seed) {}

    constexpr bool operator==(const PropSpec& o) const { return Kind == o.Kind && Pos == o.Pos && Seed == o.Seed; }
    constexpr bool operator!=(const PropSpec& o) const { return !(*this == o); }
};

}  // namespace Halvane::Core
