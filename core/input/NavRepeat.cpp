#include "core/input/NavRepeat.hpp"

#include <cmath>

namespace Halvane::Core {

namespace {

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void NavRepeat::Reset() {
    _x = 0;
    _y = 0;
    _wait = 0.0f;
    _latched = false;
}

void NavRepeat::Update(int32_t heldX, int32_t heldY, float dt, bool active, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    heldX = Sign(heldX);
    heldY = Sign(heldY);
    // A broken time step must not stall or flood the repeat.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;

    const bool changed = heldX != _x || heldY != _y;
    const int32_t prevX = _x;
    const int32_t prevY = _y;
    _x = heldX;
    _y = heldY;
    if (heldX == 0 && heldY == 0) {
        Reset();
        return;
    }
    if (!active) {
        _latched = true;
        _wait = FirstDelay;
        return;
    }
    if (changed) {
        _latched = false;
        _wait = FirstDelay;
        if (heldX != prevX) navX = heldX;
        if (heldY != prevY) navY = heldY;
        return;
    }
    if (_latched) return;
    _wait -= dt;
    if (_wait > 0.0f) return;
    navX = heldX;
    navY = heldY;
    // One step a frame at most; a frame longer than the interval drops the backlog rather than bursting.
    _wait += Interval;
    if (_wait <= 0.0f) _wait = Interval;
}

}  // namespace Halvane::Core
