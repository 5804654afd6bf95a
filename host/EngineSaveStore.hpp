#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/persist/ISaveStore.hpp"

struct sqlite3;

namespace Halvane::EngineLayer {

// The profile store of the desktop game: an SQLite database in the user's data directory.
//
// Every value is kept in memory as well, so a Get never touches the disk and a Set is visible at
// once; Save writes the values changed since the last Save in one transaction, so a crash or a power
// cut leaves either the old profile or the new one, never half of each. As in the in-memory store,
// one key may hold one value of each kind (integer, float, text) at the same time.
//
// A database that cannot be read as ours (damaged, not a database, another table) is moved aside
// under a new name, never deleted, one warning line goes to stderr, and the game starts with a fresh
// profile. One that cannot be used for a reason outside the file (locked by another copy of the game,
// no permission, disk full) is left untouched. In both cases, when no database can be used, the store
// keeps working in memory only for this session.
class EngineSaveStore final : public Core::ISaveStore {
public:
    // Opens (or creates) the database at `path`. An empty path keeps everything in memory.
    explicit EngineSaveStore(std::string path);
    ~EngineSaveStore() override;
    EngineSaveStore(const EngineSaveStore&) = delete;
    EngineSaveStore& operator=(const EngineSaveStore&) = delete;

    // The default location: the platform's per-user data directory for this game.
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

    bool IsPersistent() const { return _db != nullptr; }
    // Where a damaged database was moved to at start-up; empty when none was.
    const std::string& MovedAsidePath() const { return _movedAside; }
    // The warning printed at start-up or by the last failed Save; empty when all went well.
    const std::string& LastWarning() const { return _lastWarning; }

private:
    enum class Kind : int32_t { Int = 0, Float = 1, Text = 2 };
    struct Value {
        int64_t I = 0;
        double F = 0.0;
        std::string S;
    };
    struct Entry {
        bool Present[3] = {false, false, false};
        Value V;
        bool Dirty = false;  // changed since the last Save
    };

    // Whether an SQLite result code (primary part) means the file itself is not a readable profile.
    static bool IsDamage(int primaryCode);
    bool OpenDatabase();
    bool LoadAll();
    void CloseDatabase();
    void MoveAside();
    void Warn(const std::string& message);
    Entry& Touch(std::string_view key);

    std::string _path;
    std::string _movedAside;
    std::string _lastWarning;
    sqlite3* _db = nullptr;
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace Halvane::EngineLayer
