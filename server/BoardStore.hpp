#pragma once
// The daily boards in a database: players (a key's hash and a display name), entries (one verified run
// per player and date, with its score) and the entries' replay files. SQLite (one file, the default) or
// PostgreSQL (any number of server processes sharing it). The schema is created and migrated by the
// server itself, versioned, the same tables on both.
//
// The board's order: victories first, then the deeper depth, then the shorter time (a run cannot climb
// by waiting), then more kills, then the earlier accepted entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Sql.hpp"
#include "server/Verifier.hpp"

namespace Halvane::Server {

struct BoardEntry {
    int64_t Id = 0;
    std::string Date;  // "YYYY-MM-DD"
    std::string Name;
    RunScore Score;
    int64_t AcceptedAt = 0;  // unix time, s
    int64_t Rank = 0;        // 1 for the best of its date
};

struct BoardPage {
    int64_t Total = 0;  // entries of the date
    std::vector<BoardEntry> Entries;
};

class BoardStore {
public:
    static constexpr int32_t SchemaVersion = 1;

    // Opens the database named by `database` (see OpenSqlite/OpenPostgres) and migrates its schema.
    static std::unique_ptr<BoardStore> Open(const std::string& database, std::string& error);
    ~BoardStore();

    std::string_view Kind() const { return _dialect == SqlDialect::Sqlite ? "sqlite" : "postgresql"; }

    enum class Added { Ok, Duplicate, Failed };
    // One accepted run with its replay, in one transaction; the player is created, or renamed to the
    // name sent with the run. Duplicate when the player already has an entry of that date.
    Added Add(const std::string& date, const std::string& keyHash, const std::string& name, const RunScore& score,
              const std::string& gameVersion, std::span<const uint8_t> replay, int64_t now, BoardEntry& entry);
    // Whether the player has an entry of the date (removed ones count: the first accepted run stands).
    std::optional<bool> HasEntry(const std::string& date, const std::string& keyHash);
    // The best `limit` entries of a date from `offset` on; nothing when the database failed.
    std::optional<BoardPage> Top(const std::string& date, int32_t limit, int32_t offset);
    // The player's entry of the date with its rank; an empty optional inside when there is none.
    std::optional<std::optional<BoardEntry>> EntryOf(const std::string& date, const std::string& keyHash);
    // The replay of a board entry (not removed); an empty optional inside when there is none.
    std::optional<std::optional<std::vector<uint8_t>>> Replay(int64_t id, std::string& date);
    // Renames the player; false inside when no player has the key.
    std::optional<bool> Rename(const std::string& keyHash, const std::string& name);
    // Takes an entry off its board (its row stays, so the player cannot send another run of that day);
    // false inside when there is no such entry on a board.
    std::optional<bool> Remove(int64_t id);
    bool Healthy();

private:
    using Factory = std::function<std::unique_ptr<SqlConnection>(std::string&)>;
    BoardStore(Factory factory, SqlDialect dialect) : _factory(std::move(factory)), _dialect(dialect) {}

    // A connection from the pool for one call; back into the pool unless it broke.
    class Lease {
    public:
        Lease(BoardStore& store, std::unique_ptr<SqlConnection> c) : _store(store), _c(std::move(c)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() { return _c.get(); }
        explicit operator bool() const { return _c != nullptr; }
        // Runs a statement and notes a lost connection, so that it is not pooled again.
        SqlResult Run(std::string_view sql, std::span<const SqlValue> params = {});

    private:
        BoardStore& _store;
        std::unique_ptr<SqlConnection> _c;
        bool _broken = false;
    };
    Lease Acquire();
    std::string Migrate();
    std::string BeginWrite() const { return _dialect == SqlDialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN"; }
    std::optional<int64_t> RankOf(Lease& c, const std::string& date, const BoardEntry& e);

    Factory _factory;
    SqlDialect _dialect;
    std::mutex _mutex;
    std::vector<std::unique_ptr<SqlConnection>> _idle;
};

}  // namespace Halvane::Server
