// The 排行榜 page: one day's board as the client read it (the top entries with name, depth, time, kills
// and whether the run was won, the player's own rank, the state of the player's attempt that day), a
// 观看 button on each entry that downloads its replay and plays it on the replay screen, and back. The
// board is asked for again while the page is open (the client keeps the pace).
#include <string>

#include "core/board/BoardTexts.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Watch, Back };

constexpr ButtonName Names[] = {
    {Act::Watch, "board_watch", ButtonName::NoLabel,
     ButtonName::Numbered::Number},  // "board_watch3": the row's entry (BoardWatch)
    {Act::Back, "back"},             // BoardBack
};

const BoardApi::Page* PageOf(const Game& g) {
    const BoardClient::BoardView* view = g.Board.BoardOf(g.BoardUi.Date);
    return view != nullptr && view->Page.has_value() ? &*view->Page : nullptr;
}

void Back(Game& g) {
    g.BoardUi.Watching = false;
    ScreenCommon::GoTo(g, g.BoardUi.BoardReturn, SfxId::UiMove);
}

void Enter(Game& g, ScreenId from) {
    g.BoardUi.BoardReturn = from == ScreenId::Stats ? ScreenId::Stats : ScreenId::Title;
    g.Board.RequestBoard(g.BoardUi.Date);
}

// The replay asked for with 观看 opens once it has come; a failed download or an unplayable replay
// says why and the page stays.
void FollowDownload(Game& g) {
    if (!g.BoardUi.Watching) return;
    const Language lang = g.Settings.TextLanguage();
    const BoardClient::ReplayDownload& d = g.Board.Download();
    if (d.What == BoardClient::ReplayDownload::State::Ready) {
        g.BoardUi.Watching = false;
        const std::vector<uint8_t> bytes = g.Board.TakeReplay();
        const std::string error = g.OpenReplay(bytes);
        if (!error.empty()) {
            g.ShowToast(error);
            g.AddSfx(SfxId::Deny);
        }
    } else if (d.What == BoardClient::ReplayDownload::State::Failed ||
               d.What == BoardClient::ReplayDownload::State::None) {
        g.BoardUi.Watching = false;
        g.ShowToast(Tr(lang, MsgId::BoardWatchFailed, {{"problem", BoardTexts::ProblemLine(lang, d.Problem)}}));
        g.AddSfx(SfxId::Deny);
    }
}

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) {
        Back(g);
        return;
    }
    g.Board.RequestBoard(g.BoardUi.Date);
    FollowDownload(g);
}

void Build(Game& g) {
    const Language lang = g.Settings.TextLanguage();
    ScreenButtons b(g.Buttons, ScreenId::Board, Names, g.Settings.TextLanguage());
    if (const BoardApi::Page* page = PageOf(g)) {
        for (size_t i = 0; i < page->Entries.size() && i < static_cast<size_t>(BoardClient::TopCount); ++i) {
            const int32_t y = BoardPages::RowTop + BoardPages::RowStep * static_cast<int32_t>(i);
            b.Add(Act::Watch, static_cast<int32_t>(i), Tr(lang, MsgId::BoardWatch), RectI(318, y - 1, 40, 12),
                  UiButton::StyleNormal, !g.BoardUi.Watching);
        }
    }
    b.Add(Act::Back, 0, Tr(lang, MsgId::BoardBack), RectI(320, 8, 44, 14), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Watch: {
            const BoardApi::Page* page = PageOf(g);
            const int32_t n = p.Action.Arg;
            if (page == nullptr || n < 0 || n >= static_cast<int32_t>(page->Entries.size())) return;
            g.Board.RequestReplay(page->Entries[static_cast<size_t>(n)].Id);
            g.BoardUi.Watching = true;
            g.AddSfx(SfxId::UiSelect);
            FollowDownload(g);  // a replay that came a moment ago is ready at once
            break;
        }
        case Act::Back: Back(g); break;
    }
}

}  // namespace

constinit const ScreenPart BoardPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
};

}  // namespace Halvane::Core
