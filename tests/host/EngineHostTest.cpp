#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/Core.hpp"
#include "host/EngineHost.hpp"
#include "host/SdlKeys.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::Core::KeyAction;
using Halvane::EngineLayer::EngineHost;
using Halvane::EngineLayer::SdlKeys;
using HalvaneTest::PushKey;
using HalvaneTest::ScratchDir;

namespace {

constexpr int CanvasW = Halvane::Core::Cfg::ScreenW;  // px
constexpr int CanvasH = Halvane::Core::Cfg::ScreenH;

}  // namespace

// The host's one table between SDL's key codes and the game's key names: every name the game reads
// has its key, in the game's order, and a key the game does not read has no name.
TEST(EngineHostKeys, EveryKeyNameHasItsSdlKey) {
    const auto& table = SdlKeys::Table();
    ASSERT_EQ(table.size(), Halvane::Core::KeyNames::All.size());
    std::set<SDL_Keycode> codes;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Name, Halvane::Core::KeyNames::All[i].Name);
        EXPECT_TRUE(codes.insert(table[i].Code).second) << table[i].Name;
        EXPECT_EQ(SdlKeys::Name(table[i].Code), table[i].Name);
    }
    EXPECT_EQ(SdlKeys::Name(SDLK_LSHIFT), "LShift");
    EXPECT_EQ(SdlKeys::Name(SDLK_KP_ENTER), "KeypadEnter");
    EXPECT_EQ(SdlKeys::Name(SDLK_PAGEUP), "PageUp");
    EXPECT_EQ(SdlKeys::Name(SDLK_INSERT), "");
    EXPECT_EQ(SdlKeys::Name(SDLK_F11), "");
}

namespace {

void PushPadButton(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 0;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

}  // namespace

// The gamepad through the whole host: A starts a run from the title, Start pauses, the shoulder buttons
// step the saved volume with a toast, the keyboard takes over again, and the help page knows which
// device was used last.
TEST(EngineHostWindow, GamepadPlaysMenusAndStepsTheVolume) {
    const ScratchDir dir("halvane-host-pad-test");
    const std::string db = (dir / "profile.sqlite3").string();
    {
        EngineHost host(db);
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(host.GamepadActive());

        PushPadButton(SDL_CONTROLLER_BUTTON_A);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(host.GamepadActive());
        EXPECT_TRUE(g.GamepadActive);
        ASSERT_NE(g.Run, nullptr);
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Run);

        // Start on the title begins a run too; it never quits the game.
        g.ExitToTitle();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        PushPadButton(SDL_CONTROLLER_BUTTON_START);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(g.QuitRequested);
        ASSERT_NE(g.Run, nullptr);
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Run);
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));  // past the pad's menu guard

        PushPadButton(SDL_CONTROLLER_BUTTON_START);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Pause);

        PushPadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FLOAT_EQ(g.Settings.Volume, 0.8f);
        EXPECT_EQ(g.ToastText, "音量 80%");
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Pause);  // no layout or screen change

        PushKey(SDLK_MINUS);
        PushKey(SDLK_MINUS);  // two presses in one frame still step once
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FLOAT_EQ(g.Settings.Volume, 0.7f);
        EXPECT_EQ(g.ToastText, "音量 70%");
        EXPECT_FALSE(host.GamepadActive());  // the keyboard was used last

        PushKey(SDLK_MINUS);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FLOAT_EQ(g.Settings.Volume, 0.6f);

        // The d-pad shows the focus on the pause menu and A activates it instead of resuming blindly.
        PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Focus.Id, "pause_keys");  // two presses in one frame are one step
        PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Focus.Id, "pause_help");
        PushPadButton(SDL_CONTROLLER_BUTTON_A);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Help);
        EXPECT_TRUE(g.GamepadActive);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));  // the help page draws the pad layout

        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        EXPECT_FALSE(host.Step(1.0f / 60.0f));
    }
    Halvane::EngineLayer::EngineSaveStore store(db);
    EXPECT_FLOAT_EQ(store.GetFloat("halvane_rogue_volume", -1.0f), 0.6f);
}

