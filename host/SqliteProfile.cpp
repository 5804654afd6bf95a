#include "host/SqliteProfile.hpp"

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

// A number column holds a number, or nothing the game can use: a text or a blob there (put in by
// another program) reads as no value, so the caller's default stands in for it.
bool HoldsNumber(sqlite3_stmt* s, int column) {
    const int type = sqlite3_column_type(s, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

}  // namespace

SqliteProfile::SqliteProfile(Location where) : _where(std::move(where)) {}

SqliteProfile::~SqliteProfile() {
    if (_writer.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _writer.join();  // it writes what is queued first
    }
    CloseDatabase();
}

Core::StoreOpening SqliteProfile::Open(Core::StoredValues& values) {
    Core::StoreOpening opened;
    if (_where.Path.empty()) {
        // The copy that holds the profile is named on stderr where the lock was found taken.
        if (_where.SecondCopy) {
            opened.Trouble = Core::StoreTrouble::SecondCopy;
        } else if (!_where.Problem.empty()) {
            PlayInMemory(opened, Trouble::NoPlace, _where.Problem);
        }
        return opened;
    }
    Trouble trouble = OpenAndLoad(values);
    if (trouble == Trouble::Damaged || trouble == Trouble::Foreign) {
        // Whatever is there is not a profile we can use: keep it for the player, start afresh.
        const std::string reason = _error;
        MoveAside();
        if (_movedAside.empty()) {
            PlayInMemory(opened, Trouble::Unwritable, reason + "; it could not be moved aside and was left as it is");
            return opened;
        }
        opened.Warnings.push_back("profile database " + _where.Path + " is " +
                                  (trouble == Trouble::Damaged ? "unreadable" : "not a profile") + " (" + reason +
                                  "); moved it to " + _movedAside + " and started a fresh profile");
        opened.Aside = trouble == Trouble::Damaged ? Core::ProfileAside::Damaged : Core::ProfileAside::Foreign;
        opened.AsideName = std::filesystem::path(_movedAside).filename().string();
        opened.AsidePath = _movedAside;
        trouble = OpenAndLoad(values);
    }
    if (trouble != Trouble::None) {
        PlayInMemory(opened, trouble, _error);
        return opened;
    }
    opened.Persistent = true;
    // From now on the connection is the writer's. A system that refuses the thread gets its batches
    // written on the game's thread, as they come.
    try {
        _writer = std::thread([this] { WriterLoop(); });
    } catch (...) {
    }
    return opened;
}

SqliteProfile::Trouble SqliteProfile::Classify(int extendedCode, int systemErrno) {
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

Core::StoreTrouble SqliteProfile::ForPlayer(Trouble t) {
    switch (t) {
        case Trouble::None: return Core::StoreTrouble::None;
        case Trouble::Locked: return Core::StoreTrouble::Locked;
        case Trouble::DiskFull: return Core::StoreTrouble::DiskFull;
        case Trouble::NoPlace: return Core::StoreTrouble::NoPlace;
        case Trouble::TooBig: return Core::StoreTrouble::TooBig;
        case Trouble::Damaged:
        case Trouble::Foreign:
        case Trouble::Unwritable:
        case Trouble::Unusable: break;
    }
    return Core::StoreTrouble::Unwritable;
}

SqliteProfile::Trouble SqliteProfile::Failed() {
    // Called right after the failing call, before anything else can overwrite SQLite's error.
    const int code = sqlite3_extended_errcode(_db);
    const int sys = sqlite3_system_errno(_db);
    _error = sqlite3_errmsg(_db);
    if (sys != 0) _error += std::string(" (") + std::strerror(sys) + ")";
    return Classify(code, sys);
}

SqliteProfile::Trouble SqliteProfile::OpenAndLoad(Core::StoredValues& values) {
    values.clear();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(_where.Path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        Trouble t = Trouble::Unusable;
        if (_db == nullptr) {
            _error = "out of memory";
        } else {
            t = Failed();
        }
        CloseDatabase();
        // SQLite names the error of its last try; the directory itself tells why there was nothing to open.
        const std::string dir = DirectoryOf(_where.Path);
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
    if (t == Trouble::None) t = LoadAll(values);
    if (t == Trouble::None) {
        _error = WhyNotWritable();
        if (!_error.empty()) t = Trouble::Unwritable;
    }
    if (t != Trouble::None) {
        CloseDatabase();
        // What could be read of a profile that cannot be written stays in play for this session.
        if (t != Trouble::Unwritable && t != Trouble::TooBig) values.clear();
        return t;
    }
    sqlite3_busy_timeout(_db, LockWaitMs);
    return Trouble::None;
}

SqliteProfile::Trouble SqliteProfile::CheckLayout() {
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

SqliteProfile::Trouble SqliteProfile::LoadAll(Core::StoredValues& values) {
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
            Core::StoredValue v;
            if (HoldsNumber(st.S, 1)) {
                v.HasInt = true;
                v.Int = sqlite3_column_int64(st.S, 1);
            }
            if (HoldsNumber(st.S, 2)) {
                v.HasFloat = true;
                v.Float = sqlite3_column_double(st.S, 2);
            }
            if (sqlite3_column_type(st.S, 3) != SQLITE_NULL) {
                v.HasText = true;
                const unsigned char* t = sqlite3_column_text(st.S, 3);
                v.Text.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st.S, 3)));
            }
            const size_t rowBytes = static_cast<size_t>(sqlite3_column_bytes(st.S, 0)) + v.Text.size();
            full = values.size() >= MaxLoadedKeys || bytes + rowBytes > MaxLoadedBytes;
            if (full) break;
            bytes += rowBytes;
            if (!v.Empty()) values.emplace(reinterpret_cast<const char*>(k), std::move(v));
        }
        if (full) break;
        if (rc != SQLITE_DONE) return Failed();
    }
    if (full) {
        // Saving now could replace values never read with defaults: play what was read, write nothing.
        _error = "it holds more under the game's keys than the game ever writes; read the first " +
                 std::to_string(values.size()) + " keys (" + std::to_string(bytes) + " bytes) and not the rest";
        return Trouble::TooBig;
    }
    return Trouble::None;
}

