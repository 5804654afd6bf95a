#include <vector>

#include "core/game/Game.hpp"

// The settings screen's side of the game: opening it, a press on one of its rows, restoring the
// defaults and its buttons. What each row shows and what a press does to the settings is SettingsMenu's.
namespace Halvane::Core {

void Game::OpenSettings(ScreenId from) {
    SettingsReturn = from == ScreenId::Pause ? ScreenId::Pause : ScreenId::Title;
    Screen = ScreenId::Settings;
    AddSfx(SfxId::UiSelect);
}

void Game::PressSetting(SettingRow row, SettingsMenu::Press press) {
    const bool changed = SettingsMenu::Apply(Settings, row, press);
    if (changed) {
        Settings.Save(Save);
        AfterSettingsChange();
    }
    AddSfx(SettingsMenu::Sound(row, changed));
}

void Game::RestoreSettings() {
    SettingsMenu::RestoreDefaults(Settings);
    Settings.Save(Save);
    AfterSettingsChange();
    ShowToast("已恢复默认设置。");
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

void Game::BuildSettingsButtons() {
    const std::vector<SettingRow> rows = SettingsMenu::Rows(Settings);
    for (size_t i = 0; i < rows.size(); ++i) {
        const RectI box = SettingsMenu::BoxRect(static_cast<int32_t>(i));
        AddButton(SettingsMenu::ButtonId(rows[i]), SettingsMenu::ValueText(Settings, rows[i]), box.X, box.Y, box.W,
                  box.H, true, UiButton::StyleNormal);
    }
    const RectI reset = SettingsMenu::ResetRect;
    const RectI back = SettingsMenu::BackRect;
    AddButton("settings_reset", "恢复默认", reset.X, reset.Y, reset.W, reset.H, true, UiButton::StyleNormal);
    AddButton("back", "返回", back.X, back.Y, back.W, back.H, true, UiButton::StyleNormal);
}

}  // namespace Halvane::Core
