/*
 * Paints three menu pages from the current Game state: the workshop, the key help and the key
 * bindings. The ScreenDrawings functions at the end are the way in: each draws the sky, dims it,
 * then calls the GameRenderer method that lays the page on top, and that order keeps the page
 * itself undimmed. Game is taken as const, and texts, levels and key bindings are read again on
 * every call, so a changed language or binding shows the next time a page is drawn.
 */
#include <string>
#include <string_view>

#include "core/foundation/KeyBindings.hpp"
#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/game/screens/KeybindsLayout.hpp"
#include "core/persist/MetaUpgrades.hpp"
#include "core/text/Catalogue.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Sprites.hpp"
#include "render/Text.hpp"

// The menu screens drawn over the dimmed sky backdrop: the upgrade workshop, the controls help and the key
// binding page. Their buttons (buy, back, the key boxes) are the game's and are drawn by the button widget.
namespace Halvane::Core::Rendering {

namespace {

// Goes from action to bound key to a text in the current language, so callers never handle the
// stored key name.
std::string KeyDisplay(const Game& g, KeyAction action) {
    return KeyTexts::Key(g.Settings.TextLanguage(), g.Bindings.Get(action));
}

// The movement keys as the help page names them: the usual WASD spelled out, anything else listed
// up / left / down / right.
std::string MoveKeysText(const Game& g) {
    const KeyBindings& k = g.Bindings;
    // The test uses the stored key names, not the translated ones, and all four must match. With
    // only MoveUp changed to "I", the text lists every key, in the form I/A/S/D.
    if (k.Get(KeyAction::MoveUp) == "W" && k.Get(KeyAction::MoveDown) == "S" && k.Get(KeyAction::MoveLeft) == "A" &&
        k.Get(KeyAction::MoveRight) == "D") {
        return std::string(Tr(g.Settings.TextLanguage(), MsgId::HelpMoveKeysDefault));
    }
    return KeyDisplay(g, KeyAction::MoveUp) + "/" + KeyDisplay(g, KeyAction::MoveLeft) + "/" +
           KeyDisplay(g, KeyAction::MoveDown) + "/" + KeyDisplay(g, KeyAction::MoveRight);
}

}  // namespace

void GameRenderer::DrawMeta(const Game& g) {
    Panel(18, 4, 348, 208);
    DrawSectionTitle(Txt(MsgId::ButtonWorkshop), 8);

    const MetaProgress& meta = g.Meta;
    C.DrawSprite(Sprites::ShardIcon(), 44, 28);
    Text::Draw(Face(), C, Txt(MsgId::MetaShards, {{"shards", meta.Shards}}), 56, 28, Palette::Gold);
    const std::string standing = Txt(MsgId::MetaStanding, {{"ascension", meta.Ascension}, {"deepest", meta.BestDepth}});
    // Right-aligned by subtracting the measured width, so the text ends at x = 344, where the rule
    // below it also ends (40 + 304).
    Text::Draw(Face(), C, standing, 344 - Text::Measure(Face(), standing, 1), 28, Opaque(160, 150, 132));
    C.FillRect(40, 42, 304, 1, Opaque(52, 60, 72));

    // One row per upgrade: name, description, then one pip per level, lit up to the bought level.
    const auto& all = MetaUpgrades::All();
    // Rows are 25 px high on a 27 px step. The sixth starts at 47 + 27 * 5 = 182 and ends at 207,
    // inside the panel's bottom edge at 212; a seventh would end at 234, so more upgrades need a
    // tighter layout.
    for (size_t n = 0; n < all.size(); ++n) {
        const MetaUpgradeDef& def = all[n];
        const int i = static_cast<int>(n);
        const int top = 47 + 27 * i;
        if (i % 2 == 0) C.FillRect(38, top, 308, 25, Opaque(20, 24, 31));
        const TextAudit::Scope row(C.Audit, RectI(38, top, 308, 25), TextAudit::BoxKind::Band);
        const std::string_view name = Txt(def.Name);
        const std::string_view desc = Txt(def.Desc);
        const int nameW = Text::Measure(Face(), name, 1);
        const int descW = Text::Measure(Face(), desc, 1);
        Text::Draw(Face(), C, name, 46, 50 + 27 * i, Palette::TextMain);
        Text::Draw(Face(), C, desc, 56 + nameW, 50 + 27 * i, Opaque(132, 130, 118));
        const int level = meta.GetLevel(def.Id);
        // The name starts at 46, a 10 px gap follows, then the description and 8 px more: 46 + 10
        // + 8 = 64. The pips therefore start at a different x in rows with different text widths,
        // and longer translations push them right.
        const int pipX = nameW + descW + 64;
        for (int j = 0; j < def.MaxLevel; ++j) {
            // Level 2 lights pips 0 and 1. The loop is bounded by MaxLevel, so a higher stored
            // level adds no extra pips.
            const bool lit = j < level;
            const int x = pipX + 8 * j;
            const int y = 53 + 27 * i;
            C.FillRect(x, y, 5, 5, lit ? Palette::Gold : Opaque(46, 50, 58));
            C.FillRect(x, y, 5, 1, lit ? Opaque(255, 230, 160) : Opaque(70, 74, 82));
        }
    }
}

// The keyboard lines are drawn even when a gamepad is active; DrawGamepadHelp runs last and paints
// over them.
void GameRenderer::DrawHelp(const Game& g) {
    Panel(18, 6, 348, 204);
    DrawSectionTitle(Txt(MsgId::HelpTitle), 12);

    const HelpLine lines[7] = {
        {MsgId::HelpMove, MoveKeysText(g)},
        {MsgId::ActionAttack, KeyDisplay(g, KeyAction::Attack)},
        {MsgId::ActionDash, KeyDisplay(g, KeyAction::Dash)},
        {MsgId::ActionInteract, KeyDisplay(g, KeyAction::Interact)},
        {MsgId::ActionSidearm, Txt(MsgId::HelpSidearmKeys, {{"key", KeyDisplay(g, KeyAction::Secondary)}})},
        {MsgId::ActionOverdrive, Txt(MsgId::HelpOverdriveKeys, {{"key", KeyDisplay(g, KeyAction::Overdrive)}})},
        {MsgId::HelpPause, "Esc"},
    };
    // The colour goes by position: index 1 is the attack line, so reordering the array moves the
    // gold highlight. The last of these rows sits at 30 + 6 * HelpLineStep and has to stay above
    // the skills line, which is fixed at 130.
    for (int k = 0; k < 7; ++k)
        DrawHelpLine(lines[k], 30 + HelpLineStep * k, k == 1 ? Palette::Gold : Palette::TextMain);
    DrawHelpLine({MsgId::HelpSkills, Txt(MsgId::HelpSkillKeys, {{"pulse", KeyDisplay(g, KeyAction::Skill1)},
                                                                {"shield", KeyDisplay(g, KeyAction::Skill2)},
                                                                {"turret", KeyDisplay(g, KeyAction::Skill3)}})},
                 130, Palette::Energy);

    Text::Draw(Face(), C, Txt(MsgId::HelpTipsTitle), 192, 30, Palette::Energy);
    static constexpr MsgId tips[6] = {
        MsgId::HelpTipDoors,     MsgId::HelpTipBoons, MsgId::HelpTipAim,
        MsgId::HelpTipOverdrive, MsgId::HelpTipBoss,  MsgId::HelpTipReboot,
    };
    for (int k = 0; k < 6; ++k) Text::Draw(Face(), C, Txt(tips[k]), 192, 44 + 14 * k, Opaque(176, 170, 152));

    C.FillRect(32, 146, 320, 1, Opaque(40, 46, 56));
    Text::DrawWrapped(Face(), C, Txt(MsgId::HelpClosing), 32, 152, 320, Opaque(150, 146, 132));
    // With a gamepad in hand the key lines are replaced by the pad's layout.
    if (g.GamepadActive) DrawGamepadHelp(g);
}

void GameRenderer::DrawKeybinds(const Game& g) {
    const Language language = g.Settings.TextLanguage();
    Panel(22, 8, 340, 200);
    DrawSectionTitle(Txt(MsgId::KeybindsTitle), 14);
    // One line of the page serves all three states, and a wait for a key is tested before a wait
    // for a pad button.
    if (g.IsWaitingForKey()) {
        Text::DrawCentered(Face(), C, Txt(MsgId::KeybindsAwaitKey), 192, 32, Palette::Gold);
    } else if (g.IsWaitingForPad()) {
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsAwaitPad), 192, 32, Palette::Gold);
    } else {
        Text::DrawCentered(Face(), C, Txt(MsgId::KeybindsHint), 192, 32, Opaque(156, 152, 138));
    }
    C.FillRect(34, 46, 316, 1, Opaque(44, 52, 64));

    // Two columns of action names, each with its key box and (for the actions a pad button does) its pad
    // box beside it; the boxes are buttons.
    const Rgba heading = Opaque(120, 118, 108);
    for (int c = 0; c < 2; ++c) {
        // c * RowsPerColumn is the index of the column's first action. Only the boxes' horizontal
        // centres are used, so the headings follow the layout if the boxes move.
        const RectI key = KeybindsLayout::KeyBox(c * KeybindsLayout::RowsPerColumn);
        const RectI pad = KeybindsLayout::PadBox(c * KeybindsLayout::RowsPerColumn);
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsKeysColumn), key.CenterX(), KeybindsLayout::HeaderY,
                           heading);
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsPadColumn), pad.CenterX(), KeybindsLayout::HeaderY,
                           heading);
    }
    for (int i = 0; i < KeyBindings::ActionCount; ++i) {
        const RectI band = KeybindsLayout::Band(i);
        // Striping goes by the row within the column, not by the action index, so both columns
        // match even when RowsPerColumn is odd.
        const bool even = KeybindsLayout::Row(i) % 2 == 0;
        C.FillRect(band.X, band.Y, band.W, band.H, even ? Opaque(20, 24, 31) : Opaque(16, 20, 26));
        const TextAudit::Scope row(C.Audit, band, TextAudit::BoxKind::Band);
        // An action is highlighted whether its key or its pad button is being rebound; an index
        // that equals no action highlights nothing.
        const bool awaited = i == g.RebindingIndex || i == g.PadRebindingIndex;
        Text::Draw(Face(), C, KeyTexts::ActionOnPage(language, i), band.X + KeybindsLayout::NameDx,
                   band.Y + KeybindsLayout::NameDy, awaited ? Palette::Gold : Palette::TextMain);
    }
}

void ScreenDrawings::Meta(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.4f);
    r.DrawMeta(g);
}

void ScreenDrawings::Help(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.5f);
    r.DrawHelp(g);
}

void ScreenDrawings::Keybinds(GameRenderer& r, const Game& g) {
    r.DrawSkyBackdrop(0.55f);
    r.C.Dim(0.45f);
    r.DrawKeybinds(g);
}

}  // namespace Halvane::Core::Rendering
