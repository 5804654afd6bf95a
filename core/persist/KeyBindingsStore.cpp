// The key-binding table in the profile: KeyBindings keeps the table, the store keeps it between
// sessions. Defined here, with the other stored values, so that the foundation includes nothing above it.
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/KeyBindings.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

std::string KeyBindings::StoreKey(int32_t index) { return Cfg::SaveKey("key_" + std::to_string(index)); }

void KeyBindings::Load(const ISaveStore* store) {
    ResetDefaults();
    if (store == nullptr) return;
    for (int32_t i = 0; i < ActionCount; ++i) {
        std::string v = store->GetString(StoreKey(i), DefaultKeys[static_cast<size_t>(i)]);
        if (!v.empty()) _keys[static_cast<size_t>(i)] = std::move(v);
    }
}

void KeyBindings::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    for (int32_t i = 0; i < ActionCount; ++i) store->SetString(StoreKey(i), _keys[static_cast<size_t>(i)]);
    store->Save();
}

}  // namespace Halvane::Core
