#pragma once
#include <cstdint>
#include <string>

#include "core/foundation/RectI.hpp"

namespace Halvane::Core {

// One clickable menu button. The list is rebuilt for the current screen before and after every
// update, so a button carries no state from frame to frame.
struct UiButton {
    // Looks, as the renderer draws them.
    static constexpr int32_t StyleNormal = 0;
    static constexpr int32_t StylePrimary = 1;  // primary action, or the selected row
    static constexpr int32_t StyleDanger = 2;
    static constexpr int32_t StyleBoonCard = 3;  // invisible: the boon screen draws its own card
    static constexpr int32_t StyleShopRow = 4;   // invisible: the shop draws its own row

    std::string Id;     // action id, looked up by Game::Activate
    std::string Label;  // empty for boon cards and shop rows
    RectI Rect;         // hit and draw rectangle, canvas px
    bool Enabled = true;
    bool Hover = false;  // pointer inside Rect this frame, enabled or not
    int32_t Style = StyleNormal;
};

}  // namespace Halvane::Core
