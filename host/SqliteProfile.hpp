#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/persist/StoreBackEnd.hpp"

struct sqlite3;

namespace Halvane::EngineLayer {

// The desktop profile's storage: an SQLite database (table `prefs`: key, int_value, float_value,
// text_value) in the user's data directory, under the game's CachedStore (see EngineSaveStore).
//
// Start-up reads the game's own keys only: those beginning with Cfg::SavePrefix and the audio settings
// that earlier versions kept under "halvane.audio.", at most MaxLoadedKeys of them and MaxLoadedBytes of
// keys and text. Keys outside these names can still be written, but a later session does not see them.
// Nothing stored is ever deleted except by a batch that deletes its key.
//
// Each batch is one transaction with a full sync, so a crash or a power cut leaves either the old
// profile or the new one, never half of each. The transactions run on a writer thread of their own:
// the game's frame never waits for the disk or for another process's lock, and the writer waits at
// most LockWaitMs for such a lock (or the batch's own wait) before the batch fails.
//
// Opening, what the player is told through the CachedStore:
// - a database that is not ours (damaged, not a database, or tables of another layout) is moved aside
//   under a new name, never deleted, and the game starts with a fresh profile;
// - one that cannot be used for a reason outside the file (locked by another program, no permission,
//   disk full, no data directory) is left untouched and the session plays in memory only; a profile
//   it could read but not write keeps its values in play, and so does one holding more than the
//   bounds (saving it could replace what was left unread).
class SqliteProfile final : public Core::StoreBackEnd {
public:
    // ms the writer waits for another process's lock before a batch fails (it is tried again with the
    // next save). Short, because later batches wait behind it.
    static constexpr int LockWaitMs = 100;
    // ms the start-up read waits: long enough for another program to finish a commit (a full sync takes
    // a few ms), far too short to be noticed before the first frame.
    static constexpr int OpenLockWaitMs = 100;
    // Bounds on what is read at start-up. The game writes a few dozen keys and a few kB, plus one key
    // of about 60 bytes per daily challenge played: these bounds last a daily player some 270 years.
    static constexpr size_t MaxLoadedKeys = 100000;
    static constexpr size_t MaxLoadedBytes = 16u << 20;

    // Where the profile lives: its database file, or, when there is none, why not.
    struct Location {
        std::string Path;         // empty: everything stays in memory
        std::string Problem;      // why there is no path; empty when memory-only play is intended
        bool SecondCopy = false;  // another copy of the game holds the profile: memory only, and said so
    };

    explicit SqliteProfile(Location where);
    // Lets the writer finish every batch handed over, then closes the database.
    ~SqliteProfile() override;
    SqliteProfile(const SqliteProfile&) = delete;
    SqliteProfile& operator=(const SqliteProfile&) = delete;

    Core::StoreOpening Open(Core::StoredValues& values) override;
    void Commit(Core::StoreBatch batch, const Core::StoredValues& cache) override;
    std::optional<Core::CommitOutcome> TakeOutcome(bool wait) override;
    void Log(std::string_view line) override;

private:
    // Why the database cannot be used, or a batch failed.
    enum class Trouble : int32_t { None, Locked, Damaged, Foreign, Unwritable, DiskFull, NoPlace, TooBig, Unusable };

    Trouble OpenAndLoad(Core::StoredValues& values);
    Trouble CheckLayout();
    Trouble LoadAll(Core::StoredValues& values);
    // Why a commit could never succeed here; empty when it can.
    std::string WhyNotWritable() const;
    Trouble Failed();
    static Trouble Classify(int extendedCode, int systemErrno);
    static Core::StoreTrouble ForPlayer(Trouble t);
    void CloseDatabase();
    void MoveAside();
    void PlayInMemory(Core::StoreOpening& opened, Trouble why, const std::string& reason) const;
    void WriterLoop();
    Core::CommitOutcome Write(const Core::StoreBatch& batch);
    Trouble WriteChanges(const Core::StoreBatch& batch);

    Location _where;
    std::string _movedAside;
    // SQLite's text for the call that failed last, with the system error. Like the connection itself,
    // used by the game's thread until the writer starts and by the writer from then on.
    std::string _error;
    sqlite3* _db = nullptr;
    // The writer's own: the newest batch that failed, and why; later batches that do not carry it fail too.
    uint64_t _failedBatch = 0;
    Core::StoreTrouble _failedTrouble = Core::StoreTrouble::None;

    std::mutex _mutex;
    std::condition_variable _changed;  // a batch queued, an outcome ready, or stopping
    std::deque<Core::StoreBatch> _queue;
    std::deque<Core::CommitOutcome> _outcomes;
    bool _writing = false;  // the writer has a batch in hand
    bool _stopping = false;
    std::thread _writer;  // not started: batches are written on the game's thread
};

}  // namespace Halvane::EngineLayer
