#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/input/Gamepad.hpp"
#include "core/input/TouchInput.hpp"

namespace Halvane::Core {

// What a host's devices did in one frame, reported plainly: keys by their names (KeyNames), the mouse
// and the fingers in window px, the gamepads merged into one. The input mapper turns it into the
// game's InputFrame; filled by a host from its events, or by hand in tests.
struct DeviceState {
    std::vector<std::string> KeysDown;  // went down this frame, in event order (a key's repeats are not presses)
    std::vector<std::string> KeysHeld;  // held now
    bool AnyDown = false;               // any key (named or not) or mouse button went down this frame
    bool LeftDown = false;              // the primary mouse button went down
    bool RightDown = false;
    bool LeftHeld = false;
    bool RightHeld = false;
    bool MouseMoved = false;  // the real mouse (not a finger, not a warp) moved
    int32_t PointerX = 0;     // window px from the top-left
    int32_t PointerY = 0;
    int32_t WindowW = 384;  // px
    int32_t WindowH = 216;
    PadState Pad;                // every connected pad, merged (Gamepad::Merge)
    std::vector<Touch> Touches;  // the fingers on the picture, in window px, as a FingerTracker lists them
    std::string TypedText;       // text typed this frame (UTF-8), in order
    std::string PastedText;      // the clipboard's text, when the player pasted this frame (UTF-8)
};

// What happened to the window and the devices since the last frame is HostEvents (core/game/HostSeam.hpp).

}  // namespace Halvane::Core
