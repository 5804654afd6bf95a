// The key-binding page: a key box per action (a click makes it wait for a new key, which
// Game::HandleRebindInput takes), the defaults back, and the way back to where it was opened from.
#include <string>

#include "core/foundation/KeyBindings.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Bind, Reset, Back };

constexpr ButtonName Names[] = {
    {Act::Bind, "key_bind", "", ButtonName::Numbered::Number},  // the bound key's name, or WaitingLabel
    {Act::Reset, "key_reset", "恢复默认"},
    {Act::Back, "back", "返回"},
};
constexpr std::string_view WaitingLabel = "按新键...";

void Enter(Game& g, ScreenId from) {
    g.KeybindsReturn = from;
    g.RebindingIndex = -1;
}

void Leave(Game& g) {
    g.Screen = g.KeybindsReturn;
    g.RebindingIndex = -1;
    g.AddSfx(SfxId::UiMove);
}

void Update(Game& g, const InputFrame& input, float) {
    // While a key is awaited the capture step owns Cancel and Pause.
    if (g.RebindingIndex < 0 && (input.CancelPressed || input.PausePressed)) Leave(g);
}

void Build(Game& g) {
    g.BuildKeybindButtons();
    ScreenButtons b(g.Buttons, ScreenId::Keybinds, Names);
    b.Add(Act::Reset, RectI(104, 178, 82, 18), UiButton::StyleNormal);
    b.Add(Act::Back, RectI(198, 178, 82, 18), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Bind:
            // Only rows 0..12 exist; any other number would leave a wait that no key can finish.
            if (p.Action.Arg < 0 || p.Action.Arg >= KeyBindings::ActionCount) return;
            g.RebindingIndex = p.Action.Arg;
            g.AddSfx(SfxId::UiSelect);
            break;
        case Act::Reset:
            g.RebindingIndex = -1;
            g.Ask(QuestionKind::ResetBindings);
            break;
        case Act::Back: Leave(g); break;
    }
}

}  // namespace

void Game::BuildKeybindButtons() {
    ScreenButtons b(Buttons, ScreenId::Keybinds, Names);
    // Three columns of five, five and three rows; each box right of its action's name, which may be three
    // characters wide.
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        const bool awaited = i == RebindingIndex;
        const std::string label = awaited ? std::string(WaitingLabel) : KeyBindings::Display(Bindings.Get(i));
        b.Add(Act::Bind, i, label, RectI(66 + (i / 5) * 106, 52 + (i % 5) * 24, 56, 20),
              awaited ? UiButton::StylePrimary : UiButton::StyleNormal);
    }
}

constinit const ScreenPart KeybindsPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
    .MusicPaused = true,
};

}  // namespace Halvane::Core
