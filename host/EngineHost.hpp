#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/game/HostSeam.hpp"
#include "core/input/DeviceState.hpp"
#include "core/input/TouchInput.hpp"
#include "host/EngineAudio.hpp"
#include "host/EngineSaveStore.hpp"
#include "host/Gamepad.hpp"
#include "host/HttpWorker.hpp"
#include "host/LaterLoops.hpp"
#include "host/ReplayFiles.hpp"
#include "host/WindowSize.hpp"

namespace Halvane::Core {
struct AudioSettings;
struct FrameOutput;
struct Game;
namespace Rendering {
class GameRenderer;
}
}  // namespace Halvane::Core

namespace Halvane::EngineLayer {

// How this start of the desktop game differs from the saved settings (the command line's say).
struct HostOptions {
    std::optional<bool> Fullscreen;  // fullscreen (true) or windowed (false) this time; unset: as saved
    bool Touch = false;              // the touch controls from the first frame
    std::optional<int32_t> Seed;     // --seed: a seeded run starts right away instead of the title
    Core::Language SystemLanguage = Core::Language::Chinese;  // what the system asks for
    std::optional<Core::Language> StartLanguage;              // --lang: this start only
    std::string Server;  // --server: the daily board's server, kept as the profile's; empty: as saved
};

// The desktop host: one SDL window showing the 384 × 216 canvas, the game stepped at 60 frames per
// second, its sounds played and its profile kept in SQLite. Each frame it reports what the keyboard,
// mouse, fingers, gamepads and window did (Core::DeviceState, Core::HostEvents) to Game::HostFrame,
// does what the frame output asks (Core::ApplyFrameOutput, through this host's Core::HostSink), and
// draws and shows the game. Every rule the player can notice is the core's; the game never calls back
// into the host, and what the host learns after acting (a replay file written, the window in or out
// of fullscreen) goes to the game with the next frame's HostEvents.
class EngineHost final : private Core::HostSink {
public:
    // The frame limiter's schedule, in seconds: the deadline of the next frame after the frame due at
    // `deadline` was shown at `now` (not before its deadline). A frame a little late is made up by the
    // next one, so the rate stays at 60 on average; a frame later than a whole frame period starts the
    // schedule afresh, so a stall is never followed by a burst of frames hurried out to catch up.
    static constexpr double FrameSeconds = 1.0 / 60.0;
    static double NextFrameDeadline(double deadline, double now);

    // The profile lives at `where`: by default in the user's data directory or, when there is none, in
    // memory only, which the game then tells the player.
    //
    // The window opens at the largest whole-number scale of the canvas that fits the display's usable
    // area, or fullscreen on the desktop when the settings (or `options`) say so. Without a display
    // anyone can see (an off-screen video driver that SDL_VIDEODRIVER did not ask for) there is no
    // window: Ok() is false and the reason has gone to stderr.
    explicit EngineHost(const EngineSaveStore::Location& where = EngineSaveStore::DefaultLocation(),
                        const HostOptions& options = HostOptions());
    // The profile lives at `storePath` (empty: memory only).
    explicit EngineHost(const std::string& storePath);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    bool Ok() const { return _window != nullptr && _game != nullptr; }
    // Runs until the player quits or closes the window; returns the process exit code.
    int Run();
    // One whole frame with the given time step (events, update, sounds, render, present). False once
    // the player has quit. For tests and tools that drive the real window frame by frame.
    bool Step(float dt);
    // Writes what the window shows now to a BMP file. False when that is not possible.
    bool Screenshot(const std::string& path);
    Core::Game* GameState() { return _game.get(); }
    SDL_Window* Window() { return _window; }
    // A gamepad was the last device used (the keyboard, the mouse or a touch clears it).
    bool GamepadActive() const;
    // The window covers its display (desktop fullscreen, the display's mode unchanged).
    bool IsFullscreen() const;
    // The class desktops match the window to its launcher by (the .desktop file's StartupWMClass on
    // X11; the desktop file's name on Wayland). Set before SDL starts, unless the user set them.
    static constexpr const char* X11WindowClass = "halvane";
    static constexpr const char* WaylandAppId = "io.github.halvane.Duskhollow";
    // px of the window icon handed to the window system (it scales it for the task bar).
    static constexpr int IconSize = 128;
    // ms the last picture stays up when quitting could not save everything (its toast says what was
    // lost); any key, click, tap or closing the window ends it sooner.
    static constexpr uint32_t LastNoticeMs = 3000;

private:
    // This frame's events and device state; false when the window was closed.
    bool PumpEvents(Core::DeviceState& dev, Core::HostEvents& events);
    void ReadFinger(const SDL_TouchFingerEvent& finger, Uint32 type, int32_t pixelsW, int32_t pixelsH);
    void Frame(float dt, const Core::DeviceState& dev, const Core::HostEvents& events);
    void Present();
    // The touch controls in the black bars beside the canvas, when they sit there: their picture to
    // the bars texture, made or remade at its size. False when there is none to show.
    bool UploadBars();
    void QuitGame();
    // Draws the game once more with `notice` as its toast and keeps that picture up for LastNoticeMs;
    // false when there is nothing to draw it with.
    bool ShowLastNotice(const std::string& notice);
    // A frame of the last picture; false once it is over.
    bool HoldLastNotice();
    void OpenWindow(bool fullscreen);
    // The smallest (one canvas of drawable px) and largest size the window may be given.
    void SetSizeBounds();

