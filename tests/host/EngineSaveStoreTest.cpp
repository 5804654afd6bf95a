#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "core/foundation/Cfg.hpp"
#include "core/game/Game.hpp"
#include "core/persist/GameSettings.hpp"
#include "host/EngineHost.hpp"
#include "host/EngineSaveStore.hpp"
#include "render/Text.hpp"

using Halvane::EngineLayer::EngineSaveStore;
namespace fs = std::filesystem;

namespace {

// A fresh directory per test, removed afterwards.
class EngineSaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::temp_directory_path() /
               ("halvane-store-" + std::string(info->name()) + "-" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        fs::permissions(_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(_dir);
    }
    std::string Db() const { return (_dir / "profile.sqlite3").string(); }
    fs::path _dir;
};

// One of the game's own keys: only those are read back at start-up.
std::string GameKey(std::string_view suffix) { return Halvane::Core::Cfg::SaveKey(suffix); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult Has(const std::string& text, std::string_view part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << text << "' does not contain '" << part << "'";
}

// The store's next notice for the player; it is shown as a toast, so it has to fit the toast's line.
std::string TakeToast(EngineSaveStore& store) {
    constexpr int ToastTextWidth = 368;  // px at scale 1: the widest text the toast box holds on the canvas
    std::string notice = store.TakeNotice(Halvane::Core::Language::Chinese);
    EXPECT_LE(Halvane::Core::Rendering::Text::Measure(notice, 1), ToastTextWidth) << notice;
    return notice;
}

// Runs SQL on the database with a connection of its own.
void Sql(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

int64_t CountRows(const std::string& db, const char* table = "prefs") {
    sqlite3* h = nullptr;
    int64_t n = -1;
    if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            n = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return n;
}

// Another process holding the profile locked, as a second copy of the game or a database tool would.
// It is forked before this process opens the database (SQLite's lock bookkeeping must not be copied
// into a child) and told through a pipe when to take its lock and when to let go; it answers each
// command once it is done, so nothing here waits on a clock.
class LockHolder {
public:
    explicit LockHolder(std::string db) {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(toChild[1]);
            close(toParent[0]);
            _exit(Serve(db, toChild[0], toParent[1]));
        }
        close(toChild[0]);
        close(toParent[1]);
        _toChild = toChild[1];
        _fromChild = toParent[0];
    }
    ~LockHolder() {
        Ask('q');
        close(_toChild);
        close(_fromChild);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // A write transaction with a row written: others can still read, but nobody else can write.
    bool HoldWriteLock() { return Ask('w'); }
    // An exclusive transaction: nobody else can even read.
    bool HoldExclusiveLock() { return Ask('x'); }
    bool Release() { return Ask('r'); }

private:
    bool Ask(char command) {
        char answer = 0;
        return _pid > 0 && write(_toChild, &command, 1) == 1 && read(_fromChild, &answer, 1) == 1 && answer == 'k';
    }

    static int Serve(const std::string& db, int in, int out) {
        sqlite3* h = nullptr;
        char command = 0;
        while (read(in, &command, 1) == 1 && command != 'q') {
            if (h == nullptr && sqlite3_open(db.c_str(), &h) != SQLITE_OK) return 1;
            const char* sql = command == 'w'   ? "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs (key, int_value) "
                                                 "VALUES ('other program', 1)"
                              : command == 'x' ? "BEGIN EXCLUSIVE"
                                               : "ROLLBACK";
            const char answer = sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'k' : 'e';
            if (write(out, &answer, 1) != 1) break;
        }
        if (command == 'q') {
            const char answer = 'k';
            if (write(out, &answer, 1) != 1) return 1;
        }
        sqlite3_close(h);
        return 0;
    }

    pid_t _pid = -1;
    int _toChild = -1;
    int _fromChild = -1;
};

// Runs check in a child process that cannot write into dir: the directory is made read-only, and when
// the tests run as root (who writes anywhere) the child also becomes an unprivileged user. The check
// returns what went wrong, empty when all is well.
void ExpectWithoutWriteAccess(const fs::path& dir, const std::function<std::string()>& check) {
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string problem = check();
        if (!problem.empty()) std::fprintf(stderr, "without write access: %s\n", problem.c_str());
        _exit(problem.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The environment variables the default location depends on, restored afterwards.
class DataHomeScope {
public:
    DataHomeScope() {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            _saved.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~DataHomeScope() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    DataHomeScope(const DataHomeScope&) = delete;
    DataHomeScope& operator=(const DataHomeScope&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace

TEST_F(EngineSaveStoreTest, KindsAreSeparateAndDeleteRemovesAll) {
    EngineSaveStore store(Db());
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_FALSE(store.HasKey("k"));
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k", 7), 3);
    EXPECT_EQ(store.GetFloat("k", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_TRUE(store.HasKey("k"));
    store.SetFloat("k", 1.5f);
    EXPECT_EQ(store.GetInt("k", 7), 3);
    EXPECT_EQ(store.GetFloat("k", 0.5f), 1.5f);
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.GetInt("k", 7), 7);
    store.DeleteKey("never-there");
    EXPECT_TRUE(store.LastWarning().empty());
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
}

TEST_F(EngineSaveStoreTest, OnlySavedValuesSurviveAReopen) {
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 42);
        store.SetFloat(GameKey("volume"), 0.7f);
        store.SetString(GameKey("records"), "N;4;37;512;1;0;03-07|E;12;80;900;0;0;12-22");
        store.SetInt(GameKey("gone"), 1);
        store.Save();
        store.DeleteKey(GameKey("gone"));
        store.SetInt(GameKey("runs"), 9);
        store.Save();
        store.Settle();
        EXPECT_EQ(store.UnsavedCount(), 0u);
        store.SetInt(GameKey("unsaved"), 5);
        store.SetInt("halvane.audio.master", 1);  // the audio settings of earlier versions are read too
        store.Save();
        store.SetInt(GameKey("unsaved"), 6);
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 42);
    EXPECT_EQ(again.GetFloat(GameKey("volume"), 0.0f), 0.7f);  // floats round-trip exactly
    EXPECT_EQ(again.GetString(GameKey("records"), ""), "N;4;37;512;1;0;03-07|E;12;80;900;0;0;12-22");
    EXPECT_EQ(again.GetInt(GameKey("runs"), 0), 9);
    EXPECT_EQ(again.GetInt(GameKey("unsaved"), 0), 5);
    EXPECT_EQ(again.GetInt("halvane.audio.master", 0), 1);
    EXPECT_FALSE(again.HasKey(GameKey("gone")));
}

TEST_F(EngineSaveStoreTest, KeysAndTextsAreDataNeverSql) {
    const std::string nasty = GameKey("x'); DROP TABLE prefs; --");
    const std::string text = std::string("星烬长阶 \"quoted\" 'single' ;|\n") + std::string(1, '\0') + "after-nul";
    {
        EngineSaveStore store(Db());
        store.SetString(nasty, text);
        store.SetInt(GameKey("key_0"), 1);
        store.Save();
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetString(nasty, ""), text);
    EXPECT_EQ(again.GetInt(GameKey("key_0"), 0), 1);
}

TEST_F(EngineSaveStoreTest, DamagedDatabaseIsMovedAsideNotDeleted) {
    const std::string garbage = "this is not an SQLite database, just bytes a crash left behind";
    {
        std::ofstream out(Db(), std::ios::binary);
        out << garbage;
    }
    {
        EngineSaveStore store(Db());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(Has(store.LastWarning(), "file is not a database"));
        ASSERT_EQ(store.MovedAsidePath(), Db() + ".damaged-1");
        EXPECT_EQ(ReadFile(store.MovedAsidePath()), garbage);
        const std::string notice = TakeToast(store);
        EXPECT_TRUE(Has(notice, "损坏"));
        EXPECT_TRUE(Has(notice, "profile.sqlite3.damaged-1"));
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");  // told once
        EXPECT_EQ(store.GetInt(GameKey("shards"), -1), -1);                 // a fresh profile
        store.SetInt(GameKey("shards"), 5);
        store.Save();
    }
    EngineSaveStore again(Db());
    EXPECT_TRUE(again.LastWarning().empty());
    EXPECT_EQ(again.TakeNotice(Halvane::Core::Language::Chinese), "");
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 5);
}

// A database of the right format holding another layout is not ours: moved aside, never adopted or
// changed. One holding our table beside others is ours.
TEST_F(EngineSaveStoreTest, ForeignLayoutsAreMovedAsideNothingDeleted) {
    const std::string ours =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, float_value REAL, text_value TEXT);"
        "INSERT INTO prefs (key, int_value) VALUES ('" +
        GameKey("shards") + "', 12);";
    struct Case {
        const char* Name;
        std::string Sql;
        bool Ours;
    };
    const Case cases[] = {
        {"another column set", "CREATE TABLE prefs (name TEXT, value BLOB); INSERT INTO prefs VALUES ('a', x'01')",
         false},
        {"prefs without its primary key",
         "CREATE TABLE prefs (key TEXT, int_value INTEGER, float_value REAL, text_value TEXT);"
         "INSERT INTO prefs (key, int_value) VALUES ('" +
             GameKey("shards") + "', 3)",
         false},
        {"an extra column",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, float_value REAL, text_value TEXT, "
         "note TEXT)",
         false},
        {"only other tables",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x')", false},
        {"our table beside another", ours + "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('kept')", true},
        {"an empty database", "PRAGMA user_version = 3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        Sql(Db(), c.Sql);
        const std::string before = ReadFile(Db());
        {
            EngineSaveStore store(Db());
            EXPECT_TRUE(store.IsPersistent());
            if (c.Ours) {
                EXPECT_TRUE(store.MovedAsidePath().empty());
                EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
            } else {
                ASSERT_EQ(store.MovedAsidePath(), Db() + ".damaged-1");
                EXPECT_EQ(ReadFile(store.MovedAsidePath()), before);  // moved whole, not a byte changed
                EXPECT_TRUE(Has(store.LastWarning(), "not a profile"));
                const std::string notice = TakeToast(store);
                EXPECT_TRUE(Has(notice, "profile.sqlite3.damaged-1"));
                EXPECT_EQ(store.GetInt(GameKey("shards"), -1), -1);  // a fresh profile
            }
            store.SetInt(GameKey("runs"), 2);
            store.Save();
            store.Settle();
            EXPECT_EQ(store.UnsavedCount(), 0u);
        }
        EngineSaveStore again(Db());
        EXPECT_TRUE(again.LastWarning().empty());
        EXPECT_EQ(again.GetInt(GameKey("runs"), 0), 2);
        if (c.Name == std::string("our table beside another")) {
            EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 12);
            EXPECT_EQ(CountRows(Db(), "notes"), 1);
        }
        EXPECT_FALSE(fs::exists(Db() + ".damaged-2"));
    }
}

// A path whose directory does not exist: nothing to open, nothing to move aside, play in memory and say so.
TEST_F(EngineSaveStoreTest, UnusableLocationStillPlaysInMemory) {
    const std::string path = (_dir / "missing-dir" / "profile.sqlite3").string();
    EngineSaveStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(Has(store.LastWarning(), "No such file or directory"));
    EXPECT_TRUE(Has(TakeToast(store), "本次进度不会保存"));
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
    store.SetInt("a", 1);
    store.Save();
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");  // said once, not at every save
    EXPECT_FALSE(fs::exists(_dir / "missing-dir"));

    EngineSaveStore memory("");
    EXPECT_FALSE(memory.IsPersistent());
    EXPECT_TRUE(memory.LastWarning().empty());
    EXPECT_EQ(memory.TakeNotice(Halvane::Core::Language::Chinese), "");
}

// Where the default location cannot be had, the path is empty and the reason is named; a store given
// that location plays in memory and says so once.
TEST_F(EngineSaveStoreTest, DefaultLocationWithoutADataDirectoryIsSaid) {
    const DataHomeScope restore;
    const fs::path blocker = _dir / "a-file";
    { std::ofstream(blocker) << "in the way"; }
    struct Case {
        const char* Name;
        std::optional<std::string> XdgDataHome;
        std::optional<std::string> Home;
        const char* Problem;  // empty: the location is fine
    };
    const Case cases[] = {
        {"no home directory", std::nullopt, std::nullopt, "HOME"},
        {"the data home is a file", blocker.string(), std::nullopt, "Not a directory"},
        {"a home below a file", std::nullopt, (blocker / "home").string(), "Not a directory"},
        {"a data home yet to be made", (_dir / "data").string(), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", c.XdgDataHome}, std::pair{"HOME", c.Home}}) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        const EngineSaveStore::Location where = EngineSaveStore::DefaultLocation();
        EngineSaveStore store(where);
        if (*c.Problem == '\0') {
            EXPECT_EQ(where.Path, (_dir / "data" / "Halvane" / "Duskhollow" / "profile.sqlite3").string());
            EXPECT_TRUE(where.Problem.empty());
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
            continue;
        }
        EXPECT_TRUE(where.Path.empty());
        EXPECT_TRUE(Has(where.Problem, c.Problem));
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(Has(store.LastWarning(), c.Problem));
        EXPECT_TRUE(Has(store.LastWarning(), "will not be saved"));
        EXPECT_TRUE(Has(TakeToast(store), "本次进度不会保存"));
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
    }
}

// A profile that can be read but not written (a read-only directory or file) keeps its values in play,
// is left untouched and says that nothing will be saved. The same when there is none and none can be
// made.
TEST_F(EngineSaveStoreTest, ReadOnlyDataDirectoryIsSaid) {
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 42);
        store.Save();
    }
    const std::string before = ReadFile(Db());
    const fs::path empty = _dir / "empty";
    fs::create_directories(empty);
    fs::permissions(empty, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ExpectWithoutWriteAccess(_dir, [&]() -> std::string {
        EngineSaveStore store(Db());
        if (store.IsPersistent()) return "a profile in a read-only directory counts as saved";
        if (store.GetInt(GameKey("shards"), 0) != 42) return "the read-only profile's values were not read";
        if (store.TakeNotice(Halvane::Core::Language::Chinese).find("本次进度不会保存") == std::string::npos)
            return "the player was not told";
        if (store.LastWarning().find("will not be saved") == std::string::npos)
            return "warning: " + store.LastWarning();
        store.SetInt(GameKey("shards"), 1);
        store.Save();
        if (store.GetInt(GameKey("shards"), 0) != 1 || !store.TakeNotice(Halvane::Core::Language::Chinese).empty())
            return "play in memory failed";

        EngineSaveStore none((empty / "profile.sqlite3").string());
        if (none.IsPersistent() ||
            none.TakeNotice(Halvane::Core::Language::Chinese).find("无法写入") == std::string::npos ||
            none.LastWarning().find("not writable") == std::string::npos) {
            return "an uncreatable profile was not said: " + none.LastWarning();
        }
        setenv("XDG_DATA_HOME", (empty / "data").c_str(), 1);
        const EngineSaveStore::Location where = EngineSaveStore::DefaultLocation();
        if (!where.Path.empty() || where.Problem.find("Permission denied") == std::string::npos) {
            return "a data home below a read-only directory gave '" + where.Path + "' / '" + where.Problem + "'";
        }
        return std::string();
    });
    EXPECT_EQ(ReadFile(Db()), before);
    EXPECT_FALSE(fs::exists(Db() + ".damaged-1"));
    EXPECT_FALSE(fs::exists(empty / "profile.sqlite3"));
}

// A process killed outright in the middle of saving leaves the profile of one save or another, never
// a mix of two: each Save is one transaction. The child says when its first save is on disk; the kill
// comes at a random moment after that, anywhere in a later save or between two.
TEST_F(EngineSaveStoreTest, KilledMidSaveReopensWithOneWholeSave) {
    constexpr int Keys = 12;
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> laterUs(0, 40000);
    for (int attempt = 0; attempt < 4; ++attempt) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(saved[0]);
            EngineSaveStore store(Db());
            for (int32_t n = 1;; ++n) {
                for (int k = 0; k < Keys; ++k) store.SetInt(GameKey("k" + std::to_string(k)), n);
                store.SetString(GameKey("records"),
                                std::string(static_cast<size_t>(200 + n % 50), 'x') + std::to_string(n));
                store.Save();
                if (n == 1) store.Settle();
                const char one = 1;
                if (n == 1 && write(saved[1], &one, 1) != 1) _exit(2);
            }
        }
        close(saved[1]);
        char got = 0;
        const bool firstSaveWhole = read(saved[0], &got, 1) == 1;
        close(saved[0]);
        const int delay = laterUs(pick);
        SCOPED_TRACE("attempt " + std::to_string(attempt) + ", killed " + std::to_string(delay) +
                     " us after the first save");
        usleep(static_cast<useconds_t>(delay));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(firstSaveWhole) << "the child ended before its first save";
        ASSERT_TRUE(WIFSIGNALED(status));

        EngineSaveStore store(Db());
        EXPECT_TRUE(store.LastWarning().empty()) << store.LastWarning();
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
        const int32_t n = store.GetInt(GameKey("k0"), 0);
        EXPECT_GT(n, 0);
        for (int k = 1; k < Keys; ++k) EXPECT_EQ(store.GetInt(GameKey("k" + std::to_string(k)), -1), n);
        const std::string rec = store.GetString(GameKey("records"), "");
        EXPECT_EQ(rec, std::string(static_cast<size_t>(200 + n % 50), 'x') + std::to_string(n));
    }
}

// Another process holds a write lock: the writer gives up on a save after its short wait (the frame
// never waits for it), every changed value is kept, the player is told once, and the next Save after
// the lock is gone writes them all. Values a failed Save kept are written when the store closes, too.
TEST_F(EngineSaveStoreTest, SaveUnderAnotherProcesssLockGivesUpAndRetries) {
    LockHolder other(Db());
    {
        EngineSaveStore store(Db());
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt(GameKey("shards"), 1);
        store.Save();
        store.Settle();

        ASSERT_TRUE(other.HoldWriteLock());
        store.SetInt(GameKey("shards"), 2);
        store.SetString(GameKey("records"), "E;3;9;100;0;0;01-01");
        store.Save();
        EXPECT_EQ(store.UnsavedCount(), 2u);  // on their way
        store.Settle();
        EXPECT_EQ(store.UnsavedCount(), 2u);  // kept
        EXPECT_TRUE(Has(TakeToast(store), "暂未保存"));
        EXPECT_TRUE(Has(store.LastWarning(), "database is locked"));
        EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 2);  // play goes on from memory

        store.SetInt(GameKey("runs"), 3);
        store.Save();  // still locked: kept again, not told again
        store.Settle();
        EXPECT_EQ(store.UnsavedCount(), 3u);
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");

        ASSERT_TRUE(other.Release());
        store.Save();
        store.Settle();
        EXPECT_EQ(store.UnsavedCount(), 0u);
        EXPECT_TRUE(Has(TakeToast(store), "已保存"));
        EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");

        ASSERT_TRUE(other.HoldWriteLock());
        store.SetInt(GameKey("wins"), 1);
        store.Save();
        store.Settle();
        EXPECT_EQ(store.UnsavedCount(), 1u);
        EXPECT_TRUE(Has(TakeToast(store), "暂未保存"));  // a new failure is told again
        ASSERT_TRUE(other.Release());
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 2);
    EXPECT_EQ(again.GetString(GameKey("records"), ""), "E;3;9;100;0;0;01-01");
    EXPECT_EQ(again.GetInt(GameKey("runs"), 0), 3);
    EXPECT_EQ(again.GetInt(GameKey("wins"), 0), 1);  // written as the first store closed
}

// A profile another copy of the game holds locked against reading is a good profile: it must stay
// where it is (moving it aside would hide the other copy's saves from every later start). This copy
// plays without saving, and says so.
TEST_F(EngineSaveStoreTest, LockedDatabaseIsLeftInPlace) {
    LockHolder other(Db());
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 42);
        store.Save();
    }
    ASSERT_TRUE(other.HoldExclusiveLock());
    {
        EngineSaveStore store(Db());  // waits for the lock a little, then gives up
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(Has(store.LastWarning(), "database is locked"));
        EXPECT_TRUE(Has(TakeToast(store), "本次进度不会保存"));
        EXPECT_TRUE(store.MovedAsidePath().empty());
        store.SetInt(GameKey("shards"), 1);
        store.Save();
        EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 1);  // this session still plays
    }
    EXPECT_FALSE(fs::exists(Db() + ".damaged-1"));
    ASSERT_TRUE(other.Release());
    EngineSaveStore again(Db());
    EXPECT_TRUE(again.LastWarning().empty());
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 42);
}

