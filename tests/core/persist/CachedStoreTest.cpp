// The one store policy every host shares (CachedStore), over a back end the test scripts: one that
// writes at once or later, refuses what it is told to, and keeps a "disk" a test can look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/persist/CachedStore.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/persist/ProfileNotices.hpp"

namespace {

using namespace Halvane::Core;

StoreOpening Persistent() {
    StoreOpening opened;
    opened.Persistent = true;
    return opened;
}

// A back end whose storage is a map. With Later set, batches wait until a test (or a CachedStore
// waiting for an outcome) lets the next one be written, as a writer thread would; Refuse makes every
// attempt fail for that reason until it is cleared.
struct Script {
    StoreOpening Opening = Persistent();
    StoredValues Stored;  // what Open reads
    StoredValues Disk;    // what batches wrote
    bool Later = false;
    StoreTrouble Refuse = StoreTrouble::None;
    std::vector<StoreBatch> Batches;  // every batch handed over, in order
    std::vector<uint64_t> Tried;      // the batches an attempt was made for
    std::vector<std::string> Log;
};

class ScriptedBackEnd final : public StoreBackEnd {
public:
    explicit ScriptedBackEnd(Script& s) : _s(s) {}

    StoreOpening Open(StoredValues& values) override {
        values = _s.Stored;
        return _s.Opening;
    }
    void Commit(StoreBatch batch, const StoredValues&) override {
        _s.Batches.push_back(batch);
        _waiting.push_back(std::move(batch));
        if (!_s.Later) WriteNext();
    }
    std::optional<CommitOutcome> TakeOutcome(bool wait) override {
        if (wait && _outcomes.empty() && !_waiting.empty()) WriteNext();
        if (_outcomes.empty()) return std::nullopt;
        CommitOutcome o = _outcomes.front();
        _outcomes.pop_front();
        return o;
    }
    void Log(std::string_view line) override { _s.Log.emplace_back(line); }

    // The writer finishes the oldest waiting batch.
    void WriteNext() {
        const StoreBatch b = std::move(_waiting.front());
        _waiting.pop_front();
        if (_failed != 0 && b.Carries < _failed) {
            _outcomes.push_back({b.Id, _failedWhy, "not tried"});
            return;
        }
        _s.Tried.push_back(b.Id);
        if (_s.Refuse != StoreTrouble::None) {
            _failed = b.Id;
            _failedWhy = _s.Refuse;
            _outcomes.push_back({b.Id, _s.Refuse, "refused by the test"});
            return;
        }
        for (const auto& [key, v] : b.Changes) {
            if (v.Empty()) {
                _s.Disk.erase(key);
            } else {
                _s.Disk[key] = v;
            }
        }
        _outcomes.push_back({b.Id, StoreTrouble::None, ""});
    }
    size_t Waiting() const { return _waiting.size(); }

private:
    Script& _s;
    std::deque<StoreBatch> _waiting;
    std::deque<CommitOutcome> _outcomes;
    uint64_t _failed = 0;
    StoreTrouble _failedWhy = StoreTrouble::None;
};

// A store over the script, with a handle on its back end to drive it.
struct Opened {
    explicit Opened(Script& s) {
        auto backEnd = std::make_unique<ScriptedBackEnd>(s);
        Writer = backEnd.get();
        Store = std::make_unique<CachedStore>(std::move(backEnd));
    }
    ScriptedBackEnd* Writer = nullptr;
    std::unique_ptr<CachedStore> Store;
};

std::vector<std::string> Keys(const StoreBatch& b) {
    std::vector<std::string> keys;
    for (const auto& change : b.Changes) keys.push_back(change.first);
    return keys;
}

std::vector<std::string> AllNotices(CachedStore& store) {
    std::vector<std::string> lines;
    for (std::string n = store.TakeNotice(Halvane::Core::Language::Chinese); !n.empty();
         n = store.TakeNotice(Halvane::Core::Language::Chinese))
        lines.push_back(n);
    return lines;
}

TEST(CachedStore, ASaveHandsOverWhatChangedAsOneBatch) {
    Script s;
    s.Stored["kept"].HasInt = true;
    s.Stored["kept"].Int = 7;
    Opened o(s);
    CachedStore& store = *o.Store;
    EXPECT_EQ(store.GetInt("kept", 0), 7);
    store.SetInt("a", 1);
    store.SetFloat("a", 0.5f);
    store.SetString("b", "text");
    store.DeleteKey("kept");
    store.DeleteKey("never-read");  // the storage may hold it under a name start-up does not read
    EXPECT_EQ(store.GetFloat("a", 0.0f), 0.5f) << "visible before any Save";
    EXPECT_TRUE(s.Batches.empty());
    store.Save();
    ASSERT_EQ(s.Batches.size(), 1u);
    EXPECT_EQ(Keys(s.Batches[0]), (std::vector<std::string>{"a", "b", "kept", "never-read"}));
    EXPECT_EQ(s.Disk.at("a").Int, 1);
    EXPECT_EQ(s.Disk.at("a").Float, 0.5);
    EXPECT_EQ(s.Disk.at("b").Text, "text");
    EXPECT_FALSE(s.Disk.contains("kept"));
    store.Save();  // nothing changed: nothing handed over
    EXPECT_EQ(s.Batches.size(), 1u);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(store.KeyCount(), 2u);
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "");
    EXPECT_TRUE(store.LastWarning().empty());
}

