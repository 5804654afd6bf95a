#pragma once
#include <cstddef>
#include <string>

#include "core/persist/CachedStore.hpp"
#include "host/SqliteProfile.hpp"

namespace Halvane::EngineLayer {

// The profile store of the desktop game: the game's CachedStore over the SQLite database in the
// user's data directory (SqliteProfile).
//
// Every value is kept in memory, so a Get never touches the disk and a Set is visible at once. Save
// hands the values changed since the last Save to a writer thread, which writes them in one
// transaction, so a crash or a power cut leaves either the old profile or the new one, never half of
// each, and no Save costs the frame more than the copy of what changed. A kill loses at most what the
// writer had not written yet (the last save, a few ms of disk time): what a commit wrote stays. When
// another process holds the profile locked, the writer waits at most LockWaitMs; the changes are kept
// and go with the next Save (or once more when the store closes). Quitting waits for the writer, and
// when saving had failed tries again with QuitLockWaitMs of patience, then says what could not be
// saved (Finish).
//
// What the player should know is handed out once by TakeNotice, and one line for each goes to stderr:
// see CachedStore for the policy and SqliteProfile for what opening the database can find.
class EngineSaveStore final : public Core::CachedStore {
public:
    using Location = SqliteProfile::Location;

    static constexpr int LockWaitMs = SqliteProfile::LockWaitMs;
    // ms the last try at quitting waits for another process's lock. With the usual waits of the saves
    // still on their way before it, quitting takes at most about 2 s however long the lock is held.
    static constexpr int QuitLockWaitMs = 1500;
    static constexpr size_t MaxLoadedKeys = SqliteProfile::MaxLoadedKeys;
    static constexpr size_t MaxLoadedBytes = SqliteProfile::MaxLoadedBytes;

    // Opens (or creates) the database at `path`. An empty path keeps everything in memory.
    explicit EngineSaveStore(std::string path);
    // Opens the profile at `where`; without a path it plays in memory and, when `where` names a
    // problem (or another copy of the game), says so once (stderr and TakeNotice).
    explicit EngineSaveStore(const Location& where);

    // The default location: profile.sqlite3 in the platform's per-user data directory for this game,
    // created when missing. Without a home directory, or when that directory cannot be made, the path
    // is empty and the problem says why.
    static Location DefaultLocation();
    // DefaultLocation's path alone (empty when there is none).
    static std::string DefaultPath();

    // Where a damaged or foreign database was moved to at start-up; empty when none was.
    const std::string& MovedAsidePath() const { return MovedAside(); }
};

}  // namespace Halvane::EngineLayer
