#pragma once
#include <optional>
#include <string_view>

#include "core/persist/StoreBackEnd.hpp"

namespace Halvane::Tools {

// The profile as a second copy of the game finds it: another copy holds it, so this session plays from
// memory and saves nothing (CachedStore::SavesNothing), and says so once. For the pictures and the fit
// check of the screens that keep the lasting mark.
class SecondCopyProfile final : public Core::StoreBackEnd {
public:
    Core::StoreOpening Open(Core::StoredValues& /*values*/) override {
        Core::StoreOpening opened;
        opened.Trouble = Core::StoreTrouble::SecondCopy;
        return opened;
    }
    void Commit(Core::StoreBatch /*batch*/, const Core::StoredValues& /*cache*/) override {}
    std::optional<Core::CommitOutcome> TakeOutcome(bool /*wait*/) override { return std::nullopt; }
    void Log(std::string_view /*line*/) override {}
};

}  // namespace Halvane::Tools
