#pragma once
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/game/FrameOutput.hpp"
#include "core/game/HostSeam.hpp"
#include "core/input/DeviceState.hpp"
#include "core/input/TouchInput.hpp"
#include "core/text/Language.hpp"
#include "render/Canvas.hpp"
#include "web/WebAudio.hpp"
#include "web/WebPads.hpp"
#include "web/WebReplays.hpp"
#include "web/WebSaveStore.hpp"

namespace Halvane::Core {
struct AudioSettings;
struct FrameOutput;
struct Game;
namespace Rendering {
class GameRenderer;
}
}  // namespace Halvane::Core

namespace Halvane::WebLayer {

// The browser host: the page's keyboard, mouse, fingers, gamepads, focus and visibility (emscripten's
// html5.h callbacks) become the core's DeviceState and HostEvents; the game steps once per animation
// frame (at most about 60 times a second), its canvas goes to the page's <canvas>, its sounds to Web
// Audio and its profile to localStorage. Like the desktop host it holds no rule of the game: it applies
// the frame output with Core::ApplyFrameOutput (this host is its Core::HostSink) and hands what it
// learned (the page in or out of full screen, a replay offered as a download) to the next frame.
class WebHost final : private Core::HostSink {
public:
    // A frame is stepped when at least this long has passed since the last one (s): every frame of a
    // 60 Hz display, every other one of a 120 Hz display.
    static constexpr double MinFrameSeconds = 1.0 / 60.0 - 0.006;

    // `seedMs`: what the run seeds start from (LaunchSeed::Mix of the wall clock and the page's clock);
    // `browserLanguage`: the language the browser's list asks for (LanguageOfBrowser), spoken until the
    // player chooses one.
    explicit WebHost(uint32_t seedMs, Core::Language browserLanguage = Core::Language::Chinese);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Registers the event callbacks and starts the animation-frame loop.
    void Start();
    // A sound clip made by the synthesis worker is on the page now.
    void ClipReady(int32_t music, int32_t index);
    // A replay file the player dropped on the page; false (and the game's toast saying why) when it
    // cannot be played.
    bool OpenReplay(std::span<const uint8_t> bytes);
    // The page's store has read a kept replay the history asked for (WebReplays::Read).
    void ReplayRead(int32_t request, const uint8_t* bytes, int32_t size, bool ok) {
        _replays.Answer(request, bytes, size, ok);
    }
    // Writes the profile and the run's journal now: the page is hidden, frozen or going away, and may
    // be closed or killed without another word.
    void Flush();
    const Core::Game& GameState() const { return *_game; }
    // Shows a canvas on the page, laid out for the current window (also for the scripted sessions).
    static void Show(const Core::Rendering::Canvas& canvas);

private:
    static EM_BOOL OnFrame(double timeMs, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

    void Frame(double timeMs);
    bool Key(int type, const EmscriptenKeyboardEvent& e);
    void FocusLost();
    // This frame's device state: what came in since the last frame and what is held now.
    Core::DeviceState TakeDevices();
    void ReadPads(Core::DeviceState& dev);
    // The bars beside the canvas: their picture when the touch controls sit there, and where the
    // controls are, each sent to the page only when it changed.
    void ShowBars();
    void TellTouchPlaces();

    // ---- the frame output, as Core::ApplyFrameOutput hands it over ----
    void ShowCursor(bool shown) override;
    void WantFullscreen(bool on) override;
    void CopyText(const std::string& text) override;
    void FollowSound(const Core::FrameOutput& out, float frameSeconds) override;
    // Into the page's store (WebReplays): the automatic copies and the player's own, which is also a
    // download, as one this build cannot continue is.
    Core::ReplayKept KeepReplay(const Core::ReplaySave& replay) override;
    // The store says what it keeps by itself, whenever that changes (WebReplays::Poll).
    std::optional<std::vector<std::string>> ListReplays() override { return std::nullopt; }
    // Its bytes come with a later frame.
    std::optional<Core::ReplayBytes> ReadReplay(const std::string& file) override;
    // The daily board's requests, to the page's fetch.
    void SendBoard(const Core::BoardRequests& requests) override;
    void Quit() override;

    std::unique_ptr<WebSaveStore> _store;
    std::unique_ptr<Core::Game> _game;
    std::unique_ptr<Core::Rendering::GameRenderer> _renderer;
    WebAudio _audio;
    WebPads _pads;
    WebReplays _replays;
    std::vector<PadReading> _padReadings;  // this poll's pads, kept to reuse its memory
    Core::FingerTracker _fingers;          // window device px
    Core::DeviceState _pending;            // presses since the last frame
    Core::HostEvents _events;              // since the last frame, with what the last output taught the host
    Core::HostShown _shown;                // what the host has done about the frame output so far
    // Keys held now by KeyboardEvent.code, with the name each went down as.
    std::vector<std::pair<std::string, std::string>> _held;
    bool _leftHeld = false;
    bool _rightHeld = false;
    int32_t _pointerX = 0;  // device px
    int32_t _pointerY = 0;
    double _pixelRatio = 1.0;
    double _lastFrameMs = -1.0;
    bool _quit = false;
    std::vector<uint8_t> _barsShown;  // the bars' picture the page shows (empty: hidden)
    std::vector<uint8_t> _barsNext;
    double _barsPlace[4] = {0.0, 0.0, 0.0, 0.0};  // where, device px
    // In and over the room (1/0), each stick's x, y, R, StartR and Back, each button's x, y and R.
    using TouchPlaceNumbers = std::array<int32_t, 1 + 2 * 5 + Core::TouchLayout::ButtonCount * 3>;
    TouchPlaceNumbers _placesSent{};
    bool _placesKnown = false;
};

}  // namespace Halvane::WebLayer
