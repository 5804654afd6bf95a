// What the window manager is told about the game's window, on a real X server (Xvfb, started here):
// it is what keeps a player from dragging the window smaller than one canvas or beyond the size limit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/EngineHost.hpp"
#include "host/WindowSize.hpp"
#include "tests/host/HostTesting.hpp"

// Last: Xlib's macros (None, Status, Bool …) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::WindowSize;
using HalvaneTest::ChildProcess;
using HalvaneTest::ScratchDir;

// The top-level window whose WM_CLASS name is `name`, below `w`; 0 when there is none.
Window FindByClass(Display* d, Window w, const char* name) {
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint) != 0) {
        const bool match = hint.res_name != nullptr && std::strcmp(hint.res_name, name) == 0;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) found = FindByClass(d, children[i], name);
        if (children != nullptr) XFree(children);
    }
    return found;
}

}  // namespace

// The window's size hints carry the minimum (one canvas of drawable px) and the limit. They once went
// missing on X11: the renderer makes the window anew, and the new one was never told its bounds.
TEST(WindowManager, IsToldTheSmallestAndLargestSizeOfTheWindow) {
    const std::filesystem::path xvfb = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfb)) GTEST_SKIP() << "no Xvfb on this machine";
    // Xvfb picks a free display and writes its number once it takes clients.
    ChildProcess server({xvfb.string(), "-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.WaitForOutput("\n")) << server.Err;
    const std::string display = ":" + server.Out.substr(0, server.Out.find('\n'));

    ScratchDir dir("halvane-window-manager");
    ChildProcess game({HALVANE_GAME, "--data-dir", (dir / "data").string()},
                      {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", std::nullopt}});
    ASSERT_TRUE(game.WaitForOutput("first frame shown")) << game.Err;

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr) << display;
    const Window window = FindByClass(x, DefaultRootWindow(x), EngineHost::X11WindowClass);
    ASSERT_NE(window, 0u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(x, window, &hints, &supplied), 0);
    XCloseDisplay(x);
    EXPECT_NE(hints.flags & PMinSize, 0);
    EXPECT_EQ(hints.min_width, WindowSize::CanvasW);  // no high-DPI scaling on X11
    EXPECT_EQ(hints.min_height, WindowSize::CanvasH);
    EXPECT_NE(hints.flags & PMaxSize, 0);
    EXPECT_EQ(hints.max_width, WindowSize::HardLimit);
    EXPECT_EQ(hints.max_height, WindowSize::HardLimit);
}
