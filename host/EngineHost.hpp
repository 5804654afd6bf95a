#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/input/DeviceState.hpp"
#include "core/input/TouchInput.hpp"
#include "host/EngineAudio.hpp"
#include "host/EngineSaveStore.hpp"
#include "host/Gamepad.hpp"
#include "host/LaterLoops.hpp"

namespace Halvane::Core {
struct AudioSettings;
struct FrameOutput;
struct Game;
namespace Rendering {
class GameRenderer;
}
}  // namespace Halvane::Core

namespace Halvane::EngineLayer {

// The desktop host: one SDL window showing the 384 × 216 canvas, the game stepped at 60 frames per
// second, its sounds played and its profile kept in SQLite. Each frame it reports what the keyboard,
// mouse, fingers, gamepads and window did (Core::DeviceState, Core::HostEvents) to Game::HostFrame,
// draws and shows the game, and does what the frame output asks. Every rule the player can notice is
// the core's; the game never calls back into the host.
class EngineHost {
public:
    // The frame limiter's schedule, in seconds: the deadline of the next frame after the frame due at
    // `deadline` was shown at `now` (not before its deadline). A frame a little late is made up by the
    // next one, so the rate stays at 60 on average; a frame later than a whole frame period starts the
    // schedule afresh, so a stall is never followed by a burst of frames hurried out to catch up.
    static constexpr double FrameSeconds = 1.0 / 60.0;
    static double NextFrameDeadline(double deadline, double now);

    // The profile lives at `where`: by default in the user's data directory or, when there is none, in
    // memory only, which the game then tells the player.
    explicit EngineHost(const EngineSaveStore::Location& where = EngineSaveStore::DefaultLocation());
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

private:
    // This frame's events and device state; false when the window was closed.
    bool PumpEvents(Core::DeviceState& dev, Core::HostEvents& events);
    void ReadFinger(const SDL_TouchFingerEvent& finger, Uint32 type, int32_t windowW, int32_t windowH);
    void Frame(float dt, const Core::DeviceState& dev, const Core::HostEvents& events);
    void ApplyOutput(const Core::FrameOutput& out, float frameTime);
    void ApplyAudioSettings(const Core::AudioSettings& audio);
    void Present();
    void QuitGame();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    SDL_Texture* _screen = nullptr;
    std::unique_ptr<EngineSaveStore> _store;
    std::unique_ptr<Core::Game> _game;
    std::unique_ptr<Core::Rendering::GameRenderer> _renderer;
    std::unique_ptr<EngineAudio> _audio;
    LaterLoops _laterLoops;  // the music loops made after the first frame
    MusicMood _lastMood = MusicMood::Menu;  // what the audio player was last told: it is told only changes
    bool _lastPaused = false;
    bool _hasMood = false;
    bool _quit = false;
    bool _firstFrameShown = false;
    int64_t _frameCount = 0;    // frames stepped, for the frame-cost line printed at exit
    double _frameWorkMs = 0.0;  // summed update + render + upload time
    double _frameWorstMs = 0.0;
    uint64_t _startCounter = 0;
    uint64_t _lastCounter = 0;
    double _nextFrame = 0.0;
    Core::FingerTracker _fingers;  // live touches, window positions, in the order they went down
    Gamepads _pads;                // open game controllers, hot-plugged
};

}  // namespace Halvane::EngineLayer
