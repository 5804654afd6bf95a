// The boards in the database: the order, ranks, one entry per player and date, renames, removals,
// replays kept byte for byte, and the schema's versions. SQLite here; PostgreSQL too when the end to
// end script has started a cluster (HALVANE_TEST_POSTGRES names its database).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include <filesystem>

#include "server/BoardStore.hpp"
#include "server/Sha256.hpp"

namespace Halvane::Server {
namespace {

namespace fs = std::filesystem;

// Runs every board test through the real store against a real database, once for each parameter
// given at the bottom. SetUp turns the parameter into a database text, clears that place and opens
// the store; the tests write with Add and read back with Top, EntryOf, HasEntry and Replay. No
// data passes from one test to the next, so each may count on an empty board. The fixture keeps
// the database text, which lets a test close the store and open the same data again.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class BoardStoreTest : public ::testing::TestWithParam<const char*> {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, so the tests use _store
    // without a null check. TearDown still runs after either.
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            const char* url = std::getenv("HALVANE_TEST_POSTGRES");
            if (url == nullptr || *url == '\0') GTEST_SKIP() << "no PostgreSQL cluster (run by tests/server/e2e.sh)";
            _database = url;
            // A clean database for each test: the tables of an earlier one are dropped.
            std::string error;
            std::unique_ptr<SqlConnection> c = OpenPostgres(_database, error);
            ASSERT_NE(c, nullptr) << error;
            // schema_version has to go too: MigratesOnceAndRefusesANewerSchema leaves version 99
            // in it, and with that row Open would refuse the database in the next test.
            ASSERT_TRUE(c->Run("DROP TABLE IF EXISTS replays, entries, players, schema_version").Ok());
        } else {
            _dir = fs::temp_directory_path() / ("halvane-board-" + TestName() + "-" + std::to_string(getpid()));
            fs::remove_all(_dir);
            // The name of a parameterised test holds a slash, as in RenamesAndRemoves/sqlite, so
            // this path is two levels deep and needs create_directories.
            fs::create_directories(_dir);
            _database = "sqlite:" + (_dir / "board.sqlite3").string();
        }
        std::string error;
        _store = BoardStore::Open(_database, error);
        ASSERT_NE(_store, nullptr) << error;
    }
    void TearDown() override {
        // The store is closed before its files are deleted. _dir stays empty for PostgreSQL and
        // after a skip, and then there is nothing to delete.
        _store.reset();
        if (!_dir.empty()) fs::remove_all(_dir);
    }

    // The hash of the name serves as the player's key hash, so the same name is the same player.
    // The replay holds a 0 and a 255 byte to catch storage that treats it as text, and ends with
    // the length of the name: 3 for "ada".
    BoardStore::Added Add(const std::string& player, RunScore score, BoardEntry* out = nullptr,
                          const std::string& date = "2026-03-02") {
        BoardEntry e;
        const std::vector<uint8_t> replay = {'H', 'V', 'R', 'J', 0, 255, static_cast<uint8_t>(player.size())};
        const BoardStore::Added r = _store->Add(date, Sha256Hex(player), player, score, "0.1.0", replay, 1000, e);
        if (out != nullptr) *out = e;
        return r;
    }

    fs::path _dir;
    std::string _database;
    std::unique_ptr<BoardStore> _store;
};

