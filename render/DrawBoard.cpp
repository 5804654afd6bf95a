// The daily board's screens: the 排行榜 page, the question with the display name's field, and the
// board's settings. Every line comes from the board's client (Game::Board) and the catalogue.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/board/BoardTexts.hpp"
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/SettingsMenu.hpp"
#include "core/text/Catalogue.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

namespace {

// The longest head of `text` (whole characters) that fits `width` px, with "…" when cut.
std::string Fit(std::string_view text, int width) {
    // Checked first without the ellipsis, so a text that just fits is not cut to make room for
    // one.
    if (Text::Measure(text) <= width) return std::string(text);
    std::string out;
    // DecodeNext moves next past one whole character, so the cut never splits a multi-byte one.
    // The loop relies on it moving forward.
    for (size_t i = 0; i < text.size();) {
        size_t next = i;
        Text::DecodeNext(text, next);
        const std::string longer = out + std::string(text.substr(i, next - i));
        // Measured with the ellipsis included, so the returned text fits as a whole. If not even
        // one character fits, the result is the ellipsis alone, whatever its width.
        if (Text::Measure(longer + "…") > width) break;
        out = longer;
        i = next;
    }
    return out + "…";
}

void DrawRight(Canvas& c, std::string_view text, int right, int y, Rgba color) {
    Text::Draw(c, text, right - Text::Measure(text), y, color);
}

// The server's state as one line: empty when it is fine and nothing else needs saying.
std::string StatusLine(const Game& g, Language lang) {
    using S = BoardClient::ServerStatus::State;
    const BoardClient::ServerStatus& s = g.Board.Status();
    // Comes before the server's state, so a board that is turned off says so whatever the last
    // status was.
    if (!g.Board.Enabled()) return std::string(Tr(lang, MsgId::BoardTurnedOff));
    switch (s.What) {
        case S::None: return BoardTexts::ProblemLine(lang, BoardProblem::NoServer);
        case S::Checking: return std::string(Tr(lang, MsgId::BoardChecking));
        // Even a server that is ready gives a line when its build differs. An empty result tells
        // the callers that nothing is wrong.
        case S::Ready: return s.SameBuild ? std::string() : std::string(Tr(lang, MsgId::BoardOtherBuild));
        case S::Unreachable:
            // An unreachable server with no recorded problem is reported as Offline, so the line
            // still names a cause.
            return BoardTexts::ProblemLine(lang, s.Problem == BoardProblem::None ? BoardProblem::Offline : s.Problem);
        case S::NotABoard: return BoardTexts::ProblemLine(lang, BoardProblem::NotABoard);
    }
    return std::string();
}

// Minutes and seconds, with part seconds dropped: 83,456 ms gives 1:23 and 65,000 gives 1:05.
// Minutes do not roll over into hours, so 3,725,000 gives 62:05, and a negative time shows 0:00.
std::string Clock(int64_t ms) {
    const int64_t s = std::max<int64_t>(0, ms) / 1000;
    const std::string sec = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (sec.size() < 2 ? "0" + sec : sec);
}

// Green and red are for the two settled outcomes; the states still waiting for something share
// gold.
Rgba StateColor(UploadState state) {
    switch (state) {
        case UploadState::Uploaded: return Palette::Good;
        case UploadState::Refused: return Palette::Danger;
        case UploadState::AwaitingAnswer:
        case UploadState::Waiting:
        case UploadState::HeldForName: break;
    }
    return Palette::Gold;
}

}  // namespace

