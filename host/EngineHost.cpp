#include "host/EngineHost.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "core/Core.hpp"
#include "render/Render.hpp"

namespace Halvane::EngineLayer {

using Core::InputFrame;
using Core::KeyAction;
using Core::KeyBindings;
using Core::ScreenId;

namespace {

constexpr int32_t CanvasW = 384;
constexpr int32_t CanvasH = 216;

bool SameName(std::string_view a, std::string_view b) { return KeyBindings::SameKey(a, b); }

}  // namespace

const std::vector<EngineHost::KeyMapEntry>& EngineHost::BindableKeys() {
    static const std::vector<KeyMapEntry> table = [] {
        std::vector<KeyMapEntry> t;
        static const char* const letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        for (int i = 0; i < 26; ++i) t.push_back({letters[i], static_cast<SDL_Keycode>(SDLK_a + i)});
        static const char* const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 10; ++i) t.push_back({digits[i], static_cast<SDL_Keycode>(SDLK_0 + i)});
        t.push_back({"Space", SDLK_SPACE});
        t.push_back({"LShift", SDLK_LSHIFT});
        t.push_back({"RShift", SDLK_RSHIFT});
        t.push_back({"LCtrl", SDLK_LCTRL});
        t.push_back({"RCtrl", SDLK_RCTRL});
        t.push_back({"LAlt", SDLK_LALT});
        t.push_back({"RAlt", SDLK_RALT});
        t.push_back({"Tab", SDLK_TAB});
        t.push_back({"Backspace", SDLK_BACKSPACE});
        t.push_back({"Up", SDLK_UP});
        t.push_back({"Down", SDLK_DOWN});
        t.push_back({"Left", SDLK_LEFT});
        t.push_back({"Right", SDLK_RIGHT});
        static const char* const fkeys[9] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
        for (int i = 0; i < 9; ++i) t.push_back({fkeys[i], static_cast<SDL_Keycode>(SDLK_F2 + i)});
        return t;
    }();
    return table;
}

bool EngineHost::TryParseKeyCode(std::string_view name, SDL_Keycode& code) {
    for (const KeyMapEntry& e : BindableKeys()) {
        if (SameName(e.Name, name)) {
            code = e.Code;
            return true;
        }
    }
    code = 0;
    return false;
}

float EngineHost::ViewScale(int32_t w, int32_t h) {
    const int32_t k = std::min(w / CanvasW, h / CanvasH);
    if (k >= 1) return static_cast<float>(k);
    const float s = std::min(static_cast<float>(w) / CanvasW, static_cast<float>(h) / CanvasH);
    return std::max(s, 0.25f);
}

SDL_FRect EngineHost::ViewRect(int32_t w, int32_t h) {
    const float s = ViewScale(w, h);
    const float vw = CanvasW * s;
    const float vh = CanvasH * s;
    return SDL_FRect{std::floor((static_cast<float>(w) - vw) / 2.0f), std::floor((static_cast<float>(h) - vh) / 2.0f),
                     vw, vh};
}

