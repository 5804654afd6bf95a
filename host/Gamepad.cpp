/*
 * Keeps a list of open SDL controllers and folds what they hold into one pad state. Open and Close
 * answer device events and are asymmetric: Open takes a device index, Close the instance id. Read
 * walks the list without changing it, and leaves the caller's state untouched when no controller
 * is attached. The list owns its handles, so each one leaves it only by being closed.
 */
#include "host/Gamepad.hpp"

#include <cstdio>

namespace Halvane::EngineLayer {

using Core::PadButton;

// The game's button numbers are SDL's, so an SDL button converts with a cast.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::B) == SDL_CONTROLLER_BUTTON_B);
static_assert(static_cast<int>(PadButton::X) == SDL_CONTROLLER_BUTTON_X);
static_assert(static_cast<int>(PadButton::Y) == SDL_CONTROLLER_BUTTON_Y);
static_assert(static_cast<int>(PadButton::Back) == SDL_CONTROLLER_BUTTON_BACK);
static_assert(static_cast<int>(PadButton::Guide) == SDL_CONTROLLER_BUTTON_GUIDE);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::LeftStick) == SDL_CONTROLLER_BUTTON_LEFTSTICK);
static_assert(static_cast<int>(PadButton::RightStick) == SDL_CONTROLLER_BUTTON_RIGHTSTICK);
static_assert(static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(static_cast<int>(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadUp) == SDL_CONTROLLER_BUTTON_DPAD_UP);
static_assert(static_cast<int>(PadButton::DpadDown) == SDL_CONTROLLER_BUTTON_DPAD_DOWN);
static_assert(static_cast<int>(PadButton::DpadLeft) == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadButton::Misc1) == SDL_CONTROLLER_BUTTON_MISC1);
static_assert(static_cast<int>(PadButton::Paddle1) == SDL_CONTROLLER_BUTTON_PADDLE1);
static_assert(static_cast<int>(PadButton::Paddle2) == SDL_CONTROLLER_BUTTON_PADDLE2);
static_assert(static_cast<int>(PadButton::Paddle3) == SDL_CONTROLLER_BUTTON_PADDLE3);
static_assert(static_cast<int>(PadButton::Paddle4) == SDL_CONTROLLER_BUTTON_PADDLE4);
static_assert(static_cast<int>(PadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);
// Read loops up to SDL's button count and casts each number, so a count that differs from the
// game's must stop the build.
static_assert(Core::PadButtonCount == SDL_CONTROLLER_BUTTON_MAX);

void Gamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index can shift as devices come and go, while the instance id stays with one
    // connection. The search for a duplicate therefore compares ids.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : _pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
        std::fprintf(stderr, "[EngineHost] gamepad %d could not be opened: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    _pads.push_back(c);
}

bool Gamepads::Close(SDL_JoystickID id) {
    for (auto it = _pads.begin(); it != _pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            // The erase invalidates the iterator, which is why the loop is left at once. Open adds
            // no id twice, so one match is enough.
            _pads.erase(it);
            return true;
        }
    }
    return false;
}

void Gamepads::CloseAll() {
    for (SDL_GameController* c : _pads) SDL_GameControllerClose(c);
    // Emptying the list makes a second call harmless: the destructor calls this again, after any
    // explicit call, and must not close a handle twice.
    _pads.clear();
}

void Gamepads::Read(Core::PadState& pad) const {
    for (SDL_GameController* c : _pads) {
        // A controller can be unplugged before its removal event has been handled; until Close
        // drops it, it is passed over here.
        if (SDL_GameControllerGetAttached(c) != SDL_TRUE) continue;
        // Each controller starts from a fresh state, so its values meet those of the others only
        // in Merge.
        Core::PadState one;
        one.Connected = true;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0) {
                one.Held |= Core::PadState::Bit(static_cast<PadButton>(b));
            }
        }
        one.LeftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        one.LeftY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        one.RightX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        one.RightY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        one.TriggerLeft = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        one.TriggerRight = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        Core::Gamepad::Merge(pad, one);
    }
}

}  // namespace Halvane::EngineLayer
