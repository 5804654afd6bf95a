#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/persist/ProfileNotices.hpp"
#include "core/persist/StoredValue.hpp"

namespace Halvane::Core {

// What opening the profile found, beside the values it read.
struct StoreOpening {
    bool Persistent = false;                    // saves reach durable storage
    StoreTrouble Trouble = StoreTrouble::None;  // why nothing is saved this session; None: nothing to tell
    ProfileAside Aside = ProfileAside::None;    // an unusable profile put aside before this one was opened
    std::string AsideName;                      // where it went, as the player is told (a file name, a key)
    std::string AsidePath;                      // where it went, in full
    std::vector<std::string> Warnings;          // lines for the developer's log, oldest first
};

// Changes committed together: all of them reach the storage or none does.
struct StoreBatch {
    uint64_t Id = 0;  // 1, 2, 3… in the order the batches are handed over
    // The id of the newest batch that had failed when this one was made: this one carries its changes
    // (and those of every batch after it) again.
    uint64_t Carries = 0;
    int32_t LockWaitMs = 0;  // ms to wait for another program's lock; 0: the back end's usual wait
    // Each changed key with everything it holds now; an empty value deletes the key.
    std::vector<std::pair<std::string, StoredValue>> Changes;
};

// How a batch ended.
struct CommitOutcome {
    uint64_t Id = 0;
    StoreTrouble Trouble = StoreTrouble::None;  // None: written
    std::string Detail;                         // for the developer's log: what failed, in the storage's words
};

// The storage under a CachedStore: it reads the whole profile once and commits batches of changes;
// what to keep, what to tell the player and when to try again is the CachedStore's. One back end per
// platform: SQLite on the desktop, the page's localStorage in a browser.
//
// Contract:
// - Open is called once, first. Values it reads stay in play even when the session cannot save.
// - Commit is called only after an Open that found the profile persistent. It may write at once or
//   later (on a thread of its own), but batches are written in the order given, each whole or not
//   at all, and each gets exactly one outcome, in that order.
// - After a batch fails, every later batch whose Carries is below the failed batch's id fails too
//   without being tried: it was made before the failure was known, so it lacks the failed changes,
//   and writing it alone would leave the storage with a later save and without an earlier one.
// - Every commit ends in bounded time (its lock wait, the storage's own limits).
// - All calls come from one thread, the game's.
class StoreBackEnd {
public:
    virtual ~StoreBackEnd() = default;

    // Reads every value the game may use into `values` and says what it found.
    virtual StoreOpening Open(StoredValues& values) = 0;
    // Hands over a batch. `cache` is the whole profile as the game has it now, for a back end that
    // must write the whole profile at once; only valid during the call.
    virtual void Commit(StoreBatch batch, const StoredValues& cache) = 0;
    // The outcome of the oldest batch not yet reported; with `wait`, waits for it when it is not done
    // yet (call it so only while a batch is on its way). Nothing when there is none.
    virtual std::optional<CommitOutcome> TakeOutcome(bool wait) = 0;
    // One line for the developer's log (stderr on a desktop, the console in a browser).
    virtual void Log(std::string_view line) = 0;

protected:
    StoreBackEnd() = default;
    StoreBackEnd(const StoreBackEnd&) = default;
    StoreBackEnd& operator=(const StoreBackEnd&) = default;
};

}  // namespace Halvane::Core
