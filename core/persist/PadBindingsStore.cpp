// The pad's bindings in the profile: PadBindings keeps the table, the store keeps it between sessions,
// under keys of its own beside the key bindings'. Defined here, with the other stored values, so that the
// foundation includes nothing above it.
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

std::string PadBindings::StoreKey(KeyAction action) {
    return Cfg::SaveKey("pad_" + std::to_string(static_cast<int32_t>(action)));
}

void PadBindings::Load(const ISaveStore* store) {
    ResetDefaults();
    if (store == nullptr) return;
    for (int32_t i = 0; i < ActionCount; ++i) {
        const PadControl c = Parse(store->GetString(StoreKey(Actions[static_cast<size_t>(i)]), ""));
        if (c != PadControl::None && c != PadControl::Start) _controls[static_cast<size_t>(i)] = c;
    }
    RepairClashes();
}

void PadBindings::Save(ISaveStore* store) const {
    if (store == nullptr) return;
    for (int32_t i = 0; i < ActionCount; ++i) {
        store->SetString(StoreKey(Actions[static_cast<size_t>(i)]),
                         std::string(Name(_controls[static_cast<size_t>(i)])));
    }
    store->Save();
}

}  // namespace Halvane::Core