// Values someone else stored wider than the game writes read as absent, and are written back as
// they are when another kind of the same key changes.
TEST(CachedStore, ValuesWiderThanTheGameWritesReadAsAbsentAndAreKept) {
    Script s;
    s.Stored["k"].HasInt = true;
    s.Stored["k"].Int = int64_t{1} << 40;
    s.Stored["k"].HasFloat = true;
    s.Stored["k"].Float = 0.1;  // not a float: read as the nearest one
    s.Stored["huge"].HasFloat = true;
    s.Stored["huge"].Float = -1e300;
    Opened o(s);
    EXPECT_EQ(o.Store->GetInt("k", -1), -1);
    EXPECT_TRUE(o.Store->HasKey("k"));
    EXPECT_EQ(o.Store->GetFloat("k", 0.0f), 0.1f);
    EXPECT_EQ(o.Store->GetFloat("huge", 0.0f), -std::numeric_limits<float>::infinity());
    o.Store->SetString("k", "x");
    o.Store->Save();
    EXPECT_EQ(s.Disk.at("k").Int, int64_t{1} << 40);
    EXPECT_EQ(s.Disk.at("k").Float, 0.1);
}

// Batches on their way when one fails are not tried alone: the next Save carries all of their
// changes with its own, so the storage never holds a later save without an earlier one.
TEST(CachedStore, AFailedBatchAndThoseAfterItGoWithTheNextSave) {
    Script s;
    s.Later = true;
    Opened o(s);
    CachedStore& store = *o.Store;
    s.Refuse = StoreTrouble::Locked;
    store.SetString("journal_0", "chunk");
    store.Save();  // batch 1
    store.SetInt("journal_Bytes", 5);
    store.Save();  // batch 2, on its way before batch 1 fails
    EXPECT_EQ(store.UnsavedCount(), 2u);
    o.Writer->WriteNext();  // 1 fails
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese),
              Tr(Halvane::Core::Language::Chinese, ProfileNotices::SaveFailed(StoreTrouble::Locked)));
    s.Refuse = StoreTrouble::None;
    o.Writer->WriteNext();  // 2 is not tried: it lacks batch 1
    EXPECT_EQ(s.Tried, (std::vector<uint64_t>{1}));
    EXPECT_TRUE(s.Disk.empty());
    EXPECT_EQ(store.TakeNotice(Halvane::Core::Language::Chinese), "") << "told once";
    EXPECT_EQ(store.UnsavedCount(), 2u);
    EXPECT_TRUE(store.LastWarning().find("refused by the test") != std::string::npos) << store.LastWarning();

    store.SetInt("runs", 1);
    store.Save();  // batch 3 carries 1 and 2
    ASSERT_EQ(s.Batches.size(), 3u);
    EXPECT_EQ(s.Batches[2].Carries, 2u);
    EXPECT_EQ(Keys(s.Batches[2]), (std::vector<std::string>{"journal_0", "journal_Bytes", "runs"}));
    store.Settle();
    EXPECT_EQ(s.Disk.size(), 3u);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(AllNotices(store),
              (std::vector<std::string>{Tr(Halvane::Core::Language::Chinese, ProfileNotices::SavedAgain())}));
}

