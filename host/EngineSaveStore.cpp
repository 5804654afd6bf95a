#include "host/EngineSaveStore.hpp"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/foundation/Cfg.hpp"

namespace Halvane::EngineLayer {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " float_value REAL,"
    " text_value TEXT)";

// The columns of kSchema as PRAGMA table_info reports them. Any other layout is not ours.
struct Column {
    const char* Name;
    const char* Type;
    int PrimaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1},
    {"int_value", "INTEGER", 0},
    {"float_value", "REAL", 0},
    {"text_value", "TEXT", 0},
};

// The key ranges read at start-up: the game's own, then the audio settings of earlier versions.
constexpr std::string_view kLoadedPrefixes[] = {Core::Cfg::SavePrefix, "halvane.audio."};

// What the player reads. Short enough for one toast line.
constexpr const char* kNoticeSaveLocked = "进度暂未保存：存档正被别的程序占用";
constexpr const char* kNoticeSaveFull = "进度未能保存：磁盘已满";
constexpr const char* kNoticeSaveFailed = "进度未能保存：存档无法写入";
constexpr const char* kNoticeSavedAgain = "进度已保存。";
constexpr const char* kNoticeDamaged = "存档已损坏，原文件已移到 ";
constexpr const char* kNoticeForeign = "存档格式不符，原文件已移到 ";
constexpr const char* kNoticeMemoryLocked = "存档被别的程序占用：本次进度不会保存";
constexpr const char* kNoticeMemoryFull = "磁盘已满：本次进度不会保存";
constexpr const char* kNoticeMemoryNoPlace = "找不到存档位置：本次进度不会保存";
constexpr const char* kNoticeMemoryUnwritable = "存档无法写入：本次进度不会保存";
constexpr const char* kNoticeMemoryTooBig = "存档过大，只读取了一部分：本次进度不会保存";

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

// The first key after every key that begins with prefix (prefixes end in a plain ASCII character).
std::string PrefixEnd(std::string_view prefix) {
    std::string end(prefix);
    end.back() = static_cast<char>(end.back() + 1);
    return end;
}

// The directory a database and its journal live in.
std::string DirectoryOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? std::string(".") : dir;
}

