// The boon offer: a card per boon offered (the renderer draws the cards at their buttons), the digit
// keys to pick one, and skipping for scrap.
#include <algorithm>

#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Pick, Skip };

constexpr ButtonName Names[] = {
    {Act::Pick, "boon", ButtonName::NoLabel, ButtonName::Numbered::OneDigit},  // a card, drawn by the renderer
    {Act::Skip, "skip", MsgId::BoonSkip},
};
constexpr int32_t MaxCards = 3;

void Update(Game& g, const InputFrame& input, float) {
    if (g.Run == nullptr) {
        g.Screen = ScreenId::Title;
    } else if (input.Num1Pressed) {
        g.PickBoon(0);
    } else if (input.Num2Pressed) {
        g.PickBoon(1);
    } else if (input.Num3Pressed) {
        g.PickBoon(2);
    } else if (input.CancelPressed || input.PausePressed) {
        g.SkipBoon();
    }
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::BoonChoice, Names, g.Settings.TextLanguage());
    if (g.Run != nullptr) {
        const int32_t n = std::min<int32_t>(MaxCards, static_cast<int32_t>(g.Run->BoonChoices.size()));
        for (int32_t i = 0; i < n; ++i)
            b.Add(Act::Pick, i, "", RectI(26 + 112 * i, 52, 108, 118), UiButton::StyleBoonCard);
    }
    b.Add(Act::Skip, RectI(132, 178, 120, 16), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Pick: g.PickBoon(p.Action.Arg); break;
        case Act::Skip: g.SkipBoon(); break;
    }
}

}  // namespace

constinit const ScreenPart BoonChoicePart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &ScreenCommon::GameRunMood,
    .KeyHint = MsgId::HintKeySkip,
    .PadHint = MsgId::HintPadSkip,
};

}  // namespace Halvane::Core
