#pragma once
#include <cstdint>
#include <vector>

#include "core/foundation/InputFrame.hpp"
#include "core/foundation/TouchLayout.hpp"

namespace Halvane::Core {

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Cancelled };

// One finger as the platform reports it this frame. Positions are in the coordinates the finger was
// reported in: window pixels from a host, canvas pixels once the input mapper has placed them.
struct Touch {
    int64_t Id = 0;  // stable while the finger is down
    float X = 0.0f;
    float Y = 0.0f;
    TouchPhase Phase = TouchPhase::Began;
};

// Stick deflections for the on-screen drawing, within the unit disc.
struct TouchSticks {
    float StickX = 0.0f;
    float StickY = 0.0f;
    float AttackX = 0.0f;
    float AttackY = 0.0f;
};

// The fingers on the screen as a frame sees them, fed by a host from its platform's touch events in the
// order they arrive (positions as the host reports them: window px). A finger keeps its place in the list from the
// frame it goes down until the frame after it lifts, so the list is in the order the fingers went down. A tap that goes
// down and up between two frames is still seen: it is reported as begun in this frame and as ended in the next, so a
// quick tap presses a button like a slow one.
class FingerTracker {
public:
    // Before a frame's events: fingers that ended last frame are gone, the others stand still.
    void BeginFrame();
    void Down(int64_t id, float x, float y);
    void Move(int64_t id, float x, float y);
    void Up(int64_t id, float x, float y);
    const std::vector<Touch>& Touches() const { return _touches; }
    bool Empty() const { return _touches.empty(); }

private:
    Touch* Find(int64_t id);

    std::vector<Touch> _touches;
    std::vector<int64_t> _endNextFrame;  // went down and up within one frame
};

// Turns the touches of a frame (in canvas px) into the fields of its InputFrame: during a run two
// sticks (movement and attack) and the round buttons, wherever the window's TouchPlaces put them; on
// every other screen the first finger acts as the mouse. It keeps only which finger holds which stick,
// so it runs and tests without a device.
class TouchInput {
public:
    // Over the room (the fixed layout).
    void Apply(InputFrame& frame, const std::vector<Touch>& touches, bool onRunScreen, TouchSticks& sticks);
    void Apply(InputFrame& frame, const std::vector<Touch>& touches, bool onRunScreen, TouchSticks& sticks,
               const TouchPlaces& places);

    // Where the controls go in a window of W × H px (the canvas shown as CanvasView places it): in the
    // side bars when both leave room for them at the canvas's whole-number scale, else over the room.
    static TouchPlaces PlacesFor(int32_t windowW, int32_t windowH);

    int64_t JoystickFinger() const { return _joyId; }
    int64_t AttackFinger() const { return _atkId; }

private:
    static void ApplyAttackStick(InputFrame& frame, const TouchStick& stick, int32_t x, int32_t y, TouchSticks& sticks);
    static void ApplyTouchButton(InputFrame& frame, const TouchButton& b);
    static bool Present(const std::vector<Touch>& touches, int64_t id);

    int64_t _joyId = -1;
    int64_t _atkId = -1;
};

}  // namespace Halvane::Core
