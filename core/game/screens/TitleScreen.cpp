// The title: the menu column, the corner buttons, and the keys that start, continue, open the help or
// quit.
#include <string>
#include <vector>

#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t {
    Continue,
    Start,
    Endless,
    Meta,
    Keys,
    Help,
    Quit,
    Settings,
    Daily,
    Seed,
    Stats,
    History,
    Board
};

constexpr ButtonName Names[] = {
    {Act::Continue, "continue"},  // "继续·3层": the suspended run's depth
    {Act::Start, "start", MsgId::TitleStart},
    {Act::Endless, "endless", MsgId::TitleEndless},
    {Act::Meta, "meta", MsgId::ButtonWorkshop},
    {Act::Keys, "keys", MsgId::ButtonKeybinds},
    {Act::Help, "help", MsgId::ButtonHelp},
    {Act::Quit, "quit", MsgId::TitleQuit},
    {Act::Settings, "settings", MsgId::ButtonSettings},
    {Act::Daily, "daily", MsgId::TitleDaily},
    {Act::Seed, "seed", MsgId::TitleSeed},
    {Act::Stats, "stats", MsgId::TitleStats},
    {Act::History, "history"},  // the catalogue's HistoryButton
    {Act::Board, "board"},      // the catalogue's BoardButton
};

std::string ContinueLabel(Language language, int32_t depth) {
    return Tr(language, MsgId::TitleContinue, {{"depth", depth}});
}

void Update(Game& g, const InputFrame& input, float) {
    // Each check stands on its own, as the keys were read. Return picks up a suspended run.
    if (input.ConfirmPressed) {
        if (g.Keeper.Suspended.has_value()) {
            g.ContinueRun();
        } else {
            g.StartRun();
        }
    }
    if (input.Num1Pressed) g.StartRun();
    if (input.HelpPressed) g.OpenScreen(ScreenId::Help, ScreenId::Title);
    if (input.CancelPressed && g.Host.CanQuit) g.QuitRequested = true;  // Escape on the title quits
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Title, Names, g.Settings.TextLanguage());
    // The left column; with a suspended run 继续 heads it and the rows close up to fit between the
    // rules at y 103 and 196.
    std::vector<Act> rows;
    if (g.Keeper.Suspended.has_value()) rows.push_back(Act::Continue);
    rows.insert(rows.end(), {Act::Start, Act::Meta, Act::Keys, Act::Help});
    if (g.Host.CanQuit) rows.push_back(Act::Quit);
    const bool compact = g.Keeper.Suspended.has_value();
    const int32_t pitch = compact ? 15 : 18;
    const int32_t height = compact ? 14 : 16;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RectI rect(44, 106 + pitch * static_cast<int32_t>(i), 118, height);
        const int32_t style = i == 0 ? UiButton::StylePrimary : UiButton::StyleNormal;
        if (rows[i] == Act::Continue) {
            b.Add(Act::Continue, 0, ContinueLabel(g.Settings.TextLanguage(), g.Keeper.Suspended->Depth), rect, style);
        } else {
            b.Add(rows[i], rect, style);
        }
        if (rows[i] == Act::Start) b.Add(Act::Endless, RectI(206, 176, 148, 16), UiButton::StyleNormal);
    }
    b.Add(Act::Settings, RectI(340, 4, 40, 14), UiButton::StyleNormal);
    // In the sky's top corners, clear of everything else on the title.
    b.Add(Act::Daily, RectI(4, 4, 64, 14), UiButton::StyleNormal);
    b.Add(Act::Seed, RectI(72, 4, 40, 14), UiButton::StyleNormal);
    b.Add(Act::Stats, RectI(296, 4, 40, 14), UiButton::StyleNormal);
    // Beside 统计, in the gap the subtitle "A PIXEL SCRAP-FANTASY" (x 129 to 255) leaves.
    b.Add(Act::History, 0, Tr(g.Settings.TextLanguage(), MsgId::HistoryButton), RectI(258, 4, 34, 14),
          UiButton::StyleNormal);
    // Today's board, under the day's result and its upload state in the sky's left corner.
    if (BoardScreens::Shown(g)) {
        b.Add(Act::Board, 0, Tr(g.Settings.TextLanguage(), MsgId::BoardButton), RectI(4, 88, 52, 14),
              UiButton::StyleNormal);
    }
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Continue: g.ContinueRun(); break;
        case Act::Start: g.StartRun(false); break;
        case Act::Endless: g.StartRun(true); break;
        case Act::Meta: g.OpenScreen(ScreenId::Meta, ScreenId::Title); break;
        case Act::Keys: g.OpenScreen(ScreenId::Keybinds, ScreenId::Title); break;
        case Act::Help: g.OpenScreen(ScreenId::Help, ScreenId::Title); break;
        case Act::Quit:
            if (g.Host.CanQuit) g.QuitRequested = true;
            break;
        case Act::Settings: g.OpenScreen(ScreenId::Settings, ScreenId::Title); break;
        case Act::Daily:
            // The day's first attempt is its only scored one: asked first. Practice starts at once.
            if (g.Lifetime.DailyAttempted(g.CalendarToday()) || !g.CalendarToday().Valid()) {
                g.StartDailyRun();
            } else {
                g.Ask(QuestionKind::ScoredDaily);
            }
            break;
        case Act::Seed: g.OpenScreen(ScreenId::SeedEntry, ScreenId::Title); break;
        case Act::Stats: g.OpenScreen(ScreenId::Stats, ScreenId::Title); break;
        case Act::History: g.OpenScreen(ScreenId::History, ScreenId::Title); break;
        case Act::Board: BoardScreens::OpenBoard(g, g.CalendarToday(), ScreenId::Title); break;
    }
}

}  // namespace

constinit const ScreenPart TitlePart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
};

}  // namespace Halvane::Core