// What the player is told as saving fails and recovers: once per cause, and once when it works again.
TEST(CachedStore, ThePlayerHearsOfEachNewCauseAndOfTheRecovery) {
    const struct {
        StoreTrouble Why;
        const char* Said;
    } causes[] = {
        {StoreTrouble::Locked, "进度暂未保存：存档正被别的程序占用"},
        {StoreTrouble::DiskFull, "进度未能保存：磁盘已满"},
        {StoreTrouble::Unwritable, "进度未能保存：存档无法写入"},
        {StoreTrouble::NoPlace, "进度未能保存：存档无法写入"},
        {StoreTrouble::StorageFull, "进度未能保存：浏览器存储已满"},
        {StoreTrouble::StorageRefused, "进度未能保存：浏览器不允许本页保存"},
    };
    for (const auto& c : causes) {
        Script s;
        Opened o(s);
        CachedStore& store = *o.Store;
        s.Refuse = c.Why;
        for (int i = 0; i < 3; ++i) {
            store.SetInt("n", i);
            store.Save();
        }
        EXPECT_EQ(AllNotices(store), (std::vector<std::string>{c.Said}));
        s.Refuse = c.Why == StoreTrouble::Locked ? StoreTrouble::DiskFull : StoreTrouble::Locked;
        store.Save();
        EXPECT_EQ(AllNotices(store).size(), 1u) << "a new cause is told again";
        s.Refuse = StoreTrouble::None;
        store.Save();
        EXPECT_EQ(AllNotices(store), (std::vector<std::string>{"进度已保存。"}));
        EXPECT_EQ(s.Disk.at("n").Int, 2);
    }
}

// At start-up: a profile put aside, then a session that cannot save, each told once and in that
// order; the developer's lines go to the log.
TEST(CachedStore, WhatOpeningFoundIsToldInOrder) {
    Script s;
    s.Opening.Persistent = false;
    s.Opening.Aside = ProfileAside::Damaged;
    s.Opening.AsideName = "profile.sqlite3.damaged-1";
    s.Opening.AsidePath = "/data/profile.sqlite3.damaged-1";
    s.Opening.Trouble = StoreTrouble::Unwritable;
    s.Opening.Warnings = {"moved it aside", "cannot write"};
    s.Stored["shards"].HasInt = true;
    s.Stored["shards"].Int = 4;
    Opened o(s);
    CachedStore& store = *o.Store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.MovedAside(), "/data/profile.sqlite3.damaged-1");
    EXPECT_EQ(store.LastWarning(), "cannot write");
    EXPECT_EQ(s.Log, (std::vector<std::string>{"moved it aside", "cannot write"}));
    EXPECT_EQ(AllNotices(store), (std::vector<std::string>{"存档已损坏，原文件已移到 profile.sqlite3.damaged-1",
                                                           "存档无法写入：本次进度不会保存"}));
    // It plays on from memory, with what could be read, and saves nothing.
    EXPECT_EQ(store.GetInt("shards", 0), 4);
    store.SetInt("shards", 5);
    store.DeleteKey("shards");
    store.SetInt("runs", 1);
    store.Save();
    EXPECT_TRUE(s.Batches.empty());
    EXPECT_FALSE(store.HasKey("shards"));
    EXPECT_EQ(store.GetInt("runs", 0), 1);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(store.Finish(1500, Halvane::Core::Language::Chinese), "");
}

// The lasting "saves nothing" mark follows the store: a session that could not open the profile for
// saving, and one whose last batch failed until a batch is written again; never a store meant to live in
// memory.
TEST(CachedStore, SavesNothingWhileNothingReachesTheProfile) {
    const struct {
        const char* Name;
        bool Persistent;
        StoreTrouble Opening;
        bool Expected;
    } openings[] = {
        {"saving", true, StoreTrouble::None, false},
        {"another copy holds it", false, StoreTrouble::SecondCopy, true},
        {"the storage refused it", false, StoreTrouble::StorageRefused, true},
        {"memory only, as asked", false, StoreTrouble::None, false},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.Name);
        Script s;
        s.Opening.Persistent = o.Persistent;
        s.Opening.Trouble = o.Opening;
        Opened opened(s);
        EXPECT_EQ(opened.Store->SavesNothing(), o.Expected);
    }

    Script s;
    Opened o(s);
    CachedStore& store = *o.Store;
    s.Refuse = StoreTrouble::DiskFull;
    store.SetInt("n", 1);
    store.Save();
    EXPECT_TRUE(store.SavesNothing()) << "the last batch failed";
    s.Refuse = StoreTrouble::None;
    store.Save();
    EXPECT_FALSE(store.SavesNothing()) << "written again";

    const MemorySaveStore memory;
    EXPECT_FALSE(memory.SavesNothing());
}

