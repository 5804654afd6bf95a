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

// A labelled paragraph of the rules page: the label in gold, its lines beside it (broken by hand, so no
// line begins with a punctuation mark). Returns the y of the next paragraph.
int RulesParagraph(Canvas& c, std::string_view label, std::initializer_list<std::string_view> lines, int y) {
    Text::Draw(c, label, 30, y, Palette::Gold);
    for (const std::string_view line : lines) {
        Text::Draw(c, line, 78, y, Opaque(186, 180, 160));
        y += RulesLineStep;
    }
    return y + 4;
}

}  // namespace

void GameRenderer::DrawSeedEntry(const Game& g) {
    Panel(42, 8, 300, 200);
    DrawSectionTitle("输 入 种 子", 14);
    Text::DrawCentered(C, "键盘输入，或点选下方字符（不分大小写）", 192, 28, Opaque(150, 146, 132));

    // The field, large: "7K3M-Q___".
    C.FillRect(128, 42, 128, 22, Opaque(8, 10, 14));
    C.FillRect(128, 42, 128, 1, Opaque(74, 86, 102));
    C.FillRect(128, 63, 128, 1, Opaque(38, 44, 56));
    Text::DrawCentered(C, g.Entry.Field(), 192, 41, Palette::Gold, 2);

    // What the field says: why it is no seed, or how far it is.
    const SeedEntry& e = g.Entry;
    const int have = static_cast<int>(e.Text.size());
    if (!e.Message.empty()) {
        Text::DrawCentered(C, e.Message, 192, 66, e.MessageIsError ? Palette::Danger : Palette::TextMain);
    } else if (have == SeedCode::Length) {
        Text::DrawCentered(C, "种子有效，按「开始」进入。", 192, 66, Palette::Good);
    } else if (have > 0) {
        Text::DrawCentered(C, "还差 " + std::to_string(SeedCode::Length - have) + " 位", 192, 66, Palette::TextDim);
    }

    Text::DrawCentered(C, "种子局不计碎片、轮回与统计，记录标为「种子」", 192, 192, Opaque(120, 118, 108));
}

void GameRenderer::DrawSeedRules(const Game&) {
    Panel(18, 6, 348, 204);
    DrawSectionTitle("种 子 与 每 日", 12);
    int y = 30;
    y = RulesParagraph(C, "种子",
                       {"8 位字符，写作 XXXX-XXXX，不分大小写。", "O 读作 0，I 与 L 读作 1。暂停与结算画面",
                        "显示本局种子，可以复制分享。"},
                       y);
    y = RulesParagraph(C, "种子局",
                       {"沿用你的强化与轮回，但不得碎片、不带入也", "不留下废料、不升轮回、不计最深与统计，",
                        "记录榜上标为「种子」。"},
                       y);
    y = RulesParagraph(C, "每日",
                       {"每天一粒种子，人人相同：轮回 0、无强化、", "无带入废料。当天第一次挑战计分（开始即算，",
                        "中途退出也算）：成绩按日期保存，记录标为", "「每日」，计入统计并获得碎片。此后当天再玩",
                        "为练习，不计入任何进度。"},
                       y);
    RulesParagraph(C, "普通", {"开始下潜与无尽模式照常计入一切，也计入统计。"}, y);
}

void GameRenderer::DrawSeedLine(const Game& g, int x, int y) {
    if (!g.Run) return;
    Text::Draw(C, "种子", x, y, Opaque(140, 138, 126));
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
        Text::Draw(C, "今日", 4, 20, dim);
        Text::Draw(C, "未完成", 4, 33, dim);
        return;
    }
    const std::string head = r.Won ? std::string("今日 通关") : "今日 " + std::to_string(r.Depth) + "层";
    Text::Draw(C, head, 4, 20, r.Won ? Palette::Gold : Opaque(196, 188, 168));
    Text::Draw(C, std::to_string(r.Kills) + "杀", 4, 33, dim);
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
    const std::vector<std::string> lines = Text::Wrap(line, Width);
    for (size_t i = 0; i < lines.size() && i < 2; ++i) {
        std::string shown = lines[i];
        if (i == 1 && lines.size() > 2) {
            // The rest does not fit: the second line ends in "…".
            while (!shown.empty() && Text::Measure(shown + "…") > Width) {
                size_t end = shown.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
                shown.erase(end);
            }
            shown += "…";
        }
        Text::Draw(C, shown, 4, 61 + 13 * static_cast<int>(i), color);
    }
}

std::string_view GameRenderer::RunModeNote(const Game& g) {
    switch (g.Mode) {
        case RunMode::Seeded: return "种子局 · 不计入进度";
        case RunMode::Daily: return "每日挑战 · 今日成绩已记录";
        case RunMode::DailyPractice: return "练习局 · 不计入进度";
        case RunMode::Normal: break;
    }
    return std::string_view();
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
