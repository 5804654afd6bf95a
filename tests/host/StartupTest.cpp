#include <gtest/gtest.h>

#include <string>

#include "host/DisplayCheck.hpp"

using Halvane::EngineLayer::DisplayCheck;
using Env = DisplayCheck::Environment;

TEST(DisplayCheck, AWindowNoOneCanSeeIsAnErrorUnlessAHeadlessDriverWasAskedFor) {
    const std::string hint = " (start the game from a desktop session, or under xvfb-run)";
    struct Case {
        Env Environment;
        const char* Driver;
        std::string Reason;
    } const cases[] = {
        {{"", ":0", ""}, "x11", ""},
        {{"", "", "wayland-0"}, "wayland", ""},
        {{"", "", ""}, "kmsdrm", ""},  // a console without a desktop still shows the game
        {{"dummy", "", ""}, "dummy", ""},
        {{"offscreen", ":0", ""}, "offscreen", ""},
        {{"", "", ""},
         "offscreen",
         "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set" + hint},
        {{"", "", ""}, "", "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set" + hint},
        {{"", ":99", ""}, "offscreen", "no display to show the game on: cannot reach the display DISPLAY=:99" + hint},
        {{"", ":99", "wayland-1"},
         "dummy",
         "no display to show the game on: cannot reach the display WAYLAND_DISPLAY=wayland-1 or DISPLAY=:99" + hint},
        {{"x11", "", ""}, "", "the video driver 'x11' named by SDL_VIDEODRIVER could not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.Environment.RequestedDriver << "' '" << c.Environment.X11Display
                                        << "' '" << c.Driver << "'");
        EXPECT_EQ(DisplayCheck::InvisibleReason(c.Environment, c.Driver), c.Reason);
    }
}
