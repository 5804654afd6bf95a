#pragma once
#include <cstdint>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/foundation/RectI.hpp"

namespace Halvane::Core {

// What pressing a button does: one of the actions of the screen that made it. Each screen names its
// own actions with an enum of its own (core/game/screens/); Code is that enum's value.
struct ButtonAction {
    ScreenId Screen = ScreenId::Count;  // whose action; Count for a button that does nothing
    int32_t Code = -1;                  // the screen's own action
    int32_t Arg = 0;                    // the card, ware, row or character a numbered button stands for

    bool operator==(const ButtonAction&) const = default;
};

// One clickable menu button. The list is rebuilt for the current screen before and after every
// update, so a button carries no state from frame to frame.
struct UiButton {
    // Looks, as the renderer draws them.
    static constexpr int32_t StyleNormal = 0;
    static constexpr int32_t StylePrimary = 1;  // primary action, or the selected row
    static constexpr int32_t StyleDanger = 2;
    static constexpr int32_t StyleBoonCard = 3;  // invisible: the boon screen draws its own card
    static constexpr int32_t StyleShopRow = 4;   // invisible: the shop draws its own row

    std::string Id;     // its name ("start", "boon2"): what scripts, tests and Game::Activate call it by
    std::string Label;  // empty for boon cards and shop rows
    RectI Rect;         // hit and draw rectangle, canvas px
    bool Enabled = true;
    bool Hover = false;  // pointer inside Rect this frame, enabled or not
    int32_t Style = StyleNormal;
    ButtonAction Action;  // what a press does
};

}  // namespace Halvane::Core
