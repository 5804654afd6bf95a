#include <algorithm>
#include <cmath>
#include <string>

#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/input/KeyNames.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

// The touch controls as the 触屏按键 setting has them: 自动 follows the last device (`followed`), 开
// always shows them and 关 never does (a tap still presses a menu button: the mapper reads the finger
// in the frame it goes down).
bool TouchModeFor(GameSettings::TouchChoice choice, bool followed) {
    switch (choice) {
        case GameSettings::TouchChoice::On: return true;
        case GameSettings::TouchChoice::Off: return false;
        default: return followed;
    }
}

// While a binding waits, a key with a fixed meaning (Return, F1, the volume keys …) that went down, so
// that the key page can say it cannot be bound instead of ignoring it. Escape is not one: it cancels.
std::string FixedKeyDown(const DeviceState& dev) {
    for (const KeyNames::Key& k : KeyNames::All) {
        if (!k.Bindable && k.Name != "Escape" && InputMapper::KeyWentDown(dev, k.Name)) return std::string(k.Name);
    }
    return std::string();
}

}  // namespace

float Game::StepFor(float frameSeconds) {
    if (!(frameSeconds > 0.0f)) return DefaultStep;
    return std::min(frameSeconds, MaxStep);
}

FrameOutput Game::HostFrame(const DeviceState& devices, const HostEvents& events, float frameSeconds) {
    const float dt = StepFor(frameSeconds);
    ApplyHostEvents(events);
    Board.Receive(events.Board, frameSeconds);
    _padMenuGuard = std::max(0.0f, _padMenuGuard - dt);

    InputMapper::Context ctx;
    ctx.Bindings = &Bindings;
    ctx.Pad = &PadBinds;
    ctx.WaitingForKey = IsWaitingForKey();
    ctx.WaitingForPad = IsWaitingForPad();
    ctx.Screen = Screen;
    ctx.MenuFocus = Screen != ScreenId::Run && !ctx.WaitingForKey && !ctx.WaitingForPad && !Buttons.empty();
    ctx.PadMenuButtons = _padMenuGuard <= 0.0f;
    ctx.DropClick = events.FocusGained;
    ctx.GamepadActive = GamepadActive;
    ctx.TouchMode = TouchModeFor(Settings.TouchControls, TouchMode);
    ctx.Sticks = TouchSticks{TouchStickX, TouchStickY, AttackStickX, AttackStickY};
    InputFrame input = _input.Map(devices, ctx, dt);
    if (ctx.WaitingForKey && input.PressedKey.empty()) input.PressedKey = FixedKeyDown(devices);
    GamepadActive = ctx.GamepadActive;
    TouchMode = TouchModeFor(Settings.TouchControls, ctx.TouchMode);
    TouchStickX = ctx.Sticks.StickX;
    TouchStickY = ctx.Sticks.StickY;
    AttackStickX = ctx.Sticks.AttackX;
    AttackStickY = ctx.Sticks.AttackY;
    TouchControls = ctx.Places;

    const bool wasRun = Screen == ScreenId::Run;
    Update(input, dt);
    // A boon offer, the shop, the death or the victory screen popping up mid-fight.
    if (wasRun && Screen != ScreenId::Run && Screen != ScreenId::Pause) _padMenuGuard = PadMenuGuard;
    FrameOutput out = TakeOutput(dt);
    out.Board = Board.TakeRequests();
    return out;
}

void Game::ApplyHostEvents(const HostEvents& events) {
    // The row shows what the window does: the player's own key, the browser's first tap or its Escape,
    // the window manager or a wish that could not be followed all count, and the choice is kept for the
    // next start.
    if (events.Fullscreen.has_value() && *events.Fullscreen != Settings.Fullscreen) {
        Settings.Fullscreen = *events.Fullscreen;
        Settings.Save(Save);
    }
    for (const ReplayKept& kept : events.ReplaysKept) {
        const std::string notice = Keeper.Kept(kept.What, kept.Ok, kept.Where, Settings.TextLanguage());
        if (!notice.empty()) ShowToast(notice);
    }
    HearReplayFiles(events);
    // Away from the window, or with the pad that was playing pulled out, the fight must not go on.
    if (Screen == ScreenId::Run && (events.FocusLost || (events.PadRemoved && GamepadActive))) {
        Screen = ScreenId::Pause;
        Keeper.Flush(Run.get());
    }
}