bool CanWriteIn(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

bool Bind(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

EngineSaveStore::EngineSaveStore(std::string path) : EngineSaveStore(Location{std::move(path), std::string()}) {}

EngineSaveStore::EngineSaveStore(const Location& where) : _path(where.Path) {
    if (_path.empty()) {
        if (!where.Problem.empty()) PlayInMemory(Trouble::NoPlace, where.Problem);
        return;
    }
    Trouble trouble = OpenAndLoad();
    if (trouble == Trouble::Damaged || trouble == Trouble::Foreign) {
        // Whatever is there is not a profile we can use: keep it for the player, start afresh.
        const std::string reason = _error;
        MoveAside();
        if (_movedAside.empty()) {
            PlayInMemory(Trouble::Unwritable, reason + "; it could not be moved aside and was left as it is");
            return;
        }
        const std::string movedName = std::filesystem::path(_movedAside).filename().string();
        Warn("profile database " + _path + " is " + (trouble == Trouble::Damaged ? "unreadable" : "not a profile") +
             " (" + reason + "); moved it to " + _movedAside + " and started a fresh profile");
        Tell((trouble == Trouble::Damaged ? kNoticeDamaged : kNoticeForeign) + movedName);
        trouble = OpenAndLoad();
    }
    if (trouble != Trouble::None) PlayInMemory(trouble, _error);
}

EngineSaveStore::~EngineSaveStore() {
    // Values a failed Save kept get one more chance: the other process may have let go by now.
    if (_db != nullptr && _saveTrouble != Trouble::None && !_dirty.empty()) Save();
    CloseDatabase();
}

EngineSaveStore::Location EngineSaveStore::DefaultLocation() {
    // Creates the directory (and its parents) when missing; fails without a home directory or when a
    // part of the path cannot be made (a file in the way, no permission).
    char* dir = SDL_GetPrefPath("Halvane", "Duskhollow");
    if (dir == nullptr)
        return Location{std::string(), std::string("no data directory for the profile: ") + SDL_GetError()};
    Location where{std::string(dir) + "profile.sqlite3", std::string()};
    SDL_free(dir);
    return where;
}

std::string EngineSaveStore::DefaultPath() { return DefaultLocation().Path; }

EngineSaveStore::Trouble EngineSaveStore::Classify(int extendedCode, int systemErrno) {
    switch (extendedCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Trouble::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT: return Trouble::Damaged;
        case SQLITE_FULL: return Trouble::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Trouble::Unwritable;
        case SQLITE_CANTOPEN:
            if (systemErrno == ENOSPC) return Trouble::DiskFull;
            if (systemErrno == ENOENT || systemErrno == ENOTDIR) return Trouble::NoPlace;
            return Trouble::Unwritable;
        case SQLITE_IOERR:
            if (systemErrno == ENOSPC) return Trouble::DiskFull;
            return Trouble::Unwritable;
        default: return Trouble::Unusable;
    }
}

EngineSaveStore::Trouble EngineSaveStore::Failed() {
    // Called right after the failing call, before anything else can overwrite SQLite's error.
    _errorCode = sqlite3_extended_errcode(_db);
    const int sys = sqlite3_system_errno(_db);
    _error = sqlite3_errmsg(_db);
    if (sys != 0) _error += std::string(" (") + std::strerror(sys) + ")";
    return Classify(_errorCode, sys);
}

EngineSaveStore::Trouble EngineSaveStore::OpenAndLoad() {
    _entries.clear();
    _dirty.clear();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        Trouble t = Trouble::Unusable;
        if (_db == nullptr) {
            _error = "out of memory";
        } else {
            t = Failed();
        }
        CloseDatabase();
        // SQLite names the error of its last try; the directory itself tells why there was nothing to open.
        const std::string dir = DirectoryOf(_path);
        std::error_code ec;
        if (t == Trouble::NoPlace && std::filesystem::is_directory(dir, ec) && !CanWriteIn(dir)) {
            _error += "; its directory is not writable";
            t = Trouble::Unwritable;
        }
        return t;
    }
    sqlite3_busy_timeout(_db, OpenLockWaitMs);
    // A full sync at each commit: the profile is small and written only at a few moments.
    Trouble t = Exec(_db, "PRAGMA synchronous=FULL") ? CheckLayout() : Failed();
    if (t == Trouble::None) t = LoadAll();
    if (t == Trouble::None) {
        _error = WhyNotWritable();
        if (!_error.empty()) t = Trouble::Unwritable;
    }
    if (t != Trouble::None) {
        CloseDatabase();
        // What could be read of a profile that cannot be written stays in play for this session.
        if (t != Trouble::Unwritable && t != Trouble::TooBig) _entries.clear();
        return t;
    }
    // From now on every wait happens during play.
    sqlite3_busy_timeout(_db, LockWaitMs);
    return Trouble::None;
}

EngineSaveStore::Trouble EngineSaveStore::CheckLayout() {
    int tables = 0;
    {
        Statement st(_db, "SELECT count(*) FROM sqlite_master");
        if (!st || sqlite3_step(st.S) != SQLITE_ROW) return Failed();
        tables = sqlite3_column_int(st.S, 0);
    }
    // An empty database (a new file, or an empty one another program made) becomes the profile.
    if (tables == 0) return Exec(_db, kSchema) ? Trouble::None : Failed();
    Statement info(_db, "PRAGMA table_info(prefs)");
    if (!info) return Failed();
    size_t n = 0;
    bool same = true;
    int rc;
    while ((rc = sqlite3_step(info.S)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.S, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.S, 2));
        const int pk = sqlite3_column_int(info.S, 5);
        if (n >= std::size(kColumns) || name == nullptr || type == nullptr ||
            std::strcmp(name, kColumns[n].Name) != 0 || strcasecmp(type, kColumns[n].Type) != 0 ||
            pk != kColumns[n].PrimaryKey) {
            same = false;
        }
        ++n;
    }
    if (rc != SQLITE_DONE) return Failed();
    if (n == 0) {
        _error = "it holds other tables and no prefs table";
        return Trouble::Foreign;
    }
    if (!same || n != std::size(kColumns)) {
        _error = "its prefs table has another layout";
        return Trouble::Foreign;
    }
    return Trouble::None;
}

EngineSaveStore::Trouble EngineSaveStore::LoadAll() {
    // Range scans over the key's index: rows of other programs or stray rows cost nothing here.
    Statement st(_db, "SELECT key, int_value, float_value, text_value FROM prefs WHERE key >= ?1 AND key < ?2");
    if (!st) return Failed();
    size_t bytes = 0;
    bool full = false;
    for (const std::string_view prefix : kLoadedPrefixes) {
        sqlite3_reset(st.S);
        if (!Bind(st.S, 1, prefix) || !Bind(st.S, 2, PrefixEnd(prefix))) return Failed();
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
            const size_t rowBytes = static_cast<size_t>(sqlite3_column_bytes(st.S, 0)) + e.V.S.size();
            full = _entries.size() >= MaxLoadedKeys || bytes + rowBytes > MaxLoadedBytes;
            if (full) break;
            bytes += rowBytes;
            _entries.emplace(reinterpret_cast<const char*>(k), std::move(e));
        }
        if (full) break;
        if (rc != SQLITE_DONE) return Failed();
    }
    if (full) {
        // Saving now could replace values never read with defaults: play what was read, write nothing.
        _error = "it holds more under the game's keys than the game ever writes; read the first " +
                 std::to_string(_entries.size()) + " keys (" + std::to_string(bytes) + " bytes) and not the rest";
        return Trouble::TooBig;
    }
    return Trouble::None;
}