EngineHost::EngineHost(const std::string& storePath) {
    _startCounter = SDL_GetPerformanceCounter();
    // The sounds take the longest to make and need nothing else: synthesise them while the window,
    // the renderer and the game are set up, and wait for them just before the first frame.
    std::future<EngineAudio::Catalogue> sounds = std::async(std::launch::async, &EngineAudio::Synthesise);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest-neighbour: sharp pixels
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");    // touches are read as touches, not as a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "[EngineHost] SDL could not start: %s\n", SDL_GetError());
        return;
    }
    // Gamepads are a bonus: without them the game still plays. Those already plugged in arrive as
    // device-added events like the ones plugged in later.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "[EngineHost] no gamepad support: %s\n", SDL_GetError());
    }
    _window = SDL_CreateWindow("星烬长阶 Halvane: Duskhollow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               CanvasW * 3, CanvasH * 3, SDL_WINDOW_RESIZABLE);
    if (_window == nullptr) {
        std::fprintf(stderr, "[EngineHost] no window: %s\n", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(_window, CanvasW / 4, CanvasH / 4);
    // No vsync: the frame limiter paces the game at 60 frames per second on any display.
    _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (_sdlRenderer == nullptr) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (_sdlRenderer == nullptr) {
        std::fprintf(stderr, "[EngineHost] no renderer: %s\n", SDL_GetError());
        return;
    }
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
    _store = std::make_unique<EngineSaveStore>(storePath);
    _game = std::make_unique<Core::Game>(_store.get(), SDL_GetTicks());
    _game->Screen = ScreenId::Title;
    _touchUI = false;  // a desktop; turned on by the first real touch (see PumpEvents)
    _game->TouchMode = _touchUI;
    _audio = std::make_unique<EngineAudio>(sounds.get());
    SyncAudioSettings();
    _audio->SetMood(MusicMood::Menu, false);
    _lastMood = MusicMood::Menu;
    _lastPaused = false;
    _hasMood = true;
}

EngineHost::~EngineHost() {
    if (_frameCount > 0) {
        std::printf("[EngineHost] %lld frames; game update and drawing took %.3f ms on average, %.3f ms at most\n",
                    static_cast<long long>(_frameCount), _frameWorkMs / static_cast<double>(_frameCount),
                    _frameWorstMs);
    }
    _audio.reset();
    _game.reset();
    for (SDL_GameController* c : _pads) SDL_GameControllerClose(c);
    _pads.clear();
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
    DeviceState ev;
    PumpEvents(ev);
    if (ev.Quit) {
        QuitGame();
        return false;
    }
    const uint64_t workStart = SDL_GetPerformanceCounter();
    Frame(dt, ev);
    const double workMs = static_cast<double>(SDL_GetPerformanceCounter() - workStart) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    ++_frameCount;
    _frameWorkMs += workMs;
    _frameWorstMs = std::max(_frameWorstMs, workMs);
    if (_quit) return false;
    Present();
    if (!_firstFrameShown) {
        _firstFrameShown = true;
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - _startCounter) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        std::printf("[EngineHost] first frame shown %.0f ms after start-up\n", ms);
        std::fflush(stdout);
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

void EngineHost::PumpEvents(FrameEvents& ev) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const SDL_FRect r = ViewRect(w, h);
    const float s = ViewScale(w, h);
    // Fingers that ended last frame are gone; the rest stand still unless they move again.
    _fingers.BeginFrame();
    ev.WindowW = w;
    ev.WindowH = h;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: ev.Quit = true; break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0) {
                    ev.KeysDown.push_back(e.key.keysym.sym);
                    ev.AnyDown = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                ev.AnyDown = true;
                if (e.button.button == SDL_BUTTON_LEFT) ev.LeftDown = true;
                if (e.button.button == SDL_BUTTON_RIGHT) ev.RightDown = true;
                break;
            case SDL_MOUSEMOTION:
                // Only a mouse that really moved: the window manager's own pointer events (the window
                // coming up under a resting pointer) must not switch a touch player back to the mouse.
                if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.xrel == 0 && e.motion.yrel == 0)) break;
                ev.MouseMoved = true;
                if (_touchUI && _fingers.Empty()) {
                    _touchUI = false;  // the player went back to the mouse
                    if (_game) _game->TouchMode = false;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                // From the event, so that a press and release between two frames still counts.
                ev.Pad.Press(static_cast<SDL_GameControllerButton>(e.cbutton.button));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A laptop's trackpad reports its fingers too, in trackpad coordinates: those are the
                // mouse, not touches on the picture.
                const SDL_TouchDeviceType device = SDL_GetTouchDeviceType(e.tfinger.touchId);
                if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) {
                    break;
                }
                // SDL gives the finger as a fraction of the window; the canvas wants its own pixels.
                const float x = (e.tfinger.x * static_cast<float>(w) - r.x) / s;
                const float y = (e.tfinger.y * static_cast<float>(h) - r.y) / s;
                const auto id = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    _fingers.Down(id, x, y);
                    ev.AnyDown = true;
                    if (!_touchUI) {
                        _touchUI = true;
                        if (_game) _game->TouchMode = true;
                    }
                } else if (e.type == SDL_FINGERUP) {
                    _fingers.Up(id, x, y);
                } else {
                    _fingers.Move(id, x, y);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) OnFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) OnFocus(false);
                break;
            default: break;
        }
    }
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    auto held = [&](SDL_Keycode code) {
        const SDL_Scancode sc = SDL_GetScancodeFromKey(code);
        return sc > SDL_SCANCODE_UNKNOWN && static_cast<int>(sc) < n && keys[sc] != 0;
    };
    for (const KeyMapEntry& k : BindableKeys()) {
        if (held(k.Code)) ev.KeysHeld.push_back(k.Code);
    }
    const Uint32 buttons = SDL_GetMouseState(&ev.PointerX, &ev.PointerY);
    ev.LeftHeld = (buttons & SDL_BUTTON_LMASK) != 0;
    ev.RightHeld = (buttons & SDL_BUTTON_RMASK) != 0;
    ReadPads(ev.Pad);
}

