/*
 * Keeps one key name per action, starting from the defaults, and lets an action take over
 * another's key by trading. Set and IsBound compare names through SameKey, which ignores ASCII
 * case, while the stored spelling stays as it was given. Display only turns a name into text for
 * the player and does not touch the table.
 */
#include "core/foundation/KeyBindings.hpp"

#include <string>
#include <utility>

namespace Halvane::Core {

namespace {
// Folds ASCII letters only; other bytes must match exactly.
constexpr char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool InRange(int32_t index) { return index >= 0 && index < KeyBindings::ActionCount; }
}  // namespace

KeyBindings::KeyBindings() { ResetDefaults(); }

void KeyBindings::ResetDefaults() {
    for (int32_t i = 0; i < ActionCount; ++i)
        _keys[static_cast<size_t>(i)] = std::string(DefaultKeys[static_cast<size_t>(i)]);
}

const std::string& KeyBindings::Get(KeyAction action) const { return Get(static_cast<int32_t>(action)); }

const std::string& KeyBindings::Get(int32_t index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::string fallback(DefaultKeys[0]);
    if (!InRange(index)) return fallback;
    return _keys[static_cast<size_t>(index)];
}

bool KeyBindings::SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool KeyBindings::IsBound(std::string_view code) const {
    // An empty code never counts as bound, whatever the table holds.
    if (code.empty()) return false;
    for (const std::string& key : _keys) {
        if (SameKey(key, code)) return true;
    }
    return false;
}

// If another action has the key, it gets this action's old one, so neither is left without a key:
// with W on 0 and S on 1, Set(0, "s") leaves "s" on 0 and W on 1. A bad index or an empty code
// changes nothing.
void KeyBindings::Set(int32_t index, std::string_view code) {
    if (!InRange(index) || code.empty()) return;
    std::string old = _keys[static_cast<size_t>(index)];
    for (int32_t i = 0; i < ActionCount; ++i) {
        // Skips the action itself, so setting its present key again trades with nobody.
        if (i == index) continue;
        if (SameKey(_keys[static_cast<size_t>(i)], code)) {
            _keys[static_cast<size_t>(i)] = std::move(old);
            break;
        }
    }
    _keys[static_cast<size_t>(index)] = std::string(code);
}

std::string KeyBindings::Display(std::string_view code) {
    if (code.empty()) return "?";
    struct Shown {
        std::string_view Code;
        std::string_view Text;
    };
    static constexpr std::array<Shown, 10> table = {{
        {"Space", "空格"},
        {"MouseRight", "右键"},
        {"Backspace", "退格"},
        {"LShift", "Shift"},
        {"LCtrl", "Ctrl"},
        {"LAlt", "Alt"},
        {"Up", "UP"},
        {"Down", "DOWN"},
        {"Left", "LEFT"},
        {"Right", "RIGHT"},
    }};
    // Compared exactly, unlike SameKey: "space" is not found and is shown as it stands.
    for (const Shown& s : table) {
        if (s.Code == code) return std::string(s.Text);
    }
    return std::string(code);
}

}  // namespace Halvane::Core
