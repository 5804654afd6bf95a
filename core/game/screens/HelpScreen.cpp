// The help page: the keys and tips (drawn by the renderer), the way to the key bindings and to the
// rules of seeded and daily runs, and back to where it was opened from.
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Keys, Back, SeedRules };

constexpr ButtonName Names[] = {
    {Act::Keys, "help_keys", MsgId::ButtonKeybinds},
    {Act::Back, "back", MsgId::ButtonBack},
    {Act::SeedRules, "seed_rules", MsgId::HelpSeedRules},
};

void Enter(Game& g, ScreenId from) { g.HelpReturn = from == ScreenId::Pause ? ScreenId::Pause : ScreenId::Title; }

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed || input.ConfirmPressed) {
        ScreenCommon::GoTo(g, g.HelpReturn, SfxId::UiMove);
    }
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Help, Names, g.Settings.TextLanguage());
    b.Add(Act::Keys, RectI(112, 188, 76, 16), UiButton::StyleNormal);
    b.Add(Act::Back, RectI(200, 188, 76, 16), UiButton::StyleNormal);
    b.Add(Act::SeedRules, RectI(30, 188, 72, 16), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Keys: g.OpenScreen(ScreenId::Keybinds, ScreenId::Help); break;
        case Act::Back: ScreenCommon::GoTo(g, g.HelpReturn, SfxId::UiMove); break;
        case Act::SeedRules: g.OpenScreen(ScreenId::SeedRules, ScreenId::Help); break;
    }
}

}  // namespace

constinit const ScreenPart HelpPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Enter = &Enter,
    .MusicPaused = true,
};

}  // namespace Halvane::Core
