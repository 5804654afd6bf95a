#include "web/WebHost.hpp"

#include <emscripten/emscripten.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/Core.hpp"
#include "render/CjkFont.hpp"
#include "render/Render.hpp"
#include "web/Browser.hpp"
#include "web/WebKeys.hpp"

namespace Halvane::WebLayer {

namespace {

// The board's helpers are built for size (minsize, and not inlined into the frame): they do little, and
// every byte of the module is downloaded.
//
// The board's client gets the browser's random bytes (crypto.getRandomValues behind getentropy) and
// the page's origin, its server when that answers as one.
[[clang::minsize]] [[gnu::noinline]] Core::BoardSetup BoardSetupFromPage() {
    Core::BoardSetup setup;
    if (getentropy(setup.Entropy.data(), setup.Entropy.size()) != 0) setup.Entropy.fill(0);
    if (char* origin = halvane_page_origin()) {
        setup.Origin = origin;
        std::free(origin);
    }
    return setup;
}

// The frame's board requests to fetch, and the answers that came since the last frame.
[[clang::minsize]] [[gnu::noinline]] void SendBoardRequests(const Core::BoardRequests& requests) {
    for (const Core::BoardRequest& r : requests.Send) {
        std::string headers;
        for (const Core::BoardHeader& h : r.Headers) headers += h.Name + ": " + h.Value + "\n";
        halvane_board_send(r.Id, r.Method.c_str(), r.Url.c_str(), headers.c_str(),
                           reinterpret_cast<const uint8_t*>(r.Body.data()), static_cast<int32_t>(r.Body.size()),
                           static_cast<int32_t>(std::min<size_t>(r.MaxBody, INT32_MAX)),
                           (static_cast<double>(r.ConnectSeconds) + r.TotalSeconds) * 1000.0);
    }
}

[[clang::minsize]] [[gnu::noinline]] void TakeBoardAnswers(Core::BoardAnswers& into) {
    uint32_t id = 0;
    int32_t failure = 0, status = 0, size = 0;
    char* retryAfter = nullptr;
    uint8_t* body = nullptr;
    while (halvane_board_take(&id, &failure, &status, &retryAfter, &body, &size) != 0) {
        Core::BoardAnswer a;
        a.Id = id;
        a.Failure = static_cast<Core::BoardFailure>(std::clamp(failure, 0, 4));
        a.Status = status;
        if (retryAfter != nullptr) a.RetryAfter = retryAfter;
        if (body != nullptr) a.Body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(size));
        std::free(retryAfter);
        std::free(body);
        into.Answers.push_back(std::move(a));
    }
}

}  // namespace

WebHost::WebHost(uint32_t seedMs, Core::Language browserLanguage) {
    _renderer = std::make_unique<Core::Rendering::GameRenderer>();
    _store = std::make_unique<WebSaveStore>();
    Core::HostCaps caps;
    caps.CanQuit = false;         // a page cannot close itself: no quit button on the title
    caps.CanFullscreen = true;    // the page can ask the browser for the whole screen
    caps.TouchFromStart = false;  // the first real touch turns the touch controls on
    caps.BuildTag = "WEB";
    caps.SystemLanguage = browserLanguage;
    caps.Board = BoardSetupFromPage();
    _game = std::make_unique<Core::Game>(_store.get(), seedMs, caps);
    _audio.Mix().FollowSettings(_game->EffectiveAudio());
    _audio.Mix().FollowMood(EngineLayer::MusicMood::Menu, false);
}

WebHost::~WebHost() = default;

void WebHost::Start() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, true, &WebHost::OnKey);
    emscripten_set_keyup_callback(window, this, true, &WebHost::OnKey);
    // The mouse on the whole window (the black bars too, as on the desktop), and its buttons let go
    // outside the page still count.
    emscripten_set_mousedown_callback(window, this, true, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(window, this, true, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(window, this, true, &WebHost::OnMouse);
    // Fingers on the stage element that fills the window: a listener there may cancel the browser's
    // own use of a touch (scrolling, zooming, the mouse events it would make of a tap).
    emscripten_set_touchstart_callback("#stage", this, true, &WebHost::OnTouch);
    emscripten_set_touchmove_callback("#stage", this, true, &WebHost::OnTouch);
    emscripten_set_touchend_callback("#stage", this, true, &WebHost::OnTouch);
    emscripten_set_touchcancel_callback("#stage", this, true, &WebHost::OnTouch);
    emscripten_set_blur_callback(window, this, true, &WebHost::OnFocus);
    emscripten_set_focus_callback(window, this, true, &WebHost::OnFocus);
    emscripten_set_visibilitychange_callback(this, true, &WebHost::OnVisibility);
    emscripten_request_animation_frame_loop(&WebHost::OnFrame, this);
}

EM_BOOL WebHost::OnFrame(double timeMs, void* self) {
    auto* host = static_cast<WebHost*>(self);
    host->Frame(timeMs);
    return host->_quit ? EM_FALSE : EM_TRUE;
}

namespace {

// One printable character (UTF-8): what a key that writes text reports as its key value; named keys
// ("Enter", "ArrowUp", "Dead") are longer words.
bool IsOneCharacter(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || key.size() != length) return false;
    return length > 1 || (lead >= 0x20 && lead != 0x7F);
}

}  // namespace

