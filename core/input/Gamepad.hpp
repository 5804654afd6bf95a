#pragma once
#include <cstdint>

#include "core/foundation/InputFrame.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/input/PadButton.hpp"

namespace Halvane::Core {

// Every connected gamepad of one frame, merged into one: the sticks (−32768..32767, y down) and the
// triggers (0..32767), the buttons held now and those that went down since the last frame (bit b is
// PadButton b), and last frame's sticks and triggers, which turn a flick of a stick or a pull of a
// trigger into a single press. A host fills in what its pads report now (the input mapper stamps last
// frame's values), or a test by hand.
struct PadState {
    bool Connected = false;
    int16_t LeftX = 0;
    int16_t LeftY = 0;
    int16_t RightX = 0;
    int16_t RightY = 0;
    int16_t TriggerLeft = 0;
    int16_t TriggerRight = 0;
    int16_t PrevLeftX = 0;
    int16_t PrevLeftY = 0;
    int16_t PrevRightX = 0;
    int16_t PrevRightY = 0;
    int16_t PrevTriggerLeft = 0;
    int16_t PrevTriggerRight = 0;
    uint32_t Held = 0;
    // From the pad's press events, so that a press and release between two frames still counts; a host
    // that can only poll its pads gives the buttons held now that were not held in its last poll.
    uint32_t Down = 0;

    static constexpr uint32_t Bit(PadButton b) {
        const auto v = static_cast<int32_t>(b);  // a device's button number may name no known button
        return v >= 0 && v < 32 ? 1u << static_cast<uint32_t>(v) : 0u;
    }
    bool IsHeld(PadButton b) const { return (Held & Bit(b)) != 0; }
    bool WentDown(PadButton b) const { return (Down & Bit(b)) != 0; }
    // The button went down this frame and is held.
    void Press(PadButton b) {
        Held |= Bit(b);
        Down |= Bit(b);
    }
};

// Where each stick last stood on the grid the run reads (Gamepad::SnapAxis), in steps of
// 1/InputFrame::AxisSteps; the input mapper keeps it from frame to frame.
struct StickHold {
    int32_t MoveX = 0;  // the left stick, as given to MoveX/MoveY
    int32_t MoveY = 0;
    int32_t AimX = 0;  // the right stick's direction, as given to AimDirX/AimDirY
    int32_t AimY = 0;
};

// The gamepad layout (buttons named by their position, as on an Xbox pad); the run's eight buttons are
// the player's PadBindings, these by default:
//
//   during the run                       on the menus
//   left stick / d-pad   move            left stick / d-pad   move the focus
//   right stick          aim and attack  A                    confirm
//   X  attack            A  dash         B                    back (cancel)
//   B  interact          Y  fan shot     LB / RB              volume down / up (pause menu)
//   LB EMP pulse         RB shield       X                    erase (the seed field)
//   LT turret            RT overdrive    LB / RB              10 s back / on (replay screen)
//   Start  pause, and back like Escape   Back  help (on the title)
//
// The right stick attacks the way the touch attack stick does: held beyond its dead zone it presses
// attack every frame, so the game's attack cooldown paces the swings, aimed along the stick.
//
// A stick held still is not still: its readings jitter by a few raw units from frame to frame. The run
// gets each axis snapped to the grid of InputFrame::AxisSteps and held there until the stick has moved a
// whole step away, so a held stick gives the run one unchanging value (its journal records it once)
// while a moving one is followed within a step (0.4 % of full deflection). The right stick gives only a
// direction, so it is snapped as a unit vector.
struct Gamepad {
    static constexpr float MoveDeadZone = 0.24f;     // fraction of full deflection; resting sticks drift
    static constexpr float AimDeadZone = 0.30f;      // ditto, for the attacking stick
    static constexpr float NavThreshold = 0.5f;      // a flick of the left stick past this is one menu step
    static constexpr float TriggerThreshold = 0.5f;  // a trigger pulled past this is one press

    // A raw stick or trigger value as a fraction in [−1, 1].
    static float Axis(int16_t raw);
    // Radial dead zone: a deflection shorter than deadZone gives (0, 0); a longer one keeps its
    // direction and is rescaled so that the dead zone's edge is 0 and full deflection 1, never beyond
    // the unit disc.
    static void ApplyDeadZone(float x, float y, float deadZone, float& outX, float& outY);
    // One axis onto the grid: `held` (steps) stays while `value` lies less than a whole step from it,
    // else becomes the step nearest `value` (clamped to [−1, 1]; not finite reads as 0). Returns
    // held / AxisSteps, exactly (+0 for step 0).
    static float SnapAxis(float value, int32_t& held);
    // The left stick's menu direction (dominant axis past NavThreshold): −1, 0 or +1 each, one axis only.
    static void StickNav(int16_t x, int16_t y, int32_t& navX, int32_t& navY);
    // The menu direction held now, for the focus's auto-repeat: the held d-pad (opposite directions
    // cancel) and, when it gives none, the left stick as StickNav reads it.
    static void HeldNav(const PadState& pad, int32_t& navX, int32_t& navY);

    // Several pads play as one: `one` is added to `into`, buttons merged, each stick taken from the pad
    // that pushes it furthest, each trigger from the pad that pulls it furthest.
    static void Merge(PadState& into, const PadState& one);

    // Merges the pad into a frame that already holds the keyboard and mouse. On the run screen the
    // sticks and buttons play; on the other screens they navigate, and A and B confirm and cancel only
    // while `menuButtons` is set (the game holds them back for a moment after a menu pops up during
    // play, so that a button hammered in the fight does not also answer it). True when the pad was
    // used this frame: a button went down, a trigger was pulled or a stick was pushed out of its dead
    // zone (a stick merely held out does not count again, so a drifting stick cannot fight the mouse).
    // On the run screen the sticks are snapped against `hold`, which is updated, and the buttons do the
    // actions `binds` gives them (null: the defaults).
    static bool Apply(const PadState& pad, bool onRunScreen, bool menuButtons, InputFrame& frame, StickHold& hold,
                      const PadBindings* binds = nullptr);
    // The same from a stick hold at rest (one frame on its own, as in a test).
    static bool Apply(const PadState& pad, bool onRunScreen, bool menuButtons, InputFrame& frame);

    // The control went down this frame: a button's press, or a trigger pulled past TriggerThreshold.
    static bool WentDown(const PadState& pad, PadControl control);
    // While the bindings page waits for a pad control: the first that went down this frame in PadControl
    // order (Start too, so that the page can refuse it); None when none did.
    static PadControl CapturePressed(const PadState& pad);

    // The pause menu's volume step from the shoulder buttons: LB −1, RB +1, both or neither 0.
    static int32_t PauseVolumeStep(const PadState& pad);
    // The replay screen's jumps from the shoulder buttons, whatever the run's bindings: LB back, RB on
    // (−1, +1; both or neither 0).
    static int32_t ReplayJumpStep(const PadState& pad);
};

}  // namespace Halvane::Core
