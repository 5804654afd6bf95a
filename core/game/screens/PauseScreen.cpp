// The pause menu over a run: back to the run, the key bindings, the help, the two sound switches, the
// settings, the run's seed, saving it to go on later and giving it up.
#include "core/game/Game.hpp"
#include "core/game/SettingsMenu.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Resume, Keys, Help, Music, Sfx, Shake, Abandon, Settings, CopySeed, SaveQuit };

constexpr ButtonName Names[] = {
    {Act::Resume, "resume", MsgId::PauseResume},
    {Act::Keys, "pause_keys", MsgId::ButtonKeybinds},
    {Act::Help, "pause_help", MsgId::ButtonHelp},
    {Act::Music, "music"},  // the catalogue's PauseMusicOn or PauseMusicOff
    {Act::Sfx, "sfx"},      // PauseSfxOn or PauseSfxOff
    {Act::Shake, "shake"},  // no button shows it; the name still flips the shake
    {Act::Abandon, "abandon", MsgId::PauseAbandon},
    {Act::Settings, "pause_settings", MsgId::ButtonSettings},
    {Act::CopySeed, "copy_seed", MsgId::ButtonCopySeed},
    {Act::SaveQuit, "save_quit", MsgId::PauseSaveQuit},
};

void Resume(Game& g) { ScreenCommon::GoTo(g, g.RunScreen(), SfxId::UiMove); }

void Update(Game& g, const InputFrame& input, float) {
    if (input.PausePressed || input.CancelPressed) {
        Resume(g);
    } else if (input.HelpPressed) {
        // H or F1 (the pad's Back), as on the title; the help's 返回 comes back here.
        g.OpenScreen(ScreenId::Help, ScreenId::Pause);
    }
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Pause, Names, g.Settings.TextLanguage());
    b.Add(Act::Resume, RectI(122, 60, 140, 16), UiButton::StylePrimary);
    b.Add(Act::Keys, RectI(122, 79, 140, 16), UiButton::StyleNormal);
    b.Add(Act::Help, RectI(122, 98, 140, 16), UiButton::StyleNormal);
    const Language language = g.Settings.TextLanguage();
    b.Add(Act::Music, 0, Tr(language, g.Settings.MusicOn ? MsgId::PauseMusicOn : MsgId::PauseMusicOff),
          RectI(122, 117, 140, 16), UiButton::StyleNormal);
    b.Add(Act::Sfx, 0, Tr(language, g.Settings.SfxOn ? MsgId::PauseSfxOn : MsgId::PauseSfxOff),
          RectI(122, 136, 140, 16), UiButton::StyleNormal);
    // The two ways out share the last row; the one that keeps the run comes first, so the down arrow
    // from "音效" lands on it.
    b.Add(Act::SaveQuit, RectI(122, 155, 68, 16), UiButton::StyleNormal, g.Run != nullptr);
    b.Add(Act::Abandon, RectI(194, 155, 68, 16), UiButton::StyleDanger);
    // In the panel's top-right corner, as on the title: the rows keep their places, and the up arrow
    // from "继续探索" reaches it.
    b.Add(Act::Settings, RectI(238, 20, 36, 14), UiButton::StyleNormal);
    // In the small seed panel left of the menu.
    if (g.Run != nullptr) b.Add(Act::CopySeed, RectI(18, 188, 72, 14), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Resume: Resume(g); break;
        case Act::Keys: g.OpenScreen(ScreenId::Keybinds, ScreenId::Pause); break;
        case Act::Help: g.OpenScreen(ScreenId::Help, ScreenId::Pause); break;
        case Act::Music: g.PressSetting(SettingRow::Music, SettingsMenu::Press::Confirm); break;
        case Act::Sfx: g.PressSetting(SettingRow::Sfx, SettingsMenu::Press::Confirm); break;
        case Act::Shake: g.PressSetting(SettingRow::Shake, SettingsMenu::Press::Confirm); break;
        case Act::Abandon: g.Ask(QuestionKind::AbandonRun); break;
        case Act::Settings: g.OpenScreen(ScreenId::Settings, ScreenId::Pause); break;
        case Act::CopySeed: g.CopySeed(); break;
        case Act::SaveQuit: g.SaveAndQuit(); break;
    }
}

}  // namespace

constinit const ScreenPart PausePart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &ScreenCommon::GameRunMood,
    .MusicPaused = true,
    .KeyHint = MsgId::HintKeyResume,
    .PadHint = MsgId::HintPadResume,
};

}  // namespace Halvane::Core
