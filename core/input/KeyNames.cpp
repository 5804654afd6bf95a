/*
 * Scans the key table for a name; the view Bindable returns points into that static table, so it
 * outlives the caller's string.
 */
#include "core/input/KeyNames.hpp"

#include "core/foundation/KeyBindings.hpp"

namespace Halvane::Core {

const KeyNames::Key* KeyNames::Find(std::string_view name) {
    for (const Key& k : All) {
        if (KeyBindings::SameKey(k.Name, name)) return &k;
    }
    return nullptr;
}

std::string_view KeyNames::Bindable(std::string_view name) {
    const Key* k = Find(name);
    return k != nullptr && k->Bindable ? k->Name : std::string_view();
}

}  // namespace Halvane::Core
