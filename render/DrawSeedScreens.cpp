#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardTexts.hpp"
#include "core/game/Game.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/text/Catalogue.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

// The seed entry screen, the page of rules for seeded runs and the daily challenge, the seed line of the
// pause and summary screens and today's daily result on the title. The buttons (the character grid,
// erase, start, back, copy) are the game's and are drawn by the button widget.
namespace Halvane::Core::Rendering {

namespace {

// Lines of the rules page sit closer than the usual 15 px so that all of it fits above the button.
constexpr int RulesLineStep = 13;

// A labelled paragraph of the rules page: the label in gold, its lines beside it (broken by hand at the
// text's line feeds, so no line begins with a punctuation mark). Returns the y of the next paragraph.
int RulesParagraph(TextFace face, Canvas& c, std::string_view label, std::string_view lines, int y) {
    Text::Draw(face, c, label, 30, y, Palette::Gold);
    while (true) {
        const size_t end = lines.find('\n');
        Text::Draw(face, c, lines.substr(0, end), 78, y, Opaque(186, 180, 160));
        y += RulesLineStep;
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    return y + 4;
}

}  // namespace

void GameRenderer::DrawSeedEntry(const Game& g) {
    Panel(42, 8, 300, 200);
    DrawSectionTitle(Txt(MsgId::SeedEntryTitle), 14);
    Text::DrawCentered(Face(), C, Txt(MsgId::SeedEntryHint), 192, 28, Opaque(150, 146, 132));

    // The field, large: "7K3M-Q___".
    C.FillRect(128, 42, 128, 22, Opaque(8, 10, 14));
    C.FillRect(128, 42, 128, 1, Opaque(74, 86, 102));
    C.FillRect(128, 63, 128, 1, Opaque(38, 44, 56));
    Text::DrawCentered(C, g.Entry.Field(), 192, 41, Palette::Gold, 2);

    // What the field says: why it is no seed, or how far it is.
    const SeedEntry& e = g.Entry;
    const int have = static_cast<int>(e.Text.size());
    if (!e.Message.empty()) {
        Text::DrawCentered(Face(), C, e.Message, 192, 66, e.MessageIsError ? Palette::Danger : Palette::TextMain);
    } else if (have == SeedCode::Length) {
        Text::DrawCentered(Face(), C, Txt(MsgId::SeedEntryValid), 192, 66, Palette::Good);
    } else if (have > 0) {
        Text::DrawCentered(Face(), C, Txt(MsgId::SeedEntryMissing, {{"count", SeedCode::Length - have}}), 192, 66,
                           Palette::TextDim);
    }

    Text::DrawCentered(Face(), C, Txt(MsgId::SeedEntryNote), 192, 192, Opaque(120, 118, 108));
}

void GameRenderer::DrawSeedRules(const Game&) {
    Panel(18, 6, 348, 204);
    DrawSectionTitle(Txt(MsgId::SeedRulesTitle), 12);
    int y = 30;
    y = RulesParagraph(Face(), C, Txt(MsgId::SeedRulesSeed), Txt(MsgId::SeedRulesSeedText), y);
    y = RulesParagraph(Face(), C, Txt(MsgId::SeedRulesSeeded), Txt(MsgId::SeedRulesSeededText), y);
    y = RulesParagraph(Face(), C, Txt(MsgId::SeedRulesDaily), Txt(MsgId::SeedRulesDailyText), y);
    RulesParagraph(Face(), C, Txt(MsgId::SeedRulesNormal), Txt(MsgId::SeedRulesNormalText), y);
}

void GameRenderer::DrawSeedLine(const Game& g, int x, int y) {
    if (!g.Run) return;
    Text::Draw(Face(), C, Txt(MsgId::SeedLineLabel), x, y, Opaque(140, 138, 126));
    Text::Draw(C, SeedCode::Format(g.Run->Seed), x + 30, y, Palette::TextMain);
}

void GameRenderer::DrawTodayDaily(const Game& g) {
    const std::optional<DailyRun::Result> today = g.Lifetime.DailyResult(g.CalendarToday());
    if (!today) return;
    DrawTodayUpload(g);
    // Short lines stacked left of the moon.
    const DailyRun::Result& r = *today;
    const Rgba dim = Opaque(150, 142, 126);
    if (!r.Finished) {
        Text::Draw(Face(), C, Txt(MsgId::TodayLabel), 4, 20, dim);
        Text::Draw(Face(), C, Txt(MsgId::TodayUnfinished), 4, 33, dim);
        return;
    }
    const std::string head = r.Won ? std::string(Txt(MsgId::TodayWon)) : Txt(MsgId::TodayDepth, {{"depth", r.Depth}});
    Text::Draw(Face(), C, head, 4, 20, r.Won ? Palette::Gold : Opaque(196, 188, 168));
    Text::Draw(Face(), C, Txt(MsgId::TodayKills, {{"kills", r.Kills}}), 4, 33, dim);
    Text::Draw(C, FormatTime(static_cast<float>(r.Seconds)), 4, 46, dim);
}

void GameRenderer::DrawTodayUpload(const Game& g) {
    const BoardClient::Submission* s = g.Board.SubmissionOf(g.CalendarToday());
    if (s == nullptr) return;
    // Under the day's result, below the moon: two short lines at most, the rest of a long reason on the
    // 排行榜 page.
    const Language lang = g.Settings.TextLanguage();
    const std::string line = s->State == UploadState::Uploaded && s->Rank > 0
                                 ? Tr(lang, MsgId::BoardUploadRank, {{"rank", s->Rank}})
                                 : BoardTexts::UploadLine(lang, s->State, s->Code);
    const Rgba color = s->State == UploadState::Uploaded  ? Palette::Good
                       : s->State == UploadState::Refused ? Palette::Danger
                                                          : Opaque(214, 190, 120);
    // Clear of the moon above and the game's name to the right.
    constexpr int Width = 66;
    const std::vector<std::string> lines = Text::Wrap(Face(), line, Width);
    for (size_t i = 0; i < lines.size() && i < 2; ++i) {
        std::string shown = lines[i];
        if (i == 1 && lines.size() > 2) {
            // The rest does not fit: the second line ends in "…".
            while (!shown.empty() && Text::Measure(Face(), shown + "…") > Width) {
                size_t end = shown.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
                shown.erase(end);
            }
            shown += "…";
        }
        Text::Draw(Face(), C, shown, 4, 61 + 13 * static_cast<int>(i), color);
    }
}

MsgId GameRenderer::RunModeNote(const Game& g) {
    switch (g.Mode) {
        case RunMode::Seeded: return MsgId::NoteSeeded;
        case RunMode::Daily: return MsgId::NoteDaily;
        case RunMode::DailyPractice: return MsgId::NotePractice;
        case RunMode::Normal: break;
    }
    return MsgId::Count;
}

void ScreenDrawings::SeedEntry(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.45f);
    r.DrawSeedEntry(g);
}

void ScreenDrawings::SeedRules(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.5f);
    r.DrawSeedRules(g);
}

}  // namespace Halvane::Core::Rendering
