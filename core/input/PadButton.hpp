#pragma once
#include <cstdint>

namespace Halvane::Core {

// A gamepad's buttons, named by their place on an Xbox-style pad (A is the bottom face button). The
// values are those of SDL's SDL_GameControllerButton, so the desktop host translates with a cast; a
// host with another numbering (the browser's standard gamepad mapping) translates with a small table.
enum class PadButton : int32_t {
    A = 0,
    B = 1,
    X = 2,
    Y = 3,
    Back = 4,
    Guide = 5,
    Start = 6,
    LeftStick = 7,
    RightStick = 8,
    LeftShoulder = 9,
    RightShoulder = 10,
    DpadUp = 11,
    DpadDown = 12,
    DpadLeft = 13,
    DpadRight = 14,
    Misc1 = 15,
    Paddle1 = 16,
    Paddle2 = 17,
    Paddle3 = 18,
    Paddle4 = 19,
    Touchpad = 20,
};

constexpr int32_t PadButtonCount = 21;

}  // namespace Halvane::Core
