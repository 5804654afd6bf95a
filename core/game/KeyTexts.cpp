/*
 * Turns action indexes, key codes and touch buttons into the text a player reads. Wording that
 * differs by language goes through Tr with a message id picked from the constant tables or a
 * switch, while key symbols and spellings without an entry bypass the catalogue. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "core/game/KeyTexts.hpp"

#include <array>

#include "core/foundation/KeyBindings.hpp"
#include "core/input/KeyNames.hpp"

namespace Halvane::Core {

namespace {

// Indexed directly by the action index, so the order must match that of KeyBindings. A surplus
// entry fails to compile, but a missing one would silently leave a zero MsgId at the end.
constexpr std::array<MsgId, KeyBindings::ActionCount> Actions = {
    MsgId::ActionMoveUp, MsgId::ActionMoveDown, MsgId::ActionMoveLeft, MsgId::ActionMoveRight, MsgId::ActionAttack,
    MsgId::ActionDash,   MsgId::ActionInteract, MsgId::ActionMute,     MsgId::ActionSidearm,   MsgId::ActionOverdrive,
    MsgId::ActionPulse,  MsgId::ActionShield,   MsgId::ActionTurret,
};

struct Worded {
    std::string_view Code;
    MsgId Text;
};

// The bindable keys a language names in words.
constexpr Worded Keys[] = {
    {"Space", MsgId::KeySpace},         {"MouseRight", MsgId::KeyMouseRight},
    {"Backspace", MsgId::KeyBackspace}, {"Up", MsgId::KeyUp},
    {"Down", MsgId::KeyDown},           {"Left", MsgId::KeyLeft},
    {"Right", MsgId::KeyRight},
};

// The fixed keys that have a word; the others are their own symbol.
constexpr Worded FixedKeys[] = {
    {"Return", MsgId::KeyReturn},         {"KeypadEnter", MsgId::KeyKeypadEnter},
    {"Keypad1", MsgId::KeyKeypad1},       {"Keypad2", MsgId::KeyKeypad2},
    {"Keypad3", MsgId::KeyKeypad3},       {"KeypadMinus", MsgId::KeyKeypadMinus},
    {"KeypadPlus", MsgId::KeyKeypadPlus},
};

struct Symbol {
    std::string_view Name;
    std::string_view Text;
};

// These read the same in every language, hence plain text rather than message ids.
constexpr Symbol FixedSymbols[] = {
    {"Escape", "Esc"},
    {"Minus", "-"},
    {"Equals", "="},
    {"Plus", "+"},
};

}  // namespace

std::string_view KeyTexts::Action(Language language, int32_t index) {
    if (index < 0 || index >= KeyBindings::ActionCount) return {};
    return Tr(language, Actions[static_cast<size_t>(index)]);
}

std::string_view KeyTexts::ActionOnPage(Language language, int32_t index) {
    // Only this action has a separate text for the page; any other index, even one out of range,
    // is left to Action and its bounds check.
    if (index == static_cast<int32_t>(KeyAction::Overdrive)) return Tr(language, MsgId::ActionOverdriveOnPage);
    return Action(language, index);
}

std::string KeyTexts::Key(Language language, std::string_view code) {
    for (const Worded& k : Keys) {
        if (k.Code == code) return std::string(Tr(language, k.Text));
    }
    return KeyBindings::Display(code);
}

std::string KeyTexts::FixedKey(Language language, std::string_view name) {
    const KeyNames::Key* key = KeyNames::Find(name);
    // The tables are compared with the spelling KeyNames holds; a name it doesn't find is tried as
    // given and, matching nothing, comes back unchanged.
    const std::string_view spelled = key != nullptr ? key->Name : name;
    for (const Worded& k : FixedKeys) {
        if (k.Code == spelled) return std::string(Tr(language, k.Text));
    }
    for (const Symbol& s : FixedSymbols) {
        if (s.Name == spelled) return std::string(s.Text);
    }
    return std::string(spelled);
}

std::string_view KeyTexts::TouchLabel(Language language, const TouchButton& button) {
    // Tested before the switch, so a pause button's Action never matters.
    if (button.Pause) return Tr(language, MsgId::TouchPause);
    switch (button.Action) {
        case KeyAction::Dash: return Tr(language, MsgId::TouchDash);
        case KeyAction::Interact: return Tr(language, MsgId::TouchInteract);
        case KeyAction::Secondary: return Tr(language, MsgId::TouchSidearm);
        case KeyAction::Overdrive: return Tr(language, MsgId::TouchOverdrive);
        case KeyAction::Skill1: return Tr(language, MsgId::TouchPulse);
        case KeyAction::Skill2: return Tr(language, MsgId::TouchShield);
        case KeyAction::Skill3: return Tr(language, MsgId::TouchTurret);
        default: return Tr(language, MsgId::TouchAttack);
    }
}

}  // namespace Halvane::Core