// A Save that fails reports the error of the statement that failed, not of whatever ran after it.
TEST_F(EngineSaveStoreTest, FailedSaveReportsTheRealError) {
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 4);
        store.Save();
    }
    Sql(Db(),
        "CREATE TRIGGER frozen BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'stored values are frozen'); END");
    EngineSaveStore store(Db());
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt(GameKey("shards"), 5);
    store.Save();
    store.Settle();
    EXPECT_TRUE(Has(store.LastWarning(), "stored values are frozen"));
    EXPECT_TRUE(Has(TakeToast(store), "未能保存"));
    EXPECT_EQ(store.UnsavedCount(), 1u);
    EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 5);
}

// A disk that fills up during a save: the save fails as a whole, the player is told, the change is kept
// and the profile on disk is still the last whole one. The child process runs under a file size limit.
TEST_F(EngineSaveStoreTest, FullDiskKeepsTheChangeAndTheOldProfile) {
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 4);
        store.Save();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(fs::file_size(Db()) + 8192), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 5);
        store.SetString(GameKey("records"), std::string(1 << 20, 'x'));
        store.Save();
        store.Settle();
        const std::string notice = store.TakeNotice(Halvane::Core::Language::Chinese);
        const bool told = notice.find("未能保存") != std::string::npos;
        const bool kept = store.UnsavedCount() == 2 && store.GetInt(GameKey("shards"), 0) == 5;
        if (!told || !kept)
            std::fprintf(stderr, "notice '%s', warning '%s'\n", notice.c_str(), store.LastWarning().c_str());
        _exit(told && kept ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EngineSaveStore again(Db());
    EXPECT_TRUE(again.LastWarning().empty()) << again.LastWarning();
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 4);
    EXPECT_FALSE(again.HasKey(GameKey("records")));
}