std::string SqliteProfile::WhyNotWritable() const {
    if (sqlite3_db_readonly(_db, "main") == 1) return "the file is read-only";
    // Each commit creates a journal beside the database, so the directory must be writable too.
    if (!CanWriteIn(DirectoryOf(_where.Path))) {
        return "its directory is not writable (" + std::string(std::strerror(errno)) + ")";
    }
    return std::string();
}

void SqliteProfile::CloseDatabase() {
    if (_db != nullptr) sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteProfile::MoveAside() {
    namespace fs = std::filesystem;
    const std::string& path = _where.Path;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) return;
        // The journal of a damaged database belongs to it: move it along rather than replaying it.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        }
        _movedAside = target;
        return;
    }
}

void SqliteProfile::PlayInMemory(Core::StoreOpening& opened, Trouble why, const std::string& reason) const {
    const std::string where = _where.Path.empty() ? std::string() : "profile database " + _where.Path + ": ";
    const char* untouched = _where.Path.empty() ? "" : "; it was left untouched";
    opened.Warnings.push_back(where + reason + untouched + "; this session's progress will not be saved");
    opened.Persistent = false;
    opened.Trouble = ForPlayer(why);
}

void SqliteProfile::Log(std::string_view line) {
    std::fprintf(stderr, "[EngineSaveStore] %.*s\n", static_cast<int>(line.size()), line.data());
}

void SqliteProfile::Commit(Core::StoreBatch batch, const Core::StoredValues& /*cache*/) {
    if (!_writer.joinable()) {
        Core::CommitOutcome outcome = Write(batch);
        const std::lock_guard<std::mutex> lock(_mutex);
        _outcomes.push_back(std::move(outcome));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(batch));
    }
    _changed.notify_all();
}

std::optional<Core::CommitOutcome> SqliteProfile::TakeOutcome(bool wait) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Waiting makes sense only while the writer has a batch queued or in hand.
    if (wait) _changed.wait(lock, [this] { return !_outcomes.empty() || (_queue.empty() && !_writing); });
    if (_outcomes.empty()) return std::nullopt;
    Core::CommitOutcome outcome = std::move(_outcomes.front());
    _outcomes.pop_front();
    return outcome;
}

void SqliteProfile::WriterLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return !_queue.empty() || _stopping; });
        if (_queue.empty()) return;  // stopping, with every batch written
        const Core::StoreBatch batch = std::move(_queue.front());
        _queue.pop_front();
        _writing = true;
        lock.unlock();
        Core::CommitOutcome outcome = Write(batch);
        lock.lock();
        _writing = false;
        _outcomes.push_back(std::move(outcome));
        _changed.notify_all();
    }
}

Core::CommitOutcome SqliteProfile::Write(const Core::StoreBatch& batch) {
    if (_failedBatch != 0 && batch.Carries < _failedBatch) {
        return {batch.Id, _failedTrouble, "not tried: it lacks the changes of an earlier save that failed"};
    }
    // One transaction for the whole batch: written whole or not at all. Each statement that can wait
    // for another process's lock waits at most the batch's lock wait.
    sqlite3_busy_timeout(_db, batch.LockWaitMs > 0 ? batch.LockWaitMs : LockWaitMs);
    Trouble trouble = Exec(_db, "BEGIN IMMEDIATE") ? WriteChanges(batch) : Failed();
    if (trouble == Trouble::None && !Exec(_db, "COMMIT")) trouble = Failed();
    if (trouble == Trouble::None) return {batch.Id, Core::StoreTrouble::None, std::string()};
    // Nothing of this batch reached the disk.
    if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
    _failedBatch = batch.Id;
    _failedTrouble = ForPlayer(trouble);
    return {batch.Id, _failedTrouble, _error};
}

SqliteProfile::Trouble SqliteProfile::WriteChanges(const Core::StoreBatch& batch) {
    Statement upsert(_db,
                     "INSERT INTO prefs (key, int_value, float_value, text_value) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT(key) DO UPDATE SET int_value = ?2, float_value = ?3, text_value = ?4");
    if (!upsert) return Failed();
    Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
    if (!remove) return Failed();
    for (const auto& [key, v] : batch.Changes) {
        sqlite3_stmt* s = v.Empty() ? remove.S : upsert.S;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        Bind(s, 1, key);
        if (v.HasInt) sqlite3_bind_int64(s, 2, v.Int);
        if (v.HasFloat) sqlite3_bind_double(s, 3, v.Float);
        if (v.HasText) Bind(s, 4, v.Text);
        if (sqlite3_step(s) != SQLITE_DONE) return Failed();
    }
    return Trouble::None;
}

}  // namespace Halvane::EngineLayer