// Quitting: what is on its way is waited for; after a failure one last try gets the quitting wait,
// and what still cannot be written is said, to the player and (with the keys) to the log.
TEST(CachedStore, QuittingTriesOnceMoreAndSaysWhatIsLost) {
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "the lock goes in time" : "the lock stays");
        Script s;
        s.Later = true;
        Opened o(s);
        CachedStore& store = *o.Store;
        s.Refuse = StoreTrouble::Locked;
        for (int i = 0; i < 10; ++i) store.SetInt("key" + std::to_string(i), i);
        store.Save();
        store.SetInt("unsaved", 1);  // never saved by the game: goes only because saving failed
        if (letGo) {
            o.Writer->WriteNext();
            s.Refuse = StoreTrouble::None;
        }
        const std::string last = store.Finish(1500, Halvane::Core::Language::Chinese);
        ASSERT_EQ(s.Batches.size(), 2u);
        EXPECT_EQ(s.Batches[1].LockWaitMs, 1500);
        if (letGo) {
            EXPECT_EQ(last, "");
            EXPECT_EQ(s.Disk.size(), 11u);
        } else {
            EXPECT_EQ(last, "未能保存退出前的进度：存档正被别的程序占用");
            EXPECT_TRUE(s.Disk.empty());
            EXPECT_NE(store.LastWarning().find("not saved: 11 keys (key0, key1,"), std::string::npos)
                << store.LastWarning();
            EXPECT_NE(store.LastWarning().find("and 3 more"), std::string::npos) << store.LastWarning();
        }
    }
    // Nothing failed: nothing more is tried, and values the game never saved stay unsaved.
    Script s;
    {
        Opened o(s);
        o.Store->SetInt("saved", 1);
        o.Store->Save();
        o.Store->SetInt("unsaved", 1);
        EXPECT_EQ(o.Store->Finish(1500, Halvane::Core::Language::Chinese), "");
    }
    EXPECT_EQ(s.Batches.size(), 1u);
    EXPECT_FALSE(s.Disk.contains("unsaved"));
}

// A store closed after a failed save gives it one more try with the usual wait.
TEST(CachedStore, ClosingAfterAFailureTriesOnceMore) {
    Script s;
    {
        Opened o(s);
        s.Refuse = StoreTrouble::Locked;
        o.Store->SetInt("shards", 3);
        o.Store->Save();
        s.Refuse = StoreTrouble::None;
    }
    ASSERT_EQ(s.Batches.size(), 2u);
    EXPECT_EQ(s.Batches[1].LockWaitMs, 0);
    EXPECT_EQ(s.Disk.at("shards").Int, 3);
}

// A game saving in a tight loop cannot pile up batches without end.
TEST(CachedStore, OnlyABoundedNumberOfBatchesIsOnItsWay) {
    Script s;
    s.Later = true;
    Opened o(s);
    for (int i = 0; i < 40; ++i) {
        o.Store->SetInt("n", i);
        o.Store->Save();
        EXPECT_LE(o.Writer->Waiting(), CachedStore::MaxInFlight);
    }
    o.Store->Settle();
    EXPECT_EQ(s.Disk.at("n").Int, 39);
}

// The store of tools and tests: no back end, every value in memory, a copy holds the same values.
TEST(CachedStore, WithoutABackEndEverythingStaysInMemory) {
    MemorySaveStore m;
    m.SetInt("k", 1);
    m.SetString("k", "one");
    m.Save();
    EXPECT_FALSE(m.IsPersistent());
    EXPECT_EQ(m.TakeNotice(Halvane::Core::Language::Chinese), "");
    const MemorySaveStore copy = m;
    m.DeleteKey("k");
    EXPECT_EQ(copy.GetInt("k", 0), 1);
    EXPECT_EQ(copy.GetString("k", ""), "one");
    EXPECT_FALSE(m.HasKey("k"));
}

}  // namespace