    // ---- the frame output, as Core::ApplyFrameOutput hands it over ----
    void ShowCursor(bool shown) override;
    // The settings screen's 全屏 row.
    void WantFullscreen(bool on) override;
    void CopyText(const std::string& text) override;
    void FollowSound(const Core::FrameOutput& out, float frameSeconds) override;
    // A replay file in replays/ beside the profile.
    Core::ReplayKept KeepReplay(const Core::ReplaySave& replay) override;
    // What replays/ holds now, and one of its files read back.
    std::optional<std::vector<std::string>> ListReplays() override;
    std::optional<Core::ReplayBytes> ReadReplay(const std::string& file) override;
    // The daily board's requests, to the HTTP worker (made with the first of them).
    void SendBoard(const Core::BoardRequests& requests) override;
    void Quit() override;
    static bool IsFullscreenKey(const SDL_Keysym& key);
    // Ctrl+V, or Cmd+V on a Mac keyboard: paste.
    static bool IsPasteKey(const SDL_Keysym& key);
    // The system clipboard's text, at most InputFrame::MaxPasted bytes of it; empty when it holds none.
    static std::string ClipboardText();
    void SetIcon();
    // F11 and Alt+Enter: the other of fullscreen and windowed; the game keeps the choice in the settings
    // once it hears of it (ReportFullscreen).
    void ToggleFullscreen();
    // Puts the window into (or out of) desktop fullscreen when that is not what it shows already.
    void ApplyFullscreen(bool on);
    // The window's fullscreen state into this frame's events, after the host acted on it or when the
    // window manager changed it.
    void ReportFullscreen(Core::HostEvents& events);
    // Cuts a window grown past WindowSize's limit back down; true when it had to (the frame is then
    // not drawn: a drawable that large is what brings the window system down).
    bool KeepWindowInLimit();
    // The window's size in SDL's window px (points) and in px of its drawable.
    WindowSize::Size WindowPoints() const;
    WindowSize::Size WindowPixels() const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    SDL_Texture* _screen = nullptr;
    SDL_Texture* _bars = nullptr;  // GameRenderer::Bars, shown behind the canvas while _barsShown
    int _barsW = 0;
    bool _barsShown = false;
    std::unique_ptr<EngineSaveStore> _store;
    std::string _replayFolder;  // beside the profile; empty while it lives in memory
    std::unique_ptr<Core::Game> _game;
    std::unique_ptr<Core::Rendering::GameRenderer> _renderer;
    std::unique_ptr<EngineAudio> _audio;
    LaterLoops _laterLoops;  // the music loops made after the first frame
    bool _quit = false;
    bool _holdingLastNotice = false;
    uint64_t _lastNoticeEnd = 0;  // SDL ticks (ms) when the last picture goes
    bool _firstFrameShown = false;
    bool _toggleFullscreen = false;    // F11 or Alt+Enter went down this frame
    bool _fullscreenActed = false;     // the player's key switched, or a wish failed, since the last report
    bool _reportedFullscreen = false;  // what the game last heard of the window
    Core::HostShown _shown;            // what the host has done about the frame output so far
    Core::HostEvents _nextEvents;      // what the last output taught the host, for the next frame
    WindowSize::Size _windowedSize;    // window px before going fullscreen; 0 × 0 before the first time
    int64_t _frameCount = 0;           // frames stepped, for the frame-cost line printed at exit
    double _frameWorkMs = 0.0;         // summed update + render + upload time
    double _frameWorstMs = 0.0;
    uint64_t _startCounter = 0;
    uint64_t _lastCounter = 0;
    double _nextFrame = 0.0;
    Core::FingerTracker _fingers;  // live touches, window positions, in the order they went down
    Gamepads _pads;                // open game controllers, hot-plugged
    // The daily board's HTTP, made with the first request the game asks for; dropped at quit.
    std::unique_ptr<HttpWorker> _http;
};

}  // namespace Halvane::EngineLayer
