/*
 * Paints the overlays that sit on top of a run, back to front. The ScreenDrawings functions at the
 * end draw the run first, three of them add the HUD, and the overlay method comes last. Each
 * overlay blends a dark veil over the canvas, calls AuditLayer, and then draws its own content.
 * Pause, boon choice and shop read the live run through g.Run and leave out what depends on it
 * when it is null. Death and victory take their figures from the Last... fields of Game instead,
 * and stop after the heading when there are no stats.
 */
#include <string>
#include <string_view>

#include "core/actors/EnemyNames.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/game/Game.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"

// The five overlays drawn over a run: pause, boon choice, the vending machine, death and victory. Their
// buttons are drawn afterwards by the shared button widget; boon cards and shop rows are invisible buttons
// that these overlays paint themselves at the buttons' rectangles, tied to their data by the button id.
namespace Halvane::Core::Rendering {

namespace {

// One label/value row of the death and victory summaries.
void SummaryRow(TextFace face, Canvas& c, std::string_view label, const std::string& value, int y, int valueX) {
    // Labels share a fixed left edge at 80, while the caller picks the value column: 160 on the
    // death screen and 170 on the victory screen.
    Text::Draw(face, c, label, 80, y, Opaque(140, 138, 126));
    Text::Draw(face, c, value, valueX, y, Palette::TextMain);
}

}  // namespace

// Without a run the panel, title and note still appear; only the depth line and the seed panel are
// left out.
void GameRenderer::DrawPause(const Game& g) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(4, 5, 8), 0.7f);
    AuditLayer();
    Panel(104, 16, 176, 192);
    DrawSectionTitle(Txt(MsgId::PauseTitle), 23);
    if (g.Run) {
        const RunState& r = *g.Run;
        // An endless run has no last floor, so its text takes no "max" value.
        const std::string line =
            r.Endless ? Txt(MsgId::PauseLineEndless, {{"depth", r.Depth}, {"scrap", r.Hero.Scrap}})
                      : Txt(MsgId::PauseLine, {{"depth", r.Depth}, {"max", Cfg::MaxDepth}, {"scrap", r.Hero.Scrap}});
        Text::DrawCentered(Face(), C, line, 192, 41, Opaque(166, 162, 148));
    }
    Text::DrawCentered(Face(), C, Txt(MsgId::PauseNote), 192, 182, Opaque(120, 118, 108));

    // Over the seed's panel, for as long as nothing is saved.
    DrawNoSaveMark(g, 12, 139);

    // The run's seed in a small panel of its own beside the menu, above its copy button.
    if (g.Run) {
        // This panel spans x 10 to 98, which leaves 6 px before the pause panel at 104.
        Panel(10, 154, 88, 52);
        Text::Draw(Face(), C, Txt(MsgId::PauseSeed), 18, 158, Opaque(140, 138, 126));
        Text::Draw(C, SeedCode::Format(g.Run->Seed), 18, 172, Palette::TextMain);
    }
}

// The veil and headings are drawn before the run is checked, so a missing run gives an empty
// choice, not a crash.
void GameRenderer::DrawBoonChoice(const Game& g) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(4, 5, 8), 0.82f);
    // A second, darker strip from y 6 to 52 lies behind the title and the rule text, which have no
    // panel of their own.
    C.FillRectBlend(0, 6, Canvas::Width, 46, Opaque(4, 5, 8), 0.55f);
    AuditLayer();
    Text::DrawCenteredShadow(Face(), C, Txt(MsgId::BoonChoiceTitle), 192, 12, Palette::Gold, Opaque(6, 8, 12), 2);
    Text::DrawCentered(Face(), C, Txt(MsgId::BoonChoiceRule), 192, 38, Opaque(150, 144, 128));
    if (!g.Run) return;
    const RunState& r = *g.Run;
    // Shows three cards at most, and fewer when fewer boons are on offer. The button id carries
    // the index into BoonChoices, so "boon1" belongs to the second boon. A missing button skips
    // that card without renumbering the others.
    for (size_t i = 0; i < 3 && i < r.BoonChoices.size(); ++i) {
        const UiButton* b = FindButton(g, "boon" + std::to_string(i));
        if (b == nullptr) continue;
        const BoonDef& def = r.BoonChoices[i];
        DrawBoonCard(def, *b, static_cast<int>(i) + 1, r.Hero.BoonCount(def.Id));
    }
}