// A virtual controller, plugged in while the game runs: its sticks walk and aim the hero, and pulling it
// out mid-fight pauses the run.
TEST(EngineHostWindow, HotPluggedControllerMovesAimsAndPausesWhenPulled) {
    const ScratchDir dir("halvane-host-hotplug-test");
    // The dummy window never has the focus, and SDL ignores pads of an unfocused program by default.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    {
        EngineHost host((dir / "profile.sqlite3").string());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        PushKey(SDLK_RETURN);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        ASSERT_NE(g.Run, nullptr);

        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        SDL_Joystick* joy = SDL_JoystickOpen(index);
        ASSERT_NE(joy, nullptr) << SDL_GetError();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));  // the device-added event opens it

        const Halvane::Core::Vec2 start = g.Run->Hero.Pos;
        SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_GT(g.Run->Hero.Pos.X, start.X + 2.0f);  // walked right (slowly: it swings all the way)
        EXPECT_TRUE(g.Run->Hero.AimValid);
        EXPECT_NEAR(g.Run->Hero.AimAngle, 1.5707964f, 1e-3f);  // aimed down
        EXPECT_TRUE(host.GamepadActive());

        SDL_JoystickClose(joy);
        SDL_JoystickDetachVirtual(index);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Pause);
    }
}

// The whole host on SDL's dummy video driver and OpenAL's null output: it starts, shows frames, starts
// a run from the keyboard and saves the profile when it quits.
TEST(EngineHostWindow, StartsRunsAndSavesOnQuit) {
    const ScratchDir dir("halvane-host-test");
    const std::string db = (dir / "profile.sqlite3").string();
    {
        EngineHost host(db);
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        ASSERT_NE(host.GameState()->Run, nullptr);
        EXPECT_EQ(host.GameState()->Screen, Halvane::Core::ScreenId::Run);
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        EXPECT_FALSE(host.Step(1.0f / 60.0f));
    }
    Halvane::EngineLayer::EngineSaveStore store(db);
    EXPECT_EQ(store.GetInt("halvane_rogue_runs", 0), 1);
}

// Before the first frame only the effects are made; the four music loops follow on a worker and
// reach the player while the game runs: the title's loop first, and a run soon plays its own.
TEST(EngineHostWindow, LaterMusicLoopsArriveAfterTheFirstFrame) {
    EngineHost host("");
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    Halvane::EngineLayer::EngineAudio* audio = Halvane::EngineLayer::EngineAudio::Instance();
    ASSERT_NE(audio, nullptr);
    if (!audio->HasDevice()) GTEST_SKIP() << "no audio device";
    EXPECT_EQ(audio->Mix().MusicLoopCount(), 0);  // no loop yet when the first frame is drawn
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    host.GameState()->StartRun();
    // The worker needs a fraction of a second; the limit is generous so a loaded machine passes too.
    for (int i = 0; i < 4000 && audio->Mix().MusicLoopCount() < 4; ++i) {
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        SDL_Delay(5);
    }
    EXPECT_EQ(audio->Mix().MusicLoopCount(), 4);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(audio->PlayingMood(), static_cast<int32_t>(Halvane::EngineLayer::MusicMood::Dungeon));
}

// With nowhere to keep the profile the game still plays, and the player is told on the first frame
// that this session's progress will not be kept.
TEST(EngineHostWindow, PlayingWithoutAProfileIsToldOnTheFirstFrame) {
    EngineHost host(Halvane::EngineLayer::EngineSaveStore::Location{"", "no data directory (test)"});
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    const std::string shown = host.GameState()->ToastText;
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown.find("不会保存"), std::string::npos) << shown;
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(host.GameState()->ToastText, shown);  // told once: the toast runs its time
}