EM_BOOL WebHost::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebHost*>(self)->Key(type, *e) ? EM_TRUE : EM_FALSE;
}

bool WebHost::Key(int type, const EmscriptenKeyboardEvent& e) {
    const std::string_view code(e.code);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const bool enter = code == "Enter" || code == "NumpadEnter";
    // The window's keys, not the game's: F11 and Alt+Enter switch full screen and keep the choice in
    // the settings, as on the desktop (Alt+Enter must not also press the focused button).
    // The page's fullscreenchange says how it went (TakeDevices).
    if (code == "F11" || (e.altKey && enter)) {
        if (down && !e.repeat) halvane_page_toggle_fullscreen();
        return true;
    }
    const bool modifier =
        code.starts_with("Control") || code.starts_with("Meta") || code.starts_with("Alt") || code.starts_with("Shift");
    // Ctrl and Cmd shortcuts are the browser's (reload, close the tab, copy).
    if (down && (e.ctrlKey || e.metaKey) && !modifier) return false;
    const std::string_view name = WebKeys::Name(code, std::string_view(e.key));
    const auto held = std::find_if(_held.begin(), _held.end(), [&](const auto& h) { return h.first == code; });
    if (!down) {
        if (held != _held.end()) _held.erase(held);
        return !name.empty();
    }
    if (!e.repeat) {
        _pending.AnyDown = true;
        if (!name.empty()) _pending.KeysDown.emplace_back(name);
    }
    // A key that writes one character also types it, for the game's text fields (the seed entry).
    if (IsOneCharacter(std::string_view(e.key))) _pending.TypedText += e.key;
    if (!name.empty() && held == _held.end()) _held.emplace_back(std::string(code), std::string(name));
    return !name.empty();  // a game key must not scroll the page, move the focus or open the help
}

EM_BOOL WebHost::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    host->_pointerX = static_cast<int32_t>(std::lrint(static_cast<double>(e->clientX) * host->_pixelRatio));
    host->_pointerY = static_cast<int32_t>(std::lrint(static_cast<double>(e->clientY) * host->_pixelRatio));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            host->_pending.AnyDown = true;
            if (e->button == 0) {
                host->_pending.LeftDown = true;
                host->_leftHeld = true;
            } else if (e->button == 2) {
                host->_pending.RightDown = true;
                host->_rightHeld = true;
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) host->_leftHeld = false;
            if (e->button == 2) host->_rightHeld = false;
            break;
        default:
            if (e->movementX != 0 || e->movementY != 0) host->_pending.MouseMoved = true;
            break;
    }
    // The browser keeps its default: a click into a page inside a frame must still give it the keyboard.
    return EM_FALSE;
}

EM_BOOL WebHost::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    const double ratio = host->_pixelRatio;
    for (int i = 0; i < std::min(e->numTouches, 32); ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const auto x = static_cast<float>(static_cast<double>(t.clientX) * ratio);
        const auto y = static_cast<float>(static_cast<double>(t.clientY) * ratio);
        const auto id = static_cast<int64_t>(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            host->_fingers.Down(id, x, y);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            host->_fingers.Move(id, x, y);
        } else {
            host->_fingers.Up(id, x, y);
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made of the touch
}

EM_BOOL WebHost::OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (type == EMSCRIPTEN_EVENT_BLUR) {
        host->FocusLost();
    } else {
        host->_events.FocusGained = true;
    }
    return EM_FALSE;
}

EM_BOOL WebHost::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (e->hidden) {
        host->FocusLost();
        host->Flush();
    }
    return EM_FALSE;
}

void WebHost::FocusLost() {
    _events.FocusLost = true;
    // Keys and buttons let go while the page was away would otherwise stay held.
    _held.clear();
    _leftHeld = false;
    _rightHeld = false;
}