// Everything is placed relative to the button's rectangle, so the painted card and the clickable
// area stay together. The key argument is the 1-based number shown in the corner, and owned is how
// many of this boon the hero already has.
void GameRenderer::DrawBoonCard(const BoonDef& def, const UiButton& b, int key, int owned) {
    const int x = b.Rect.X;
    const int y = b.Rect.Y;
    const int w = b.Rect.W;
    const int h = b.Rect.H;
    // One accent colour drives the border, the glow and the key number, so hovering turns all
    // three white together.
    const Rgba a = b.Hover ? Palette::White : Palette::Rarity(def.Rare);
    const TextAudit::Scope card(C.Audit, b.Rect, TextAudit::BoxKind::Panel);

    C.FillRect(x, y, w, h, b.Hover ? Opaque(30, 36, 46) : Opaque(18, 22, 30));
    C.FillRect(x, y, w, 2, a);
    C.FillRect(x, y + h - 2, w, 2, Rgba::Mul(a, 0.55f));
    C.FillRect(x, y, 2, h, a);
    C.FillRect(x + w - 2, y, 2, h, Rgba::Mul(a, 0.6f));
    // The badge background goes down now, and its text is drawn at the end of the method, 2 px in
    // from the badge's left edge.
    if (def.Rare) C.FillRect(x + w - 32, y + 5, 28, 12, Opaque(60, 36, 86));

    // The icon at double size on a dark square, with a soft glow in the accent colour.
    const Sprite& s = Sprites::BoonIcon(def.Icon);
    // Only the width is read, so the icon is taken to be square. With W = 12 on a card 100 wide,
    // the doubled icon is 24 px and starts at x + 38, on a 30 px square from x + 35. The square
    // ends at y + 16 + 2 * d and the name is fixed at y + 47, so icons wider than 15 px would
    // reach into the name.
    const int d = s.W;
    const int ix = x + (w - 2 * d) / 2;
    C.FillRect(ix - 3, y + 10, 2 * d + 6, 2 * d + 6, Opaque(10, 12, 16));
    C.DrawSprite(s, ix, y + 11, false, 1.0f, 2);
    C.AdditiveGlow(x + w / 2, y + d + 14, 20, a, 0.2f);

    Text::DrawCentered(Face(), C, Txt(def.Name), x + w / 2, y + 47, def.Rare ? Palette::Purple : Palette::Gold);
    Text::DrawWrapped(Face(), C, Txt(def.Desc), x + 8, y + 64, w - 16, Opaque(190, 186, 170));

    // Key number top-left; rarity or the level it would reach top-right.
    C.FillRect(x + 5, y + 5, 12, 12, Opaque(10, 12, 16));
    Text::Draw(C, std::to_string(key), x + 8, y + 5, a);
    if (def.Rare) {
        Text::Draw(Face(), C, Txt(MsgId::BoonRare), x + w - 30, y + 5, Opaque(230, 210, 255));
    } else {
        // Shows the level after taking the boon: with two owned it reads 3. Rare boons show their
        // rarity here and no level.
        const std::string level = Txt(MsgId::BoonNextLevel, {{"level", owned + 1}});
        Text::Draw(Face(), C, level, x + w - Text::Measure(Face(), level, 1) - 5, y + 5, Palette::Energy);
    }
}

// ShopIcon, ShopName and ShopDesc switch over the same kinds and must be extended together. A kind
// without a case of its own falls to the default and appears as the first-aid ware.
const Sprite& GameRenderer::ShopIcon(ShopItemKind kind) {
    switch (kind) {
        case ShopItemKind::HealHearts: return Sprites::HeartPickup();
        // Boon icons are borrowed by position, here and for MaxHp, so reordering that list changes
        // the shop's pictures.
        case ShopItemKind::RandomBoon: return Sprites::BoonIcons()[6];
        case ShopItemKind::MaxHp: return Sprites::BoonIcons()[2];
        default: return Sprites::HeartIcon();
    }
}

MsgId GameRenderer::ShopName(ShopItemKind kind) {
    switch (kind) {
        case ShopItemKind::HealHearts: return MsgId::WareRepairGel;
        case ShopItemKind::RandomBoon: return MsgId::WareMysteryBoon;
        case ShopItemKind::MaxHp: return MsgId::WareMaxHealth;
        default: return MsgId::WareFirstAid;
    }
}

MsgId GameRenderer::ShopDesc(ShopItemKind kind) {
    switch (kind) {
        case ShopItemKind::HealHearts: return MsgId::WareRepairGelText;
        case ShopItemKind::RandomBoon: return MsgId::WareMysteryBoonText;
        case ShopItemKind::MaxHp: return MsgId::WareMaxHealthText;
        default: return MsgId::WareFirstAidText;
    }
}

