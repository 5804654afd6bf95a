#include <string>
#include <string_view>

#include "core/foundation/PadBindings.hpp"
#include "core/game/Game.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Text.hpp"

// The help page as a gamepad player needs it: the same layout, with the pad's buttons in place of the key
// lines, of the two tips that name the mouse and the R key, and of the closing paragraph.
namespace Halvane::Core::Rendering {

namespace {

// The fill of Panel, so that the pad's lines replace the key lines cleanly.
constexpr Rgba PanelFill = Opaque(13, 16, 23);

}  // namespace

void GameRenderer::DrawGamepadHelp(const Game& g) {
    if (!g.GamepadActive) return;
    // Drawn over the key lines it replaces.
    AuditLayer();

    // The seven action lines of the left column, as the keyboard page lays them out, naming the pad
    // controls the player bound.
    const auto pad = [&g](KeyAction a) { return std::string(PadBindings::Name(g.PadBinds.Get(a))); };
    C.FillRect(28, 28, 162, 2 + 7 * HelpLineStep, PanelFill);
    const std::string lines[7] = {
        "移动      左摇杆 / 十字键",
        "攻击      " + pad(KeyAction::Attack) + " 或右摇杆",
        "冲刺      " + pad(KeyAction::Dash),
        "互动      " + pad(KeyAction::Interact),
        "副武器    " + pad(KeyAction::Secondary),
        "超载      " + pad(KeyAction::Overdrive) + "（击杀充能）",
        "暂停      Start",
    };
    for (int k = 0; k < 7; ++k) {
        Text::Draw(C, lines[k], 32, 30 + HelpLineStep * k, k == 1 ? Palette::Gold : Palette::TextMain);
    }
    C.FillRect(28, 128, 328, 14, PanelFill);
    Text::Draw(C,
               "技能      " + pad(KeyAction::Skill1) + " 脉冲 · " + pad(KeyAction::Skill2) + " 护盾 · " +
                   pad(KeyAction::Skill3) + " 炮台",
               32, 130, Palette::Energy);

    // The two tips that speak of the mouse and the R key.
    C.FillRect(190, 70, 162, 28, PanelFill);
    Text::Draw(C, "右摇杆推出即朝该方向连击。", 192, 72, Opaque(176, 170, 152));
    Text::Draw(C, "命中充能，满后按 " + pad(KeyAction::Overdrive) + " 超载。", 192, 86, Opaque(176, 170, 152));

    // The closing paragraph becomes the menu controls.
    C.FillRect(28, 150, 328, 34, PanelFill);
    Text::DrawWrapped(C, "菜单：十字键或左摇杆选择，A 确认，B 返回。\n暂停菜单里按 LB / RB 调节音量。", 32, 152, 320,
                      Opaque(150, 146, 132));
}

}  // namespace Halvane::Core::Rendering
