// The statistics page (drawn by the renderer from the lifetime counters and the last days of the daily
// challenge, read as it opens) and back to the title.
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Back, History, Day };

constexpr ButtonName Names[] = {
    {Act::Back, "back", MsgId::ButtonBack},
    {Act::History, "stats_history"},                                             // the catalogue's HistoryButton
    {Act::Day, "stats_day", ButtonName::NoLabel, ButtonName::Numbered::Number},  // "stats_day0": the oldest day's board
};

void Enter(Game& g, ScreenId) { g.Lifetime.ReadRecentDaily(g.CalendarToday()); }

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove);
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Stats, Names, g.Settings.TextLanguage());
    b.Add(Act::Back, RectI(320, 8, 44, 14), UiButton::StyleNormal);
    b.Add(Act::History, 0, Tr(g.Settings.TextLanguage(), MsgId::HistoryButton), RectI(272, 8, 44, 14),
          UiButton::StyleNormal);
    // With a board, each day of the daily challenge along the bottom (oldest on the left) opens its board.
    if (!BoardScreens::Shown(g)) return;
    const int32_t count = static_cast<int32_t>(g.Lifetime.RecentDaily.size());
    for (int32_t n = 0; n < count; ++n)
        b.Add(Act::Day, n, "", RectI(32 + 11 * n, 193, 10, 12), UiButton::StyleBoonCard);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Back: ScreenCommon::GoTo(g, ScreenId::Title, SfxId::UiMove); break;
        case Act::History: g.OpenScreen(ScreenId::History, ScreenId::Stats); break;
        case Act::Day: {
            const auto& days = g.Lifetime.RecentDaily;
            const int32_t n = p.Action.Arg;
            if (n < 0 || n >= static_cast<int32_t>(days.size())) return;
            BoardScreens::OpenBoard(g, days[days.size() - 1 - static_cast<size_t>(n)].Date, ScreenId::Stats);
            break;
        }
    }
}

}  // namespace

constinit const ScreenPart StatsPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
};

}  // namespace Halvane::Core
