#pragma once
#include <optional>
#include <string_view>

#include "core/foundation/Enums.hpp"
#include "core/game/UiButton.hpp"
#include "core/game/screens/ScreenPart.hpp"

// The screen machine's table: every screen's part by its ScreenId, and button names to actions.
namespace Halvane::Core::Screens {

// The part of a screen; a value outside the list gets a part that does nothing (no buttons, no rule).
const ScreenPart& Part(ScreenId screen);

// The action a button name stands for ("start", "boon2", "key_bind12"), looked up in the current
// screen's table first, then in every screen's in the list's order: a name several screens use ("back")
// means the current screen's, and from any other screen the first that has it. Nothing for a name no
// table has, or a numbered name that is no number.
std::optional<ButtonAction> ActionNamed(std::string_view id, ScreenId current);

}  // namespace Halvane::Core::Screens