std::string EngineSaveStore::WhyNotWritable() const {
    if (sqlite3_db_readonly(_db, "main") == 1) return "the file is read-only";
    // Each commit creates a journal beside the database, so the directory must be writable too.
    if (!CanWriteIn(DirectoryOf(_path))) {
        return "its directory is not writable (" + std::string(std::strerror(errno)) + ")";
    }
    return std::string();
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

void EngineSaveStore::PlayInMemory(Trouble why, const std::string& reason) {
    const std::string where = _path.empty() ? std::string() : "profile database " + _path + ": ";
    const char* untouched = _path.empty() ? "" : "; it was left untouched";
    Warn(where + reason + untouched + "; this session's progress will not be saved");
    switch (why) {
        case Trouble::Locked: Tell(kNoticeMemoryLocked); break;
        case Trouble::DiskFull: Tell(kNoticeMemoryFull); break;
        case Trouble::NoPlace: Tell(kNoticeMemoryNoPlace); break;
        case Trouble::TooBig: Tell(kNoticeMemoryTooBig); break;
        default: Tell(kNoticeMemoryUnwritable); break;
    }
}

void EngineSaveStore::Warn(const std::string& message) {
    _lastWarning = message;
    std::fprintf(stderr, "[EngineSaveStore] %s\n", message.c_str());
}

void EngineSaveStore::Tell(std::string notice) { _notices.Tell(std::move(notice)); }

std::string EngineSaveStore::TakeNotice() { return _notices.Take(); }

int EngineSaveStore::LockWaitSetting() const {
    if (_db == nullptr) return 0;
    Statement st(_db, "PRAGMA busy_timeout");
    return st && sqlite3_step(st.S) == SQLITE_ROW ? sqlite3_column_int(st.S, 0) : 0;
}

EngineSaveStore::Entry& EngineSaveStore::Touch(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) it = _entries.emplace(std::string(key), Entry{}).first;
    if (!it->second.Dirty) {
        it->second.Dirty = true;
        _dirty.push_back(it);
    }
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
    // Recorded even for a key never read: the disk may hold it under a name start-up does not read.
    Entry& e = Touch(key);
    e.Present[0] = e.Present[1] = e.Present[2] = false;
    e.V = Value{};
}

EngineSaveStore::Trouble EngineSaveStore::WriteDirty() {
    Statement upsert(_db,
                     "INSERT INTO prefs (key, int_value, float_value, text_value) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT(key) DO UPDATE SET int_value = ?2, float_value = ?3, text_value = ?4");
    if (!upsert) return Failed();
    Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
    if (!remove) return Failed();
    for (const EntryMap::iterator it : _dirty) {
        const std::string& key = it->first;
        const Entry& e = it->second;
        const bool any = e.Present[0] || e.Present[1] || e.Present[2];
        sqlite3_stmt* s = any ? upsert.S : remove.S;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        Bind(s, 1, key);
        if (any) {
            if (e.Present[0]) sqlite3_bind_int64(s, 2, e.V.I);
            if (e.Present[1]) sqlite3_bind_double(s, 3, e.V.F);
            if (e.Present[2]) Bind(s, 4, e.V.S);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return Failed();
    }
    return Trouble::None;
}

void EngineSaveStore::Save() {
    if (_db == nullptr || _dirty.empty()) return;
    // One transaction for everything changed: written whole or not at all. Each statement that can
    // wait for another process's lock waits at most LockWaitMs.
    Trouble trouble = Exec(_db, "BEGIN IMMEDIATE") ? WriteDirty() : Failed();
    if (trouble == Trouble::None && !Exec(_db, "COMMIT")) trouble = Failed();
    if (trouble == Trouble::None) {
        for (const EntryMap::iterator it : _dirty) {
            it->second.Dirty = false;
            const Entry& e = it->second;
            if (!e.Present[0] && !e.Present[1] && !e.Present[2]) _entries.erase(it);
        }
        _dirty.clear();
        if (_saveTrouble != Trouble::None) {
            Warn("saving the profile works again; the kept changes are written");
            Tell(kNoticeSavedAgain);
        }
        _saveTrouble = Trouble::None;
        return;
    }
    // Nothing of this Save reached the disk; the values stay changed and go with the next Save.
    if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
    if (trouble != _saveTrouble) {
        const size_t n = _dirty.size();
        Warn("saving the profile failed: " + _error + "; the changes are kept for the next save (" + std::to_string(n) +
             (n == 1 ? " key)" : " keys)"));
        Tell(trouble == Trouble::Locked     ? kNoticeSaveLocked
             : trouble == Trouble::DiskFull ? kNoticeSaveFull
                                            : kNoticeSaveFailed);
    }
    _saveTrouble = trouble;
}

}  // namespace Halvane::EngineLayer