// Rows the game never wrote are not read at all, however many there are; a save touches only what
// changed and deletes nothing else.
TEST_F(EngineSaveStoreTest, StrayRowsAreNotRead) {
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 7);
        store.SetFloat("halvane.audio.master", 0.5f);
        store.Save();
    }
    Sql(Db(),
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
        "INSERT INTO prefs (key, int_value, text_value) SELECT 'stray_' || x, x, 'another program''s row' FROM n;"
        "INSERT INTO prefs (key, int_value) VALUES ('halvane_rogue', 1), ('halvane_roguf_x', 1), "
        "('Halvane_rogue_x', 1), ('halvane.audio', 1), ('halvane.audiox', 1)");
    const int64_t rows = CountRows(Db());
    EngineSaveStore store(Db());
    EXPECT_EQ(store.KeyCount(), 2u);
    EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 7);
    EXPECT_EQ(store.GetFloat("halvane.audio.master", 0.0f), 0.5f);
    EXPECT_TRUE(store.LastWarning().empty());
    store.SetInt(GameKey("shards"), 8);
    store.Save();
    store.Settle();
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(CountRows(Db()), rows);
}

// Even under the game's own names, start-up reads a bounded amount and leaves the rest on disk. What
// it read stays in play, but nothing is saved: a save could replace values it never read.
TEST_F(EngineSaveStoreTest, WhatStartUpReadsIsBounded) {
    struct Case {
        const char* Name;
        std::string Sql;
        int64_t Rows;
    };
    const size_t tooMany = EngineSaveStore::MaxLoadedKeys + 50;
    const size_t bigText = EngineSaveStore::MaxLoadedBytes / 3 + 1;
    const Case cases[] = {
        {"too many keys",
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(tooMany) +
             ") INSERT INTO prefs (key, int_value) SELECT '" + GameKey("junk_") + "' || x, x FROM n",
         static_cast<int64_t>(tooMany)},
        {"too much text",
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4) "
         "INSERT INTO prefs (key, text_value) SELECT '" +
             GameKey("junk_") + "' || x, replace(hex(zeroblob(" + std::to_string(bigText) + ")), '00', 'x') FROM n",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        { const EngineSaveStore fresh(Db()); }
        Sql(Db(), c.Sql);
        ASSERT_EQ(CountRows(Db()), c.Rows);
        const std::string before = ReadFile(Db());
        EngineSaveStore store(Db());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_GT(store.KeyCount(), 0u);
        EXPECT_LE(store.KeyCount(), EngineSaveStore::MaxLoadedKeys);
        EXPECT_LT(store.KeyCount(), static_cast<size_t>(c.Rows));
        EXPECT_EQ(store.GetInt(GameKey("junk_1"), 0), c.Rows > 4 ? 1 : 0);
        EXPECT_TRUE(Has(store.LastWarning(), "and not the rest"));
        EXPECT_TRUE(Has(TakeToast(store), "本次进度不会保存"));
        store.SetInt(GameKey("junk_2"), -1);
        store.Save();
        EXPECT_EQ(ReadFile(Db()), before);  // nothing unread was replaced
    }
}

