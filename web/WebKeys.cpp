#include "web/WebKeys.hpp"

#include <array>

#include "core/input/KeyNames.hpp"

namespace Halvane::WebLayer {

namespace {

struct CodeName {
    std::string_view Code;
    std::string_view Name;
};

// KeyboardEvent.code values of the keys that are not letters or main-row digits.
constexpr std::array<CodeName, 36> CodeNames = {{
    {"Space", "Space"},
    {"ShiftLeft", "LShift"},
    {"ShiftRight", "RShift"},
    {"ControlLeft", "LCtrl"},
    {"ControlRight", "RCtrl"},
    {"AltLeft", "LAlt"},
    {"AltRight", "RAlt"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"Escape", "Escape"},
    {"Enter", "Return"},
    {"NumpadEnter", "KeypadEnter"},
    {"Numpad1", "Keypad1"},
    {"Numpad2", "Keypad2"},
    {"Numpad3", "Keypad3"},
    {"NumpadSubtract", "KeypadMinus"},
    {"NumpadAdd", "KeypadPlus"},
    {"Minus", "Minus"},
    {"Equal", "Equals"},
    {"Period", "Period"},
    {"PageUp", "PageUp"},
    {"PageDown", "PageDown"},
}};

// The table's own spelling of a one-character name ("A", "7"), so the result outlives the event.
std::string_view TableName(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const Core::KeyNames::Key* k = Core::KeyNames::Find(std::string_view(&upper, 1));
    return k != nullptr ? k->Name : std::string_view();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view WebKeys::Name(std::string_view code, std::string_view key) {
    // The keypad's keys are the keypad's whatever they print ("1" or "End" with Num Lock off).
    if (!code.starts_with("Numpad") && key.size() == 1) {
        const char c = key[0];
        if (IsLetter(c)) return TableName(c);
        // A digit printed on another key (the top row of a French layout needs Shift) is still that digit.
        if (IsDigit(c)) return TableName(c);
        if (c == '-') return "Minus";
        if (c == '=') return "Equals";
        if (c == '+') return "Plus";
    }
    if (code.size() == 4 && code.starts_with("Key") && IsLetter(code[3])) return TableName(code[3]);
    if (code.size() == 6 && code.starts_with("Digit") && IsDigit(code[5])) return TableName(code[5]);
    for (const CodeName& c : CodeNames) {
        if (c.Code == code) return c.Name;
    }
    return std::string_view();
}

}  // namespace Halvane::WebLayer
