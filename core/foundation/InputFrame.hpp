#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/foundation/PadControl.hpp"

namespace Halvane::Core {

// One frame of input, made by the input mapper from a host's devices (or by a test or a script) and
// copied into the game. Positions are canvas pixels of the 384 × 216 canvas, (0, 0) top-left; they may
// lie outside it.
struct InputFrame {
    // A gamepad's sticks reach the run on a grid of 1/AxisSteps of full deflection (Gamepad snaps them):
    // finer than a player can steer, and coarse enough that a stick held still gives the same value on
    // every frame, which keeps a pad player's run journal small.
    static constexpr int32_t AxisSteps = 256;

    float MoveX = 0.0f;  // −1 left … +1 right
    float MoveY = 0.0f;  // −1 up … +1 down
    bool AttackPressed = false;
    bool AttackAimed = false;  // toward the aim point/direction rather than along the facing
    bool SecondaryPressed = false;
    bool OverdrivePressed = false;
    bool Skill1Pressed = false;
    bool Skill2Pressed = false;
    bool Skill3Pressed = false;
    bool DashPressed = false;
    bool InteractPressed = false;
    bool PausePressed = false;
    bool ConfirmPressed = false;
    bool CancelPressed = false;
    bool HelpPressed = false;
    bool MutePressed = false;  // toggles the sound off and on for as long as the program runs
    bool Num1Pressed = false;
    bool Num2Pressed = false;
    bool Num3Pressed = false;
    bool MouseLeftPressed = false;
    bool MouseLeftDown = false;
    bool MouseRightPressed = false;
    int MouseX = 0;
    int MouseY = 0;
    int AimX = 0;
    int AimY = 0;
    bool AimValid = false;
    bool AimDirValid = false;
    float AimDirX = 0.0f;
    float AimDirY = 0.0f;
    bool AnyPressed = false;
    // While a key is being bound: the name of the key pressed this frame; empty otherwise.
    std::string PressedKey;
    // Menu navigation pressed this frame (arrow keys, d-pad, a flick of the left stick): −1, 0 or +1 on
    // each axis, y down. Only the menu screens read it; the run moves with MoveX/MoveY.
    int32_t NavX = 0;
    int32_t NavY = 0;
    // The mouse pointer moved this frame: the menus drop their keyboard focus and follow the mouse again.
    bool MouseMoved = false;
    // The master volume keys (- and =, the shoulder buttons in the pause menu): −1 a tenth down, +1 a
    // tenth up, 0 neither (or both).
    int32_t VolumeStep = 0;
    // Text the keyboard typed this frame (UTF-8, as the layout and input method give it), in order. Only
    // a screen with a text field reads it; the keys that typed it also arrive as key presses.
    std::string TypedText;
    // Text pasted this frame (Ctrl+V, the browser's paste), at most MaxPasted bytes: the seed entry takes
    // it as the whole field.
    std::string PastedText;
    static constexpr size_t MaxPasted = 256;
    // Backspace (or the pad's X in a menu) went down: a text field erases its last character.
    bool ErasePressed = false;
    // The replay screen's own keys: Space plays or pauses, "." steps one frame while paused. The run
    // never reads them.
    bool PlayPausePressed = false;
    bool FrameStepPressed = false;
    // The replay's position keys: PageUp / PageDown (and the pad's LB / RB there) jump 10 s back or on
    // (−1, +1; 0 for neither or both), Home and End go to the start and the end. The run never reads them.
    int32_t SeekStep = 0;
    bool SeekStartPressed = false;
    bool SeekEndPressed = false;
    // While the bindings page waits for a pad control: the one pressed this frame; None otherwise.
    PadControl PressedPad = PadControl::None;
    // A paged list's page keys: PageUp and PageDown, and the pad's shoulder buttons off the run: −1 a
    // page back, +1 a page on, 0 neither (or both). The run never reads it.
    int32_t PageStep = 0;

    static InputFrame Empty() { return InputFrame{}; }
    void Clear() { *this = InputFrame{}; }
    bool HasDirection() const { return MoveX != 0.0f || MoveY != 0.0f; }
};

}  // namespace Halvane::Core
