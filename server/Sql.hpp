#pragma once
// The little SQL the board needs, the same on SQLite and PostgreSQL: statements with "?" placeholders
// and bound parameters only (outside input never becomes SQL text), rows of text or bytes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Halvane::Server {

enum class SqlDialect { Sqlite, Postgres };

struct SqlValue {
    enum class Kind { Int, Text, Blob };
    Kind What = Kind::Int;
    int64_t Int = 0;
    std::string Bytes;  // Text or Blob

    static SqlValue Of(int64_t v) { return SqlValue{Kind::Int, v, {}}; }
    static SqlValue Of(std::string_view v) { return SqlValue{Kind::Text, 0, std::string(v)}; }
    static SqlValue Blob(std::span<const uint8_t> v) {
        return SqlValue{Kind::Blob, 0, std::string(reinterpret_cast<const char*>(v.data()), v.size())};
    }
};

struct SqlRow {
    std::vector<std::optional<std::string>> Cells;  // text, or the raw bytes of a blob; nothing for NULL

    int64_t Int(size_t i) const;  // 0 for NULL or text that is not a number
    std::string Text(size_t i) const { return i < Cells.size() && Cells[i].has_value() ? *Cells[i] : std::string(); }
};

enum class SqlStatus {
    Ok,
    Unique,  // a unique constraint refused the row
    Failed,  // any other error; the connection is still usable
    Broken,  // the connection is lost; it must not be used again
};

struct SqlResult {
    SqlStatus Status = SqlStatus::Ok;
    std::string Error;  // for the server's log; never shown to a client
    std::vector<SqlRow> Rows;

    bool Ok() const { return Status == SqlStatus::Ok; }
};

// One database connection, used by one thread at a time.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect Dialect() const = 0;
    // One statement; each "?" in sql takes the next parameter.
    virtual SqlResult Run(std::string_view sql, std::span<const SqlValue> params) = 0;
    SqlResult Run(std::string_view sql) { return Run(sql, {}); }
};

// "sqlite:PATH", a plain PATH, or "postgresql://…" / "postgres://…" (libpq's connection URI).
// Nothing, with the reason in error, when the database cannot be opened.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path, std::string& error);
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& uri, std::string& error);

}  // namespace Halvane::Server