namespace {

// Restores an environment variable when the test ends.
struct ScopedEnv {
    std::string Name;
    std::optional<std::string> Old;
    ScopedEnv(const char* name, const char* value) : Name(name) {
        if (const char* v = std::getenv(name)) Old = v;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (Old)
            setenv(Name.c_str(), Old->c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
};

// What the window shows now, checked as a player would look at it: the canvas at a whole-number scale
// centred in the window with every canvas pixel a sharp `scale` × `scale` square, black bars around it.
void ExpectSharpLetterboxedCanvas(EngineHost& host, const ScratchDir& dir, int windowW, int windowH, int scale) {
    const std::string shot = (dir / "shot.bmp").string();
    ASSERT_TRUE(host.Screenshot(shot)) << SDL_GetError();
    SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->w, windowW);
    ASSERT_EQ(img->h, windowH);
    auto px = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(img->pixels) + y * img->pitch + x * 4;
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    };
    const int left = (windowW - CanvasW * scale) / 2;
    const int top = (windowH - CanvasH * scale) / 2;
    int bars = 0;
    for (int y = 0; y < windowH; ++y) {
        for (int x = 0; x < windowW; ++x) {
            const bool inside = x >= left && x < left + CanvasW * scale && y >= top && y < top + CanvasH * scale;
            if (!inside && px(x, y) != 0) ++bars;
        }
    }
    EXPECT_EQ(bars, 0) << "lit pixels in the letterbox";
    // Inside, each canvas pixel is a uniform square, and the title is not one flat colour.
    int blurred = 0;
    std::set<uint32_t> colours;
    for (int cy = 0; cy < CanvasH; ++cy) {
        for (int cx = 0; cx < CanvasW; ++cx) {
            const uint32_t c = px(left + cx * scale, top + cy * scale);
            colours.insert(c);
            for (int k = 1; k < scale * scale; ++k) {
                if (px(left + cx * scale + k % scale, top + cy * scale + k / scale) != c) ++blurred;
            }
        }
    }
    EXPECT_EQ(blurred, 0) << "canvas pixels smeared by smooth scaling";
    EXPECT_GT(colours.size(), 8u);
    SDL_FreeSurface(img);
}

}  // namespace

// What the window shows: the canvas at a whole-number scale with every canvas pixel a sharp square
// (even when the user's environment asks SDL for smooth scaling), and black bars around it.
TEST(EngineHostWindow, ShowsTheCanvasSharpAndLetterboxedInBlack) {
    const ScopedEnv smooth("SDL_RENDER_SCALE_QUALITY", "linear");
    const ScratchDir dir("halvane-host-view-test");
    {
        EngineHost host((dir / "profile.sqlite3").string());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        SDL_SetWindowSize(host.Window(), 1280, 720);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        // The picture is 1152 × 648 at (64, 36).
        ExpectSharpLetterboxedCanvas(host, dir, 1280, 720, 3);
    }
}

TEST(EngineHostPacing, LateFramesAreMadeUpButAStallIsNotChased) {
    constexpr double P = EngineHost::FrameSeconds;
    struct Case {
        double Deadline, Now, Next;
    } const cases[] = {
        {1.0, 1.0, 1.0 + P},          // on time
        {1.0, 1.0 + 0.004, 1.0 + P},  // a little late: the next frame keeps the 60 Hz grid
        {1.0, 1.0 + P * 0.99, 1.0 + P},
        {1.0, 1.0 + P, 1.0 + 2 * P},  // a whole frame late: start afresh from now
        {1.0, 1.2, 1.2 + P},          // after a 0.2 s stall: one frame period from now, no burst
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EngineHost::NextFrameDeadline(c.Deadline, c.Now), c.Next) << c.Deadline << " " << c.Now;
    }
}

namespace {

void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
}

