#include "host/EngineSaveStore.hpp"

#include <SDL.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Halvane::EngineLayer {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " float_value REAL,"
    " text_value TEXT)";

// Statement wrapper: finalises on every path out of a function.
struct Statement {
    sqlite3_stmt* S = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &S, nullptr); }
    ~Statement() { sqlite3_finalize(S); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return S != nullptr; }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

EngineSaveStore::EngineSaveStore(std::string path) : _path(std::move(path)) {
    if (_path.empty()) return;
    if (OpenDatabase() && LoadAll()) return;
    const std::string reason = _db != nullptr ? sqlite3_errmsg(_db) : "cannot open";
    const int code = _db != nullptr ? (sqlite3_errcode(_db) & 0xff) : SQLITE_NOMEM;
    CloseDatabase();
    _entries.clear();
    if (!IsDamage(code)) {
        // The file may be perfectly good: another copy of the game holds it locked, the disk is full
        // or the file is not ours to read. Leave it exactly where it is and play without saving.
        Warn("profile database " + _path + " cannot be used now (" + reason +
             "); it was left untouched and this session's progress will not be saved");
        return;
    }
    // Whatever is there is not a profile we can read: keep it for the player, start afresh.
    MoveAside();
    if (!_movedAside.empty()) {
        Warn("profile database " + _path + " is unreadable (" + reason + "); moved it to " + _movedAside +
             " and started a fresh profile");
        if (OpenDatabase() && LoadAll()) return;
        CloseDatabase();
        _entries.clear();
    }
    Warn("profile database " + _path + " is unusable (" + reason + "); this session's progress will not be saved");
}

EngineSaveStore::~EngineSaveStore() { CloseDatabase(); }

bool EngineSaveStore::IsDamage(int primaryCode) {
    // Only what says something about the file itself: not a database, damaged, or one whose table is
    // not the one we write (SQLITE_ERROR from the reading statement).
    return primaryCode == SQLITE_CORRUPT || primaryCode == SQLITE_NOTADB || primaryCode == SQLITE_FORMAT ||
           primaryCode == SQLITE_ERROR;
}

std::string EngineSaveStore::DefaultPath() {
    char* dir = SDL_GetPrefPath("Halvane", "Duskhollow");
    if (dir == nullptr) return std::string();
    std::string path = std::string(dir) + "profile.sqlite3";
    SDL_free(dir);
    return path;
}

bool EngineSaveStore::OpenDatabase() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(_db, 2000);
    // A full sync at each commit: the profile is small and written only at a few moments.
    return Exec(_db, "PRAGMA synchronous=FULL") && Exec(_db, kSchema);
}

bool EngineSaveStore::LoadAll() {
    if (_db == nullptr) return false;
    Statement st(_db, "SELECT key, int_value, float_value, text_value FROM prefs");
    if (!st) return false;
    int rc;
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st.S, 0);
        if (k == nullptr) continue;
        Entry e;
        if (sqlite3_column_type(st.S, 1) != SQLITE_NULL) {
            e.Present[0] = true;
            e.V.I = sqlite3_column_int64(st.S, 1);
        }
        if (sqlite3_column_type(st.S, 2) != SQLITE_NULL) {
            e.Present[1] = true;
            e.V.F = sqlite3_column_double(st.S, 2);
        }
        if (sqlite3_column_type(st.S, 3) != SQLITE_NULL) {
            e.Present[2] = true;
            const unsigned char* t = sqlite3_column_text(st.S, 3);
            e.V.S.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st.S, 3)));
        }
        _entries.emplace(reinterpret_cast<const char*>(k), std::move(e));
    }
    return rc == SQLITE_DONE;
}

void EngineSaveStore::CloseDatabase() {
    if (_db != nullptr) sqlite3_close_v2(_db);
    _db = nullptr;
}

