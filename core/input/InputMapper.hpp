#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/input/DeviceState.hpp"
#include "core/input/NavRepeat.hpp"
#include "core/input/TouchInput.hpp"

namespace Halvane::Core {

class KeyBindings;
class PadBindings;

// Turns one frame of plain device state into the game's InputFrame, the same for every host: the key
// bindings with their fallbacks, the fixed keys, key capture, the pointer on the canvas, the gamepad,
// the held-direction menu repeat and the touch controls. It remembers only what devices need across
// frames (last frame's sticks and where they stand on the run's grid, the repeat's clock, which finger
// holds which stick); what it must know of the game comes in a Context.
class InputMapper {
public:
    // The game's side of one frame's mapping. The last four fields are kept by the game and updated
    // by Map.
    struct Context {
        const KeyBindings* Bindings = nullptr;  // null: the default keys, every fallback on
        const PadBindings* Pad = nullptr;       // null: the pad's default layout
        bool WaitingForKey = false;             // the key-binding page waits: the key pressed is captured
        bool WaitingForPad = false;             // it waits for a pad control: the one pressed is captured
        ScreenId Screen = ScreenId::Title;
        bool MenuFocus = false;      // the screen has buttons for the focus to walk (not the run)
        bool PadMenuButtons = true;  // the pad's A and B may answer a menu (they are held back just after one pops up)
        bool DropClick = false;      // the window has just got the focus back: its click is not for the game
        bool GamepadActive = false;  // a gamepad was the last device used
        bool TouchMode = false;      // the touch controls are shown: a finger was the last device used
        TouchSticks Sticks;          // the touch sticks' deflections, for drawing (changed on the run screen)
        TouchPlaces Places;          // set by Map: where the touch controls are in this frame's window
    };

    // The whole frame; `dt` is the game's time step (s), for the menu repeat.
    InputFrame Map(const DeviceState& dev, Context& ctx, float dt);

    // The keyboard and mouse half of a frame's input. `kb` may be null (default keys, every fallback
    // on). With `dropClick` the primary click of this frame is not seen.
    static InputFrame BuildInput(const DeviceState& dev, const KeyBindings* kb, bool waitingForKey, bool dropClick);
    // The menu direction held now, for the focus's auto-repeat: the held arrow keys (opposites cancel)
    // and, when they give none, the gamepad's held d-pad or left stick. Each axis −1, 0 or +1, y down.
    static void HeldNav(const DeviceState& dev, int32_t& navX, int32_t& navY);
    // −1 for the minus key, +1 for the equals/plus key (main row or keypad), 0 for neither or both.
    static int32_t VolumeKeyStep(const DeviceState& dev);

    // True when there is no binding table or no action is bound to the arrow key named `arrow`.
    static bool IsArrowFallback(const KeyBindings* kb, std::string_view arrow);
    // The action's key ("MouseRight" is the secondary mouse button) held now / went down this frame.
    // A key name that is not bindable never triggers.
    static bool IsActionHeld(const KeyBindings* kb, KeyAction action, const DeviceState& dev);
    static bool IsActionPressed(const KeyBindings* kb, KeyAction action, const DeviceState& dev);
    // While a binding waits: "MouseRight" when the secondary button went down, else the first bindable
    // key in table order that went down, else empty.
    static std::string CapturePressedKey(const DeviceState& dev);
    static bool KeyHeld(const DeviceState& dev, std::string_view name);
    static bool KeyWentDown(const DeviceState& dev, std::string_view name);

private:
    static void HeldDirection(const DeviceState& dev, const PadState& pad, int32_t& navX, int32_t& navY);
    void PlaceTouches(const DeviceState& dev);

    PadState _padLast;                  // last frame's merged pad, for flicks and trigger pulls
    StickHold _sticks;                  // where the sticks stand on the run's grid
    NavRepeat _navRepeat;               // the menu focus's auto-repeat while a direction is held
    TouchInput _touch;                  // which finger holds which touch stick
    std::vector<Touch> _canvasTouches;  // this frame's fingers in canvas px, kept to reuse its memory
};

}  // namespace Halvane::Core
