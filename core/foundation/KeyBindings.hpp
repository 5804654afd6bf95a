#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {

class ISaveStore;

// Which key each of the 13 bindable actions uses, as key names ("W", "Space", "LShift", "MouseRight"…).
// Names, not device codes, are what the game deals in: the host turns a name into a device query.
// Key names compare ordinal ignoring (ASCII) letter case. Set swaps keys on a clash, so no key is ever
// bound to two actions through it.
class KeyBindings {
public:
    static constexpr int32_t ActionCount = static_cast<int32_t>(KeyAction::Count);

    // Labels on the key-binding page, indexed by KeyAction.
    static constexpr std::array<std::string_view, ActionCount> ActionNames = {
        "上移", "下移", "左移", "右移", "攻击", "冲刺", "互动", "静音", "副武器", "超载", "脉冲", "护盾", "炮台",
    };
    static constexpr std::array<std::string_view, ActionCount> DefaultKeys = {
        "W", "S", "A", "D", "Space", "LShift", "E", "M", "Q", "R", "F", "G", "V",
    };

    KeyBindings();

    void ResetDefaults();

    // The key name of an entry; an index outside 0..12 gives DefaultKeys[0] ("W").
    const std::string& Get(KeyAction action) const;
    const std::string& Get(int32_t index) const;

    // False for an empty code; otherwise whether any entry holds it, ignoring case.
    bool IsBound(std::string_view code) const;

    // Binds code to the entry, keeping its letter case. The first other entry that already holds the
    // code (ignoring case) takes the entry's old key instead. Bad indices and empty codes are ignored.
    void Set(int32_t index, std::string_view code);

    // Load, Save and StoreKey keep the table in the profile; they are defined with the other stored
    // values, in core/persist/KeyBindingsStore.cpp, so the foundation itself includes nothing of the store.
    //
    // Defaults first; then every non-empty stored name replaces its default. No store: defaults only.
    void Load(const ISaveStore* store);
    // All 13 names, then one commit, even when nothing changed. No store: nothing.
    void Save(ISaveStore* store) const;

    // The text shown for a key name: "?" for an empty one, a few names spelled out, else the name.
    // The table matches case exactly.
    static std::string Display(std::string_view code);

    // The store key of entry i: "halvane_rogue_key_" + i.
    static std::string StoreKey(int32_t index);

    // Ordinal comparison ignoring ASCII letter case.
    static bool SameKey(std::string_view a, std::string_view b);

private:
    std::array<std::string, ActionCount> _keys;
};

}  // namespace Halvane::Core
