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
    const HelpLine lines[7] = {
        {MsgId::HelpMove, std::string(Txt(MsgId::HelpPadMove))},
        {MsgId::ActionAttack, Txt(MsgId::HelpPadAttack, {{"button", pad(KeyAction::Attack)}})},
        {MsgId::ActionDash, pad(KeyAction::Dash)},
        {MsgId::ActionInteract, pad(KeyAction::Interact)},
        {MsgId::ActionSidearm, pad(KeyAction::Secondary)},
        {MsgId::ActionOverdrive, Txt(MsgId::HelpOverdriveKeys, {{"key", pad(KeyAction::Overdrive)}})},
        {MsgId::HelpPause, "Start"},
    };
    for (int k = 0; k < 7; ++k)
        DrawHelpLine(lines[k], 30 + HelpLineStep * k, k == 1 ? Palette::Gold : Palette::TextMain);
    C.FillRect(28, 128, 328, 14, PanelFill);
    DrawHelpLine({MsgId::HelpSkills, Txt(MsgId::HelpSkillKeys, {{"pulse", pad(KeyAction::Skill1)},
                                                                {"shield", pad(KeyAction::Skill2)},
                                                                {"turret", pad(KeyAction::Skill3)}})},
                 130, Palette::Energy);

    // The two tips that speak of the mouse and the R key.
    C.FillRect(190, 70, 162, 28, PanelFill);
    Text::Draw(Face(), C, Txt(MsgId::HelpPadTipAim), 192, 72, Opaque(176, 170, 152));
    Text::Draw(Face(), C, Txt(MsgId::HelpPadTipOverdrive, {{"button", pad(KeyAction::Overdrive)}}), 192, 86,
               Opaque(176, 170, 152));

    // The closing paragraph becomes the menu controls.
    C.FillRect(28, 150, 328, 34, PanelFill);
    Text::DrawWrapped(Face(), C, Txt(MsgId::HelpPadClosing), 32, 152, 320, Opaque(150, 146, 132));
}

}  // namespace Halvane::Core::Rendering
