#include "host/EngineHost.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <vector>

#include "core/Core.hpp"
#include "host/DisplayCheck.hpp"
#include "host/QuietStderr.hpp"
#include "host/SdlKeys.hpp"
#include "host/WindowSize.hpp"
#include "render/Render.hpp"

namespace Halvane::EngineLayer {

namespace {

constexpr int32_t CanvasW = Core::Cfg::ScreenW;
constexpr int32_t CanvasH = Core::Cfg::ScreenH;

}  // namespace

EngineHost::EngineHost(const std::string& storePath)
    : EngineHost(EngineSaveStore::Location{storePath, std::string()}, HostOptions()) {}

EngineHost::EngineHost(const EngineSaveStore::Location& where, const HostOptions& options) {
    _startCounter = SDL_GetPerformanceCounter();
    // The effects need nothing else: synthesise them while the window, the renderer and the game are
    // set up, and wait for them just before the first frame. The music loops (the menu's first) follow
    // on a worker once that frame is shown, so a small machine shows the title without waiting for them.
    std::future<EngineAudio::Catalogue> sounds = std::async(std::launch::async, &EngineAudio::SynthesiseEffects);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest-neighbour: sharp pixels
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");    // touches are read as touches, not as a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    setenv("SDL_VIDEO_X11_WMCLASS", X11WindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WaylandAppId, 0);
    const DisplayCheck::Environment display = DisplayCheck::Environment::FromProcess();
    int started = 0;
    {
        // Probing for display servers that are not there makes their client libraries print their own
        // errors (libwayland's about XDG_RUNTIME_DIR); what it means is said below, once.
        const QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
    if (started != 0) {
        std::fprintf(stderr, "[EngineHost] %s (%s)\n", DisplayCheck::InvisibleReason(display, "").c_str(),
                     SDL_GetError());
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const std::string unseen = DisplayCheck::InvisibleReason(display, driver != nullptr ? driver : "");
        !unseen.empty()) {
        std::fprintf(stderr, "[EngineHost] %s\n", unseen.c_str());
        return;
    }
    // Gamepads are a bonus: without them the game still plays. Those already plugged in arrive as
    // device-added events like the ones plugged in later.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "[EngineHost] no gamepad support: %s\n", SDL_GetError());
    }
    // The profile before the window: the window opens the way the settings say.
    _store = std::make_unique<EngineSaveStore>(where);
    _replayFolder = ReplayFiles::FolderFor(where.Path);
    // A desktop: it can quit and fill the screen; the touch controls come with the first real touch, or
    // from the start when asked for.
    Core::HostCaps caps;
    caps.CanQuit = true;
    caps.CanFullscreen = true;
    caps.TouchFromStart = options.Touch;
    caps.BuildTag = "ENGINE";
    caps.SystemLanguage = options.SystemLanguage;
    caps.StartLanguage = options.StartLanguage;
    caps.Board = BoardSetupFromSystem(options.Server);
    // The run seeds come from the wall clock mixed with the steady clock: SDL's tick count alone is
    // nearly the same at every launch.
    auto game = std::make_unique<Core::Game>(_store.get(), Core::LaunchSeed::Now(), caps);
    // The window opens as the settings (or this start's options) say: that wish is acted on.
    _shown.FullscreenWish = game->Settings.Fullscreen;
    OpenWindow(options.Fullscreen.value_or(game->Settings.Fullscreen));
    _reportedFullscreen = IsFullscreen();
    if (_window == nullptr) return;
    // No vsync: the frame limiter paces the game at 60 frames per second on any display.
    _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (_sdlRenderer == nullptr) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (_sdlRenderer == nullptr) {
        std::fprintf(stderr, "[EngineHost] no renderer: %s\n", SDL_GetError());
        return;
    }
    // After the renderer: an OpenGL renderer makes the window anew on X11, and the new one has lost
    // the size bounds the window manager was told.
    SetSizeBounds();
    SDL_ShowCursor(SDL_ENABLE);
    _screen = SDL_CreateTexture(_sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, CanvasW, CanvasH);
    if (_screen != nullptr) {
        SDL_SetTextureBlendMode(_screen, SDL_BLENDMODE_NONE);
        // Also on the texture itself: a scale-quality hint from the environment beats ours, and the
        // pixels must stay sharp whatever the user's SDL settings are.
        SDL_SetTextureScaleMode(_screen, SDL_ScaleModeNearest);
        std::vector<uint8_t> zeros(static_cast<size_t>(CanvasW) * CanvasH * 4, 0);
        SDL_UpdateTexture(_screen, nullptr, zeros.data(), CanvasW * 4);
    }
    _renderer = std::make_unique<Core::Rendering::GameRenderer>();
    _game = std::move(game);
    if (options.Seed) _game->StartSeededRun(*options.Seed);
    _audio = std::make_unique<EngineAudio>(sounds.get());
    _audio->Mix().FollowSettings(_game->EffectiveAudio());
    _audio->Mix().FollowMood(MusicMood::Menu, false);
}

void EngineHost::OpenWindow(bool fullscreen) {
    // The window's inner size; the frame the window manager adds is known only once it is shown.
    SDL_Rect usable{};
    const bool knowsUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    WindowSize::Size size =
        WindowSize::Initial(knowsUsable ? WindowSize::Size{usable.w, usable.h} : WindowSize::Size{});
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow("星烬长阶 Halvane: Duskhollow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.W,
                               size.H, flags);
    if (_window == nullptr) {
        std::fprintf(stderr, "[EngineHost] no window: %s\n", SDL_GetError());
        return;
    }
    SetIcon();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!fullscreen && knowsUsable && SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) == 0) {
        const WindowSize::Size framed = WindowSize::Initial({usable.w, usable.h}, {left + right, top + bottom});
        if (!(framed == size)) {
            SDL_SetWindowSize(_window, framed.W, framed.H);
            SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
}

void EngineHost::SetSizeBounds() {
    // Never smaller than one canvas in px of the drawable: below it the picture is shrunk by a fraction.
    const WindowSize::Size minimum = WindowSize::Minimum(WindowPoints(), WindowPixels());
    SDL_SetWindowMinimumSize(_window, minimum.W, minimum.H);
    const WindowSize::Size limit = WindowSize::Limit(WindowPoints(), WindowPixels());
    SDL_SetWindowMaximumSize(_window, limit.W, limit.H);
}

void EngineHost::SetIcon() {
    // Drawn by the same code as the icons the desktop's menus show, so the window and its launcher match.
    Core::Rendering::Canvas icon = Core::Rendering::AppIcon::Draw(IconSize);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(icon.Pixels.data(), icon.W, icon.H, 32, icon.W * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;  // a window without an icon still plays
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

EngineHost::~EngineHost() {
    if (_frameCount > 0) {
        std::printf("[EngineHost] %lld frames; game update and drawing took %.3f ms on average, %.3f ms at most\n",
                    static_cast<long long>(_frameCount), _frameWorkMs / static_cast<double>(_frameCount),
                    _frameWorstMs);
    }
    _audio.reset();
    _game.reset();
    _pads.CloseAll();
    if (_bars != nullptr) SDL_DestroyTexture(_bars);
    if (_screen != nullptr) SDL_DestroyTexture(_screen);
    if (_sdlRenderer != nullptr) SDL_DestroyRenderer(_sdlRenderer);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    SDL_Quit();
}

int EngineHost::Run() {
    if (!Ok()) return 1;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    _nextFrame = static_cast<double>(SDL_GetPerformanceCounter()) / freq + FrameSeconds;
    while (true) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const float dt = _lastCounter == 0 ? 0.0f : static_cast<float>(static_cast<double>(now - _lastCounter) / freq);
        _lastCounter = now;
        if (!Step(dt)) break;
        // Sleep away the rest of the frame; only the last fraction of a millisecond is waited actively.
        double t = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
        if (_nextFrame - t > 0.002) SDL_Delay(static_cast<uint32_t>((_nextFrame - t - 0.001) * 1000.0));
        while ((t = static_cast<double>(SDL_GetPerformanceCounter()) / freq) < _nextFrame) SDL_Delay(0);
        _nextFrame = NextFrameDeadline(_nextFrame, t);
    }
    return 0;
}

double EngineHost::NextFrameDeadline(double deadline, double now) {
    const double next = deadline + FrameSeconds;
    return now >= next ? now + FrameSeconds : next;
}

bool EngineHost::Step(float dt) {
    if (!Ok() || _quit) return false;
    if (_holdingLastNotice) return HoldLastNotice();
    Core::DeviceState dev;
    // With what the last frame's output taught the host (the replay files written).
    Core::HostEvents events = std::move(_nextEvents);
    _nextEvents = Core::HostEvents{};
    if (!PumpEvents(dev, events)) {
        QuitGame();
        return !_quit;
    }
    if (_http) events.Board = _http->Take();
    if (_toggleFullscreen) ToggleFullscreen();
    ReportFullscreen(events);
    const uint64_t workStart = SDL_GetPerformanceCounter();
    Frame(dt, dev, events);
    const double workMs = static_cast<double>(SDL_GetPerformanceCounter() - workStart) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    ++_frameCount;
    _frameWorkMs += workMs;
    _frameWorstMs = std::max(_frameWorstMs, workMs);
    if (_quit) return false;
    if (KeepWindowInLimit()) return true;
    Present();
    if (!_firstFrameShown) {
        _firstFrameShown = true;
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - _startCounter) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        std::printf("[EngineHost] first frame shown %.0f ms after start-up\n", ms);
        std::fflush(stdout);
        if (_audio) _laterLoops.Start();
    }
    return true;
}

bool EngineHost::Screenshot(const std::string& path) {
    if (_sdlRenderer == nullptr) return false;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_sdlRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) return false;
    const bool ok =
        SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
        SDL_SaveBMP(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

bool EngineHost::PumpEvents(Core::DeviceState& dev, Core::HostEvents& events) {
    bool open = true;
    _toggleFullscreen = false;
    // The game is told about the pointer and the fingers in px of the drawable the canvas is shown in:
    // on a high-DPI display that has more pixels than the window has points (SDL's window px).
    const WindowSize::Size points = WindowPoints();
    const WindowSize::Size pixels = WindowPixels();
    dev.WindowW = pixels.W;
    dev.WindowH = pixels.H;
    // Fingers that ended last frame are gone; the rest stand still unless they move again.
    _fingers.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_KEYDOWN:
                if (IsFullscreenKey(e.key.keysym)) {
                    // The window's, not the game's: Alt+Enter must not also press the focused button.
                    if (e.key.repeat == 0) _toggleFullscreen = true;
                    break;
                }
                if (IsPasteKey(e.key.keysym)) {
                    // Ctrl+V (Cmd+V): the clipboard's text for the seed entry, not the V key's action.
                    if (e.key.repeat == 0) dev.PastedText = ClipboardText();
                    break;
                }
                if (e.key.repeat == 0) {
                    const std::string_view name = SdlKeys::Name(e.key.keysym.sym);
                    if (!name.empty()) dev.KeysDown.emplace_back(name);
                    dev.AnyDown = true;
                }
                break;
            case SDL_TEXTINPUT: dev.TypedText += e.text.text; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                dev.AnyDown = true;
                if (e.button.button == SDL_BUTTON_LEFT) dev.LeftDown = true;
                if (e.button.button == SDL_BUTTON_RIGHT) dev.RightDown = true;
                break;
            case SDL_MOUSEMOTION:
                // Only a mouse that really moved: the window manager's own pointer events (the window
                // coming up under a resting pointer) must not switch a touch player back to the mouse.
                if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.xrel == 0 && e.motion.yrel == 0)) break;
                dev.MouseMoved = true;
                break;
            case SDL_CONTROLLERDEVICEADDED: _pads.Open(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (_pads.Close(e.cdevice.which)) events.PadRemoved = true;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                // From the event, so that a press and release between two frames still counts.
                dev.Pad.Press(static_cast<Core::PadButton>(e.cbutton.button));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: ReadFinger(e.tfinger, e.type, pixels.W, pixels.H); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.FocusGained = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.FocusLost = true;
                break;
            default: break;
        }
    }
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    for (const SdlKeys::Entry& k : SdlKeys::Table()) {
        const SDL_Scancode sc = SDL_GetScancodeFromKey(k.Code);
        if (sc > SDL_SCANCODE_UNKNOWN && static_cast<int>(sc) < n && keys[sc] != 0) dev.KeysHeld.emplace_back(k.Name);
    }
    int px = 0;
    int py = 0;
    const Uint32 buttons = SDL_GetMouseState(&px, &py);
    dev.PointerX = WindowSize::ToDrawable(px, points.W, pixels.W);
    dev.PointerY = WindowSize::ToDrawable(py, points.H, pixels.H);
    dev.LeftHeld = (buttons & SDL_BUTTON_LMASK) != 0;
    dev.RightHeld = (buttons & SDL_BUTTON_RMASK) != 0;
    _pads.Read(dev.Pad);
    dev.Touches = _fingers.Touches();
    return open;
}

