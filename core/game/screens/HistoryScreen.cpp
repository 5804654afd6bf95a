// The history page: the last finished runs, five a page, newest first. Each run has 观看 (its replay,
// while the host keeps it), 同种子再来 (a seeded run on its seed) and 复制种子; a run taken over from an
// old record board has none of them. PageUp / PageDown or the pad's shoulders turn the pages as the page
// buttons do; Escape or the pad's B goes back to where the page was opened from.
#include <string>

#include "core/game/Game.hpp"
#include "core/game/screens/HistoryLayout.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Back, Watch, PlaySeed, CopySeed, PrevPage, NextPage };

// The run's buttons carry its history id.
constexpr ButtonName Names[] = {
    {Act::Back, "history_back"},
    {Act::Watch, "history_watch", {}, ButtonName::Numbered::Number},
    {Act::PlaySeed, "history_seed", {}, ButtonName::Numbered::Number},
    {Act::CopySeed, "history_copy", {}, ButtonName::Numbered::Number},
    {Act::PrevPage, "history_prev"},
    {Act::NextPage, "history_next"},
};

int32_t Count(const Game& g) { return static_cast<int32_t>(g.History.Entries.size()); }

void Back(Game& g) {
    ScreenCommon::GoTo(g, g.HistoryReturn == ScreenId::Stats ? ScreenId::Stats : ScreenId::Title, SfxId::UiMove);
}

void TurnPage(Game& g, int32_t step) {
    const int32_t page = HistoryLayout::ClampPage(g.HistoryPage + step, Count(g));
    if (page == g.HistoryPage) {
        g.AddSfx(SfxId::Deny);
        return;
    }
    g.HistoryPage = page;
    g.AddSfx(SfxId::UiMove);
}

void Enter(Game& g, ScreenId from) {
    g.HistoryReturn = from == ScreenId::Stats ? ScreenId::Stats : ScreenId::Title;
    g.HistoryPage = 0;
    // Files may have gone since the host last said (dropped as newer ones came, deleted by hand).
    g.AskForReplayList();
}

void Update(Game& g, const InputFrame& input, float) {
    g.HistoryPage = HistoryLayout::ClampPage(g.HistoryPage, Count(g));
    if (input.CancelPressed || input.PausePressed) {
        Back(g);
        return;
    }
    if (input.PageStep != 0) TurnPage(g, input.PageStep);
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::History, Names, g.Settings.TextLanguage());
    const Language lang = g.Settings.TextLanguage();
    const int32_t count = Count(g);
    const int32_t page = HistoryLayout::ClampPage(g.HistoryPage, count);
    for (int32_t slot = 0; slot < HistoryLayout::PerPage; ++slot) {
        const int32_t i = page * HistoryLayout::PerPage + slot;
        if (i >= count) break;
        const HistoryEntry& e = g.History.Entries[static_cast<size_t>(i)];
        if (e.FromRecords) continue;  // it holds nothing to watch, play or copy
        const int32_t top = HistoryLayout::RowTop(slot);
        b.Add(Act::Watch, e.Id, Tr(lang, MsgId::HistoryWatch), HistoryLayout::WatchRect(top), UiButton::StylePrimary,
              !g.KeptReplayOf(e).empty());
        const bool seeded = e.Seed.has_value();
        b.Add(Act::PlaySeed, e.Id, Tr(lang, MsgId::HistoryPlaySeed), HistoryLayout::SeedRect(top),
              UiButton::StyleNormal, seeded);
        b.Add(Act::CopySeed, e.Id, Tr(lang, MsgId::HistoryCopySeed), HistoryLayout::CopyRect(top),
              UiButton::StyleNormal, seeded);
    }
    if (HistoryLayout::PageCount(count) > 1) {
        b.Add(Act::PrevPage, 0, Tr(lang, MsgId::HistoryPrevPage), HistoryLayout::PrevRect(), UiButton::StyleNormal,
              page > 0);
        b.Add(Act::NextPage, 0, Tr(lang, MsgId::HistoryNextPage), HistoryLayout::NextRect(), UiButton::StyleNormal,
              page + 1 < HistoryLayout::PageCount(count));
    }
    b.Add(Act::Back, 0, Tr(lang, MsgId::HistoryBack), HistoryLayout::BackRect(), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Back: Back(g); break;
        case Act::Watch: g.WatchFromHistory(p.Action.Arg); break;
        case Act::PlaySeed: g.PlaySeedAgain(p.Action.Arg); break;
        case Act::CopySeed: g.CopyHistorySeed(p.Action.Arg); break;
        case Act::PrevPage: TurnPage(g, -1); break;
        case Act::NextPage: TurnPage(g, 1); break;
    }
}

}  // namespace

constinit const ScreenPart HistoryPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
};

}  // namespace Halvane::Core
