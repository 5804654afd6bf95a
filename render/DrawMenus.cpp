#include <string>
#include <string_view>

#include "core/foundation/KeyBindings.hpp"
#include "core/game/Game.hpp"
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

std::string KeyDisplay(const Game& g, KeyAction action) { return KeyBindings::Display(g.Bindings.Get(action)); }

// The movement keys as the help page names them: the usual WASD spelled out, anything else listed
// up / left / down / right.
std::string MoveKeysText(const Game& g) {
    const KeyBindings& k = g.Bindings;
    if (k.Get(KeyAction::MoveUp) == "W" && k.Get(KeyAction::MoveDown) == "S" && k.Get(KeyAction::MoveLeft) == "A" &&
        k.Get(KeyAction::MoveRight) == "D") {
        return "WASD / 方向键";
    }
    return KeyDisplay(g, KeyAction::MoveUp) + "/" + KeyDisplay(g, KeyAction::MoveLeft) + "/" +
           KeyDisplay(g, KeyAction::MoveDown) + "/" + KeyDisplay(g, KeyAction::MoveRight);
}

}  // namespace

void GameRenderer::DrawMeta(const Game& g) {
    Panel(18, 4, 348, 208);
    DrawSectionTitle("维 修 台", 8);

    const MetaProgress& meta = g.Meta;
    C.DrawSprite(Sprites::ShardIcon(), 44, 28);
    Text::Draw(C, "残响碎片 " + std::to_string(meta.Shards), 56, 28, Palette::Gold);
    const std::string standing = "轮回 " + std::to_string(meta.Ascension) + "   最深 " + std::to_string(meta.BestDepth);
    Text::Draw(C, standing, 344 - Text::Measure(standing, 1), 28, Opaque(160, 150, 132));
    C.FillRect(40, 42, 304, 1, Opaque(52, 60, 72));

    // One row per upgrade: name, description, then one pip per level, lit up to the bought level.
    const auto& all = MetaUpgrades::All();
    for (size_t n = 0; n < all.size(); ++n) {
        const MetaUpgradeDef& def = all[n];
        const int i = static_cast<int>(n);
        const int top = 47 + 27 * i;
        if (i % 2 == 0) C.FillRect(38, top, 308, 25, Opaque(20, 24, 31));
        const TextAudit::Scope row(C.Audit, RectI(38, top, 308, 25), TextAudit::BoxKind::Band);
        const int nameW = Text::Measure(def.Name, 1);
        const int descW = Text::Measure(def.Desc, 1);
        Text::Draw(C, def.Name, 46, 50 + 27 * i, Palette::TextMain);
        Text::Draw(C, def.Desc, 56 + nameW, 50 + 27 * i, Opaque(132, 130, 118));
        const int level = meta.GetLevel(def.Id);
        const int pipX = nameW + descW + 64;
        for (int j = 0; j < def.MaxLevel; ++j) {
            const bool lit = j < level;
            const int x = pipX + 8 * j;
            const int y = 53 + 27 * i;
            C.FillRect(x, y, 5, 5, lit ? Palette::Gold : Opaque(46, 50, 58));
            C.FillRect(x, y, 5, 1, lit ? Opaque(255, 230, 160) : Opaque(70, 74, 82));
        }
    }
}

void GameRenderer::DrawHelp(const Game& g) {
    Panel(18, 6, 348, 204);
    DrawSectionTitle("操 作 说 明", 12);

    const std::string lines[7] = {
        "移动      " + MoveKeysText(g),
        "攻击      " + KeyDisplay(g, KeyAction::Attack),
        "冲刺      " + KeyDisplay(g, KeyAction::Dash),
        "互动      " + KeyDisplay(g, KeyAction::Interact),
        "副武器    " + KeyDisplay(g, KeyAction::Secondary) + "（右键）",
        "超载      " + KeyDisplay(g, KeyAction::Overdrive) + "（击杀充能）",
        "暂停      Esc",
    };
    for (int k = 0; k < 7; ++k) {
        Text::Draw(C, lines[k], 32, 30 + HelpLineStep * k, k == 1 ? Palette::Gold : Palette::TextMain);
    }
    const std::string skills = "技能      " + KeyDisplay(g, KeyAction::Skill1) + " 脉冲 · " +
                               KeyDisplay(g, KeyAction::Skill2) + " 护盾 · " + KeyDisplay(g, KeyAction::Skill3) +
                               " 炮台";
    Text::Draw(C, skills, 32, 130, Palette::Energy);

    Text::Draw(C, "生存提示", 192, 30, Palette::Energy);
    static constexpr std::string_view tips[6] = {
        "清空敌人才能打开房门。",    "宝箱与祭坛给三选一回响。", "鼠标瞄准，左键朝鼠标挥击。",
        "命中充能，满后按 R 超载。", "九层尽头是最终 Boss。",    "每局含 1 次濒死应急重启。",
    };
    for (int k = 0; k < 6; ++k) Text::Draw(C, tips[k], 192, 44 + 14 * k, Opaque(176, 170, 152));

    C.FillRect(32, 146, 320, 1, Opaque(40, 46, 56));
    Text::DrawWrapped(C, "清空房间才能开门，每次下潜都会重排房间、敌人与商店。中途退出不会丢局：标题点「继续」接着打。",
                      32, 152, 320, Opaque(150, 146, 132));
    // With a gamepad in hand the key lines are replaced by the pad's layout.
    if (g.GamepadActive) DrawGamepadHelp(g);
}

void GameRenderer::DrawKeybinds(const Game& g) {
    const Language language = g.Settings.TextLanguage();
    Panel(22, 8, 340, 200);
    DrawSectionTitle("键 位 设 置", 14);
    if (g.IsWaitingForKey()) {
        Text::DrawCentered(C, "请按下要绑定的新按键...（Esc 取消）", 192, 32, Palette::Gold);
    } else if (g.IsWaitingForPad()) {
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsAwaitPad), 192, 32, Palette::Gold);
    } else {
        Text::DrawCentered(C, "点击右侧按键框后按新键（支持右键 / 方向键）", 192, 32, Opaque(156, 152, 138));
    }
    C.FillRect(34, 46, 316, 1, Opaque(44, 52, 64));

    // Two columns of action names, each with its key box and (for the actions a pad button does) its pad
    // box beside it; the boxes are buttons.
    const Rgba heading = Opaque(120, 118, 108);
    for (int c = 0; c < 2; ++c) {
        const RectI key = KeybindsLayout::KeyBox(c * KeybindsLayout::RowsPerColumn);
        const RectI pad = KeybindsLayout::PadBox(c * KeybindsLayout::RowsPerColumn);
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsKeysColumn), key.CenterX(), KeybindsLayout::HeaderY,
                           heading);
        Text::DrawCentered(Face(), C, Tr(language, MsgId::KeybindsPadColumn), pad.CenterX(), KeybindsLayout::HeaderY,
                           heading);
    }
    for (int i = 0; i < KeyBindings::ActionCount; ++i) {
        const RectI band = KeybindsLayout::Band(i);
        const bool even = KeybindsLayout::Row(i) % 2 == 0;
        C.FillRect(band.X, band.Y, band.W, band.H, even ? Opaque(20, 24, 31) : Opaque(16, 20, 26));
        const TextAudit::Scope row(C.Audit, band, TextAudit::BoxKind::Band);
        const bool awaited = i == g.RebindingIndex || i == g.PadRebindingIndex;
        Text::Draw(C, KeyBindings::ActionNames[static_cast<size_t>(i)], band.X + KeybindsLayout::NameDx,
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
