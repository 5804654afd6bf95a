#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/game/FirstRunHints.hpp"
#include "core/game/Game.hpp"
#include "core/game/KeyTexts.hpp"
#include "core/run/RunState.hpp"
#include "core/text/Catalogue.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Text.hpp"
#include "render/TextAudit.hpp"

// The first-run hint over the run: the controls in caps, then what they do, in a small box where neither
// the hero nor a touch control is (FirstRunHints::Place). Each device names its own controls: the bound
// keys (and the mouse's left button for the attack), the pad's bound buttons and its left stick, or the
// touch controls' own labels.
namespace Halvane::Core::Rendering {

namespace {

struct Cap {
    std::string Text;
    TextFace Face = TextFace::Grid;
};

// The touch button of an action, as its disc reads.
std::string TouchLabel(const Game& g, KeyAction action) {
    for (const TouchButton& b : g.TouchControls.Buttons) {
        if (!b.Pause && b.Action == action) return std::string(KeyTexts::TouchLabel(g.Settings.TextLanguage(), b));
    }
    return "?";
}

// What the player presses for the hint, on the device they play with.
std::vector<Cap> CapsFor(const Game& g, HintId hint, TextFace face) {
    const Language lang = g.Settings.TextLanguage();
    const std::string leftStick(Tr(lang, MsgId::HintLeftStick));
    std::vector<KeyAction> actions;
    switch (hint) {
        case HintId::Move:
            actions = {KeyAction::MoveUp, KeyAction::MoveLeft, KeyAction::MoveDown, KeyAction::MoveRight};
            break;
        case HintId::Attack: actions = {KeyAction::Attack}; break;
        case HintId::Dash: actions = {KeyAction::Dash}; break;
        case HintId::Skills: actions = {KeyAction::Skill1, KeyAction::Skill2, KeyAction::Skill3}; break;
        default: actions = {KeyAction::Interact}; break;
    }
    std::vector<Cap> caps;
    if (g.TouchMode) {
        if (hint == HintId::Move) return {{leftStick, face}};
        // The attack stick's own label, as DrawTouchControls writes it under the stick.
        if (hint == HintId::Attack) return {{std::string(Tr(lang, MsgId::TouchAttack)), face}};
        for (const KeyAction a : actions) caps.push_back({TouchLabel(g, a), face});
        return caps;
    }
    if (g.GamepadActive) {
        if (hint == HintId::Move) return {{leftStick, face}};
        for (const KeyAction a : actions)
            caps.push_back({std::string(PadBindings::Name(g.PadBinds.Get(a))), TextFace::Grid});
        return caps;
    }
    for (const KeyAction a : actions) caps.push_back({KeyTexts::Key(lang, g.Bindings.Get(a)), TextFace::Grid});
    if (hint == HintId::Attack) caps.push_back({std::string(Tr(lang, MsgId::HintMouseLeft)), face});
    return caps;
}

MsgId VerbOf(HintId hint) {
    switch (hint) {
        case HintId::Move: return MsgId::HintMove;
        case HintId::Attack: return MsgId::HintAttack;
        case HintId::Dash: return MsgId::HintDash;
        case HintId::Skills: return MsgId::HintSkills;
        default: return MsgId::HintInteract;
    }
}

constexpr int CapGap = 2;   // px between two caps
constexpr int CapPad = 3;   // px of cap each side of its text
constexpr int VerbGap = 5;  // px between the last cap and the verb
constexpr int BoxPad = 6;   // px of box each side of the line

}  // namespace

void GameRenderer::DrawFirstRunHint(const Game& g) {
    const std::optional<HintId> hint = g.ShownHint();
    if (!hint) return;
    const std::vector<Cap> caps = CapsFor(g, *hint, _face);
    const std::string_view verb = Tr(g.Settings.TextLanguage(), VerbOf(*hint));

    std::vector<int> capW;
    int width = 2 * BoxPad + VerbGap + Text::Measure(_face, verb, 1);
    for (const Cap& c : caps) {
        capW.push_back(std::max(13, Text::Measure(c.Face, c.Text, 1) + 2 * CapPad));
        width += capW.back() + CapGap;
    }
    width -= CapGap;

    const std::vector<RectI> avoid = g.TouchMode ? FirstRunHints::TouchBoxes(g.TouchControls) : std::vector<RectI>{};
    const RectI box = FirstRunHints::Place(width, avoid, FirstRunHints::HeroBox(g.Run->Hero.Pos.X, g.Run->Hero.Pos.Y));
    C.FillRectBlend(box.X, box.Y, box.W, box.H, Opaque(8, 10, 14), 0.82f);
    C.FillRect(box.X, box.Y, box.W, 1, Palette::Gold);
    const TextAudit::Scope scope(C.Audit, box, TextAudit::BoxKind::Row);
    int x = box.X + BoxPad;
    for (size_t i = 0; i < caps.size(); ++i) {
        C.FillRect(x, box.Y + 3, capW[i], box.H - 5, Opaque(60, 50, 30));
        const int tw = Text::Measure(caps[i].Face, caps[i].Text, 1);
        Text::Draw(caps[i].Face, C, caps[i].Text, x + (capW[i] - tw) / 2, box.Y + 3, Palette::Gold);
        x += capW[i] + CapGap;
    }
    Text::Draw(_face, C, verb, x - CapGap + VerbGap, box.Y + 3, Palette::TextMain);
}

}  // namespace Halvane::Core::Rendering
