// The vending machine: a row per ware (the renderer draws the rows at their buttons) and leaving it.
#include <vector>

#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Buy, Close };

// "shop_close" also starts with "shop"; the one-digit rule keeps it from being taken for a ware.
constexpr ButtonName Names[] = {
    {Act::Buy, "shop", ButtonName::NoLabel, ButtonName::Numbered::OneDigit},  // a ware's row, drawn by the renderer
    {Act::Close, "shop_close", MsgId::ShopLeave},
};

void Update(Game& g, const InputFrame& input, float) {
    if (g.Run == nullptr) {
        g.Screen = ScreenId::Title;
    } else if (input.CancelPressed || input.PausePressed) {
        g.CloseShop();
    }
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Shop, Names, g.Settings.TextLanguage());
    // Without a run or a shop room the leave button is the only one.
    if (g.Run != nullptr && g.Run->ShopRoom != nullptr) {
        const std::vector<ShopItem>& stock = g.Run->ShopRoom->Stock;
        for (int32_t i = 0; i < static_cast<int32_t>(stock.size()); ++i) {
            // The stock index becomes the button's argument, which Press hands to BuyShop. A sold
            // ware keeps its row, disabled, so the wares after it keep their numbers. Rows are 30
            // px apart and 28 high: index 3 covers y 142 to 170, and a fifth row, from 172, would
            // run into the leave button at 176.
            b.Add(Act::Buy, i, "", RectI(56, 52 + 30 * i, 272, 28), UiButton::StyleShopRow,
                  !stock[static_cast<size_t>(i)].Sold);
        }
    }
    b.Add(Act::Close, RectI(152, 176, 80, 16), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Buy: g.BuyShop(p.Action.Arg); break;
        case Act::Close:
            // Without a run this does nothing; Update is what leads back to the title then.
            if (g.Run != nullptr) g.CloseShop();
            break;
    }
}

}  // namespace

constinit const ScreenPart ShopPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &ScreenCommon::GameRunMood,
    .KeyHint = MsgId::HintKeyLeave,
    .PadHint = MsgId::HintPadLeave,
};

}  // namespace Halvane::Core
