// The settings screen: a value box per row (what each row shows and what a press does is
// SettingsMenu's; the game saves and applies it, Game::PressSetting), the defaults back, and the way
// back to the title or the pause menu.
#include <optional>
#include <vector>

#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/SettingsMenu.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/game/screens/Screens.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Row, Reset, Back, Board };

constexpr ButtonName Names[] = {
    {Act::Row, "setting", ButtonName::NoLabel,
     ButtonName::Numbered::Number},  // "setting3", "setting10": the row's value (SettingsMenu)
    {Act::Reset, "settings_reset", MsgId::ButtonRestoreDefaults},
    {Act::Back, "back", MsgId::ButtonBack},
    {Act::Board, "settings_board"},  // BoardButton
};

std::optional<SettingRow> RowOf(const ButtonAction& a) {
    if (a.Screen != ScreenId::Settings || a.Code != static_cast<int32_t>(Act::Row)) return std::nullopt;
    if (a.Arg < 0 || a.Arg >= SettingsMenu::RowCount) return std::nullopt;
    return static_cast<SettingRow>(a.Arg);
}

void Enter(Game& g, ScreenId from) { g.SettingsReturn = from == ScreenId::Pause ? ScreenId::Pause : ScreenId::Title; }

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) ScreenCommon::GoTo(g, g.SettingsReturn, SfxId::UiMove);
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Settings, Names, g.Settings.TextLanguage());
    const std::vector<SettingRow> rows = SettingsMenu::Rows(g.Host.CanFullscreen);
    for (size_t i = 0; i < rows.size(); ++i) {
        b.Add(Act::Row, static_cast<int32_t>(rows[i]), SettingsMenu::ValueText(g.Settings, rows[i]),
              SettingsMenu::BoxRect(static_cast<int32_t>(i)), UiButton::StyleNormal);
    }
    b.Add(Act::Reset, SettingsMenu::ResetRect, UiButton::StyleNormal);
    b.Add(Act::Back, SettingsMenu::BackRect, UiButton::StyleNormal);
    // The board's own settings, in the panel's top right corner above the hint line, once there is a board.
    if (BoardScreens::Shown(g)) {
        b.Add(Act::Board, 0, Tr(g.Settings.TextLanguage(), MsgId::BoardButton), RectI(270, 9, 46, 13),
              UiButton::StyleNormal);
    }
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Row:
            if (const std::optional<SettingRow> row = RowOf(p.Action)) {
                // The two halves of a volume or choice box step it down and up.
                g.PressSetting(
                    *row, p.Clicked ? SettingsMenu::ClickPress(*row, p.Rect, p.ClickX) : SettingsMenu::Press::Confirm);
            }
            break;
        case Act::Reset: g.Ask(QuestionKind::ResetSettings); break;
        case Act::Back: ScreenCommon::GoTo(g, g.SettingsReturn, SfxId::UiMove); break;
        case Act::Board: g.OpenScreen(ScreenId::BoardSettings, ScreenId::Settings); break;
    }
}

// Left and right change the focused row's value; only up and down walk the rows.
bool Sideways(Game& g, int32_t navX) {
    const int32_t index = g.Focus.Resolve(g.Buttons, g.Screen);
    const std::optional<SettingRow> row =
        index >= 0 ? RowOf(g.Buttons[static_cast<size_t>(index)].Action) : std::nullopt;
    if (row) {
        g.PressSetting(*row, navX < 0 ? SettingsMenu::Press::Left : SettingsMenu::Press::Right);
        g.RebuildButtons();
        return true;
    }
    // "恢复默认" and "返回" sit side by side: left and right go between them, never up into the rows.
    std::vector<UiButton> pair;
    for (const UiButton& b : g.Buttons) {
        if (!RowOf(b.Action)) pair.push_back(b);
    }
    if (g.Focus.Navigate(pair, g.Screen, navX, 0)) {
        g.AddSfx(SfxId::UiMove);
        g.Focus.ApplyHover(g.Buttons, g.Screen);
    }
    return true;
}

// Opened from the pause menu, the settings keep the paused run's loop playing, so that its level is set
// by ear against the music the player will hear.
EngineLayer::MusicMood Mood(const Game& g) {
    const ScreenPart& back = Screens::Part(g.SettingsReturn);
    return g.SettingsReturn != ScreenId::Settings && back.Mood != nullptr ? back.Mood(g) : EngineLayer::MusicMood::Menu;
}

}  // namespace

constinit const ScreenPart SettingsPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
    .Mood = &Mood,
    .Sideways = &Sideways,
};

}  // namespace Halvane::Core
