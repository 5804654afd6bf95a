#include <algorithm>
#include <string>
#include <string_view>

#include "core/actors/Boons.hpp"
#include "core/actors/EnemyNames.hpp"
#include "core/game/Game.hpp"
#include "core/persist/PlayerStats.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

// The statistics page: the lifetime figures on the left, kills and defeats by enemy in the middle, the
// boons taken most on the right and the daily challenge of the last 30 days along the bottom.
namespace Halvane::Core::Rendering {

namespace {

constexpr Rgba LabelColor = Opaque(140, 138, 126);
constexpr Rgba HeaderColor = Opaque(111, 227, 214);
// px between the enemy table's rows: a row's 11 px of ink with a pixel of its band above and below.
constexpr int RowStep = 13;
constexpr int TableTop = 39;  // the first enemy row
// The daily strip along the bottom, under the table's 11 rows.
constexpr int DailyRule = 183;
constexpr int MaxBoonRows = 6;

void DrawRight(TextFace face, Canvas& c, std::string_view text, int right, int y, Rgba color) {
    Text::Draw(face, c, text, right - Text::Measure(face, text, 1), y, color);
}

// Hours when there are any: "12:05:09"; below an hour as minutes and seconds.
std::string Duration(int32_t seconds) {
    if (seconds < 3600) return GameRenderer::FormatTime(static_cast<float>(seconds));
    const int32_t h = seconds / 3600;
    const int32_t m = seconds / 60 % 60;
    const int32_t s = seconds % 60;
    return std::to_string(h) + ":" + Text::PadNumber(m, 2) + ":" + Text::PadNumber(s, 2);
}

// Whole per cent, truncated, so that 99.9 % of wins never reads as 100 %.
std::string Percent(float share) { return std::to_string(static_cast<int32_t>(share * 100.0f)) + "%"; }

}  // namespace

void GameRenderer::DrawStats(const Game& g) {
    Panel(8, 4, 368, 208);
    DrawSectionTitle(Txt(MsgId::StatsTitle), 8);
    const PlayerStats& s = g.Lifetime.Stats;
    const TextFace face = Face();

    // Lifetime figures.
    const struct {
        MsgId Label;
        std::string Value;
    } rows[] = {
        {MsgId::StatsRuns, FormatCount(Lang(), s.Runs)},
        {MsgId::StatsWins, FormatCount(Lang(), s.Wins)},
        {MsgId::StatsWinRate, s.Runs > 0 ? Percent(s.WinRate()) : std::string("—")},
        {MsgId::StatsDeepest, Txt(MsgId::StatsDeepestValue, {{"depth", s.BestDepth}})},
        {MsgId::StatsFastestWin, s.FastestWin > 0 ? FormatTime(static_cast<float>(s.FastestWin)) : std::string("—")},
        {MsgId::StatsKills, FormatCount(Lang(), s.Kills)},
        {MsgId::StatsTimePlayed, Duration(s.TimePlayed)},
    };
    int y = 28;
    for (const auto& row : rows) {
        Text::Draw(face, C, Txt(row.Label), 20, y, LabelColor);
        DrawRight(face, C, row.Value, 136, y, Palette::TextMain);
        y += 14;
    }

    // Kills by enemy and the lost runs each ended (plain digits in these narrow columns; the lifetime
    // figures above are grouped as the language writes them).
    C.FillRect(146, 26, 1, DailyRule - 28, Opaque(40, 46, 56));
    Text::Draw(face, C, Txt(MsgId::StatsEnemy), 154, 26, HeaderColor);
    DrawRight(face, C, Txt(MsgId::StatsEnemyKills), 244, 26, HeaderColor);
    DrawRight(face, C, Txt(MsgId::StatsEnemyDeaths), 280, 26, HeaderColor);
    y = TableTop;
    for (int32_t k = 0; k < PlayerStats::EnemyKinds; ++k) {
        const auto i = static_cast<size_t>(k);
        if (k % 2 == 0) C.FillRect(150, y, 134, RowStep, Opaque(20, 24, 31));
        const TextAudit::Scope row(C.Audit, RectI(150, y, 134, RowStep), TextAudit::BoxKind::Band);
        Text::Draw(face, C, Txt(EnemyNames::Name(static_cast<EnemyKind>(k))), 154, y, Palette::TextMain);
        DrawRight(face, C, std::to_string(s.KillsBy[i]), 244, y, Opaque(186, 180, 160));
        DrawRight(face, C, std::to_string(s.DeathsBy[i]), 280, y,
                  s.DeathsBy[i] > 0 ? Palette::Danger : Palette::TextFaint);
        y += RowStep;
    }
    {
        // The last row, unbanded, reaches down to the rule: a pixel lower, its brackets (as tall as the
        // line) stay clear of the row above.
        const TextAudit::Scope other(C.Audit, RectI(150, y, 134, DailyRule - y), TextAudit::BoxKind::Band);
        Text::Draw(face, C, Txt(MsgId::StatsOtherEnding), 154, y + 1, Palette::TextDim);
        DrawRight(face, C, std::to_string(s.DeathsOther), 280, y + 1,
                  s.DeathsOther > 0 ? Palette::Danger : Palette::TextFaint);
    }

    // The boons taken most often.
    C.FillRect(286, 26, 1, DailyRule - 28, Opaque(40, 46, 56));
    Text::Draw(face, C, Txt(MsgId::StatsTopBoons), 290, 26, HeaderColor);
    int32_t taken = 0;
    const auto order = s.BoonsByCount(taken);
    if (taken == 0) Text::Draw(face, C, Txt(MsgId::StatsNoBoons), 290, 40, Palette::TextFaint);
    for (int32_t n = 0; n < taken && n < MaxBoonRows; ++n) {
        const int32_t b = order[static_cast<size_t>(n)];
        const BoonDef& def = Boons::Get(static_cast<BoonId>(b));
        const int row = 40 + 14 * n;
        Text::Draw(face, C, Txt(def.Name), 290, row, def.Rare ? Palette::Purple : Palette::TextMain);
        DrawRight(face, C, std::to_string(s.BoonsTaken[static_cast<size_t>(b)]), 370, row, Opaque(186, 180, 160));
    }

    // The daily challenge, oldest day on the left: gold for a win, red for a loss with the depth reached,
    // grey for an attempt that never ended, dark for a day not played; today framed.
    C.FillRect(20, DailyRule, 344, 1, Opaque(40, 46, 56));
    Text::Draw(face, C, Txt(MsgId::StatsDailyHeading, {{"days", LifetimeRecords::DailyDays}}), 20, DailyRule + 1,
               HeaderColor);
    const std::vector<DailyRun::DayEntry>& days = g.Lifetime.RecentDaily;
    if (!days.empty()) {
        const std::string span =
            Txt(MsgId::StatsDailySpan, {{"from", MonthDay(days.back().Date)}, {"to", MonthDay(days.front().Date)}});
        DrawRight(face, C, span, 364, DailyRule + 1, Palette::TextDim);
    }
    const int count = static_cast<int>(days.size());
    for (int n = 0; n < count; ++n) {
        const DailyRun::DayEntry& d = days[static_cast<size_t>(count - 1 - n)];
        const int x = 20 + 11 * n + 12;
        const int top = DailyRule + 15;
        Rgba fill = Opaque(22, 26, 34);
        std::string mark;
        if (d.Played) {
            const DailyRun::Result& r = *d.Played;
            fill = !r.Finished ? Opaque(70, 72, 78) : (r.Won ? Palette::GoldDark : Palette::DangerDark);
            mark = r.Finished ? std::to_string(std::min(r.Depth, 9)) : std::string("?");
        }
        C.FillRect(x, top, 10, 11, fill);
        if (n == count - 1) {
            C.FillRect(x - 1, top - 1, 12, 1, Palette::Gold);
            C.FillRect(x - 1, top + 11, 12, 1, Palette::Gold);
        }
        if (!mark.empty()) Text::Draw(C, mark, x + 2, top, Palette::White);
        // With a board, the day under the pointer or the focus opens its board: it is framed.
        if (const UiButton* b = FindButton(g, "stats_day" + std::to_string(n)); b != nullptr && b->Hover) {
            C.FillRect(x - 1, top - 1, 12, 1, Palette::White);
            C.FillRect(x - 1, top + 12, 12, 1, Palette::White);
            C.FillRect(x - 1, top, 1, 12, Palette::White);
            C.FillRect(x + 10, top, 1, 12, Palette::White);
        }
    }
}

void ScreenDrawings::Stats(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.5f);
    r.DrawStats(g);
}

}  // namespace Halvane::Core::Rendering