// Content is added as far as the state allows: no run leaves the bare panel and title, and a run
// without a ShopRoom still shows the wallet and the note.
void GameRenderer::DrawShop(const Game& g) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(4, 5, 8), 0.72f);
    AuditLayer();
    Panel(42, 12, 300, 188);
    DrawSectionTitle(Txt(MsgId::ShopTitle), 18);
    if (!g.Run) return;
    const RunState& r = *g.Run;
    const int scrap = r.Hero.Scrap;
    const std::string wallet = Txt(MsgId::ShopWallet, {{"scrap", scrap}});
    Text::Draw(Face(), C, wallet, 328 - Text::Measure(Face(), wallet, 1), 18, Palette::ScrapCol);
    Text::Draw(Face(), C, Txt(MsgId::ShopNote), 56, 36, Opaque(120, 118, 108));
    if (r.ShopRoom == nullptr) return;

    const std::vector<ShopItem>& stock = r.ShopRoom->Stock;
    for (size_t i = 0; i < stock.size(); ++i) {
        // The id carries the index into the stock. Sold wares are not skipped, so the rows below
        // them keep their places.
        const UiButton* b = FindButton(g, "shop" + std::to_string(i));
        if (b == nullptr) continue;  // more wares than rows: the rest are not shown
        const ShopItem& item = stock[i];
        const int x = b->Rect.X;
        const int y = b->Rect.Y;
        const int w = b->Rect.W;
        const int h = b->Rect.H;
        const bool sold = item.Sold;
        // A sold row ignores the mouse, so it never lights up as if it could be bought.
        const bool hover = !sold && b->Hover;
        const TextAudit::Scope row(C.Audit, b->Rect, TextAudit::BoxKind::Row);

        C.FillRect(x, y, w, h, sold ? Opaque(18, 20, 24) : (hover ? Opaque(36, 44, 54) : Opaque(22, 27, 34)));
        C.FillRect(x, y, w, 1, sold ? Opaque(52, 54, 58) : (hover ? Palette::Gold : Opaque(64, 74, 86)));

        const Sprite& s = ShopIcon(item.Kind);
        // Centres the icon in a 16 px column that starts 4 px into the row: a sprite 10 px wide
        // lands at x + 7. The text starts at x + 24 whatever the icon's width.
        C.DrawSprite(s, x + (16 - s.W) / 2 + 4, y + (h - s.H) / 2, false, sold ? 0.4f : 1.0f);
        Text::Draw(Face(), C, Txt(ShopName(item.Kind)), x + 24, y + 2, sold ? Opaque(100, 100, 96) : Palette::TextMain);
        // A pixel of the row under the description, as the rule gives one over the name.
        Text::Draw(Face(), C, Txt(ShopDesc(item.Kind)), x + 24, y + 14, Opaque(120, 120, 112));

        const std::string price =
            sold ? std::string(Txt(MsgId::ShopSold)) : Txt(MsgId::ShopPrice, {{"price", item.Price}});
        // Having exactly the price counts as enough: 45 scrap against a price of 45 gives gold, 44
        // gives the danger colour. This only colours the text.
        const Rgba priceColor = sold ? Opaque(100, 100, 96) : (scrap < item.Price ? Palette::Danger : Palette::Gold);
        Text::Draw(Face(), C, price, x + w - Text::Measure(Face(), price, 1) - 8, y + 8, priceColor);
    }
}

