#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/TouchLayout.hpp"
#include "core/text/Catalogue.hpp"

namespace Halvane::Core {

// The names a player reads for the keys and the bindable actions, in the game's language: the key
// bindings page, the help, the HUD's key caps and the toasts that name a key.
struct KeyTexts {
    // An action of KeyBindings by its index ("攻击" / "Attack"); the empty text outside the list.
    static std::string_view Action(Language language, int32_t index);
    // The same as the bindings page lists it, in the room its rows leave beside the key box (a language
    // may shorten a long name there: the overdrive is "Burst" in English).
    static std::string_view ActionOnPage(Language language, int32_t index);
    // A key code as the player knows it: the keys with a word of their own in the language ("空格" /
    // "Space", the arrows), every other code as KeyBindings::Display spells it ("Shift", "E").
    static std::string Key(Language language, std::string_view code);
    // A fixed key (Escape, Return, the keypad's Enter, digits and volume keys) as the player knows it.
    static std::string FixedKey(Language language, std::string_view name);
    // A touch button's label ("冲" / "D"): one character in Chinese, a letter or three in English.
    static std::string_view TouchLabel(Language language, const TouchButton& button);
};

}  // namespace Halvane::Core