void ScreenDrawings::Board(GameRenderer& r, const Game& g) {
    const Language lang = g.Settings.TextLanguage();
    Canvas& C = r.C;
    r.DrawSkyBackdrop(0.55f);
    C.Dim(0.5f);
    r.Panel(18, 6, 348, 204);
    r.DrawSectionTitle(Tr(lang, MsgId::BoardPageTitle), 10);
    Text::Draw(C, g.BoardUi.Date.Text(), 28, 10, Palette::TextDim);

    const BoardClient::BoardView* view = g.Board.BoardOf(g.BoardUi.Date);
    // Null both when there is no view for the date and when the view has no page yet. The rest of
    // the function tests only this pointer before it reads entries.
    const BoardApi::Page* page = view != nullptr && view->Page.has_value() ? &*view->Page : nullptr;
    // One line for where the board stands: the server's trouble first, then the board's own.
    std::string line = StatusLine(g, lang);
    // Red stays for what StatusLine or a failed view reports. The loading, empty and total lines
    // switch it to dim.
    Rgba lineColor = Palette::Danger;
    // Each step fills the line only if it is still empty, so the order of these blocks is the
    // order of importance.
    if (line.empty() && view != nullptr && view->What == BoardClient::BoardView::State::Failed) {
        line = BoardTexts::ProblemLine(lang, view->Problem);
    }
    if (line.empty() && page == nullptr) {
        line = std::string(Tr(lang, MsgId::BoardLoading));
        lineColor = Palette::TextDim;
    }
    if (line.empty() && page != nullptr) {
        line = page->Entries.empty() ? std::string(Tr(lang, MsgId::BoardEmpty))
                                     : Tr(lang, MsgId::BoardTotal, {{"count", page->Total}});
        lineColor = Palette::TextDim;
    }
    // Not tied to an empty line: while a run to watch is loading, this replaces even a reported
    // problem.
    if (g.BoardUi.Watching) {
        line = std::string(Tr(lang, MsgId::BoardWatchLoading));
        lineColor = Palette::Gold;
    }
    Text::Draw(C, Fit(line, 324), 28, 25, lineColor);

    const Rgba head = Opaque(150, 146, 132);
    C.FillRect(28, 38, 328, 1, Opaque(44, 52, 64));
    // The x positions of these headings are repeated in the rows below; change both together to
    // keep the columns aligned.
    Text::Draw(C, "#", 30, 39, head);
    Text::Draw(C, Tr(lang, MsgId::BoardHeadName), 52, 39, head);
    DrawRight(C, Tr(lang, MsgId::BoardHeadDepth), 196, 39, head);
    DrawRight(C, Tr(lang, MsgId::BoardHeadTime), 238, 39, head);
    DrawRight(C, Tr(lang, MsgId::BoardHeadKills), 276, 39, head);
    if (page != nullptr) {
        // Rank 0 stands for having no place. The player's row is found by rank, not by name, since
        // the names shown may be alike.
        const int32_t mine = page->You.has_value() ? page->You->Rank : 0;
        // TopCount limits the rows even if the page carries more entries, which keeps the table
        // above the separator.
        for (size_t i = 0; i < page->Entries.size() && i < static_cast<size_t>(BoardClient::TopCount); ++i) {
            const BoardApi::Entry& e = page->Entries[i];
            const int y = BoardPages::RowTop + BoardPages::RowStep * static_cast<int>(i);
            const bool you = mine != 0 && e.Rank == mine;
            // Even rows get a stripe; the player's own row gets its warmer band whether even or
            // odd.
            if (i % 2 == 0 || you) C.FillRect(26, y - 1, 288, 12, you ? Opaque(48, 40, 22) : Opaque(20, 24, 31));
            const Rgba ink = you ? Palette::Gold : (e.Rank <= 3 ? Opaque(226, 214, 184) : Palette::TextMain);
            Text::Draw(C, std::to_string(e.Rank), 30, y, ink);
            // The name may run from 52 to 164, which leaves 32 px for the depth that ends at 196.
            Text::Draw(C, Fit(e.Name, 112), 52, y, ink);
            DrawRight(C, std::to_string(e.Depth), 196, y, ink);
            DrawRight(C, Clock(e.TimeMs), 238, y, ink);
            DrawRight(C, FormatCount(lang, e.Kills), 276, y, ink);
            if (e.Won) Text::Draw(C, Tr(lang, MsgId::BoardWon), 284, y, Palette::Gold);
        }
    }

    // The player's own place and, for a day they played, what became of their attempt.
    C.FillRect(28, 183, 328, 1, Opaque(44, 52, 64));
    std::string own;
    if (page != nullptr) {
        own = page->You.has_value() ? Tr(lang, MsgId::BoardYourRank, {{"rank", page->You->Rank}})
                                    : std::string(Tr(lang, MsgId::BoardYourNone));
    }
    Text::Draw(C, own, 28, 190, Palette::TextMain);
    if (const BoardClient::Submission* s = g.Board.SubmissionOf(g.BoardUi.Date)) {
        const std::string state = BoardTexts::UploadLine(lang, s->State, s->Code);
        // The state gets what the text on the left leaves over. If that text is 100 px wide it
        // ends at 128, and the state has 208 px, so it starts at 148 at the earliest.
        const int room = 320 - (own.empty() ? 0 : Text::Measure(own) + 12);
        const std::string line = Fit(Tr(lang, MsgId::BoardYourState, {{"state", state}}), room);
        DrawRight(C, line, 356, 190, StateColor(s->State));
    }
}