void PushClick(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

// Mute, key capture and the window's focus through the real host: the mute key toggles the audio with
// its toast, except while the key-binding page waits for a key, which takes the M as the new key; the
// click that brings the window back is dropped; losing the focus mid-run pauses and ducks the music.
TEST(EngineHostWindow, MuteCaptureAndFocus) {
    const ScratchDir dir("halvane-host-mute-test");
    {
        EngineHost host((dir / "profile.sqlite3").string());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        SDL_SetWindowSize(host.Window(), CanvasW * 3, CanvasH * 3);  // the clicks below are at 3×
        Halvane::Core::Game& g = *host.GameState();
        Halvane::EngineLayer::EngineAudio* audio = Halvane::EngineLayer::EngineAudio::Instance();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));

        PushKey(SDLK_m);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.ToastText, "音频已静音（按 M 恢复）");
        EXPECT_FALSE(audio->Mix().MusicEnabled());
        EXPECT_FALSE(audio->Mix().SfxEnabled());
        EXPECT_TRUE(g.Settings.MusicOn);  // the game's own settings are untouched
        PushKey(SDLK_m);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.ToastText, "音频已恢复");
        EXPECT_TRUE(audio->Mix().MusicEnabled());
        EXPECT_TRUE(audio->Mix().SfxEnabled());

        // Rebinding Mute to K: the toast names the new key.
        g.Bindings.Set(static_cast<int>(KeyAction::Mute), "K");
        PushKey(SDLK_k);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.ToastText, "音频已静音（按 K 恢复）");
        PushKey(SDLK_k);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(audio->Mix().MusicEnabled());

        // Waiting for a key: the mute key is captured as the new binding, not toggled.
        g.Screen = Halvane::Core::ScreenId::Keybinds;
        g.RebindingIndex = static_cast<int>(KeyAction::Interact);
        PushKey(SDLK_k);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(audio->Mix().MusicEnabled());
        EXPECT_EQ(g.Bindings.Get(KeyAction::Interact), "K");
        g.Screen = Halvane::Core::ScreenId::Title;
        ASSERT_TRUE(host.Step(1.0f / 60.0f));

        // The title's start button is at canvas (44, 106, 118 × 16); the window shows the canvas at 3×.
        SDL_WarpMouseInWindow(host.Window(), 103 * 3, 114 * 3);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        PushClick(103 * 3, 114 * 3);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Title) << "the refocusing click pressed a button";
        PushClick(103 * 3, 114 * 3);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        ASSERT_EQ(g.Screen, Halvane::Core::ScreenId::Run);

        for (int i = 0; i < 30; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        const float full = audio->Mix().MusicGain();
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Pause);
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
        if (audio->HasDevice()) {
            EXPECT_NEAR(audio->Mix().MusicGain(), full * 0.35f, 1e-5f);  // ducked under the menu
        }
    }
}

// Ctrl+V (or Cmd+V) on the seed entry puts the system clipboard's code in the field, read as typing is;
// a V alone is only a key, and Ctrl+Alt+V is not a paste.
TEST(EngineHostWindow, CtrlVPastesTheClipboardIntoTheSeedEntry) {
    const ScratchDir dir("halvane-host-paste-test");
    EngineHost host((dir / "profile.sqlite3").string());
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    if (SDL_SetClipboardText(" 3k2g-e2wr\n") != 0) GTEST_SKIP() << "no clipboard: " << SDL_GetError();
    Halvane::Core::Game& g = *host.GameState();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    g.OpenScreen(Halvane::Core::ScreenId::SeedEntry, Halvane::Core::ScreenId::Title);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    PushKey(SDLK_v, KMOD_LALT | KMOD_LCTRL);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(g.Entry.Field(), "____-____");
    PushKey(SDLK_v, KMOD_LCTRL);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(g.Entry.Field(), "3K2G-E2WR");
    EXPECT_TRUE(g.Entry.Check().Ok());
    PushKey(SDLK_v, KMOD_LGUI);  // a Mac keyboard's Cmd+V
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(g.Entry.Field(), "3K2G-E2WR");
}

