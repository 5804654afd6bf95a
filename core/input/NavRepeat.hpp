#pragma once
#include <cstdint>

namespace Halvane::Core {

// Auto-repeat of the menu focus while a direction is held (an arrow key, the d-pad or the left stick):
// one step when the direction is pressed, then after FirstDelay one step every Interval for as long as
// it stays held, as players expect of a list. Fed once a frame with the held direction and the frame's
// time step; pure, so the timing can be tested without a window.
struct NavRepeat {
    static constexpr float FirstDelay = 0.4f;  // s from the press to the first repeated step
    static constexpr float Interval = 0.12f;   // s between repeated steps after that

    // The step of this frame: each axis −1, 0 or +1 (y down). `heldX` and `heldY` are the held direction,
    // each −1, 0 or +1. A direction that differs from last frame's is a new press and steps at once on the
    // axes that are newly pushed (adding right to a held down steps right, not diagonally); the repeats
    // then step along the whole held direction. Nothing while released.
    //
    // With `active` false (the run is playing, a key is being bound, the screen has no buttons) nothing
    // steps, and whatever is held then is latched: it does not repeat later, even when the screen becomes
    // a menu under the player's thumb, until it is released or changed. So the key that walked the hero
    // does not scroll the boon choice that popped up mid-fight.
    void Update(int32_t heldX, int32_t heldY, float dt, bool active, int32_t& navX, int32_t& navY);

    // Forgets the held direction: the next one held is a new press.
    void Reset();

private:
    int32_t _x = 0;
    int32_t _y = 0;
    float _wait = 0.0f;     // s until the next repeated step
    bool _latched = false;  // held while inactive: never repeats
};

}  // namespace Halvane::Core