Core::DeviceState WebHost::TakeDevices() {
    Core::DeviceState dev = std::move(_pending);
    _pending = Core::DeviceState{};
    halvane_page_viewport(&dev.WindowW, &dev.WindowH, &_pixelRatio);
    for (const auto& [code, name] : _held) {
        if (std::find(dev.KeysHeld.begin(), dev.KeysHeld.end(), name) == dev.KeysHeld.end())
            dev.KeysHeld.push_back(name);
    }
    dev.LeftHeld = _leftHeld;
    dev.RightHeld = _rightHeld;
    dev.PointerX = _pointerX;
    dev.PointerY = _pointerY;
    // The page's paste event (Ctrl+V goes to the browser, which fires it).
    char* pasted = nullptr;
    if (halvane_page_take_paste(&pasted, static_cast<int32_t>(Core::InputFrame::MaxPasted)) == 1 && pasted != nullptr) {
        dev.PastedText = pasted;
        std::free(pasted);
    }
    ReadPads(dev);
    dev.Touches = _fingers.Touches();
    _fingers.BeginFrame();  // what the next frame sees starts from here
    return dev;
}

void WebHost::ReadPads(Core::DeviceState& dev) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::max(0, emscripten_get_num_gamepads());
    _padReadings.assign(static_cast<size_t>(count), PadReading{});
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
        PadReading& r = _padReadings[static_cast<size_t>(i)];
        r.Connected = true;
        r.AxisCount = std::clamp(g.numAxes, 0, PadReading::MaxAxes);
        r.ButtonCount = std::clamp(g.numButtons, 0, PadReading::MaxButtons);
        for (int a = 0; a < r.AxisCount; ++a) r.Axes[static_cast<size_t>(a)] = g.axis[a];
        for (int b = 0; b < r.ButtonCount; ++b) {
            r.Pressure[static_cast<size_t>(b)] = g.analogButton[b];
            r.Pressed[static_cast<size_t>(b)] = g.digitalButton[b] != 0;
        }
    }
    bool removed = false;
    dev.Pad = _pads.Poll(_padReadings, removed);
    if (removed) _events.PadRemoved = true;
}

void WebHost::Frame(double timeMs) {
    if (_quit) return;
    if (_lastFrameMs >= 0.0 && timeMs - _lastFrameMs < MinFrameSeconds * 1000.0) return;
    const float dt = _lastFrameMs < 0.0 ? 0.0f : static_cast<float>((timeMs - _lastFrameMs) / 1000.0);
    _lastFrameMs = timeMs;
    const Core::DeviceState dev = TakeDevices();
    // The page going in or out of full screen (its first tap, the browser's Escape, F11).
    if (const int32_t fullscreen = halvane_page_fullscreen_change(); fullscreen >= 0) {
        _events.Fullscreen = fullscreen != 0;
    }
    _replays.Poll(_events);
    Core::HostEvents events = std::move(_events);
    _events = Core::HostEvents{};
    TakeBoardAnswers(events.Board);

    const double start = emscripten_get_now();
    const Core::FrameOutput out = _game->HostFrame(dev, events, dt);
    // What the replay files taught the host goes into the next frame's events.
    if (!Core::ApplyFrameOutput(out, dt, *this, _shown, _events)) return;
    _renderer->Render(*_game, out.Dt);
    Show(_renderer->C);
    ShowBars();
    TellTouchPlaces();
    halvane_page_frame_cost(emscripten_get_now() - start);
    // A character the module's glyphs lack was drawn (its fallback shows): the page fetches the rest.
    if (Core::Rendering::CjkFont::TakeMissing()) halvane_page_glyphs_wanted();
}

void WebHost::Show(const Core::Rendering::Canvas& canvas) {
    static std::vector<uint8_t> shown;
    static Core::CanvasView placed;
    // The display ignores alpha: every pixel is shown opaque, as on the desktop, its alpha the top byte of a
    // little-endian word. Four pixels a step in WebAssembly SIMD (the plain loop stays scalar), then any rest.
    shown.resize(canvas.Pixels.size());
    size_t done = 0;
#if defined(__wasm_simd128__)
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    for (; done + 16 <= shown.size(); done += 16) {
        wasm_v128_store(shown.data() + done, wasm_v128_or(wasm_v128_load(canvas.Pixels.data() + done), opaque));
    }
#endif
    for (size_t i = done; i + 4 <= shown.size(); i += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, canvas.Pixels.data() + i, 4);
        pixel |= 0xFF000000u;
        std::memcpy(shown.data() + i, &pixel, 4);
    }
    int32_t w = 0;
    int32_t h = 0;
    double ratio = 1.0;
    halvane_page_viewport(&w, &h, &ratio);
    const Core::CanvasView view = Core::CanvasView::For(w, h);
    if (view.X != placed.X || view.Y != placed.Y || view.W != placed.W || view.H != placed.H) {
        halvane_page_place_canvas(view.X, view.Y, view.W, view.H);
        placed = view;
    }
    halvane_page_present(shown.data(), canvas.W, canvas.H);
}