namespace {

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

// Touch on a desktop: the first touch turns the touch controls on (and hides the cursor); a quick tap
// that goes down and up between two frames presses the title's start button; the real mouse moving
// turns the touch controls off again.
TEST(EngineHostWindow, QuickTapPressesAndTheMouseTakesOver) {
    const ScratchDir dir("halvane-host-touch-test");
    {
        EngineHost host((dir / "profile.sqlite3").string());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(g.TouchMode);
        // The start button's centre, canvas (103, 114), as a fraction of the 1152 × 648 window.
        const float fx = 103.5f / 384.0f;
        const float fy = 114.5f / 216.0f;
        PushFinger(SDL_FINGERDOWN, 5, fx, fy);
        PushFinger(SDL_FINGERUP, 5, fx, fy);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(g.TouchMode);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        ASSERT_EQ(g.Screen, Halvane::Core::ScreenId::Run) << "the quick tap was lost";
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        ASSERT_TRUE(host.Step(1.0f / 60.0f));

        // A pointer event that moves nothing (a warp, the window coming up under the pointer) is not
        // the player taking the mouse.
        SDL_WarpMouseInWindow(host.Window(), 10, 10);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(g.TouchMode);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 40;
        motion.motion.y = 30;
        motion.motion.xrel = 30;
        motion.motion.yrel = 20;
        SDL_PushEvent(&motion);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(g.TouchMode);
    }
}

// A virtual controller's d-pad held down on the title: the focus appears at once, then walks down the
// column after 0.4 s and every 0.12 s after that, and stops when the d-pad is let go.
TEST(EngineHostWindow, HeldDpadRepeatsTheMenuFocus) {
    const ScratchDir dir("halvane-host-navrepeat-test");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    {
        EngineHost host((dir / "profile.sqlite3").string());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        // Frames of 1/64 s: the repeats fall on frames 26, 34, 41 and 49 after the press.
        constexpr float dt = 1.0f / 64.0f;
        ASSERT_TRUE(host.Step(dt));

        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        SDL_Joystick* joy = SDL_JoystickOpen(index);
        ASSERT_NE(joy, nullptr) << SDL_GetError();
        ASSERT_TRUE(host.Step(dt));  // the device-added event opens it
        ASSERT_EQ(g.Screen, Halvane::Core::ScreenId::Title);
        EXPECT_FALSE(g.Focus.Shown);

        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
        std::vector<std::string> seen;
        for (int frame = 0; frame < 45; ++frame) {
            ASSERT_TRUE(host.Step(dt));
            if (g.Focus.Shown && (seen.empty() || seen.back() != g.Focus.Id)) seen.push_back(g.Focus.Id);
            if (frame == 25) {
                EXPECT_EQ(g.Focus.Id, "start") << "repeated before 0.4 s";
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"start", "meta", "keys", "help"}));

        SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED);
        for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(host.Step(dt));
        EXPECT_EQ(g.Focus.Id, "help");
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Title);

        SDL_JoystickClose(joy);
        SDL_JoystickDetachVirtual(index);
        ASSERT_TRUE(host.Step(dt));
    }
}

namespace {

using Halvane::EngineLayer::EngineSaveStore;
using Halvane::EngineLayer::HostOptions;
using Halvane::EngineLayer::WindowSize;

WindowSize::Size SizeOf(SDL_Window* w) {
    WindowSize::Size s;
    SDL_GetWindowSize(w, &s.W, &s.H);
    return s;
}

WindowSize::Size MaximumSizeOf(SDL_Window* w) {
    WindowSize::Size s;
    SDL_GetWindowMaximumSize(w, &s.W, &s.H);
    return s;
}

void Quit(EngineHost& host) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(host.Step(1.0f / 60.0f));
}

}  // namespace

// The first window is the largest whole-number scale of the canvas that fits the display's usable
// area, windowed and resizable, with a high-DPI drawable and a limit on its size.
TEST(EngineHostWindow, OpensAtTheLargestWholeScaleThatFits) {
    const ScratchDir dir("halvane-host-size-test");
    EngineHost host((dir / "profile.sqlite3").string());
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const WindowSize::Size size = SizeOf(host.Window());
    const int scale = size.W / CanvasW;
    EXPECT_GE(scale, 1);
    EXPECT_EQ(size.W, CanvasW * scale);
    EXPECT_EQ(size.H, CanvasH * scale);
    EXPECT_LE(size.W, usable.w);
    EXPECT_LE(size.H, usable.h);
    EXPECT_TRUE(CanvasW * (scale + 1) > usable.w || CanvasH * (scale + 1) > usable.h) << "a larger scale fits";
    const Uint32 flags = SDL_GetWindowFlags(host.Window());
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    EXPECT_FALSE(host.IsFullscreen());
    EXPECT_EQ(MaximumSizeOf(host.Window()), (WindowSize::Size{WindowSize::HardLimit, WindowSize::HardLimit}));
}

