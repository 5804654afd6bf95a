/*
 * Decides from three environment variables and the driver SDL started with whether the window can
 * be seen, and words the reason when it cannot.
 */
#include "host/DisplayCheck.hpp"

#include <cstdlib>

namespace Halvane::EngineLayer {

namespace {

std::string Variable(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

DisplayCheck::Environment DisplayCheck::Environment::FromProcess() {
    return Environment{Variable("SDL_VIDEODRIVER"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")};
}

bool DisplayCheck::IsOffscreen(std::string_view driver) {
    return driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::string DisplayCheck::InvisibleReason(const Environment& env, std::string_view driver) {
    // A requested driver is judged only on whether it started, so "dummy" passes here although
    // IsOffscreen would refuse it.
    if (!env.RequestedDriver.empty()) {
        if (!driver.empty()) return std::string();
        return "the video driver '" + env.RequestedDriver + "' named by SDL_VIDEODRIVER could not start";
    }
    if (!IsOffscreen(driver)) return std::string();
    const std::string hint = " (start the game from a desktop session, or under xvfb-run)";
    if (env.X11Display.empty() && env.WaylandDisplay.empty())
        return "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set" + hint;
    // Names each display that is set, Wayland first: "wayland-0" and ":0" give
    // "WAYLAND_DISPLAY=wayland-0 or DISPLAY=:0".
    std::string named;
    if (!env.WaylandDisplay.empty()) named = "WAYLAND_DISPLAY=" + env.WaylandDisplay;
    if (!env.X11Display.empty()) named += (named.empty() ? "" : " or ") + std::string("DISPLAY=") + env.X11Display;
    return "no display to show the game on: cannot reach the display " + named + hint;
}

}  // namespace Halvane::EngineLayer