FrameOutput Game::TakeOutput(float dt) {
    FrameOutput out;
    out.Dt = dt;
    out.Sfx.swap(Sfx);
    out.SfxAudio = _sfxAudio;
    out.Audio = EffectiveAudio();
    out.Mood = MusicMood();
    out.MusicPaused = MusicPaused();
    out.QuitRequested = QuitRequested;
    out.Replays.swap(Keeper.ReplaySaves);
    out.ShowCursor = ShowsCursor();
    out.Fullscreen = Settings.Fullscreen;
    out.ClipboardText.swap(Clipboard);
    out.ListReplays = _replayListWanted;
    _replayListWanted = false;
    if (_replayAsked) out.ReadReplay = _replayAwaited;
    _replayAsked = false;
    return out;
}

AudioSettings Game::EffectiveAudio() const {
    return AudioSettings{!Muted && Settings.MusicOn, !Muted && Settings.SfxOn, Settings.Volume, Settings.MusicVolume,
                         Settings.SfxVolume};
}

bool Game::ShowsCursor() const {
    const bool onRun = Screen == ScreenId::Run && Run != nullptr;
    const bool ownCrosshair = onRun && Run->AimValid;
    return !(TouchMode || ownCrosshair || (onRun && GamepadActive));
}

void Game::ApplyAudioKeys(const InputFrame& input) {
    // While a key is being bound the mute key and the volume keys are just keys: they get captured. In
    // a text field they are letters and signs ("M", "-").
    const ScreenPart& part = Screens::Part(Screen);
    if (!IsWaitingForKey() && !part.TakesText) {
        if (input.MutePressed) ToggleMute();
        // The replay screen's speed keys are the volume keys.
        if (input.VolumeStep != 0 && part.VolumeKeys) ChangeVolume(input.VolumeStep);
    }
    _sfxAudio = EffectiveAudio();
}

void Game::ToggleMute() {
    Muted = !Muted;
    const Language language = Settings.TextLanguage();
    const std::string key = KeyTexts::Key(language, Bindings.Get(KeyAction::Mute));
    ShowToast(Muted ? Tr(language, MsgId::ToastMuted, {{"key", key}}) : std::string(Tr(language, MsgId::ToastUnmuted)));
}

void Game::ChangeVolume(int32_t step) {
    if (step == 0) return;
    Settings.Volume = StepVolume(Settings.Volume, step > 0 ? 1 : -1);
    Settings.Save(Save);
    ShowToast(VolumeText(Settings.TextLanguage(), Settings.Volume));
    AddSfx(SfxId::UiMove);
}

float Game::StepVolume(float volume, int32_t step) {
    // A broken stored value starts again from the default.
    return GameSettings::StepLevel(volume, step, GameSettings::DefaultVolume);
}

std::string Game::VolumeText(Language language, float volume) {
    return Tr(language, MsgId::ToastVolume, {{"percent", GameSettings::Percent(volume)}});
}

void Game::ShowStoreNotice() {
    if (Save == nullptr) return;
    // What the store says goes over any other toast, but one notice is not cut short by the next: at
    // start-up several may wait (a damaged profile moved aside, then one that cannot be saved), and
    // each gets its full time.
    if (!ToastText.empty() && ToastText == _storeNotice) return;
    std::string notice = Save->TakeNotice(Settings.TextLanguage());
    if (notice.empty()) return;
    ShowToast(notice);
    _storeNotice = std::move(notice);
}

void Game::SaveProfile() {
    Keeper.Store(Run.get());  // committed with the profile
    Meta.Save(Save);
    Settings.Save(Save);
}

}  // namespace Halvane::Core