// Made as small as it will go, the window still shows one whole canvas: SDL keeps it at the minimum,
// one canvas of drawable px (the picture is never shrunk by a fraction in a window).
TEST(EngineHostWindow, ATinyWindowStillHoldsOneCanvas) {
    const ScratchDir dir("halvane-host-tiny-test");
    EngineHost host((dir / "profile.sqlite3").string());
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    WindowSize::Size minimum;
    SDL_GetWindowMinimumSize(host.Window(), &minimum.W, &minimum.H);
    WindowSize::Size pixels;
    SDL_GetWindowSizeInPixels(host.Window(), &pixels.W, &pixels.H);
    EXPECT_EQ(minimum, WindowSize::Minimum(SizeOf(host.Window()), pixels));
    SDL_SetWindowSize(host.Window(), 100, 50);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(SizeOf(host.Window()), minimum);
    SDL_GetWindowSizeInPixels(host.Window(), &pixels.W, &pixels.H);
    EXPECT_GE(pixels.W, CanvasW);
    EXPECT_GE(pixels.H, CanvasH);
}

// A window grown to 65,535 px each way (by a window manager that ignores the maximum, or a tool) is
// cut back to the limit before anything is drawn into it.
TEST(EngineHostWindow, AHugeWindowIsCutBackToTheLimit) {
    const ScratchDir dir("halvane-host-huge-test");
    EngineHost host((dir / "profile.sqlite3").string());
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    SDL_SetWindowSize(host.Window(), 65535, 65535);  // a well-behaved window system keeps the maximum
    EXPECT_EQ(SizeOf(host.Window()), (WindowSize::Size{WindowSize::HardLimit, WindowSize::HardLimit}));

    SDL_SetWindowMaximumSize(host.Window(), 65535, 65535);  // one that does not
    SDL_SetWindowSize(host.Window(), 65535, 65535);
    ASSERT_EQ(SizeOf(host.Window()), (WindowSize::Size{65535, 65535}));
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(SizeOf(host.Window()), (WindowSize::Size{WindowSize::HardLimit, WindowSize::HardLimit}));
    EXPECT_EQ(MaximumSizeOf(host.Window()), (WindowSize::Size{WindowSize::HardLimit, WindowSize::HardLimit}));
}

