#pragma once
#include <SDL.h>

#include <vector>

#include "core/input/Gamepad.hpp"

namespace Halvane::EngineLayer {

// The game controllers SDL has open, hot-plugged, read into the game's plain pad state. What the pad
// does in the game is the core's business (Core::Gamepad).
class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads() { CloseAll(); }
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // A device-added event: opens the controller unless it is open already.
    void Open(int deviceIndex);
    // A device-removed event: closes the controller. False when it was not one of ours.
    bool Close(SDL_JoystickID id);
    // Before SDL shuts down.
    void CloseAll();
    // Merges what every attached controller holds now into `pad` (which may already hold this frame's
    // button presses from the events).
    void Read(Core::PadState& pad) const;

private:
    std::vector<SDL_GameController*> _pads;
};

}  // namespace Halvane::EngineLayer
