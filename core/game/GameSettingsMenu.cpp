#include <vector>

#include "core/game/Game.hpp"

// The game's side of a settings change: a press on one of the settings screen's rows or the pause
// menu's switches is saved with one commit and heard, restoring the defaults is said in a toast, and a
// change reaches the run and this frame's sounds at once. What each row shows and what a press does to
// the settings is SettingsMenu's; the screen itself is screens/SettingsScreen.cpp.
namespace Halvane::Core {

void Game::PressSetting(SettingRow row, SettingsMenu::Press press) {
    const bool changed = SettingsMenu::Apply(Settings, row, press);
    if (changed) {
        Settings.Save(Save);
        AfterSettingsChange();
    }
    AddSfx(SettingsMenu::Sound(row, changed));
}

void Game::RestoreSettings() {
    SettingsMenu::RestoreDefaults(Settings, Host.CanFullscreen);
    Settings.Save(Save);
    AfterSettingsChange();
    ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastSettingsRestored));
    AddSfx(SfxId::UiSelect);
}

void Game::AfterSettingsChange() {
    // A run paused under the menu keeps its last shake offset until it moves again; with shaking
    // switched off the room must stand still at once.
    if (!Settings.ShakeOn && Run != nullptr) {
        Run->ShakeX = 0.0f;
        Run->ShakeY = 0.0f;
    }
    // A volume step is heard at its new level; a switch still takes effect after the frame's sounds,
    // as on every menu.
    const AudioSettings now = EffectiveAudio();
    _sfxAudio.Volume = now.Volume;
    _sfxAudio.MusicVolume = now.MusicVolume;
    _sfxAudio.SfxVolume = now.SfxVolume;
}

}  // namespace Halvane::Core