// F11 and Alt+Enter switch between the window and desktop fullscreen (the display keeps its mode);
// the canvas stays whole-number scaled and letterboxed in both; the choice is saved at once and the
// next start opens the same way. Alt+Enter's Return is not a press of the focused button.
TEST(EngineHostFullscreen, KeysToggleItAndTheChoiceIsKeptForTheNextStart) {
    const ScratchDir dir("halvane-host-fullscreen-test");
    const std::string db = (dir / "profile.sqlite3").string();
    SDL_Rect display{};
    {
        EngineHost host(db);
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
        Halvane::Core::Game& g = *host.GameState();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        const WindowSize::Size windowed = SizeOf(host.Window());
        ASSERT_FALSE(host.IsFullscreen());

        PushKey(SDLK_F11);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(host.IsFullscreen());
        EXPECT_EQ(SDL_GetWindowFlags(host.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
        EXPECT_EQ(SizeOf(host.Window()), (WindowSize::Size{display.w, display.h}));
        EXPECT_TRUE(g.Settings.Fullscreen);
        {
            // Saved at once, not only on quitting: the commit is on the store's writer thread until it settles.
            static_cast<Halvane::Core::CachedStore*>(g.Save)->Settle();
            const EngineSaveStore saved(db);
            EXPECT_EQ(saved.GetInt("halvane_rogue_fullscreen", -1), 1);
        }
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        const int scale = std::min(display.w / CanvasW, display.h / CanvasH);
        ExpectSharpLetterboxedCanvas(host, dir, display.w, display.h, scale);

        PushKey(SDLK_RETURN, KMOD_LALT);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(host.IsFullscreen());
        EXPECT_EQ(SizeOf(host.Window()), windowed);
        EXPECT_FALSE(g.Settings.Fullscreen);
        EXPECT_EQ(g.Screen, Halvane::Core::ScreenId::Title) << "Alt+Enter pressed the start button";
        EXPECT_EQ(g.Run, nullptr);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        ExpectSharpLetterboxedCanvas(host, dir, windowed.W, windowed.H, windowed.W / CanvasW);

        PushKey(SDLK_KP_ENTER, KMOD_RALT);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(host.IsFullscreen());
        // A key held down repeats: one toggle per press.
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.keysym.sym = SDLK_F11;
        repeat.key.repeat = 1;
        SDL_PushEvent(&repeat);
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_TRUE(host.IsFullscreen());
        Quit(host);
    }
    {
        EngineHost host(db);
        ASSERT_TRUE(host.Ok());
        EXPECT_TRUE(host.IsFullscreen()) << "the saved choice was not restored";
        EXPECT_EQ(SizeOf(host.Window()), (WindowSize::Size{display.w, display.h}));
        // A settings menu that changes the choice moves the window too.
        host.GameState()->Settings.Fullscreen = false;
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_FALSE(host.IsFullscreen());
        Quit(host);
    }
    const EngineSaveStore saved(db);
    EXPECT_EQ(saved.GetInt("halvane_rogue_fullscreen", -1), 0);
}

// The window taken out of fullscreen behind the game's back (the window manager's own switch; here the
// test's): the 全屏 setting follows at the next frame and is saved, and the window is not forced back.
TEST(EngineHostFullscreen, TheSettingFollowsTheWindowWhateverMovedIt) {
    const ScratchDir dir("halvane-host-fullscreen-follow-test");
    const std::string db = (dir / "profile.sqlite3").string();
    EngineHost host(db);
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    Halvane::Core::Game& g = *host.GameState();
    PushKey(SDLK_F11);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    ASSERT_TRUE(host.IsFullscreen());
    ASSERT_TRUE(g.Settings.Fullscreen);

    ASSERT_EQ(SDL_SetWindowFullscreen(host.Window(), 0), 0) << SDL_GetError();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FALSE(host.IsFullscreen()) << "forced back";
    EXPECT_FALSE(g.Settings.Fullscreen);
    // Read while the game runs: the commit is on the store's writer thread until it settles.
    static_cast<Halvane::Core::CachedStore*>(g.Save)->Settle();
    const EngineSaveStore saved(db);
    EXPECT_EQ(saved.GetInt("halvane_rogue_fullscreen", -1), 0);
    Quit(host);
}

// --windowed and --fullscreen choose for one start; what is saved stays as it was.
TEST(EngineHostFullscreen, TheCommandLineChoosesForOneStartOnly) {
    const ScratchDir dir("halvane-host-fullscreen-option-test");
    const std::string db = (dir / "profile.sqlite3").string();
    for (const bool saved : {false, true}) {
        {
            EngineSaveStore store(db);
            store.SetInt("halvane_rogue_fullscreen", saved ? 1 : 0);
            store.Save();
        }
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(testing::Message() << "saved " << saved << ", asked " << asked);
            HostOptions options;
            options.Fullscreen = asked;
            EngineHost host(EngineSaveStore::Location{db, ""}, options);
            if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
            ASSERT_TRUE(host.Step(1.0f / 60.0f));
            EXPECT_EQ(host.IsFullscreen(), asked);
            EXPECT_EQ(host.GameState()->Settings.Fullscreen, saved);
            Quit(host);
        }
        const EngineSaveStore store(db);
        EXPECT_EQ(store.GetInt("halvane_rogue_fullscreen", -1), saved ? 1 : 0);
    }
}

// --touch: the touch controls show from the first frame, before any finger.
TEST(EngineHostWindow, TheTouchOptionShowsTheTouchControlsFromTheStart) {
    const ScratchDir dir("halvane-host-touch-option-test");
    HostOptions options;
    options.Touch = true;
    EngineHost host(EngineSaveStore::Location{(dir / "profile.sqlite3").string(), ""}, options);
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_TRUE(host.GameState()->TouchMode);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// --seed: the seeded run starts at once. The seed goes to the system clipboard from the pause menu's
// button, and typed text reaches the seed entry.
TEST(EngineHostWindow, TheSeedOptionStartsASeededRunAndTheSeedReachesTheClipboard) {
    const ScratchDir dir("halvane-host-seed-test");
    HostOptions options;
    options.Seed = 123456789;
    EngineHost host(EngineSaveStore::Location{(dir / "profile.sqlite3").string(), ""}, options);
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    Halvane::Core::Game& game = *host.GameState();
    ASSERT_NE(game.Run, nullptr);
    EXPECT_EQ(game.Screen, Halvane::Core::ScreenId::Run);
    EXPECT_EQ(game.Mode, Halvane::Core::RunMode::Seeded);
    EXPECT_EQ(game.Run->Seed, 123456789);

    game.Screen = Halvane::Core::ScreenId::Pause;
    game.Activate("copy_seed");
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "0XDW-T5E5");
    SDL_free(clip);

    game.ExitToTitle();
    game.Activate("seed");
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "7k3");
    SDL_PushEvent(&typed);
    ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_EQ(game.Entry.Text, "7K3");
    Quit(host);
}

