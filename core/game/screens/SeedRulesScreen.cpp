// What seeded runs and the daily challenge count toward (drawn by the renderer), opened from the help
// page and back to it.
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Back };

constexpr ButtonName Names[] = {
    {Act::Back, "back", MsgId::ButtonBack},
};

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed || input.ConfirmPressed) {
        ScreenCommon::GoTo(g, ScreenId::Help, SfxId::UiMove);
    }
}

void Build(Game& g) {
    ScreenButtons(g.Buttons, ScreenId::SeedRules, Names, g.Settings.TextLanguage())
        .Add(Act::Back, RectI(314, 10, 44, 14), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Back: ScreenCommon::GoTo(g, ScreenId::Help, SfxId::UiMove); break;
    }
}

}  // namespace

constinit const ScreenPart SeedRulesPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
};

}  // namespace Halvane::Core
