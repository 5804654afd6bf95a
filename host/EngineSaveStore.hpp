#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/persist/ISaveStore.hpp"
#include "core/persist/NoticeQueue.hpp"

struct sqlite3;

namespace Halvane::EngineLayer {

// The profile store of the desktop game: an SQLite database in the user's data directory.
//
// Every value is kept in memory as well, so a Get never touches the disk and a Set is visible at
// once; Save writes the values changed since the last successful Save in one transaction, so a crash
// or a power cut leaves either the old profile or the new one, never half of each. As in the
// in-memory store, one key may hold one value of each kind (integer, float, text) at the same time.
//
// Only the game's own keys are read at start-up: those beginning with Cfg::SavePrefix and the audio
// settings that earlier versions kept under "halvane.audio.", at most MaxLoadedKeys of them and
// MaxLoadedBytes of keys and text. Keys outside these names can still be set and saved, but a later
// session does not see them. Nothing stored is ever deleted except by DeleteKey.
//
// Saving never holds up a frame: when another process holds the profile locked, a Save waits at most
// LockWaitMs, keeps the changed values and writes them with the next Save (or, after such a failure,
// when the store is closed). What the player should know is handed out once by TakeNotice, and one
// line for each goes to stderr:
// - a database that is not ours (damaged, not a database, or tables of another layout) is moved aside
//   under a new name, never deleted, and the game starts with a fresh profile;
// - one that cannot be used for a reason outside the file (locked by another copy of the game, no
//   permission, disk full, no data directory) is left untouched and the store keeps working in memory
//   only for this session; a profile it could read but not write keeps its values, and so does one
//   holding more than the bounds (saving it could replace what was left unread).
class EngineSaveStore final : public Core::ISaveStore {
public:
    // ms a Save waits for another process's lock before it gives up until the next Save.
    static constexpr int LockWaitMs = 5;
    // ms the start-up read waits: long enough for another copy of the game to finish a commit (a
    // full sync takes a few ms), far too short to be noticed before the first frame.
    static constexpr int OpenLockWaitMs = 100;
    // Bounds on what is read at start-up. The game writes a few dozen keys and a few kB, plus one key
    // of about 60 bytes per daily challenge played: these bounds last a daily player some 270 years.
    static constexpr size_t MaxLoadedKeys = 100000;
    static constexpr size_t MaxLoadedBytes = 16u << 20;

    // Where the profile lives: its database file, or, when there is none, why not.
    struct Location {
        std::string Path;     // empty: everything stays in memory
        std::string Problem;  // why there is no path; empty when memory-only play is intended
    };

    // Opens (or creates) the database at `path`. An empty path keeps everything in memory.
    explicit EngineSaveStore(std::string path);
    // Opens the profile at `where`; without a path it plays in memory and, when `where` names a
    // problem, says so once (stderr and TakeNotice).
    explicit EngineSaveStore(const Location& where);
    ~EngineSaveStore() override;
    EngineSaveStore(const EngineSaveStore&) = delete;
    EngineSaveStore& operator=(const EngineSaveStore&) = delete;

    // The default location: profile.sqlite3 in the platform's per-user data directory for this game,
    // created when missing. Without a home directory, or when that directory cannot be made, the path
    // is empty and the problem says why.
    static Location DefaultLocation();
    // DefaultLocation's path alone (empty when there is none).
    static std::string DefaultPath();

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Save() override;
    std::string TakeNotice() override;

    bool IsPersistent() const { return _db != nullptr; }
    // Where a damaged or foreign database was moved to at start-up; empty when none was.
    const std::string& MovedAsidePath() const { return _movedAside; }
    // The warning printed at start-up or by the last failed Save; empty when all went well.
    const std::string& LastWarning() const { return _lastWarning; }
    // Keys changed (set or deleted) since the last successful Save.
    size_t UnsavedCount() const { return _dirty.size(); }
    // Keys held in memory: what start-up read plus what was set since.
    size_t KeyCount() const { return _entries.size(); }
    // ms the database connection waits for another process's lock now; 0 when memory-only.
    int LockWaitSetting() const;

private:
    // Why the database cannot be used, or a Save failed; decides what the player is told.
    enum class Trouble : int32_t { None, Locked, Damaged, Foreign, Unwritable, DiskFull, NoPlace, TooBig, Unusable };
    struct Value {
        int64_t I = 0;
        double F = 0.0;
        std::string S;
    };
    struct Entry {
        bool Present[3] = {false, false, false};  // integer, float, text
        Value V;
        bool Dirty = false;  // changed since the last successful Save
    };
    using EntryMap = std::map<std::string, Entry, std::less<>>;

    Trouble OpenAndLoad();
    Trouble CheckLayout();
    Trouble LoadAll();
    // Why a Save could never succeed here; empty when it can.
    std::string WhyNotWritable() const;
    Trouble Failed();
    static Trouble Classify(int extendedCode, int systemErrno);
    void CloseDatabase();
    void MoveAside();
    void PlayInMemory(Trouble why, const std::string& reason);
    void Warn(const std::string& message);
    void Tell(std::string notice);
    Entry& Touch(std::string_view key);
    Trouble WriteDirty();

    std::string _path;
    std::string _movedAside;
    std::string _lastWarning;
    std::string _error;  // SQLite's text for the call that failed last, with the system error
    int _errorCode = 0;  // its extended result code
    sqlite3* _db = nullptr;
    EntryMap _entries;
    std::vector<EntryMap::iterator> _dirty;  // the entries with Dirty set, each once
    Trouble _saveTrouble = Trouble::None;    // why the last Save failed
    Core::NoticeQueue _notices;
};

}  // namespace Halvane::EngineLayer