void ScreenDrawings::BoardQuestion(GameRenderer& r, const Game& g) {
    const Language lang = g.Settings.TextLanguage();
    const BoardPages& p = g.BoardUi;
    const bool asking = p.Mode == BoardPages::NameMode::Ask;
    Canvas& C = r.C;
    // Over the screen it was asked from (the run's end), dimmed.
    const ScreenDrawings::Draw under =
        p.NameReturn != ScreenId::BoardQuestion ? ScreenDrawings::Of(p.NameReturn) : nullptr;
    // The pointer stays null when NameReturn is BoardQuestion itself, because drawing that here
    // would call this function again without end. Without a screen to draw, the plain backdrop
    // takes its place.
    if (under != nullptr) {
        under(r, g);
    } else {
        r.DrawSkyBackdrop(0.55f);
    }
    C.Dim(0.6f);
    r.Panel(40, 8, 304, 200);
    r.DrawSectionTitle(Tr(lang, asking ? MsgId::BoardAskTitle : MsgId::BoardNameTitle), 14);
    if (asking) Text::DrawCentered(C, Tr(lang, MsgId::BoardAskLine), 192, 30, Palette::TextMain);
    Text::DrawCentered(C, Fit(Tr(lang, asking ? MsgId::BoardAskNameLine : MsgId::BoardNameLine), 290), 192, 44,
                       Opaque(150, 146, 132));

    // The field, with the caret after the name.
    C.FillRect(104, 58, 176, 18, Opaque(8, 10, 14));
    C.FillRect(104, 58, 176, 1, Opaque(74, 86, 102));
    C.FillRect(104, 75, 176, 1, Opaque(38, 44, 56));
    // The field is 176 px wide and centred, so 164 leaves 6 px on each side. A name of full width
    // ends at 274 and its caret at 275 is still inside.
    const std::string shown = Fit(p.Name, 164);
    const int width = Text::Measure(shown);
    Text::Draw(C, shown, 192 - width / 2, 61, Palette::Gold);
    // Lit for the first half of each second.
    if (std::fmod(g.Time, 1.0f) < 0.5f) C.FillRect(192 + width / 2 + 1, 61, 1, 12, Palette::Gold);

    // A message takes the place of the typing hint on the same line, so the two never overlap.
    if (!p.Message.empty()) {
        Text::DrawCentered(C, Fit(p.Message, 290), 192, 80, Palette::Danger);
    } else {
        Text::DrawCentered(C, Tr(lang, MsgId::BoardNameTyping), 192, 80, Opaque(120, 118, 108));
    }
    if (asking) {
        const std::string_view hint = Tr(lang, MsgId::BoardAskHint);
        Text::Draw(C, hint, 338 - Text::Measure(hint), 194, Opaque(120, 118, 108));
    }
}

void ScreenDrawings::BoardSettings(GameRenderer& r, const Game& g) {
    using M = SettingsMenu;
    const Language lang = g.Settings.TextLanguage();
    Canvas& C = r.C;
    r.DrawSkyBackdrop(0.55f);
    C.Dim(0.45f);
    r.Panel(M::PanelX, M::PanelY, M::PanelW, M::PanelH);
    r.DrawSectionTitle(Tr(lang, MsgId::BoardSettingsTitle), 14);
    C.FillRect(M::PanelX + 12, 41, M::PanelW - 24, 1, Opaque(44, 52, 64));

    struct Row {
        MsgId Label;
        const char* Button;
        std::string Below;  // a second line: the name, the server
    };
    const std::string& name = g.Board.Name();
    // Server() is shown when it is set, otherwise ActiveServer(). If both are empty, the row shows
    // the same text as a missing name.
    const std::string server = !g.Board.Server().empty() ? g.Board.Server() : g.Board.ActiveServer();
    const Row rows[] = {
        {MsgId::BoardRowConsent, "board_consent", std::string()},
        {MsgId::BoardRowName, "board_name", name.empty() ? std::string(Tr(lang, MsgId::BoardNoName)) : name},
        {MsgId::BoardRowServer, "board_server", server.empty() ? std::string(Tr(lang, MsgId::BoardNoName)) : server},
    };
    // The count is written out, so it has to change with the rows array.
    for (int32_t i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        // Each entry takes two menu steps, one for the label and one for the line below it.
        const int y = M::RowTop + 2 * M::RowStep * i;
        // The row has no hover state of its own: it lights up with the button of that name, and a
        // button that is not found leaves it plain.
        const UiButton* b = r.FindButton(g, row.Button);
        const bool chosen = b != nullptr && b->Hover;
        C.FillRect(M::PanelX + 12, y, M::PanelW - 24, 2 * M::RowStep - 1,
                   i % 2 == 0 ? Opaque(20, 24, 31) : Opaque(16, 20, 26));
        if (chosen) C.FillRect(M::PanelX + 12, y, 2, M::RowH, Palette::Gold);
        Text::Draw(C, Tr(lang, row.Label), M::LabelX, y, chosen ? Palette::Gold : Palette::TextMain);
        if (!row.Below.empty()) Text::Draw(C, Fit(row.Below, 216), M::LabelX + 6, y + M::RowStep, Palette::TextDim);
    }
    const std::string status = StatusLine(g, lang);
    // An empty status means nothing to report, which is shown here as ready, in green.
    Text::DrawCentered(C, Fit(status.empty() ? std::string(Tr(lang, MsgId::BoardReady)) : status, 230), 192, 136,
                       status.empty() ? Palette::Good : Palette::TextDim);
    // Each kept attempt's state, newest first, as far as there is room.
    int y = 150;
    const auto& subs = g.Board.Submissions();
    // Reads the list from its end. The limit on y allows two lines, at 150 and 162.
    for (auto it = subs.rbegin(); it != subs.rend() && y <= 162; ++it, y += 12) {
        const std::string line = it->Date.Text() + " " + BoardTexts::UploadLine(lang, it->State, it->Code);
        Text::Draw(C, Fit(line, 228), M::LabelX, y, StateColor(it->State));
    }
}

}  // namespace Halvane::Core::Rendering