void EngineHost::ReadFinger(const SDL_TouchFingerEvent& finger, Uint32 type, int32_t pixelsW, int32_t pixelsH) {
    // A laptop's trackpad reports its fingers too, in trackpad coordinates: those are the mouse, not
    // touches on the picture.
    const SDL_TouchDeviceType device = SDL_GetTouchDeviceType(finger.touchId);
    if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return;
    // SDL gives the finger as a fraction of the window.
    const float x = finger.x * static_cast<float>(pixelsW);
    const float y = finger.y * static_cast<float>(pixelsH);
    const auto id = static_cast<int64_t>(finger.fingerId);
    if (type == SDL_FINGERDOWN) {
        _fingers.Down(id, x, y);
    } else if (type == SDL_FINGERUP) {
        _fingers.Up(id, x, y);
    } else {
        _fingers.Move(id, x, y);
    }
}

void EngineHost::Frame(float dt, const Core::DeviceState& dev, const Core::HostEvents& events) {
    if (!_game) return;
    const Core::FrameOutput out = _game->HostFrame(dev, events, dt);
    if (!Core::ApplyFrameOutput(out, dt, *this, _shown, _nextEvents)) return;  // quitting
    _renderer->Render(*_game, out.Dt);
    if (_screen != nullptr) SDL_UpdateTexture(_screen, nullptr, _renderer->C.Pixels.data(), CanvasW * 4);
    _barsShown = UploadBars();
}

