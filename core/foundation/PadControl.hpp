#pragma once
#include <cstdint>

namespace Halvane::Core {

// A gamepad control an action of the run can be bound to, named as the pad prints it (an Xbox-style
// layout: A is the bottom face button, LT and RT the triggers, LS and RS the sticks pressed in). Start is
// here too because the bindings page must recognise it in order to refuse it. The d-pad and the sticks'
// directions are not controls: they move the hero and the menu focus.
enum class PadControl : int32_t {
    None = -1,
    A = 0,
    B = 1,
    X = 2,
    Y = 3,
    LB = 4,
    RB = 5,
    LT = 6,
    RT = 7,
    LS = 8,
    RS = 9,
    Back = 10,
    Start = 11,
};

constexpr int32_t PadControlCount = 12;

}  // namespace Halvane::Core
