#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "host/EngineAudio.hpp"
#include "host/EngineSaveStore.hpp"
#include "host/Gamepad.hpp"
#include "host/NavRepeat.hpp"
#include "host/TouchInput.hpp"

namespace Halvane::Core {
struct Game;
class KeyBindings;
namespace Rendering {
class GameRenderer;
}
}  // namespace Halvane::Core

namespace Halvane::EngineLayer {

// The desktop host: one SDL window showing the 384 × 216 canvas scaled by a whole number, the
// keyboard, mouse and touch turned into one InputFrame per frame, the game stepped at 60 frames per
// second, its sounds played and its profile kept in SQLite. The game never calls back into it.
class EngineHost {
public:
    struct KeyMapEntry {
        const char* Name;
        SDL_Keycode Code;
    };
    static const std::vector<KeyMapEntry>& BindableKeys();
    // The first entry whose name equals `name` ignoring case.
    static bool TryParseKeyCode(std::string_view name, SDL_Keycode& code);

    // Whole-number scale of the canvas in a W × H window (a fraction, at least 0.25, when the window
    // is smaller than one canvas) and the centred rectangle it is drawn into.
    static float ViewScale(int32_t w, int32_t h);
    static SDL_FRect ViewRect(int32_t w, int32_t h);

    // Device state of one frame: what went down (from the events), what is held, the pointer and the
    // window. Filled from SDL by the host, or by hand in tests.
    struct DeviceState {
        std::vector<SDL_Keycode> KeysDown;  // went down this frame, in event order
        std::vector<SDL_Keycode> KeysHeld;  // held now
        bool AnyDown = false;
        bool LeftDown = false;  // primary button went down
        bool RightDown = false;
        bool LeftHeld = false;
        bool RightHeld = false;
        bool MouseMoved = false;  // the real mouse (not a finger) moved
        int32_t PointerX = 0;     // window px from the top-left
        int32_t PointerY = 0;
        int32_t WindowW = 384;
        int32_t WindowH = 216;
        bool Quit = false;
        PadState Pad;  // the gamepads, merged
    };
    // The keyboard and mouse half of a frame's input. `kb` may be null (default keys, every fallback on).
    // Clears `suppressClick` when it drops the click that refocused the window.
    static Core::InputFrame BuildInput(const DeviceState& dev, const Core::KeyBindings* kb, bool waitingForKey,
                                       bool& suppressClick);
    // The menu direction held now, for the focus's auto-repeat: the held arrow keys (opposites cancel)
    // and, when they give none, the gamepad's held d-pad or left stick. Each axis −1, 0 or +1, y down.
    static void HeldNav(const DeviceState& dev, int32_t& navX, int32_t& navY);

    // Master volume steps (the - and = keys; the shoulder buttons in the pause menu): one tenth up or
    // down from `volume` onto the grid of tenths, clamped to 0..1. A value between two tenths steps to
    // the neighbouring tenth in the pressed direction.
    static float StepVolume(float volume, int32_t step);
    // The toast of a volume step: "音量 70%".
    static std::string VolumeText(float volume);
    // −1 for the minus key, +1 for the equals/plus key (main row or keypad), 0 for neither or both.
    static int32_t VolumeKeyStep(const DeviceState& dev);
    // The frame limiter's schedule, in seconds: the deadline of the next frame after the frame due at
    // `deadline` was shown at `now` (not before its deadline). A frame a little late is made up by the
    // next one, so the rate stays at 60 on average; a frame later than a whole frame period starts the
    // schedule afresh, so a stall is never followed by a burst of frames hurried out to catch up.
    static constexpr double FrameSeconds = 1.0 / 60.0;
    static double NextFrameDeadline(double deadline, double now);
    // Seconds during which the pad's A and B are held back after a menu pops up during play.
    static constexpr float PadMenuGuard = 0.4f;

    // The profile lives at `storePath` (the user's data directory by default; empty: memory only).
    explicit EngineHost(const std::string& storePath = EngineSaveStore::DefaultPath());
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
    bool GamepadActive() const { return _gamepadActive; }

private:
    using FrameEvents = DeviceState;

    void PumpEvents(DeviceState& ev);
    Core::InputFrame ReadInput(const DeviceState& ev, float dt);
    static bool KeyHeld(const DeviceState& ev, SDL_Keycode code);
    static bool KeyWentDown(const DeviceState& ev, SDL_Keycode code);
    static bool IsArrowFallback(const Core::KeyBindings* kb, std::string_view arrow);
    static bool IsActionHeld(const Core::KeyBindings* kb, Core::KeyAction action, const DeviceState& ev);
    static bool IsActionPressed(const Core::KeyBindings* kb, Core::KeyAction action, const DeviceState& ev);
    static std::string CapturePressedKey(const DeviceState& ev);
    void ApplyTouchInput(Core::InputFrame& frame);
    void DrainSfx();
    void SyncAudioSettings();
    void UpdateMusic();
    void Present();
    void QuitGame();
    void OnFocus(bool hasFocus);
    void Frame(float dt, const FrameEvents& ev);
    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID id);
    void ReadPads(PadState& pad);
    void ChangeVolume(int32_t step);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    SDL_Texture* _screen = nullptr;
    std::unique_ptr<EngineSaveStore> _store;
    std::unique_ptr<Core::Game> _game;
    std::unique_ptr<Core::Rendering::GameRenderer> _renderer;
    std::unique_ptr<EngineAudio> _audio;
    MusicMood _lastMood = MusicMood::Menu;
    bool _lastPaused = false;
    bool _hasMood = false;
    bool _muted = false;
    bool _touchUI = false;
    bool _suppressFocusClick = false;
    bool _quit = false;
    bool _firstFrameShown = false;
    int64_t _frameCount = 0;    // frames stepped, for the frame-cost line printed at exit
    double _frameWorkMs = 0.0;  // summed update + render + upload time
    double _frameWorstMs = 0.0;
    uint64_t _startCounter = 0;
    uint64_t _lastCounter = 0;
    double _nextFrame = 0.0;
    TouchInput _touch;
    FingerTracker _fingers;                  // live touches, canvas positions, in the order they went down
    std::vector<SDL_GameController*> _pads;  // open game controllers, hot-plugged
    PadState _padLast;                       // last frame's merged pad, for flicks and trigger pulls
    bool _gamepadActive = false;
    float _padMenuGuard = 0.0f;  // s left of holding back the pad's A and B
    NavRepeat _navRepeat;        // the menu focus's auto-repeat while a direction is held
};

}  // namespace Halvane::EngineLayer