// A number column holding something that is no number (put there by another program) reads as no
// value, so the game's default stands in: a volume of "banana" is the default volume, not silence.
TEST_F(EngineSaveStoreTest, NumbersThatAreNoneReadAsTheDefault) {
    { const EngineSaveStore fresh(Db()); }
    Sql(Db(), "INSERT INTO prefs (key, int_value, float_value) VALUES ('" + GameKey("volume") +
                  "', 'x', 'banana'), ('" + GameKey("music") + "', 'yes', NULL), ('" + GameKey("shards") +
                  "', 12, 2.5)");
    EngineSaveStore store(Db());
    EXPECT_TRUE(store.LastWarning().empty()) << store.LastWarning();
    Halvane::Core::GameSettings settings;
    settings.Load(&store);
    EXPECT_FLOAT_EQ(settings.Volume, Halvane::Core::GameSettings::DefaultVolume);
    EXPECT_TRUE(settings.MusicOn);
    EXPECT_FALSE(store.HasKey(GameKey("music")));
    EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 12);
    EXPECT_EQ(store.GetFloat(GameKey("shards"), 0.0f), 2.5f);
}

// Quitting while another process holds the profile locked for good: the last try waits a bounded
// time, then the player's last notice and stderr say what was not saved, and the profile on disk is
// the last one written. A lock let go while the last try waits gets everything written.
TEST_F(EngineSaveStoreTest, QuittingUnderALockTriesOnceMoreThenSaysWhatIsLost) {
    LockHolder other(Db());
    {
        EngineSaveStore store(Db());
        store.SetInt(GameKey("shards"), 1);
        store.Save();
        store.Settle();
        ASSERT_TRUE(other.HoldWriteLock());
        store.SetInt(GameKey("shards"), 2);
        store.SetString(GameKey("journal_0"), "the run so far");
        store.Save();
        EXPECT_EQ(store.Finish(50, Halvane::Core::Language::Chinese), "未能保存退出前的进度：存档正被别的程序占用");
        EXPECT_TRUE(Has(store.LastWarning(), "database is locked"));
        EXPECT_TRUE(Has(store.LastWarning(), "not saved: 2 keys (" + GameKey("journal_0") + ", " + GameKey("shards")));
        ASSERT_TRUE(other.Release());
    }
    {
        EngineSaveStore store(Db());
        EXPECT_EQ(store.GetInt(GameKey("shards"), 0), 1);
        EXPECT_FALSE(store.HasKey(GameKey("journal_0")));

        ASSERT_TRUE(other.HoldWriteLock());
        store.SetInt(GameKey("shards"), 3);
        store.Save();
        store.Settle();
        EXPECT_TRUE(Has(TakeToast(store), "暂未保存"));
        // The last try waits as long as it takes here; the lock goes while it waits (or before).
        std::string last = "not finished";
        std::thread quitting([&] { last = store.Finish(60000, Halvane::Core::Language::Chinese); });
        ASSERT_TRUE(other.Release());
        quitting.join();
        EXPECT_EQ(last, "");
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetInt(GameKey("shards"), 0), 3);
}

// The desktop game quitting under such a lock shows its last picture with what was lost until a key
// ends it, and the profile keeps what was written before.
TEST_F(EngineSaveStoreTest, TheGameQuittingUnderALockShowsWhatWasNotSaved) {
    LockHolder other(Db());
    { const EngineSaveStore fresh(Db()); }
    ASSERT_TRUE(other.HoldWriteLock());
    {
        Halvane::EngineLayer::EngineHost host(Db());
        if (!host.Ok()) GTEST_SKIP() << "no window on this machine: " << SDL_GetError();
        ASSERT_TRUE(host.Step(1.0f / 60.0f));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_TRUE(host.Step(1.0f / 60.0f)) << "the last picture stays up";
        EXPECT_EQ(host.GameState()->ToastText, "未能保存退出前的进度：存档正被别的程序占用");
        EXPECT_TRUE(host.Step(1.0f / 60.0f));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&key);
        EXPECT_FALSE(host.Step(1.0f / 60.0f));
    }
    ASSERT_TRUE(other.Release());
    EngineSaveStore again(Db());
    EXPECT_FALSE(again.HasKey(GameKey("volume")));
}
