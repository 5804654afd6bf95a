#include <sqlite3.h>

#include <charconv>
#include <map>

#include "server/Sql.hpp"

namespace Halvane::Server {

int64_t SqlRow::Int(size_t i) const {
    if (i >= Cells.size() || !Cells[i].has_value()) return 0;
    const std::string& t = *Cells[i];
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character that cannot belong to the number: "12x" gives 12
    // with end on the x, so the second test turns it into 0. Empty text, "+5" and a number too
    // large for int64_t give 0 through ec.
    return ec == std::errc() && end == t.data() + t.size() ? v : 0;
}

namespace {

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : _db(db) {}
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
        sqlite3_close(_db);
    }

    using SqlConnection::Run;
    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

    SqlResult Run(std::string_view sql, std::span<const SqlValue> params) override {
        SqlResult result;
        sqlite3_stmt* stmt = Prepare(sql, result);
        if (stmt == nullptr) return result;
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& p = params[i];
            // SQLite numbers parameters from 1, so params[0] fills the first "?".
            const int at = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            switch (p.What) {
                case SqlValue::Kind::Int: rc = sqlite3_bind_int64(stmt, at, p.Int); break;
                case SqlValue::Kind::Text:
                    // The length is passed, so a NUL inside the text does not cut it short. An
                    // empty string's data() is not null, so it is bound as empty text, not as
                    // NULL.
                    rc = sqlite3_bind_text64(stmt, at, p.Bytes.data(), p.Bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                case SqlValue::Kind::Blob:
                    rc = sqlite3_bind_blob64(stmt, at, p.Bytes.data(), p.Bytes.size(), SQLITE_TRANSIENT);
                    break;
            }
            if (rc != SQLITE_OK) return Fail(result, stmt);
        }
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return Fail(result, stmt);
            SqlRow row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                if (type == SQLITE_NULL) {
                    row.Cells.emplace_back();
                } else if (type == SQLITE_BLOB) {
                    // SQLite returns a null pointer for a blob of no bytes; it becomes an empty
                    // string, distinct from the empty cell of a NULL.
                    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                    row.Cells.emplace_back(
                        std::string(data == nullptr ? "" : data, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                } else {
                    // Integers and reals are converted to text here (42 becomes "42"), which is
                    // the form SqlRow::Int parses. The conversion has to come before
                    // sqlite3_column_bytes, which then counts the converted text.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.Cells.emplace_back(
                        std::string(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            result.Rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return result;
    }

private:
    // Finds the statement by its exact SQL text or compiles it. The cache owns it until the
    // destructor, so callers must not finalize it. Null means failure, with result already filled
    // in.
    sqlite3_stmt* Prepare(std::string_view sql, SqlResult& result) {
        const std::string key(sql);
        if (const auto it = _statements.find(key); it != _statements.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(_db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK) {
            result.Status = SqlStatus::Failed;
            result.Error = sqlite3_errmsg(_db);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        _statements.emplace(key, stmt);
        return stmt;
    }

    SqlResult& Fail(SqlResult& result, sqlite3_stmt* stmt) {
        // The code and the message describe the connection's latest failed call, so both are taken
        // before the reset below touches the connection again.
        const int code = sqlite3_extended_errcode(_db);
        result.Status = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY ? SqlStatus::Unique
                                                                                                 : SqlStatus::Failed;
        result.Error = sqlite3_errmsg(_db);
        // Rows stepped before the error are dropped, so a failed result does not pass for a short
        // one.
        result.Rows.clear();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return result;
    }

    sqlite3* _db;
    std::map<std::string, sqlite3_stmt*> _statements;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "cannot open the database";
        // A failed open usually still yields a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    auto c = std::make_unique<SqliteConnection>(db);
    // Write-ahead log: readers never wait for the writer. FULL: a commit is on disk before it is
    // reported, so an accepted entry survives a crash or a power cut. Writers wait for each other.
    for (const char* pragma : {"PRAGMA busy_timeout = 10000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                               "PRAGMA foreign_keys = ON"}) {
        SqlResult r = c->Run(pragma);
        if (!r.Ok()) {
            error = r.Error;
            return nullptr;
        }
    }
    return c;
}

}  // namespace Halvane::Server