// A window 44 px wider than the canvas at each side (a phone held sideways has such bars): the touch
// controls are drawn in the bars beside the picture, the room keeps none over it; in a window whose bars
// are too narrow they go back over the room and the bars stay black.
TEST(EngineHostWindow, TouchControlsSitInTheBarsOfAWideWindow) {
    const ScratchDir dir("halvane-host-touch-bars-test");
    HostOptions options;
    options.Touch = true;
    options.Seed = 6;
    EngineHost host(EngineSaveStore::Location{(dir / "profile.sqlite3").string(), ""}, options);
    if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
    const int bar = Halvane::Core::TouchPlaces::MinBarWidth;
    SDL_SetWindowSize(host.Window(), CanvasW + 2 * bar, CanvasH);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
    ASSERT_EQ(host.GameState()->Screen, Halvane::Core::ScreenId::Run);
    EXPECT_TRUE(host.GameState()->TouchControls.InBars);

    const std::string shot = (dir / "bars.bmp").string();
    ASSERT_TRUE(host.Screenshot(shot)) << SDL_GetError();
    SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->w, CanvasW + 2 * bar);
    int litLeft = 0;
    int litRight = 0;
    for (int y = 0; y < img->h; ++y) {
        for (int x = 0; x < img->w; ++x) {
            const auto* p = static_cast<const uint8_t*>(img->pixels) + y * img->pitch + x * 4;
            const bool lit = p[0] + p[1] + p[2] > 60;
            if (x < bar) litLeft += lit ? 1 : 0;
            if (x >= bar + CanvasW) litRight += lit ? 1 : 0;
        }
    }
    SDL_FreeSurface(img);
    EXPECT_GT(litLeft, 100) << "no movement stick in the left bar";
    EXPECT_GT(litRight, 500) << "no attack stick and buttons in the right bar";

    SDL_SetWindowSize(host.Window(), 1280, 720);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(1.0f / 60.0f));
    EXPECT_FALSE(host.GameState()->TouchControls.InBars);
    ExpectSharpLetterboxedCanvas(host, dir, 1280, 720, 3);
    Quit(host);
}

// What the player sees on the title when the profile could not be used as it was: a damaged one moved
// aside (named by its new file name), or none that can be saved this session.
TEST(EngineHostProfile, TroubleWithTheProfileIsToldOnTheTitle) {
    const ScratchDir dir("halvane-host-profile-notice-test");
    {
        const std::string db = (dir / "profile.sqlite3").string();
        std::ofstream(db, std::ios::binary) << "this is not a database, just some bytes that look like nothing";
        EngineHost host(db);
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(host.GameState()->Screen, Halvane::Core::ScreenId::Title);
        EXPECT_EQ(host.GameState()->ToastText, "存档已损坏，原文件已移到 profile.sqlite3.damaged-1");
        EXPECT_TRUE(std::filesystem::exists(dir / "profile.sqlite3.damaged-1"));
    }
    {
        // The data directory cannot be made: a file stands where it should be.
        std::ofstream(dir / "data-home") << "x";
        const ScopedEnv home("XDG_DATA_HOME", (dir / "data-home").c_str());
        EngineHost host(EngineSaveStore::DefaultLocation());
        ASSERT_TRUE(host.Ok());
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(host.GameState()->ToastText, "找不到存档位置：本次进度不会保存");
    }
    if (::geteuid() != 0) {  // a read-only directory is no obstacle to root
        std::filesystem::create_directories(dir / "read-only");
        std::filesystem::permissions(dir / "read-only",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EngineHost host(((dir / "read-only") / "profile.sqlite3").string());
        ASSERT_TRUE(host.Ok());
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        EXPECT_EQ(host.GameState()->ToastText, "存档无法写入：本次进度不会保存");
        std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_all);
    }
}
