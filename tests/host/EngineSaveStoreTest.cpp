#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "host/EngineSaveStore.hpp"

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
    void TearDown() override { fs::remove_all(_dir); }
    std::string Db() const { return (_dir / "profile.sqlite3").string(); }
    fs::path _dir;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
}

TEST_F(EngineSaveStoreTest, OnlySavedValuesSurviveAReopen) {
    {
        EngineSaveStore store(Db());
        store.SetInt("halvane_rogue_shards", 42);
        store.SetFloat("halvane_rogue_volume", 0.7f);
        store.SetString("halvane_rogue_records", "N;4;37;512;1;0;03-07|E;12;80;900;0;0;12-22");
        store.SetInt("gone", 1);
        store.Save();
        store.DeleteKey("gone");
        store.SetInt("halvane_rogue_runs", 9);  // set after the last Save: lost with the process
        store.Save();
        store.SetInt("unsaved", 5);
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetInt("halvane_rogue_shards", 0), 42);
    EXPECT_EQ(again.GetFloat("halvane_rogue_volume", 0.0f), 0.7f);  // floats round-trip exactly
    EXPECT_EQ(again.GetString("halvane_rogue_records", ""), "N;4;37;512;1;0;03-07|E;12;80;900;0;0;12-22");
    EXPECT_EQ(again.GetInt("halvane_rogue_runs", 0), 9);
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_FALSE(again.HasKey("unsaved"));
}

TEST_F(EngineSaveStoreTest, KeysAndTextsAreDataNeverSql) {
    const std::string nasty = "x'); DROP TABLE prefs; --";
    const std::string text = std::string("星烬长阶 \"quoted\" 'single' ;|\n") + std::string(1, '\0') + "after-nul";
    {
        EngineSaveStore store(Db());
        store.SetString(nasty, text);
        store.SetInt("halvane_rogue_key_0", 1);
        store.Save();
    }
    EngineSaveStore again(Db());
    EXPECT_EQ(again.GetString(nasty, ""), text);
    EXPECT_EQ(again.GetInt("halvane_rogue_key_0", 0), 1);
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
        EXPECT_FALSE(store.LastWarning().empty());
        ASSERT_EQ(store.MovedAsidePath(), Db() + ".damaged-1");
        EXPECT_EQ(ReadFile(store.MovedAsidePath()), garbage);
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", -1), -1);  // a fresh profile
        store.SetInt("halvane_rogue_shards", 5);
        store.Save();
    }
    EngineSaveStore again(Db());
    EXPECT_TRUE(again.LastWarning().empty());
    EXPECT_EQ(again.GetInt("halvane_rogue_shards", 0), 5);
}

TEST_F(EngineSaveStoreTest, UnusableLocationStillPlaysInMemory) {
    // The data directory does not exist, so there is nothing to open and nothing to move aside.
    const std::string path = (_dir / "missing-dir" / "profile.sqlite3").string();
    EngineSaveStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.LastWarning().empty());
    store.SetInt("a", 1);
    store.Save();
    EXPECT_EQ(store.GetInt("a", 0), 1);

    EngineSaveStore memory("");
    EXPECT_FALSE(memory.IsPersistent());
    EXPECT_TRUE(memory.LastWarning().empty());
}

// A process killed outright in the middle of saving leaves the profile of one save or another, never
// a mix of two: each Save is one transaction.
TEST_F(EngineSaveStoreTest, KilledMidSaveReopensWithOneWholeSave) {
    constexpr int Keys = 12;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            EngineSaveStore store(Db());
            for (int32_t n = 1;; ++n) {
                for (int k = 0; k < Keys; ++k) store.SetInt("halvane_rogue_k" + std::to_string(k), n);
                store.SetString("halvane_rogue_records",
                                std::string(static_cast<size_t>(200 + n % 50), 'x') + std::to_string(n));
                store.Save();
            }
        }
        usleep(static_cast<useconds_t>(60000 + attempt * 37000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        EngineSaveStore store(Db());
        EXPECT_TRUE(store.LastWarning().empty()) << store.LastWarning();
        const int32_t n = store.GetInt("halvane_rogue_k0", 0);
        EXPECT_GT(n, 0) << "attempt " << attempt;
        for (int k = 1; k < Keys; ++k) EXPECT_EQ(store.GetInt("halvane_rogue_k" + std::to_string(k), -1), n);
        const std::string rec = store.GetString("halvane_rogue_records", "");
        EXPECT_EQ(rec, std::string(static_cast<size_t>(200 + n % 50), 'x') + std::to_string(n));
    }
}

// A profile another copy of the game holds locked is a good profile: it must stay where it is (moving
// it aside would hide the other copy's saves from every later start). This copy plays without saving.
TEST_F(EngineSaveStoreTest, LockedDatabaseIsLeftInPlace) {
    {
        EngineSaveStore store(Db());
        store.SetInt("halvane_rogue_shards", 42);
        store.Save();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        EngineSaveStore store(Db());  // waits for the lock a little, then gives up
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.LastWarning().empty());
        EXPECT_TRUE(store.MovedAsidePath().empty());
        store.SetInt("halvane_rogue_shards", 1);
        store.Save();
        EXPECT_EQ(store.GetInt("halvane_rogue_shards", 0), 1);  // this session still plays
    }
    EXPECT_FALSE(fs::exists(Db() + ".damaged-1"));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EngineSaveStore again(Db());
    EXPECT_TRUE(again.LastWarning().empty());
    EXPECT_EQ(again.GetInt("halvane_rogue_shards", 0), 42);
}

// A database of the right format holding some other table layout is not ours: moved aside like a
// damaged one.
TEST_F(EngineSaveStoreTest, ForeignTableIsMovedAside) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE prefs (name TEXT, value BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EngineSaveStore store(Db());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.MovedAsidePath(), Db() + ".damaged-1");
}
