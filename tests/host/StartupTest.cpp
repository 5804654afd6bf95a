#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "host/DisplayCheck.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::EngineLayer::DisplayCheck;
using HalvaneTest::ChildProcess;
using HalvaneTest::ScratchDir;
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

// Without a display anyone can see the game stops at once with one clear line and exit status 1,
// instead of running unseen; it writes no profile; the display libraries' own noise stays out.
TEST(Startup, NoDisplayIsAClearErrorWithExitStatus1) {
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display (DRM) could show the game here";
    ScratchDir dir("halvane-no-display");
    std::filesystem::create_directories(dir / "runtime");
    // In a sanitizer build: the D-Bus library keeps a buffer SDL cannot free when X11 fails to start.
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    const std::string hint = " (start the game from a desktop session, or under xvfb-run)\n";
    // A display number nothing listens on.
    int free = 4711;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const std::string unused = ":" + std::to_string(free);
    struct Case {
        std::optional<std::string> Display;
        std::string Err;
    } const cases[] = {
        {std::nullopt,
         "[EngineHost] no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set" + hint},
        {unused, "[EngineHost] no display to show the game on: cannot reach the display DISPLAY=" + unused + hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Display.value_or("no DISPLAY"));
        const std::string data = (dir / "data").string();
        ChildProcess game({HALVANE_GAME, "--data-dir", data},
                          {{"SDL_VIDEODRIVER", std::nullopt},
                           {"DISPLAY", c.Display},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                           {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + (dir / "lsan.supp").string()}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Finish(), 1);
        EXPECT_EQ(game.Err, c.Err);
        EXPECT_EQ(game.Out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "profile.sqlite3"));
    }
}

// Without a sound device the game plays silent, and the only lines on stderr are its own: one warning
// about the sound, none of the sound libraries' own error output.
TEST(Startup, NoSoundDeviceGivesOnlyTheGamesOwnWarning) {
    ScratchDir dir("halvane-no-sound");
    // ALSA with no card (this machine's case) or whatever card there is.
    ChildProcess game({HALVANE_GAME, "--data-dir", (dir / "data").string()},
                      {{"ALSOFT_DRIVERS", "alsa"}, {"ALSOFT_LOGLEVEL", std::nullopt}});
    ASSERT_TRUE(game.WaitForOutput("first frame shown")) << game.Err;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Finish(), 0) << game.Err;
    int warnings = 0;
    std::istringstream lines(game.Err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("[EngineAudio] ")) << "not the game's own line: " << line;
        warnings += line.find("no audio device could be opened") != std::string::npos;
    }
    EXPECT_LE(warnings, 1);
    EXPECT_EQ(game.Err.find("ALSA lib"), std::string::npos);
    EXPECT_EQ(game.Err.find("AL lib"), std::string::npos);
}

// Closing the game ends the process at once, even while a music loop is still being made: nothing
// waits for the worker that makes them (quitting once took seconds on a busy machine, the time of the
// loop under way). Here the worker is held before its first loop for ever, so a game that waited for it
// would never end; the child must exit on its own, with status 0, after its usual shutdown.
TEST(Quit, TheGameEndsWhileAMusicLoopIsStillBeingMade) {
    ScratchDir dir("halvane-quit-held-loops");
    ChildProcess game({HALVANE_GAME, "--data-dir", (dir / "data").string()}, {{"HALVANE_TEST_HOLD_MUSIC", "1"}});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForOutput("[LaterLoops] holding the music loops")) << game.Err;
    game.Signal(SIGTERM);  // what SDL turns into the window's close
    EXPECT_EQ(game.Finish(), 0) << game.Err;
    EXPECT_NE(game.Out.find("frames; game update and drawing took"), std::string::npos) << game.Out;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "profile.sqlite3"));
}
