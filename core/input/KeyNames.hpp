#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace Halvane::Core {

// The keys the game reads, by the names the whole game uses for them: the key bindings store these
// names and the input mapper reads them. A host reports its keyboard in these names, translating its
// own key codes at the edge with one small table of its own; every rule about keys lives in the core.
struct KeyNames {
    struct Key {
        std::string_view Name;
        bool Bindable = false;  // an action can be bound to it; the others are the fixed keys
    };

    static constexpr int32_t BindableCount = 58;

    // First the bindable keys, in the order key capture tries them when several go down in one frame
    // (a letter before a digit, "Space" before "LShift"); then the fixed keys, which no binding takes:
    // pause and cancel, confirm, help, the keypad's number keys, the volume keys, the replay's frame
    // step ("Period", the "." key) and the page keys of a paged list. H and the main
    // row's digits are bindable and also have fixed meanings (help, the boon choice).
    static constexpr std::array<Key, BindableCount + 15> All = {{
        {"A", true},
        {"B", true},
        {"C", true},
        {"D", true},
        {"E", true},
        {"F", true},
        {"G", true},
        {"H", true},
        {"I", true},
        {"J", true},
        {"K", true},
        {"L", true},
        {"M", true},
        {"N", true},
        {"O", true},
        {"P", true},
        {"Q", true},
        {"R", true},
        {"S", true},
        {"T", true},
        {"U", true},
        {"V", true},
        {"W", true},
        {"X", true},
        {"Y", true},
        {"Z", true},
        {"0", true},
        {"1", true},
        {"2", true},
        {"3", true},
        {"4", true},
        {"5", true},
        {"6", true},
        {"7", true},
        {"8", true},
        {"9", true},
        {"Space", true},
        {"LShift", true},
        {"RShift", true},
        {"LCtrl", true},
        {"RCtrl", true},
        {"LAlt", true},
        {"RAlt", true},
        {"Tab", true},
        {"Backspace", true},
        {"Up", true},
        {"Down", true},
        {"Left", true},
        {"Right", true},
        {"F2", true},
        {"F3", true},
        {"F4", true},
        {"F5", true},
        {"F6", true},
        {"F7", true},
        {"F8", true},
        {"F9", true},
        {"F10", true},
        {"Escape", false},
        {"Return", false},
        {"KeypadEnter", false},
        {"F1", false},
        {"Keypad1", false},
        {"Keypad2", false},
        {"Keypad3", false},
        {"Minus", false},
        {"Equals", false},
        {"Plus", false},
        {"KeypadMinus", false},
        {"KeypadPlus", false},
        {"Period", false},
        {"PageUp", false},
        {"PageDown", false},
    }};

    // The key whose name equals `name` ignoring letter case; null for a name the game does not know.
    static const Key* Find(std::string_view name);
    // The table's spelling of the bindable key named `name` (ignoring case); empty when no bindable
    // key has that name ("F1", "Escape", "MouseRight" and unknown names).
    static std::string_view Bindable(std::string_view name);
};

}  // namespace Halvane::Core