void EngineHost::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : _pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
        std::fprintf(stderr, "[EngineHost] gamepad %d could not be opened: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    _pads.push_back(c);
}

void EngineHost::ClosePad(SDL_JoystickID id) {
    for (auto it = _pads.begin(); it != _pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            _pads.erase(it);
            // A pad pulled out mid-fight pauses the run, as losing the window's focus does.
            if (_gamepadActive && _game && _game->Screen == ScreenId::Run) {
                _game->Screen = ScreenId::Pause;
                UpdateMusic();
            }
            return;
        }
    }
}

namespace {

// Squared length of a raw stick, widened so that two full deflections cannot overflow.
int64_t StickLength2(int16_t x, int16_t y) { return static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y; }

}  // namespace

void EngineHost::ReadPads(PadState& pad) {
    // Several pads play as one: buttons are merged, each stick is taken from the pad that pushes it
    // furthest, each trigger from the pad that pulls it furthest.
    pad.Connected = false;
    for (SDL_GameController* c : _pads) {
        if (SDL_GameControllerGetAttached(c) != SDL_TRUE) continue;
        pad.Connected = true;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const auto button = static_cast<SDL_GameControllerButton>(b);
            if (SDL_GameControllerGetButton(c, button) != 0) pad.Held |= PadState::Bit(button);
        }
        const int16_t lx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const int16_t ly = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (StickLength2(lx, ly) > StickLength2(pad.LeftX, pad.LeftY)) {
            pad.LeftX = lx;
            pad.LeftY = ly;
        }
        const int16_t rx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        const int16_t ry = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        if (StickLength2(rx, ry) > StickLength2(pad.RightX, pad.RightY)) {
            pad.RightX = rx;
            pad.RightY = ry;
        }
        pad.TriggerLeft = std::max(pad.TriggerLeft, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.TriggerRight = std::max(pad.TriggerRight, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
    pad.Held |= pad.Down;  // pressed and already released since the last frame
    pad.PrevLeftX = _padLast.LeftX;
    pad.PrevLeftY = _padLast.LeftY;
    pad.PrevRightX = _padLast.RightX;
    pad.PrevRightY = _padLast.RightY;
    pad.PrevTriggerLeft = _padLast.TriggerLeft;
    pad.PrevTriggerRight = _padLast.TriggerRight;
    _padLast = pad;
}

bool EngineHost::KeyHeld(const DeviceState& ev, SDL_Keycode code) {
    return std::find(ev.KeysHeld.begin(), ev.KeysHeld.end(), code) != ev.KeysHeld.end();
}

bool EngineHost::KeyWentDown(const DeviceState& ev, SDL_Keycode code) {
    return std::find(ev.KeysDown.begin(), ev.KeysDown.end(), code) != ev.KeysDown.end();
}

bool EngineHost::IsArrowFallback(const KeyBindings* kb, std::string_view arrow) {
    return kb == nullptr || !kb->IsBound(arrow);
}

namespace {

std::string_view ActionKey(const KeyBindings* kb, KeyAction action) {
    if (kb != nullptr) return kb->Get(action);
    return KeyBindings::DefaultKeys[static_cast<size_t>(action)];
}

}  // namespace

bool EngineHost::IsActionHeld(const KeyBindings* kb, KeyAction action, const DeviceState& ev) {
    const std::string_view name = ActionKey(kb, action);
    if (name == "MouseRight") return ev.RightHeld;
    SDL_Keycode code = 0;
    return TryParseKeyCode(name, code) && KeyHeld(ev, code);
}

bool EngineHost::IsActionPressed(const KeyBindings* kb, KeyAction action, const DeviceState& ev) {
    const std::string_view name = ActionKey(kb, action);
    if (name == "MouseRight") return ev.RightDown;
    SDL_Keycode code = 0;
    return TryParseKeyCode(name, code) && KeyWentDown(ev, code);
}

std::string EngineHost::CapturePressedKey(const DeviceState& ev) {
    if (ev.RightDown) return "MouseRight";
    for (const KeyMapEntry& e : BindableKeys()) {
        if (KeyWentDown(ev, e.Code)) return e.Name;
    }
    return std::string();
}

InputFrame EngineHost::BuildInput(const DeviceState& ev, const KeyBindings* kb, bool waitingForKey,
                                  bool& suppressClick) {
    InputFrame f;
    float mx = 0.0f;
    if (IsActionHeld(kb, KeyAction::MoveLeft, ev) || (KeyHeld(ev, SDLK_LEFT) && IsArrowFallback(kb, "Left")))
        mx -= 1.0f;
    if (IsActionHeld(kb, KeyAction::MoveRight, ev) || (KeyHeld(ev, SDLK_RIGHT) && IsArrowFallback(kb, "Right")))
        mx += 1.0f;
    float my = 0.0f;
    if (IsActionHeld(kb, KeyAction::MoveUp, ev) || (KeyHeld(ev, SDLK_UP) && IsArrowFallback(kb, "Up"))) my -= 1.0f;
    if (IsActionHeld(kb, KeyAction::MoveDown, ev) || (KeyHeld(ev, SDLK_DOWN) && IsArrowFallback(kb, "Down")))
        my += 1.0f;
    f.MoveX = mx;
    f.MoveY = my;

    f.AttackPressed =
        IsActionPressed(kb, KeyAction::Attack, ev) || ((kb == nullptr || !kb->IsBound("J")) && KeyWentDown(ev, SDLK_j));
    f.SecondaryPressed = IsActionPressed(kb, KeyAction::Secondary, ev) ||
                         (ev.RightDown && (kb == nullptr || !kb->IsBound("MouseRight")));
    f.OverdrivePressed = IsActionPressed(kb, KeyAction::Overdrive, ev);
    f.Skill1Pressed = IsActionPressed(kb, KeyAction::Skill1, ev);
    f.Skill2Pressed = IsActionPressed(kb, KeyAction::Skill2, ev);
    f.Skill3Pressed = IsActionPressed(kb, KeyAction::Skill3, ev);
    f.DashPressed = IsActionPressed(kb, KeyAction::Dash, ev);
    f.InteractPressed = IsActionPressed(kb, KeyAction::Interact, ev);
    f.MutePressed = IsActionPressed(kb, KeyAction::Mute, ev);

    f.PausePressed = f.CancelPressed = KeyWentDown(ev, SDLK_ESCAPE);
    f.ConfirmPressed = KeyWentDown(ev, SDLK_RETURN) || KeyWentDown(ev, SDLK_KP_ENTER);
    f.HelpPressed = KeyWentDown(ev, SDLK_h) || KeyWentDown(ev, SDLK_F1);
    f.Num1Pressed = KeyWentDown(ev, SDLK_1) || KeyWentDown(ev, SDLK_KP_1);
    f.Num2Pressed = KeyWentDown(ev, SDLK_2) || KeyWentDown(ev, SDLK_KP_2);
    f.Num3Pressed = KeyWentDown(ev, SDLK_3) || KeyWentDown(ev, SDLK_KP_3);
    f.AnyPressed = ev.AnyDown;
    if (waitingForKey) f.PressedKey = CapturePressedKey(ev);
    // The arrow keys step the menu focus (the run moves with MoveX/MoveY and ignores this).
    if (KeyWentDown(ev, SDLK_LEFT)) f.NavX -= 1;
    if (KeyWentDown(ev, SDLK_RIGHT)) f.NavX += 1;
    if (KeyWentDown(ev, SDLK_UP)) f.NavY -= 1;
    if (KeyWentDown(ev, SDLK_DOWN)) f.NavY += 1;
    f.MouseMoved = ev.MouseMoved;

    const SDL_FRect r = ViewRect(ev.WindowW, ev.WindowH);
    const float s = ViewScale(ev.WindowW, ev.WindowH);
    f.MouseX = static_cast<int>(std::floor((static_cast<float>(ev.PointerX) - r.x) / s));
    f.MouseY = static_cast<int>(std::floor((static_cast<float>(ev.PointerY) - r.y) / s));
    f.AimX = f.MouseX;
    f.AimY = f.MouseY;
    f.AimValid = true;
    f.MouseRightPressed = ev.RightDown;
    if (suppressClick) {
        suppressClick = false;
        f.MouseLeftPressed = false;
        f.MouseLeftDown = false;
        f.AttackAimed = false;
    } else {
        f.MouseLeftPressed = ev.LeftDown;
        f.MouseLeftDown = ev.LeftHeld;
        f.AttackAimed = f.MouseLeftPressed;
    }
    return f;
}

void EngineHost::HeldNav(const DeviceState& dev, int32_t& navX, int32_t& navY) {
    navX = 0;
    navY = 0;
    if (KeyHeld(dev, SDLK_LEFT)) navX -= 1;
    if (KeyHeld(dev, SDLK_RIGHT)) navX += 1;
    if (KeyHeld(dev, SDLK_UP)) navY -= 1;
    if (KeyHeld(dev, SDLK_DOWN)) navY += 1;
    if (navX == 0 && navY == 0) Gamepad::HeldNav(dev.Pad, navX, navY);
}

InputFrame EngineHost::ReadInput(const DeviceState& ev, float dt) {
    const KeyBindings* kb = _game ? &_game->Bindings : nullptr;
    const bool waiting = _game && _game->IsWaitingForKey();
    InputFrame f = BuildInput(ev, kb, waiting, _suppressFocusClick);
    if (f.MutePressed && !waiting && _game) {
        _muted = !_muted;
        SyncAudioSettings();
        const std::string key = KeyBindings::Display(_game->Bindings.Get(KeyAction::Mute));
        _game->ToastText = _muted ? "音频已静音（按 " + key + " 恢复）" : "音频已恢复";
        _game->ToastTimer = 2.4f;
    }

    // The gamepad, and which device was used last.
    const bool onRun = _game && _game->Screen == ScreenId::Run;
    if (ev.AnyDown || ev.MouseMoved) _gamepadActive = false;
    if (Gamepad::Apply(ev.Pad, onRun, _padMenuGuard <= 0.0f, f)) _gamepadActive = true;
    // On the title Start begins, as players expect of it: Escape's meaning there (quit) would close
    // the game under a pad player's thumb.
    if (_game && _game->Screen == ScreenId::Title && ev.Pad.WentDown(SDL_CONTROLLER_BUTTON_START)) {
        f.PausePressed = false;
        f.CancelPressed = false;
        f.ConfirmPressed = true;
    }
    if (ev.Pad.Down != 0) f.AnyPressed = true;
    // A held direction keeps stepping the focus on a screen with buttons. The press itself comes from
    // the key and button events above (they also catch a tap between two frames); the repeat only fills
    // the frames without one.
    {
        int32_t hx = 0;
        int32_t hy = 0;
        HeldNav(ev, hx, hy);
        const bool menu = _game && _game->Screen != ScreenId::Run && !waiting && !_game->Buttons.empty();
        int32_t rx = 0;
        int32_t ry = 0;
        _navRepeat.Update(hx, hy, dt, menu, rx, ry);
        if (f.NavX == 0 && f.NavY == 0 && menu) {
            f.NavX = rx;
            f.NavY = ry;
        }
    }
    if (_gamepadActive && !f.AimDirValid) f.AimValid = false;  // the resting pointer must not aim the hero
    if (_game) _game->GamepadActive = _gamepadActive;

    if (_game && !waiting) {
        int32_t step = VolumeKeyStep(ev);
        if (_game->Screen == ScreenId::Pause) step += Gamepad::PauseVolumeStep(ev.Pad);
        if (step != 0) ChangeVolume(step > 0 ? 1 : -1);
    }

    if (_touchUI) ApplyTouchInput(f);
    return f;
}

float EngineHost::StepVolume(float volume, int32_t step) {
    // A broken stored value starts again from the default.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.7f;
    const float tenths = v * 10.0f;
    // The small margin keeps 0.7f (7.0000002 tenths) on its own tenth.
    int32_t level = static_cast<int32_t>(std::nearbyint(tenths));
    if (step > 0) level = static_cast<int32_t>(std::floor(tenths + 1e-3f)) + 1;
    if (step < 0) level = static_cast<int32_t>(std::ceil(tenths - 1e-3f)) - 1;
    level = std::clamp<int32_t>(level, 0, 10);
    return static_cast<float>(level) / 10.0f;
}

std::string EngineHost::VolumeText(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return "音量 " + std::to_string(static_cast<int32_t>(std::nearbyint(v * 100.0f))) + "%";
}

int32_t EngineHost::VolumeKeyStep(const DeviceState& dev) {
    int32_t step = 0;
    if (KeyWentDown(dev, SDLK_MINUS) || KeyWentDown(dev, SDLK_KP_MINUS)) step -= 1;
    if (KeyWentDown(dev, SDLK_EQUALS) || KeyWentDown(dev, SDLK_PLUS) || KeyWentDown(dev, SDLK_KP_PLUS)) step += 1;
    return step;
}

void EngineHost::ChangeVolume(int32_t step) {
    Core::GameSettings& settings = _game->Settings;
    settings.Volume = StepVolume(settings.Volume, step);
    settings.Save(_game->Save);
    _game->ShowToast(VolumeText(settings.Volume));
    _game->AddSfx("uiMove");  // played at the new level, so the step can be heard
    SyncAudioSettings();
}

void EngineHost::ApplyTouchInput(InputFrame& frame) {
    const std::vector<Touch>& touches = _fingers.Touches();
    TouchSticks sticks{_game->TouchStickX, _game->TouchStickY, _game->AttackStickX, _game->AttackStickY};
    const bool onRun = _game->Screen == ScreenId::Run;
    _touch.Apply(frame, touches, onRun, sticks);
    if (onRun) {
        _game->TouchStickX = sticks.StickX;
        _game->TouchStickY = sticks.StickY;
        _game->AttackStickX = sticks.AttackX;
        _game->AttackStickY = sticks.AttackY;
    }
}

void EngineHost::Frame(float dt, const FrameEvents& ev) {
    if (!_game) return;
    const float frameTime = dt;  // the audio player keeps its own clock from the real frame time
    if (!(dt > 0.0f)) dt = 0.016f;
    if (dt > 0.1f) dt = 0.1f;
    _padMenuGuard = std::max(0.0f, _padMenuGuard - dt);
    const InputFrame input = ReadInput(ev, dt);
    const bool wasRun = _game->Screen == ScreenId::Run;
    _game->Update(input, dt);
    // A boon offer, the shop, the death or the victory screen popping up mid-fight.
    if (wasRun && _game->Screen != ScreenId::Run && _game->Screen != ScreenId::Pause) _padMenuGuard = PadMenuGuard;
    const bool onRun = _game->Screen == ScreenId::Run && _game->Run != nullptr;
    const bool ownCrosshair = onRun && _game->Run->AimValid;
    SDL_ShowCursor(_touchUI || ownCrosshair || (onRun && _gamepadActive) ? SDL_DISABLE : SDL_ENABLE);
    DrainSfx();
    SyncAudioSettings();
    UpdateMusic();
    if (_audio) _audio->Update(frameTime);
    if (_game->QuitRequested) {
        QuitGame();
        return;
    }
    _renderer->Render(*_game, dt);
    if (_screen != nullptr) SDL_UpdateTexture(_screen, nullptr, _renderer->C.Pixels.data(), CanvasW * 4);
}

void EngineHost::Present() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_SetRenderDrawColor(_sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_sdlRenderer);
    if (_screen != nullptr) {
        const SDL_FRect r = ViewRect(w, h);
        SDL_RenderCopyF(_sdlRenderer, _screen, nullptr, &r);
    }
    SDL_RenderPresent(_sdlRenderer);
}

void EngineHost::DrainSfx() {
    if (!_game) return;
    if (_audio) {
        for (const std::string& name : _game->Sfx) _audio->Play(name, 1.0f, 1.0f);
    }
    _game->Sfx.clear();
}

void EngineHost::SyncAudioSettings() {
    if (!_audio || !_game) return;
    const bool music = !_muted && _game->Settings.MusicOn;
    const bool sound = !_muted && _game->Settings.SfxOn;
    if (_audio->MusicEnabled() != music) _audio->SetMusicEnabled(music);
    if (_audio->SfxEnabled() != sound) _audio->SetSfxEnabled(sound);
    const float v = _game->Settings.Volume;
    const float cur = _audio->MasterVolume();
    if (std::fabs(v - cur) > 1e-6f * std::max(std::fabs(v), std::fabs(cur))) _audio->SetMasterVolume(v);
}

void EngineHost::UpdateMusic() {
    if (!_game) return;
    const std::string name = _game->MusicMoodName();
    MusicMood mood = MusicMood::Menu;
    if (name == "Boss")
        mood = MusicMood::Boss;
    else if (name == "Victory")
        mood = MusicMood::Victory;
    else if (name == "Dungeon")
        mood = MusicMood::Dungeon;
    const ScreenId s = _game->Screen;
    const bool paused = s == ScreenId::Help || s == ScreenId::Keybinds || s == ScreenId::Pause;
    if (_hasMood && mood == _lastMood && paused == _lastPaused) return;
    if (_audio) _audio->SetMood(mood, paused);
    _lastMood = mood;
    _lastPaused = paused;
    _hasMood = true;
}

void EngineHost::OnFocus(bool hasFocus) {
    if (hasFocus) {
        _suppressFocusClick = true;
        return;
    }
    if (_game && _game->Screen == ScreenId::Run) {
        _game->Screen = ScreenId::Pause;
        UpdateMusic();
    }
}

void EngineHost::QuitGame() {
    if (_game) {
        _game->Meta.Save(_store.get());
        _game->Settings.Save(_store.get());
    }
    if (_audio) _audio->StopAll();
    _quit = true;
}

}  // namespace Halvane::EngineLayer