void EngineSaveStore::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(_path, ec)) return;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = _path + ".damaged-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(_path, target, ec);
        if (ec) return;
        // The journal of a damaged database belongs to it: move it along rather than replaying it.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            if (fs::exists(_path + suffix, ec)) fs::rename(_path + suffix, target + suffix, ec);
        }
        _movedAside = target;
        return;
    }
}

void EngineSaveStore::Warn(const std::string& message) {
    _lastWarning = message;
    std::fprintf(stderr, "[EngineSaveStore] %s\n", message.c_str());
}

EngineSaveStore::Entry& EngineSaveStore::Touch(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) it = _entries.emplace(std::string(key), Entry{}).first;
    it->second.Dirty = true;
    return it->second;
}

int32_t EngineSaveStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = _entries.find(key);
    if (it == _entries.end() || !it->second.Present[0]) return defaultValue;
    const int64_t v = it->second.V.I;
    // Values are written by us as 32-bit integers; anything wider was written by someone else.
    if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int32_t>(v);
}

void EngineSaveStore::SetInt(std::string_view key, int32_t value) {
    Entry& e = Touch(key);
    e.Present[0] = true;
    e.V.I = value;
}

float EngineSaveStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _entries.find(key);
    if (it == _entries.end() || !it->second.Present[1]) return defaultValue;
    return static_cast<float>(it->second.V.F);
}

void EngineSaveStore::SetFloat(std::string_view key, float value) {
    Entry& e = Touch(key);
    e.Present[1] = true;
    e.V.F = static_cast<double>(value);
}

std::string EngineSaveStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _entries.find(key);
    if (it == _entries.end() || !it->second.Present[2]) return std::string(defaultValue);
    return it->second.V.S;
}

void EngineSaveStore::SetString(std::string_view key, std::string_view value) {
    Entry& e = Touch(key);
    e.Present[2] = true;
    e.V.S.assign(value.data(), value.size());
}

bool EngineSaveStore::HasKey(std::string_view key) const {
    const auto it = _entries.find(key);
    return it != _entries.end() && (it->second.Present[0] || it->second.Present[1] || it->second.Present[2]);
}

void EngineSaveStore::DeleteKey(std::string_view key) {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return;
    Entry& e = it->second;
    e.Present[0] = e.Present[1] = e.Present[2] = false;
    e.V = Value{};
    e.Dirty = true;
}

void EngineSaveStore::Save() {
    if (_db == nullptr) return;
    bool ok = Exec(_db, "BEGIN IMMEDIATE");
    {
        Statement upsert(_db,
                         "INSERT INTO prefs (key, int_value, float_value, text_value) VALUES (?1, ?2, ?3, ?4) "
                         "ON CONFLICT(key) DO UPDATE SET int_value = ?2, float_value = ?3, text_value = ?4");
        Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
        ok = ok && upsert && remove;
        for (auto& [key, e] : _entries) {
            if (!ok) break;
            if (!e.Dirty) continue;
            const bool any = e.Present[0] || e.Present[1] || e.Present[2];
            sqlite3_stmt* s = any ? upsert.S : remove.S;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (any) {
                if (e.Present[0]) sqlite3_bind_int64(s, 2, e.V.I);
                if (e.Present[1]) sqlite3_bind_double(s, 3, e.V.F);
                if (e.Present[2])
                    sqlite3_bind_text(s, 4, e.V.S.data(), static_cast<int>(e.V.S.size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
    }
    if (ok && Exec(_db, "COMMIT")) {
        for (auto it = _entries.begin(); it != _entries.end();) {
            Entry& e = it->second;
            e.Dirty = false;
            if (!e.Present[0] && !e.Present[1] && !e.Present[2]) {
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    // Nothing of this Save reached the disk; the values stay dirty and go with the next Save.
    const std::string reason = sqlite3_errmsg(_db);
    Exec(_db, "ROLLBACK");
    Warn("saving the profile failed: " + reason);
}

}  // namespace Halvane::EngineLayer
