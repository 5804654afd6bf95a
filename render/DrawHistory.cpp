/*
 * Draws one page of the stored runs as a table, reading the game without changing it.
 * ScreenDrawings::History paints and dims the sky, then calls DrawHistory, which brings the
 * requested page into range and walks its slots from the top. Small helpers turn each entry's kind
 * into a label and a colour, and its list of boons into counted icons. Row, button and footer
 * positions come from HistoryLayout, while the text columns are set by constants here, so a change
 * to one may need a matching change to the other.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/actors/Boons.hpp"
#include "core/actors/EnemyNames.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/HistoryLayout.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/text/Catalogue.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"

// The history page: the last finished runs under column headings, five a page. A run's first line has
// its figures, its second the boons it took (one icon a kind, its levels beside it) and its buttons,
// which the screen's part lays out in the same places (HistoryLayout).
namespace Halvane::Core::Rendering {

namespace {

constexpr Rgba HeaderColor = Opaque(111, 227, 214);
constexpr Rgba FigureColor = Opaque(186, 180, 160);
constexpr Rgba BandEven = Opaque(20, 24, 31);
constexpr Rgba BandOdd = Opaque(15, 18, 25);
constexpr Rgba RuleColor = Opaque(40, 46, 56);

// Columns, canvas px: left edges of the texts, right edges of the numbers.
constexpr int DateX = 14;
constexpr int KindX = 80;
constexpr int SeedX = 144;
// Number columns are fixed by their right edge, so that figures of different lengths line up on
// their last digit.
constexpr int DepthRight = 224;
constexpr int TimeRight = 270;
constexpr int KillsRight = 300;
constexpr int EndingX = 306;
constexpr int BoonPitch = 15;  // px between boon icons (14 px wide)

// Measures the text and starts it that far left of the edge: 30 px of text with its edge at 224
// starts at 194. Measuring and drawing must use the same face and scale, or the edge drifts.
void DrawRight(Canvas& c, TextFace face, std::string_view text, int right, int y, Rgba color) {
    Text::Draw(face, c, text, right - Text::Measure(face, text), y, color);
}

MsgId KindText(HistoryEntry::Kind kind) {
    switch (kind) {
        case HistoryEntry::Kind::Endless: return MsgId::HistoryKindEndless;
        case HistoryEntry::Kind::Seeded: return MsgId::HistoryKindSeeded;
        case HistoryEntry::Kind::SeededEndless: return MsgId::HistoryKindSeededEndless;
        case HistoryEntry::Kind::Daily: return MsgId::HistoryKindDaily;
        case HistoryEntry::Kind::Practice: return MsgId::HistoryKindPractice;
        // Normal leaves the switch for the return below, which also serves a value that matches no
        // case.
        case HistoryEntry::Kind::Normal: break;
    }
    return MsgId::HistoryKindNormal;
}

// The kinds that count toward nothing (or not the usual way) stand out in their own colours.
Rgba KindColor(HistoryEntry::Kind kind) {
    // Both seeded kinds share purple, so only the label tells an endless one apart.
    switch (kind) {
        case HistoryEntry::Kind::Endless: return Palette::Energy;
        case HistoryEntry::Kind::Seeded:
        case HistoryEntry::Kind::SeededEndless: return Palette::Purple;
        case HistoryEntry::Kind::Daily: return Palette::Gold;
        case HistoryEntry::Kind::Practice: return Palette::TextDim;
        case HistoryEntry::Kind::Normal: break;
    }
    return Palette::TextMain;
}

// Each kind of boon once, in the order first taken, with how many levels of it the run took.
struct BoonTaken {
    int32_t Id = 0;
    int32_t Levels = 0;
};
// The list holds one id per level taken, so repeats become levels: 3, 5, 3 gives id 3 with two
// levels, then id 5 with one. An empty list gives an empty result. The search is linear, which
// also keeps the order of first appearance.
std::vector<BoonTaken> BoonKinds(const std::vector<int32_t>& boons) {
    std::vector<BoonTaken> kinds;
    for (const int32_t b : boons) {
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const BoonTaken& k) { return k.Id == b; });
        if (it == kinds.end()) {
            kinds.push_back(BoonTaken{b, 1});
        } else {
            it->Levels += 1;
        }
    }
    return kinds;
}

}  // namespace

void GameRenderer::DrawHistory(const Game& g) {
    Panel(8, 4, 368, 208);
    const Language lang = g.Settings.TextLanguage();
    const TextFace face = Face();
    DrawSectionTitle(Tr(lang, MsgId::HistoryTitle), 8);

    const auto count = static_cast<int32_t>(g.History.Entries.size());
    // Without entries there are no rows to head or pages to count, so the page ends after the two
    // lines, before headings and footer.
    if (count == 0) {
        Text::DrawCentered(face, C, Tr(lang, MsgId::HistoryEmpty), 192, 92, Palette::TextMain);
        Text::DrawCentered(face, C, Tr(lang, MsgId::HistoryEmptyHint, {{"count", RunHistory::MaxEntries}}), 192, 110,
                           Palette::TextDim);
        return;
    }

    const int hy = HistoryLayout::HeadingY;
    Text::Draw(face, C, Tr(lang, MsgId::HistoryColumnDate), DateX, hy, HeaderColor);
    Text::Draw(face, C, Tr(lang, MsgId::HistoryColumnKind), KindX, hy, HeaderColor);
    Text::Draw(face, C, Tr(lang, MsgId::HistoryColumnSeed), SeedX, hy, HeaderColor);
    // Headings over numbers are right-aligned to the same edges as the figures below them,
    // whatever their length in the chosen language.
    DrawRight(C, face, Tr(lang, MsgId::HistoryColumnDepth), DepthRight, hy, HeaderColor);
    DrawRight(C, face, Tr(lang, MsgId::HistoryColumnTime), TimeRight, hy, HeaderColor);
    DrawRight(C, face, Tr(lang, MsgId::HistoryColumnKills), KillsRight, hy, HeaderColor);
    Text::Draw(face, C, Tr(lang, MsgId::HistoryColumnEnding), EndingX, hy, HeaderColor);
    C.FillRect(HistoryLayout::Left, HistoryLayout::ListTop - 2, HistoryLayout::Right - HistoryLayout::Left, 1,
               RuleColor);

    // Must come before the loop, which tests only the upper end of the list; a negative page would
    // index before its start. Rows and footer both use this value, so they agree on the page
    // shown.
    const int32_t page = HistoryLayout::ClampPage(g.HistoryPage, count);
    for (int32_t slot = 0; slot < HistoryLayout::PerPage; ++slot) {
        const int32_t i = page * HistoryLayout::PerPage + slot;
        // The last page may be part-filled: with 12 runs at five a page, page index 2 draws
        // entries 10 and 11 and stops at slot 2.
        if (i >= count) break;
        const HistoryEntry& e = g.History.Entries[static_cast<size_t>(i)];
        const int top = HistoryLayout::RowTop(slot);
        // The band follows the slot, not the entry's index, so the first row has the same shade on
        // every page even when a page holds an odd number of rows.
        C.FillRect(HistoryLayout::Left, top, HistoryLayout::Right - HistoryLayout::Left, HistoryLayout::RowHeight,
                   slot % 2 == 0 ? BandEven : BandOdd);

        // The figures. Dates, seeds and numbers keep the grid's own digits in every language.
        const int y = top + 2;
        Text::Draw(C, e.Date, DateX, y, Palette::TextDim);
        Text::Draw(face, C, Tr(lang, KindText(e.Mode)), KindX, y, KindColor(e.Mode));
        // A run without a seed shows a faint dash; the optional is read only after has_value.
        Text::Draw(C, e.Seed.has_value() ? SeedCode::Format(*e.Seed) : std::string("—"), SeedX, y,
                   e.Seed.has_value() ? Palette::TextMain : Palette::TextFaint);
        DrawRight(C, TextFace::Grid, std::to_string(e.Depth), DepthRight, y, FigureColor);
        DrawRight(C, TextFace::Grid, FormatTime(static_cast<float>(e.Seconds)), TimeRight, y, FigureColor);
        DrawRight(C, TextFace::Grid, FormatCount(lang, e.Kills), KillsRight, y, FigureColor);
        // Each ending has its own text and colour. An ending that matches no case leaves the
        // column blank.
        switch (e.End) {
            case HistoryEntry::Ending::Won:
                Text::Draw(face, C, Tr(lang, MsgId::HistoryWon), EndingX, y, Palette::Gold);
                break;
            case HistoryEntry::Ending::Abandoned:
                Text::Draw(face, C, Tr(lang, MsgId::HistoryAbandoned), EndingX, y, Palette::TextDim);
                break;
            case HistoryEntry::Ending::Lost:
                // A negative Killer means that none is recorded, and the general word for a loss
                // stands in. Other values are cast straight to EnemyKind, so the stored numbers
                // must keep matching that enum.
                if (e.Killer >= 0) {
                    Text::Draw(face, C, Txt(EnemyNames::Name(static_cast<EnemyKind>(e.Killer))), EndingX, y,
                               Palette::Danger);
                } else {
                    Text::Draw(face, C, Tr(lang, MsgId::HistoryLost), EndingX, y, Palette::Danger);
                }
                break;
        }

        // The second line: what an old record lacks, or the boons taken.
        const int y2 = top + HistoryLayout::ButtonDy;
        if (e.FromRecords) {
            Text::Draw(face, C, Tr(lang, MsgId::HistoryFromRecords), DateX, y2 + 1, Palette::TextFaint);
            // Ends the row here: whatever is added further down the loop is not drawn for these
            // entries.
            continue;
        }
        const std::vector<BoonTaken> kinds = BoonKinds(e.Boons);
        const int fit = (HistoryLayout::BoonsRight - DateX) / BoonPitch;
        // When the kinds don't all fit, one icon's place is given up for the "+" count. If 12 fit,
        // 12 kinds are all drawn, but 15 give 11 icons and "+4" in the twelfth place.
        const int shown = static_cast<int>(kinds.size()) > fit ? fit - 1 : static_cast<int>(kinds.size());
        for (int k = 0; k < shown; ++k) {
            const BoonTaken& b = kinds[static_cast<size_t>(k)];
            const int x = DateX + BoonPitch * k;
            C.DrawSprite(Sprites::BoonIcon(Boons::Get(static_cast<BoonId>(b.Id)).Icon), x, y2, false, 0.95f);
            // Drawn after the icon so that the number lies over its lower right part, as in the
            // HUD. A single level shows no number.
            if (b.Levels > 1) Text::Draw(C, std::to_string(b.Levels), x + 9, y2 + 5, Palette::Gold);
        }
        if (shown < static_cast<int>(kinds.size())) {
            // Counts the kinds left out, not their levels.
            Text::Draw(C, "+" + std::to_string(static_cast<int>(kinds.size()) - shown), DateX + BoonPitch * shown,
                       y2 + 1, Palette::TextDim);
        }
    }

    // The footer: which page of how many, between the page buttons.
    const int32_t pages = HistoryLayout::PageCount(count);
    // Pages are counted from 0 inside and from 1 on screen. With a single page the footer gives
    // only the number of runs.
    const std::string footer =
        pages > 1 ? Tr(lang, MsgId::HistoryPageOf, {{"page", page + 1}, {"pages", pages}, {"count", count}})
                  : Tr(lang, MsgId::HistoryRunCount, {{"count", count}});
    Text::DrawCentered(face, C, footer, 192, HistoryLayout::FooterY, Palette::TextDim);
}

void ScreenDrawings::History(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    // Dimming comes between the two, so it darkens the sky but not the page drawn over it.
    r.C.Dim(0.5f);
    r.DrawHistory(g);
}

}  // namespace Halvane::Core::Rendering
