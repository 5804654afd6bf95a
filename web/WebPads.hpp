#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/input/Gamepad.hpp"

namespace Halvane::WebLayer {

// One gamepad as the browser's Gamepad API reports it at a poll: axes in −1..1 (y down) and buttons with
// their pressure 0..1. The "standard" mapping fixes which index is which button; pads without it are
// read as if they had it, which suits most of them.
struct PadReading {
    static constexpr int32_t MaxAxes = 8;
    static constexpr int32_t MaxButtons = 20;

    bool Connected = false;
    int32_t AxisCount = 0;
    int32_t ButtonCount = 0;
    std::array<double, MaxAxes> Axes{};
    std::array<double, MaxButtons> Pressure{};
    std::array<bool, MaxButtons> Pressed{};
};

// The browser's gamepads merged into the game's PadState. The browser only lets a page poll its pads,
// so the buttons that went down are those held now and not at the last poll of the same pad; a pad
// that was there at the last poll and is gone now was unplugged.
class WebPads {
public:
    // Standard-mapping button indices in the game's PadButton order; the triggers (6 and 7) are axes.
    static constexpr int32_t LeftTrigger = 6;
    static constexpr int32_t RightTrigger = 7;

    // One poll of every pad slot the browser has (index = its Gamepad.index). `removed` is set when a
    // pad present at the last poll is missing now.
    Core::PadState Poll(const std::vector<PadReading>& pads, bool& removed);

    // One pad's sticks, triggers and held buttons (Down and the previous values left at zero).
    static Core::PadState Read(const PadReading& pad);
    // −1..1 → −32768..32767, 0..1 → 0..32767, NaN → 0.
    static int16_t Stick(double v);
    static int16_t Trigger(double v);

private:
    std::vector<uint32_t> _lastHeld;   // by pad slot
    std::vector<bool> _lastConnected;  // by pad slot
};

}  // namespace Halvane::WebLayer