void WebHost::ShowBars() {
    if (!_renderer->DrawBars(*_game)) {
        if (!_barsShown.empty()) halvane_page_show_bars(nullptr, 0, 0, 0.0, 0.0, 0.0, 0.0);
        _barsShown.clear();
        return;
    }
    const Core::Rendering::Canvas& bars = _renderer->Bars;
    int32_t w = 0;
    int32_t h = 0;
    double ratio = 1.0;
    halvane_page_viewport(&w, &h, &ratio);
    const Core::CanvasView view = Core::CanvasView::For(w, h);
    // At the canvas's scale, its column BarsLeft() on the canvas's first one.
    const double place[4] = {view.X - static_cast<double>(_renderer->BarsLeft()) * view.Scale, view.Y,
                             bars.W * static_cast<double>(view.Scale), bars.H * static_cast<double>(view.Scale)};
    _barsNext = bars.Pixels;
    for (size_t i = 3; i < _barsNext.size(); i += 4) _barsNext[i] = 255;
    // The controls stand still most of the time: an unchanged picture is not sent again.
    if (_barsNext == _barsShown && std::equal(place, place + 4, _barsPlace)) return;
    halvane_page_show_bars(_barsNext.data(), bars.W, bars.H, place[0], place[1], place[2], place[3]);
    std::copy(place, place + 4, _barsPlace);
    _barsShown.swap(_barsNext);
}

void WebHost::TellTouchPlaces() {
    const Core::TouchPlaces& p = _game->TouchControls;
    TouchPlaceNumbers v{};
    size_t n = 0;
    v[n++] = p.InBars ? 1 : 0;
    for (const Core::TouchStick& s : {p.Move, p.Attack}) {
        for (const int32_t x : {s.X, s.Y, s.R, s.StartR, s.Back}) v[n++] = x;
    }
    for (const Core::TouchButton& b : p.Buttons) {
        for (const int32_t x : {b.X, b.Y, b.R}) v[n++] = x;
    }
    if (_placesKnown && v == _placesSent) return;
    halvane_page_touch_places(v.data(), static_cast<int32_t>(v.size()));
    _placesSent = v;
    _placesKnown = true;
}

void WebHost::ShowCursor(bool shown) { halvane_page_show_cursor(shown ? 1 : 0); }

// The 全屏 setting: the browser leaves full screen by itself too (Esc), and a page may only ask for it
// again right after a key, click or tap, which the page then waits for.
void WebHost::WantFullscreen(bool on) { halvane_page_want_fullscreen(on ? 1 : 0); }

void WebHost::CopyText(const std::string& text) { halvane_page_copy_text(text.c_str()); }

// The mixer keeps its own clock, from the real frame time.
void WebHost::FollowSound(const Core::FrameOutput& out, float frameSeconds) {
    _audio.Mix().FollowFrame(out, frameSeconds);
}

void WebHost::SendBoard(const Core::BoardRequests& requests) { SendBoardRequests(requests); }

Core::ReplayKept WebHost::KeepReplay(const Core::ReplaySave& replay) {
    // Named by the local time, as the desktop names its files.
    const auto now = static_cast<std::time_t>(emscripten_date_now() / 1000.0);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (localtime_r(&now, &local) != nullptr) {
        std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    return _replays.Keep(replay, stamp);
}

std::optional<Core::ReplayBytes> WebHost::ReadReplay(const std::string& file) {
    _replays.Read(file);
    return std::nullopt;
}

void WebHost::Quit() {
    // The page never offers quitting; should the game ask all the same, it is saved and falls silent.
    _game->SaveProfile();
    _audio.Mix().StopAll();
    _quit = true;
}

void WebHost::Flush() { _game->SaveProfile(); }

bool WebHost::OpenReplay(std::span<const uint8_t> bytes) {
    const std::string error = _game->OpenReplay(bytes);
    if (!error.empty()) _game->ShowToast(error);
    return error.empty();
}

void WebHost::ClipReady(int32_t music, int32_t index) { _audio.ClipReady(music != 0, index); }

}  // namespace Halvane::WebLayer
