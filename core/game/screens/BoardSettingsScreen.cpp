// The board's settings, opened from 设置: whether scored dailies go on the board (开 / 关), the display
// name (更改 opens the name field), the server with the switch that turns the board off, the server's
// state, and back.
#include <string>

#include "core/board/BoardTexts.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/SettingsMenu.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Consent, Name, Server, Back };

constexpr ButtonName Names[] = {
    {Act::Consent, "board_consent"},  // BoardOn / BoardOff / BoardNotAsked
    {Act::Name, "board_name"},        // BoardChange
    {Act::Server, "board_server"},    // BoardOn / BoardOff: the board turned on or off
    {Act::Back, "back"},              // BoardBack
};

constexpr int32_t RowY(int32_t row) { return SettingsMenu::RowTop + 2 * SettingsMenu::RowStep * row; }

std::string_view ConsentValue(const Game& g, Language lang) {
    switch (g.Board.Consent()) {
        case BoardConsent::Yes: return Tr(lang, MsgId::BoardOn);
        case BoardConsent::No: return Tr(lang, MsgId::BoardOff);
        case BoardConsent::NotAsked: break;
    }
    return Tr(lang, MsgId::BoardNotAsked);
}

void Back(Game& g) { ScreenCommon::GoTo(g, ScreenId::Settings, SfxId::UiMove); }

void ToggleConsent(Game& g) {
    const bool yes = g.Board.Consent() != BoardConsent::Yes;
    const DisplayName::Problem problem = g.Board.SetConsent(yes);
    if (problem == DisplayName::Problem::None) {
        g.AddSfx(SfxId::UiSelect);
        return;
    }
    // Yes needs a name first: the field opens, and keeping a name there says yes.
    g.AddSfx(SfxId::Deny);
    g.ShowToast(BoardTexts::NameProblem(g.Settings.TextLanguage(), problem));
}

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) Back(g);
}

void Build(Game& g) {
    const Language lang = g.Settings.TextLanguage();
    ScreenButtons b(g.Buttons, ScreenId::BoardSettings, Names, g.Settings.TextLanguage());
    const auto box = [](int32_t row) {
        return RectI(SettingsMenu::BoxX, RowY(row), SettingsMenu::BoxW, SettingsMenu::RowH);
    };
    b.Add(Act::Consent, 0, ConsentValue(g, lang), box(0), UiButton::StyleNormal);
    b.Add(Act::Name, 0, Tr(lang, MsgId::BoardChange), box(1), UiButton::StyleNormal);
    if (!g.Board.Server().empty() || !g.Board.ActiveServer().empty()) {
        b.Add(Act::Server, 0, Tr(lang, g.Board.Enabled() ? MsgId::BoardOn : MsgId::BoardOff), box(2),
              UiButton::StyleNormal);
    }
    b.Add(Act::Back, 0, Tr(lang, MsgId::BoardBack), RectI(151, 176, 82, 18), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Consent: ToggleConsent(g); break;
        case Act::Name: BoardScreens::OpenRename(g, ScreenId::BoardSettings); break;
        case Act::Server:
            g.Board.SetEnabled(!g.Board.Enabled());
            g.AddSfx(SfxId::UiSelect);
            break;
        case Act::Back: Back(g); break;
    }
}

// Left and right flip the focused switch as the settings' rows do.
bool Sideways(Game& g, int32_t) {
    const int32_t index = g.Focus.Resolve(g.Buttons, g.Screen);
    if (index < 0) return false;
    const ButtonAction& a = g.Buttons[static_cast<size_t>(index)].Action;
    if (a.Code == static_cast<int32_t>(Act::Consent) || a.Code == static_cast<int32_t>(Act::Server)) {
        Press(g, ButtonPress{a});
        g.RebuildButtons();
        return true;
    }
    return false;
}

}  // namespace

constinit const ScreenPart BoardSettingsPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Sideways = &Sideways,
};

}  // namespace Halvane::Core
