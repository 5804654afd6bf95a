/*
 * Turns raw gamepad readings into one PadState per poll. Poll walks the pad slots, hands each
 * connected pad to Read, works out its new presses from what the slot held at the previous poll,
 * then merges it into the result. Read is stateless and scales axes and pressures to 16-bit
 * integers. The two per-slot vectors carry memory between polls, so skipping a poll delays presses
 * and removals to the next one.
 */
#include "web/WebPads.hpp"

#include <algorithm>
#include <cmath>

namespace Halvane::WebLayer {

using Core::PadButton;
using Core::PadState;

namespace {

// The standard mapping's buttons 0..16 as the game names them; −1 for the triggers, read as axes.
constexpr std::array<int32_t, 17> StandardButtons = {
    static_cast<int32_t>(PadButton::A),
    static_cast<int32_t>(PadButton::B),
    static_cast<int32_t>(PadButton::X),
    static_cast<int32_t>(PadButton::Y),
    static_cast<int32_t>(PadButton::LeftShoulder),
    static_cast<int32_t>(PadButton::RightShoulder),
    -1,
    -1,
    static_cast<int32_t>(PadButton::Back),
    static_cast<int32_t>(PadButton::Start),
    static_cast<int32_t>(PadButton::LeftStick),
    static_cast<int32_t>(PadButton::RightStick),
    static_cast<int32_t>(PadButton::DpadUp),
    static_cast<int32_t>(PadButton::DpadDown),
    static_cast<int32_t>(PadButton::DpadLeft),
    static_cast<int32_t>(PadButton::DpadRight),
    static_cast<int32_t>(PadButton::Guide),
};

// An axis the pad does not report, or one past the array, rests at 0, so a pad with two axes has a
// centred right stick.
double AxisOf(const PadReading& pad, int32_t i) {
    return i < std::min(pad.AxisCount, PadReading::MaxAxes) ? pad.Axes[static_cast<size_t>(i)] : 0.0;
}

// Pressed with pressure 0 gives 1.0, a full pull; pressed with pressure 0.3 gives 0.3.
double PressureOf(const PadReading& pad, int32_t i) {
    if (i >= std::min(pad.ButtonCount, PadReading::MaxButtons)) return 0.0;
    const auto k = static_cast<size_t>(i);
    // A trigger without pressure readings reports only pressed or not.
    const double pressure = pad.Pressure[k];
    if (pressure > 0.0) return pressure;
    return pad.Pressed[k] ? 1.0 : 0.0;
}

}  // namespace

// The int16 range is lopsided, so each side has its own scale: -1 gives -32768, 1 gives 32767 and
// -0.5 gives -16384. NaN is caught first because clamp would let it through to the integer
// conversion.
int16_t WebPads::Stick(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0, 1.0) * (v < 0.0 ? 32768.0 : 32767.0)));
}

int16_t WebPads::Trigger(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(std::lrint(std::clamp(v, 0.0, 1.0) * 32767.0));
}

PadState WebPads::Read(const PadReading& pad) {
    PadState s;
    if (!pad.Connected) return s;
    s.Connected = true;
    s.LeftX = Stick(AxisOf(pad, 0));
    s.LeftY = Stick(AxisOf(pad, 1));
    s.RightX = Stick(AxisOf(pad, 2));
    s.RightY = Stick(AxisOf(pad, 3));
    s.TriggerLeft = Trigger(PressureOf(pad, LeftTrigger));
    s.TriggerRight = Trigger(PressureOf(pad, RightTrigger));
    const int32_t buttons = std::min(pad.ButtonCount, static_cast<int32_t>(StandardButtons.size()));
    for (int32_t i = 0; i < buttons; ++i) {
        const int32_t b = StandardButtons[static_cast<size_t>(i)];
        if (b >= 0 && pad.Pressed[static_cast<size_t>(i)]) s.Held |= PadState::Bit(static_cast<PadButton>(b));
    }
    return s;
}

PadState WebPads::Poll(const std::vector<PadReading>& pads, bool& removed) {
    removed = false;
    // Taking the larger size keeps slots that dropped off the end of the list in the loop, so
    // their removal is still noticed.
    const size_t slots = std::max(pads.size(), _lastConnected.size());
    _lastHeld.resize(slots, 0);
    _lastConnected.resize(slots, false);
    PadState merged;
    for (size_t i = 0; i < slots; ++i) {
        const bool connected = i < pads.size() && pads[i].Connected;
        if (!connected) {
            if (_lastConnected[i]) removed = true;
            _lastConnected[i] = false;
            // Forgetting the held buttons makes a button already down on reconnection count as a
            // new press.
            _lastHeld[i] = 0;
            continue;
        }
        PadState one = Read(pads[i]);
        // Held 0110 after 0010 leaves 0100 as newly down. This is done per pad before merging, so
        // a button held on one pad does not hide the same press on another.
        one.Down = one.Held & ~_lastHeld[i];
        _lastHeld[i] = one.Held;
        _lastConnected[i] = true;
        Core::Gamepad::Merge(merged, one);
    }
    return merged;
}

}  // namespace Halvane::WebLayer
