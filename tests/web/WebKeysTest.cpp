#include "web/WebKeys.hpp"

#include <gtest/gtest.h>

#include "core/input/KeyNames.hpp"

namespace {

using Halvane::WebLayer::WebKeys;

TEST(WebKeysTest, BrowserKeysGetTheGamesNames) {
    const struct {
        const char* Code;
        const char* Key;
        const char* Name;
    } cases[] = {
        {"KeyW", "w", "W"},
        {"KeyW", "W", "W"},  // with Shift
        {"KeyQ", "a", "A"},  // AZERTY: the key labelled A, as the desktop reads it
        {"KeyA", "ф", "A"},  // a layout without Latin letters: by place
        {"Digit1", "1", "1"},
        {"Digit1", "&", "1"},           // the French top row without Shift
        {"Digit1", "!", "1"},           // the digit with Shift
        {"Numpad1", "1", "Keypad1"},    // the keypad stays the keypad
        {"Numpad1", "End", "Keypad1"},  // Num Lock off
        {"NumpadEnter", "Enter", "KeypadEnter"},
        {"NumpadAdd", "+", "KeypadPlus"},
        {"NumpadSubtract", "-", "KeypadMinus"},
        {"Enter", "Enter", "Return"},
        {"Escape", "Escape", "Escape"},
        {"Space", " ", "Space"},
        {"ShiftLeft", "Shift", "LShift"},
        {"ShiftRight", "Shift", "RShift"},
        {"ControlLeft", "Control", "LCtrl"},
        {"AltRight", "AltGraph", "RAlt"},
        {"ArrowUp", "ArrowUp", "Up"},
        {"ArrowLeft", "ArrowLeft", "Left"},
        {"Tab", "Tab", "Tab"},
        {"Backspace", "Backspace", "Backspace"},
        {"F1", "F1", "F1"},
        {"F10", "F10", "F10"},
        {"Minus", "-", "Minus"},
        {"Minus", "_", "Minus"},
        {"Equal", "=", "Equals"},
        {"Equal", "+", "Plus"},         // Shift + '=' on a US keyboard
        {"BracketRight", "+", "Plus"},  // a German keyboard's own plus key
        {"F12", "F12", ""},             // the browser's developer tools stay the browser's
        {"MetaLeft", "Meta", ""},
        {"", "Unidentified", ""},
    };
    for (const auto& c : cases) {
        const std::string_view name = WebKeys::Name(c.Code, c.Key);
        EXPECT_EQ(name, c.Name) << c.Code << " / " << c.Key;
        // Every name given is one the game knows, in the game's own spelling.
        if (!name.empty()) {
            const Halvane::Core::KeyNames::Key* k = Halvane::Core::KeyNames::Find(name);
            ASSERT_NE(k, nullptr) << name;
            EXPECT_EQ(k->Name, name);
        }
    }
}

// Every key the game has a name for can be pressed in a browser.
TEST(WebKeysTest, EveryGameKeyIsReachable) {
    const char* codes[] = {"Space",        "ShiftLeft",   "ShiftRight", "ControlLeft",
                           "ControlRight", "AltLeft",     "AltRight",   "Tab",
                           "Backspace",    "ArrowUp",     "ArrowDown",  "ArrowLeft",
                           "ArrowRight",   "F1",          "F2",         "F3",
                           "F4",           "F5",          "F6",         "F7",
                           "F8",           "F9",          "F10",        "Escape",
                           "Enter",        "NumpadEnter", "Numpad1",    "Numpad2",
                           "Numpad3",      "Minus",       "Equal",      "NumpadSubtract",
                           "NumpadAdd",    "Period",      "PageUp",     "PageDown"};
    std::vector<std::string> named;
    for (const char* code : codes) named.emplace_back(WebKeys::Name(code, ""));
    for (char c = 'A'; c <= 'Z'; ++c) named.emplace_back(WebKeys::Name(std::string("Key") + c, ""));
    for (char c = '0'; c <= '9'; ++c) named.emplace_back(WebKeys::Name(std::string("Digit") + c, ""));
    named.emplace_back(WebKeys::Name("Equal", "+"));
    for (const Halvane::Core::KeyNames::Key& k : Halvane::Core::KeyNames::All) {
        EXPECT_NE(std::find(named.begin(), named.end(), k.Name), named.end()) << k.Name;
    }
}

}  // namespace