TEST_P(BoardStoreTest, OrdersVictoriesThenDepthThenTimeThenKills) {
    // Added in a shuffled order; the names say where each belongs.
    ASSERT_EQ(Add("5 deep slow", {false, 6, 900'000, 40, 1}), BoardStore::Added::Ok);
    ASSERT_EQ(Add("1 won fast", {true, 9, 400'000, 200, 1}), BoardStore::Added::Ok);
    ASSERT_EQ(Add("7 shallow", {false, 2, 50'000, 90, 1}), BoardStore::Added::Ok);
    ASSERT_EQ(Add("2 won slow", {true, 9, 700'000, 300, 1}), BoardStore::Added::Ok);
    ASSERT_EQ(Add("4 deep fast few", {false, 6, 300'000, 10, 1}), BoardStore::Added::Ok);
    ASSERT_EQ(Add("3 deep fast many", {false, 6, 300'000, 20, 1}), BoardStore::Added::Ok);
    // The same five score values as "5 deep slow", so only the order of adding is left to decide:
    // the earlier entry ranks first.
    ASSERT_EQ(Add("6 same as 5 later", {false, 6, 900'000, 40, 1}), BoardStore::Added::Ok);
    // The best score of all, but on the next day: it must neither raise the total of 7 nor push
    // the others down a rank.
    ASSERT_EQ(Add("other day", {true, 9, 1, 999, 1}, nullptr, "2026-03-03"), BoardStore::Added::Ok);

    const std::optional<BoardPage> page = _store->Top("2026-03-02", 100, 0);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->Total, 7);
    std::vector<std::string> names;
    for (const BoardEntry& e : page->Entries) {
        names.push_back(e.Name);
        // The name was pushed just before, so the size is already this entry's place and ranks
        // start at 1.
        EXPECT_EQ(e.Rank, static_cast<int64_t>(names.size()));
        // A player's own rank, read on its own, is the place on the board.
        const auto mine = _store->EntryOf("2026-03-02", Sha256Hex(e.Name));
        // Two optionals are nested here. The inner one is empty when there is no such entry, as
        // RenamesAndRemoves shows for a removed replay, so both are checked before reading through
        // them.
        ASSERT_TRUE(mine.has_value() && mine->has_value());
        EXPECT_EQ((*mine)->Rank, e.Rank) << e.Name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1 won fast", "2 won slow", "3 deep fast many", "4 deep fast few",
                                               "5 deep slow", "6 same as 5 later", "7 shallow"}));
    // A page of 2 after skipping 2 holds places 3 and 4. Rank counts over the whole board, so the
    // first entry of this page has rank 3 and not 1.
    const std::optional<BoardPage> second = _store->Top("2026-03-02", 2, 2);
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->Entries.size(), 2u);
    EXPECT_EQ(second->Entries[0].Name, "3 deep fast many");
    EXPECT_EQ(second->Entries[0].Rank, 3);
}

TEST_P(BoardStoreTest, KeepsTheFirstEntryOfAPlayerAndDay) {
    BoardEntry first;
    ASSERT_EQ(Add("ada", {false, 3, 1000, 5, 10}, &first), BoardStore::Added::Ok);
    // A victory would rank far above the stored death at depth 3, yet it is refused: the first run
    // of the day counts, not the best one.
    EXPECT_EQ(Add("ada", {true, 9, 1000, 5, 10}), BoardStore::Added::Duplicate);
    EXPECT_EQ(Add("ada", {true, 9, 1000, 5, 10}, nullptr, "2026-03-03"), BoardStore::Added::Ok);
    const auto mine = _store->EntryOf("2026-03-02", Sha256Hex("ada"));
    ASSERT_TRUE(mine.has_value() && mine->has_value());
    EXPECT_EQ((*mine)->Score, (RunScore{false, 3, 1000, 5, 10}));
    EXPECT_EQ(_store->HasEntry("2026-03-02", Sha256Hex("ada")), true);
    EXPECT_EQ(_store->HasEntry("2026-03-02", Sha256Hex("bob")), false);
    std::string day;
    const auto replay = _store->Replay(first.Id, day);
    ASSERT_TRUE(replay.has_value() && replay->has_value());
    EXPECT_EQ(**replay, (std::vector<uint8_t>{'H', 'V', 'R', 'J', 0, 255, 3}));
    EXPECT_EQ(day, "2026-03-02");
}

TEST_P(BoardStoreTest, RenamesAndRemoves) {
    BoardEntry e;
    ASSERT_EQ(Add("ada", {false, 3, 1000, 5, 10}, &e), BoardStore::Added::Ok);
    // Rename finds the player by key hash, while Remove further down takes the id of an entry.
    EXPECT_EQ(_store->Rename(Sha256Hex("ada"), "Countess"), true);
    EXPECT_EQ(_store->Rename(Sha256Hex("nobody"), "Ghost"), false);
    EXPECT_EQ(_store->Top("2026-03-02", 10, 0)->Entries.at(0).Name, "Countess");
    // A name of any bytes is a parameter, never SQL.
    EXPECT_EQ(_store->Rename(Sha256Hex("ada"), "x'); DROP TABLE players; --"), true);
    EXPECT_EQ(_store->Top("2026-03-02", 10, 0)->Entries.at(0).Name, "x'); DROP TABLE players; --");

    EXPECT_EQ(_store->Remove(e.Id), true);
    // False the second time, because the entry is already gone from the board.
    EXPECT_EQ(_store->Remove(e.Id), false);
    EXPECT_EQ(_store->Top("2026-03-02", 10, 0)->Total, 0);
    std::string day;
    EXPECT_FALSE(_store->Replay(e.Id, day)->has_value());
    // The removed entry still stands for the day: no second run.
    EXPECT_EQ(Add("ada", {true, 9, 1, 1, 1}), BoardStore::Added::Duplicate);
}

TEST_P(BoardStoreTest, MigratesOnceAndRefusesANewerSchema) {
    ASSERT_EQ(Add("ada", {false, 3, 1000, 5, 10}), BoardStore::Added::Ok);
    // The first store is closed before the second one opens the same database, so this is a true
    // reopening.
    _store.reset();
    std::string error;
    _store = BoardStore::Open(_database, error);  // opened again: nothing recreated, nothing lost
    ASSERT_NE(_store, nullptr) << error;
    EXPECT_EQ(_store->Top("2026-03-02", 10, 0)->Total, 1);
    _store.reset();

    // OpenSqlite takes a bare path, so the seven characters of "sqlite:" that SetUp put in front
    // are cut off. OpenPostgres takes the text as it is.
    std::unique_ptr<SqlConnection> c = std::string(GetParam()) == "postgresql" ? OpenPostgres(_database, error)
                                                                               : OpenSqlite(_database.substr(7), error);
    ASSERT_NE(c, nullptr) << error;
    // A second connection writes a version far above the store's own, as a later program would
    // have left it. Open must then give null and say why.
    ASSERT_TRUE(c->Run("INSERT INTO schema_version (version) VALUES (99)").Ok());
    c.reset();
    EXPECT_EQ(BoardStore::Open(_database, error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// The parameter itself becomes the end of the test name, so a filter can pick one database. Such a
// name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace Halvane::Server
