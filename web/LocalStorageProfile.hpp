#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/persist/StoreBackEnd.hpp"

namespace Halvane::WebLayer {

// The browser profile's storage: the whole profile as one text (ProfileText) under one key of the
// page's localStorage, so that one write commits a whole batch, under the game's CachedStore (see
// WebSaveStore). Writes happen at once, on the game's thread.
//
// A commit reads the stored profile again and writes it back with the batch applied, so that nothing
// another writer stored under other keys is lost. Opening:
// - another tab of the game opened the profile first and still has it open: this one plays what it
//   read and saves nothing (the desktop game does the same for a second copy);
// - storage the page may not use (blocked by the browser, a sandboxed frame): the profile lives in
//   memory only;
// - a stored profile a later version wrote: left alone, and this session plays in memory only;
// - a stored text that is damaged (cut short, a value edited into something that is none): every value
//   that can still be read is kept, the text itself is copied aside under a key of its own, never
//   deleted, and what was read is stored in its place; when the copy cannot be made, the text is left
//   as it is and this session plays what was read, in memory only.
class LocalStorageProfile final : public Core::StoreBackEnd {
public:
    static constexpr std::string_view ProfileKey = "halvane.profile";
    // A damaged profile is kept under this prefix and the first free number 1..MaxAside.
    static constexpr std::string_view AsidePrefix = "halvane.profile.damaged-";
    static constexpr int32_t MaxAside = 99;

    Core::StoreOpening Open(Core::StoredValues& values) override;
    void Commit(Core::StoreBatch batch, const Core::StoredValues& cache) override;
    std::optional<Core::CommitOutcome> TakeOutcome(bool wait) override;
    void Log(std::string_view line) override;

private:
    // Copies a damaged profile text aside; the key it went to, or empty when no copy could be made.
    static std::string CopyAside(const std::string& text);

    std::vector<Core::CommitOutcome> _outcomes;  // the one batch written, until it is taken
    // The newest batch that failed, and why; later batches that do not carry it fail too.
    uint64_t _failedBatch = 0;
    Core::StoreTrouble _failedTrouble = Core::StoreTrouble::None;
};

}  // namespace Halvane::WebLayer
