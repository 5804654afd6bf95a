/*
 * Runs the board's SQL on PostgreSQL through libpq, behind the SqlConnection interface.
 * OpenPostgres connects, sets a statement timeout and hands out a connection object that closes
 * the link when it is destroyed. Each Run rewrites the placeholders, lays the parameters out as
 * the parallel arrays libpq wants, executes the statement, and either sorts the failure into a
 * status or copies the rows out. Nothing in a result points into libpq's memory, so it outlives
 * the statement.
 */
#include <libpq-fe.h>

#include <cstring>

#include "server/Sql.hpp"

namespace Halvane::Server {

namespace {

constexpr Oid ByteaOid = 17;
// An SQLSTATE is a five-character text, not a number, hence the strcmp where it is used.
constexpr const char* UniqueViolation = "23505";

// "?" → "$1", "$2" … in the order they appear (the board's statements hold no quoted "?").
std::string Numbered(std::string_view sql) {
    std::string out;
    int n = 0;
    for (const char c : sql) {
        if (c == '?') {
            out += '$';
            // "a = ? AND b = ?" becomes "a = $1 AND b = $2", so the parameters must be given in
            // the order of their marks.
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// Sole owner of the PGconn. libpq allows one thread at a time on a connection, and nothing here
// locks, so two threads must not share an object.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* conn) : _conn(conn) {}
    ~PostgresConnection() override { PQfinish(_conn); }

    using SqlConnection::Run;
    SqlDialect Dialect() const override { return SqlDialect::Postgres; }

    SqlResult Run(std::string_view sql, std::span<const SqlValue> params) override {
        SqlResult result;
        std::vector<std::string> ints;
        // values keeps pointers into these strings. Without the reserve, a growing vector would
        // move them, and the pointers to short strings, which are stored inside the string object,
        // would dangle.
        ints.reserve(params.size());
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const SqlValue& p : params) {
            if (p.What == SqlValue::Kind::Int) {
                ints.push_back(std::to_string(p.Int));
                values.push_back(ints.back().c_str());
                // libpq ignores the length of a parameter in text format (0); only the binary
                // blobs (1) need theirs, as they may hold zero bytes.
                lengths.push_back(0);
                formats.push_back(0);
            } else {
                values.push_back(p.Bytes.data());
                lengths.push_back(static_cast<int>(p.Bytes.size()));
                formats.push_back(p.What == SqlValue::Kind::Blob ? 1 : 0);
            }
        }
        // Text parameters are sent as text, so PostgreSQL reads their length from the terminating NUL:
        // a text value with a NUL byte inside is refused here rather than cut short.
        for (const SqlValue& p : params) {
            if (p.What == SqlValue::Kind::Text && std::memchr(p.Bytes.data(), 0, p.Bytes.size()) != nullptr) {
                result.Status = SqlStatus::Failed;
                result.Error = "a text parameter holds a NUL byte";
                return result;
            }
        }
        std::vector<std::string> texts;  // NUL-terminated copies of the text parameters
        // Reserved for the same reason as ints: values points into these copies until the
        // statement has run.
        texts.reserve(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i].What == SqlValue::Kind::Text) {
                texts.push_back(params[i].Bytes);
                values[i] = texts.back().c_str();
            }
        }
        const std::string text = Numbered(sql);
        // No parameter types are given, so the server infers them from the statement; the last 0
        // asks for results as text.
        PGresult* res = PQexecParams(_conn, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                     lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            // The connection is checked first: once it is lost, the statement's own error code no
            // longer matters, and Broken tells the caller not to reuse the connection.
            if (PQstatus(_conn) != CONNECTION_OK) {
                result.Status = SqlStatus::Broken;
            } else if (state != nullptr && std::strcmp(state, UniqueViolation) == 0) {
                result.Status = SqlStatus::Unique;
            } else {
                result.Status = SqlStatus::Failed;
            }
            // The message belongs to the connection and is replaced by later calls, so it is
            // copied now.
            result.Error = PQerrorMessage(_conn);
            PQclear(res);
            return result;
        }
        const int rows = PQntuples(res);
        const int cols = PQnfields(res);
        for (int r = 0; r < rows; ++r) {
            SqlRow row;
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res, r, c)) {
                    row.Cells.emplace_back();
                } else if (PQftype(res, c) == ByteaOid) {
                    // In a text result a bytea arrives escaped. PQunescapeBytea returns the raw
                    // bytes in a buffer of its own, which has to go back through PQfreemem.
                    size_t n = 0;
                    unsigned char* raw =
                        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res, r, c)), &n);
                    row.Cells.emplace_back(std::string(reinterpret_cast<const char*>(raw), raw == nullptr ? 0 : n));
                    PQfreemem(raw);
                } else {
                    row.Cells.emplace_back(
                        std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
                }
            }
            result.Rows.push_back(std::move(row));
        }
        PQclear(res);
        return result;
    }

private:
    PGconn* _conn;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& uri, std::string& error) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the host and the problem, never the password.
        error = conn != nullptr ? PQerrorMessage(conn) : "cannot connect to the database";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // A failed connection still holds memory and must be finished; PQfinish accepts null. The
        // error text was copied before this.
        PQfinish(conn);
        return nullptr;
    }
    // From here on the object owns conn, so the early return below closes it too.
    auto c = std::make_unique<PostgresConnection>(conn);
    // A stuck statement must not hold a request thread for ever.
    if (SqlResult r = c->Run("SET statement_timeout = 15000"); !r.Ok()) {
        error = r.Error;
        return nullptr;
    }
    return c;
}

}  // namespace Halvane::Server
