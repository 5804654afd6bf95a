#pragma once
#include <string>
#include <string_view>

namespace Halvane::EngineLayer {

// Whether the game's window will be on a screen someone can see. Without a reachable display SDL falls
// back to its off-screen video driver, and the game would run unseen until killed: it stops with a
// clear answer instead. A video driver named in SDL_VIDEODRIVER is taken as asked for, off-screen
// ones included (tests and tools run headless on purpose).
struct DisplayCheck {
    // What the environment says about displays.
    struct Environment {
        std::string RequestedDriver;  // SDL_VIDEODRIVER
        std::string X11Display;       // DISPLAY
        std::string WaylandDisplay;   // WAYLAND_DISPLAY

        static Environment FromProcess();
    };

    // Why the window would be seen by no one, as one line for stderr; empty when it will be seen.
    // `driver` is the video driver SDL started with (empty when its video did not start).
    static std::string InvisibleReason(const Environment& env, std::string_view driver);
    // Drivers that show nothing on a screen.
    static bool IsOffscreen(std::string_view driver);
};

}  // namespace Halvane::EngineLayer