bool EngineHost::UploadBars() {
    if (!_renderer->DrawBars(*_game)) return false;
    const Core::Rendering::Canvas& bars = _renderer->Bars;
    if (_bars == nullptr || _barsW != bars.W) {
        if (_bars != nullptr) SDL_DestroyTexture(_bars);
        _bars = SDL_CreateTexture(_sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, bars.W, bars.H);
        _barsW = _bars != nullptr ? bars.W : 0;
        if (_bars == nullptr) return false;  // the controls still work where they are, unseen
        SDL_SetTextureBlendMode(_bars, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(_bars, SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(_bars, nullptr, bars.Pixels.data(), bars.W * 4);
    return true;
}

void EngineHost::ShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void EngineHost::WantFullscreen(bool on) {
    ApplyFullscreen(on);
    // Done as wished is no news; a window that could not follow is said next frame, so that the
    // setting does not claim what the window does not do.
    if (IsFullscreen() == on) {
        _reportedFullscreen = on;
    } else {
        _fullscreenActed = true;
    }
}

void EngineHost::CopyText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void EngineHost::FollowSound(const Core::FrameOutput& out, float frameSeconds) {
    if (!_audio) return;
    for (auto& [mood, pcm] : _laterLoops.TakeReady()) _audio->AddMusicLoopPcm(mood, pcm);
    _audio->Mix().FollowFrame(out, frameSeconds);  // the player keeps its own clock, from the real frame time
}

Core::ReplayKept EngineHost::KeepReplay(const Core::ReplaySave& replay) {
    const ReplayFiles::Written w = ReplayFiles::Write(_replayFolder, replay, std::time(nullptr));
    if (!w.Ok && !_replayFolder.empty()) std::fprintf(stderr, "[EngineHost] replay not kept: %s\n", w.Error.c_str());
    return Core::ReplayKept{replay.What, w.Ok, w.Shown, w.Name, replay.RunId};
}

// A profile in memory has no folder: it keeps none, and says so.
std::optional<std::vector<std::string>> EngineHost::ListReplays() { return ReplayFiles::List(_replayFolder); }

std::optional<Core::ReplayBytes> EngineHost::ReadReplay(const std::string& file) {
    Core::ReplayBytes read;
    read.File = file;
    read.Ok = ReplayFiles::ReadKept(_replayFolder, file, read.Bytes);
    if (!read.Ok) read.Bytes.clear();
    return read;
}

void EngineHost::Quit() { QuitGame(); }

void EngineHost::Present() {
    // In the renderer's own px: on a high-DPI display more than the window's.
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_sdlRenderer, &w, &h) != 0) SDL_GetWindowSizeInPixels(_window, &w, &h);
    SDL_SetRenderDrawColor(_sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_sdlRenderer);
    const Core::CanvasView view = Core::CanvasView::For(w, h);
    if (_barsShown) {
        // At the canvas's scale, under it: only the bars beside it show.
        const float s = view.Scale;
        const SDL_FRect r{view.X - static_cast<float>(_renderer->BarsLeft()) * s, view.Y,
                          static_cast<float>(_barsW) * s, static_cast<float>(CanvasH) * s};
        SDL_RenderCopyF(_sdlRenderer, _bars, nullptr, &r);
    }
    if (_screen != nullptr) {
        const SDL_FRect r{view.X, view.Y, view.W, view.H};
        SDL_RenderCopyF(_sdlRenderer, _screen, nullptr, &r);
    }
    SDL_RenderPresent(_sdlRenderer);
}

bool EngineHost::GamepadActive() const { return _game != nullptr && _game->GamepadActive; }

bool EngineHost::IsFullscreen() const {
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool EngineHost::IsPasteKey(const SDL_Keysym& key) {
    return key.sym == SDLK_v && (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0 && (key.mod & KMOD_ALT) == 0;
}

std::string EngineHost::ClipboardText() {
    if (SDL_HasClipboardText() != SDL_TRUE) return std::string();
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::string();
    // Only the start of it is ever read.
    std::string out(text, ::strnlen(text, Core::InputFrame::MaxPasted));
    SDL_free(text);
    return out;
}

bool EngineHost::IsFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

void EngineHost::ToggleFullscreen() {
    // From what the window shows, which the window manager may have changed on its own.
    ApplyFullscreen(!IsFullscreen());
    _fullscreenActed = true;
}

void EngineHost::ReportFullscreen(Core::HostEvents& events) {
    // After acting, and whenever the window manager changed it: the 全屏 setting follows the window.
    const bool now = IsFullscreen();
    if (!_fullscreenActed && now == _reportedFullscreen) return;
    events.Fullscreen = now;
    _reportedFullscreen = now;
    _fullscreenActed = false;
}

void EngineHost::ApplyFullscreen(bool on) {
    if (IsFullscreen() == on) return;
    if (on) _windowedSize = WindowPoints();
    // The desktop's own mode: no mode change, so leaving is instant and other windows stay as they were.
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "[EngineHost] could not %s fullscreen: %s\n", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    // Back to the window's own size; not every video driver restores it by itself.
    if (!on && _windowedSize.W > 0 && !(WindowPoints() == _windowedSize))
        SDL_SetWindowSize(_window, _windowedSize.W, _windowedSize.H);
}

WindowSize::Size EngineHost::WindowPoints() const {
    WindowSize::Size s;
    SDL_GetWindowSize(_window, &s.W, &s.H);
    return s;
}

WindowSize::Size EngineHost::WindowPixels() const {
    WindowSize::Size s;
    SDL_GetWindowSizeInPixels(_window, &s.W, &s.H);
    return s;
}

bool EngineHost::KeepWindowInLimit() {
    const WindowSize::Size points = WindowPoints();
    const WindowSize::Size limit = WindowSize::Limit(points, WindowPixels());
    if (points.W <= limit.W && points.H <= limit.H) return false;
    // A window manager that ignored the maximum size (or a tool that set the size itself).
    const WindowSize::Size cut = WindowSize::Clamp(points, limit);
    std::fprintf(stderr, "[EngineHost] the window was %d × %d px; cut to %d × %d px\n", points.W, points.H, cut.W,
                 cut.H);
    SDL_SetWindowMaximumSize(_window, limit.W, limit.H);
    SDL_SetWindowSize(_window, cut.W, cut.H);
    return true;
}

void EngineHost::SendBoard(const Core::BoardRequests& requests) {
    if (!_http) _http = std::make_unique<HttpWorker>("halvane/" + std::string(Core::BuildInfo::GameVersion()));
    _http->Send(requests);
}

void EngineHost::QuitGame() {
    if (_game) _game->SaveProfile();
    if (_audio) _audio->Mix().StopAll();
    _http.reset();  // requests under way are abandoned; what was not sent waits in the profile
    // What the game saved reaches the disk before the process ends. When saving had failed (another
    // program holding the profile locked), the last try waits a little, and the player is shown what
    // could not be saved rather than losing it without a word.
    const Core::Language language = _game ? _game->Settings.TextLanguage() : Core::Language::Chinese;
    const std::string unsaved = _store ? _store->Finish(EngineSaveStore::QuitLockWaitMs, language) : std::string();
    if (!unsaved.empty() && ShowLastNotice(unsaved)) return;
    _quit = true;
}

bool EngineHost::ShowLastNotice(const std::string& notice) {
    if (_game == nullptr || _renderer == nullptr || _screen == nullptr) return false;
    _game->ShowToast(notice);
    _renderer->Render(*_game, 0.0f);
    SDL_UpdateTexture(_screen, nullptr, _renderer->C.Pixels.data(), CanvasW * 4);
    Present();
    _holdingLastNotice = true;
    _lastNoticeEnd = SDL_GetTicks64() + LastNoticeMs;
    return true;
}

bool EngineHost::HoldLastNotice() {
    bool over = SDL_GetTicks64() >= _lastNoticeEnd;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN ||
            e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_FINGERDOWN) {
            over = true;
        }
    }
    if (over) {
        _holdingLastNotice = false;
        _quit = true;
        return false;
    }
    Present();
    return true;
}

}  // namespace Halvane::EngineLayer