// The figures come from the finished run's saved results, not from g.Run.
void GameRenderer::DrawDeath(const Game& g) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(10, 4, 6), 0.8f);
    AuditLayer();
    Panel(52, 20, 280, 182);
    Text::DrawCenteredShadow(Face(), C, Txt(MsgId::DeathTitle), 192, 28, Palette::Danger, Opaque(6, 4, 6), 2);
    if (!g.LastStats) return;
    const RunStats& s = *g.LastStats;

    const std::string depth = g.LastEndless
                                  ? Txt(MsgId::SummaryDepthEndless, {{"depth", s.DepthReached}})
                                  : Txt(MsgId::SummaryDepthOf, {{"depth", s.DepthReached}, {"max", Cfg::MaxDepth}});
    SummaryRow(Face(), C, Txt(MsgId::SummaryDepth), depth, 58, 160);
    SummaryRow(Face(), C, Txt(MsgId::SummaryKills), std::to_string(s.Kills), 72, 160);
    SummaryRow(Face(), C, Txt(MsgId::SummaryRooms), std::to_string(s.RoomsCleared), 86, 160);
    SummaryRow(Face(), C, Txt(MsgId::SummarySurvived), FormatTime(s.Time), 100, 160);
    SummaryRow(Face(), C, Txt(MsgId::SummaryScrap), std::to_string(s.ScrapEarned), 114, 160);

    // Who dealt the last blow, and the seed to try again.
    if (g.LastKiller >= 0) {
        Text::Draw(Face(), C,
                   Txt(MsgId::DeathKilledBy, {{"enemy", Txt(EnemyNames::Name(static_cast<EnemyKind>(g.LastKiller)))}}),
                   216, 58, Palette::Danger);
    }
    DrawSeedLine(g, 216, 78);

    C.DrawSprite(Sprites::ShardIcon(), 80, 136);
    Text::Draw(Face(), C, Txt(MsgId::SummaryShards, {{"shards", g.LastShards}}), 94, 134, Palette::Gold);
    Text::Draw(Face(), C, Txt(MsgId::DeathNote), 200, 134, Opaque(150, 140, 124));

    // What a run that is not a normal one counted toward takes the whole line under it: such a run
    // never carries scrap, so it stands where the advice would.
    const MsgId note = RunModeNote(g);
    // Carried scrap takes priority over any note. Without it, the line shows the run mode's note,
    // or the upgrade hint when RunModeNote returns MsgId::Count, which stands for "no note".
    if (g.LastCarryScrap > 0) {
        C.DrawSprite(Sprites::ScrapIcon(), 80, 152);
        Text::Draw(Face(), C, Txt(MsgId::DeathCarriedScrap, {{"scrap", g.LastCarryScrap}}), 94, 150, Palette::ScrapCol);
    } else {
        Text::Draw(Face(), C, Txt(note == MsgId::Count ? MsgId::DeathUpgradeHint : note), 80, 150,
                   Opaque(150, 140, 124));
    }
}

void GameRenderer::DrawVictory(const Game& g) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(8, 8, 6), 0.62f);
    // The glow is drawn before the panel, so it shows mainly around the panel's edges.
    C.AdditiveGlow(192, 100, 140, Opaque(255, 210, 120), 0.12f);
    AuditLayer();
    Panel(52, 18, 280, 186);
    Text::DrawCenteredShadow(Face(), C, Txt(MsgId::VictoryTitle), 192, 26, Palette::Gold, Opaque(10, 8, 4), 2);
    Text::DrawCentered(Face(), C, Txt(MsgId::VictoryLine), 192, 56, Opaque(190, 184, 164));
    if (!g.LastStats) return;
    const RunStats& s = *g.LastStats;

    SummaryRow(Face(), C, Txt(MsgId::SummaryTime), FormatTime(s.Time), 78, 170);
    SummaryRow(Face(), C, Txt(MsgId::SummaryKills), std::to_string(s.Kills), 96, 170);
    SummaryRow(Face(), C, Txt(MsgId::SummaryBoons), std::to_string(s.BoonsTaken), 114, 170);
    DrawSeedLine(g, 220, 78);

    C.DrawSprite(Sprites::ShardIcon(), 80, 136);
    Text::Draw(Face(), C, Txt(MsgId::SummaryShards, {{"shards", g.LastShards}}), 94, 134, Palette::Gold);
    const MsgId note = RunModeNote(g);
    // The same MsgId::Count convention as on the death screen, with the normal victory note as the
    // fallback.
    Text::Draw(Face(), C, Txt(note == MsgId::Count ? MsgId::VictoryNote : note), 80, 152, Opaque(200, 180, 140));
}

// The HUD is drawn before the overlay, so the veil darkens it along with the run. Shop and Pause
// do the same.
void ScreenDrawings::BoonChoice(GameRenderer& r, const Game& g) {
    r.DrawRun(g);
    r.DrawHud(g);
    r.DrawBoonChoice(g);
}

void ScreenDrawings::Shop(GameRenderer& r, const Game& g) {
    r.DrawRun(g);
    r.DrawHud(g);
    r.DrawShop(g);
}

void ScreenDrawings::Pause(GameRenderer& r, const Game& g) {
    // The fade goes under the pause panel, so the panel itself is never faded.
    r.DrawRun(g);
    r.DrawHud(g);
    // Passes a plain pointer that is null when there is no run; Game keeps ownership.
    r.DrawRunFade(g.Run.get());
    r.DrawPause(g);
}

// Death and Victory leave out the HUD, as their summaries give the run's results.
void ScreenDrawings::Death(GameRenderer& r, const Game& g) {
    r.DrawRun(g);
    r.DrawDeath(g);
}

void ScreenDrawings::Victory(GameRenderer& r, const Game& g) {
    r.DrawRun(g);
    r.DrawVictory(g);
}

}  // namespace Halvane::Core::Rendering
