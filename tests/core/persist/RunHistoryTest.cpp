// The history's entries as the profile keeps them: the text of one entry read back whole, damaged
// values read as the nearest valid ones, the bound of fifty newest first, and a profile from before the
// history showing its record board's runs without losing them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

HistoryEntry Sample() {
    HistoryEntry e;
    e.Id = 12;
    e.Date = "2026-01-01";
    e.Mode = HistoryEntry::Kind::SeededEndless;
    e.Seed = -123456789;
    e.Depth = 14;
    e.Kills = 301;
    e.Seconds = 1999;
    e.Ascension = 3;
    e.End = HistoryEntry::Ending::Lost;
    e.Killer = 8;
    e.Boons = {0, 5, 5, 12};
    e.AutoFile = "auto-20260101-120000-d14-death.hvr";
    e.OwnFile = "20260101-120100-d14-death.hvr";
    return e;
}

TEST(RunHistoryTest, AnEntryReadsBackAsItWasWritten) {
    const HistoryEntry e = Sample();
    const std::string text = e.Serialize();
    EXPECT_EQ(text,
              "h1;12;2026-01-01;SE;-123456789;14;301;1999;3;L8;0,5,5,12;auto-20260101-120000-d14-death.hvr;"
              "20260101-120100-d14-death.hvr;run");
    const std::optional<HistoryEntry> back = HistoryEntry::Parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Serialize(), text);
    EXPECT_EQ(back->Seed, e.Seed);
    EXPECT_EQ(back->Boons, e.Boons);
    EXPECT_TRUE(back->IsEndless());

    // Fields a later version adds after the last are left alone.
    const std::optional<HistoryEntry> later = HistoryEntry::Parse(text + ";more;fields");
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->Serialize(), text);

    for (const HistoryEntry::Ending end : {HistoryEntry::Ending::Won, HistoryEntry::Ending::Abandoned}) {
        HistoryEntry other = e;
        other.End = end;
        other.Killer = -1;
        other.Seed.reset();
        EXPECT_EQ(HistoryEntry::Parse(other.Serialize())->Serialize(), other.Serialize());
    }
}

TEST(RunHistoryTest, DamagedValuesReadAsTheNearestValidOnes) {
    const struct {
        const char* Text;
        const char* ReadsAs;  // nullptr: not an entry at all
    } cases[] = {
        {"", nullptr},
        {"N;4;37;512;1;0;03-07", nullptr},              // a record board text
        {"h1;1;2026-01-01;N;5;1;2;3;0;W;;;", nullptr},  // a field short
        {"h2;1;2026-01-01;N;5;1;2;3;0;W;;;;run", nullptr},
        // Numbers that are no numbers read as 0, negative ones as 0, a depth past its bound as the bound.
        {"h1;x;2026-01-01;N;5;-4;1e3;;0;W;;;;run", "h1;0;2026-01-01;N;5;0;0;0;0;W;;;;run"},
        {"h1;3;2026-01-01;N;5;123456;2;3;0;W;;;;run", "h1;3;2026-01-01;N;5;9999;2;3;0;W;;;;run"},
        // An unknown kind is a normal run; a seed that is no number is none.
        {"h1;3;2026-01-01;Z;7K3M;1;2;3;0;W;;;;run", "h1;3;2026-01-01;N;;1;2;3;0;W;;;;run"},
        // A killer outside the enemy kinds is not known; a damaged ending is a lost run.
        {"h1;3;2026-01-01;D;5;1;2;3;0;L42;;;;run", "h1;3;2026-01-01;D;5;1;2;3;0;L;;;;run"},
        {"h1;3;2026-01-01;D;5;1;2;3;0;?;;;;run", "h1;3;2026-01-01;D;5;1;2;3;0;L;;;;run"},
        // Boons that are no boon are left out.
        {"h1;3;2026-01-01;P;5;1;2;3;0;A;1,x,13,-1,12;;;run", "h1;3;2026-01-01;P;5;1;2;3;0;A;1,12;;;run"},
        // A file name that could reach another folder, or a date that is no date, is none.
        {"h1;3;../x;N;5;1;2;3;0;W;;../profile.sqlite3;/etc/passwd;run", "h1;3;;N;5;1;2;3;0;W;;;;run"},
        {"h1;3;2026-01-01;N;5;1;2;3;0;W;;..;a b.hvr;run", "h1;3;2026-01-01;N;5;1;2;3;0;W;;;;run"},
        // An old record's entry holds only what the board held, whatever it claims.
        {"h1;3;03-07;E;5;1;2;3;0;W;1,2;a.hvr;b.hvr;board", "h1;3;03-07;E;;1;2;3;0;W;;;;board"},
    };
    for (const auto& c : cases) {
        const std::optional<HistoryEntry> e = HistoryEntry::Parse(c.Text);
        if (c.ReadsAs == nullptr) {
            EXPECT_FALSE(e.has_value()) << c.Text;
        } else {
            ASSERT_TRUE(e.has_value()) << c.Text;
            EXPECT_EQ(e->Serialize(), c.ReadsAs) << c.Text;
        }
    }
}

TEST(RunHistoryTest, FiftyNewestFirstOneKeyARunAndTheSameAfterReading) {
    MemorySaveStore store;
    RunHistory h;
    h.Load(&store, {});
    EXPECT_TRUE(h.Entries.empty());
    for (int32_t i = 1; i <= 53; ++i) {
        HistoryEntry e;
        e.Seed = 1000 + i;
        e.Depth = i % 9 + 1;
        EXPECT_EQ(h.Add(&store, e), i);
    }
    ASSERT_EQ(static_cast<int32_t>(h.Entries.size()), RunHistory::MaxEntries);
    EXPECT_EQ(h.Entries.front().Seed, 1053);
    EXPECT_EQ(h.Entries.back().Seed, 1004);
    // The ring holds fifty slots: the oldest runs' slots now hold the newest.
    EXPECT_EQ(RunHistory::SlotKey(51), RunHistory::SlotKey(1));
    EXPECT_TRUE(store.HasKey(Cfg::SaveKey("history.49")));
    EXPECT_FALSE(store.HasKey(Cfg::SaveKey("history.50")));

    RunHistory again;
    again.Load(&store, {});
    ASSERT_EQ(again.Entries.size(), h.Entries.size());
    for (size_t i = 0; i < h.Entries.size(); ++i) EXPECT_EQ(again.Entries[i].Serialize(), h.Entries[i].Serialize());

    // A replay kept later is written into its run's own slot.
    EXPECT_TRUE(again.SetReplay(&store, 52, false, "auto-1.hvr"));
    EXPECT_FALSE(again.SetReplay(&store, 3, false, "auto-2.hvr")) << "that run is past the bound";
    EXPECT_FALSE(again.SetReplay(&store, 52, true, "../own.hvr"));
    RunHistory third;
    third.Load(&store, {});
    ASSERT_NE(third.Find(52), nullptr);
    EXPECT_EQ(third.Find(52)->AutoFile, "auto-1.hvr");
    EXPECT_EQ(third.Find(52)->OwnFile, "");

    // A damaged count neither hides the runs kept nor lets the next run overwrite one of them; an entry
    // in a slot that is not its own is not taken.
    store.SetString(RunHistory::SlotKey(7), "h1;9;;N;5;1;2;3;0;W;;;;run");
    for (const int32_t count : {-5, 0, 20}) {
        store.SetInt(RunHistory::CountKey(), count);
        third.Load(&store, {});
        ASSERT_EQ(third.Entries.size(), 49u) << count;
        EXPECT_EQ(third.Entries.front().Id, 53);
        EXPECT_EQ(third.Entries.back().Id, 4);
    }
    EXPECT_EQ(third.Add(&store, HistoryEntry{}), 54);
    store.SetInt(RunHistory::CountKey(), 60);  // runs 11 to 53 are among the newest fifty of sixty
    third.Load(&store, {});
    EXPECT_EQ(third.Entries.size(), 44u);
    EXPECT_EQ(third.Entries.back().Id, 11);
}

TEST(RunHistoryTest, AnOldProfileShowsItsRecordBoardAndKeepsIt) {
    MemorySaveStore store;
    store.SetString(Cfg::SaveKey("records"), "N;9;140;1325;2;1;12-24|E;7;96;903;0;0;12-20|S;4;37;512;1;0;03-07");
    MetaProgress meta;
    meta.Load(&store);
    RunHistory h;
    h.Load(&store, meta.Records);
    ASSERT_EQ(h.Entries.size(), 3u);
    const HistoryEntry& best = h.Entries[0];
    EXPECT_TRUE(best.FromRecords);
    EXPECT_EQ(best.Date, "12-24");
    EXPECT_EQ(best.Mode, HistoryEntry::Kind::Normal);
    EXPECT_EQ(best.End, HistoryEntry::Ending::Won);
    EXPECT_EQ(best.Depth, 9);
    EXPECT_EQ(best.Kills, 140);
    EXPECT_EQ(best.Seconds, 1325);
    EXPECT_FALSE(best.Seed.has_value());
    EXPECT_EQ(h.Entries[1].Mode, HistoryEntry::Kind::Endless);
    EXPECT_EQ(h.Entries[1].End, HistoryEntry::Ending::Lost);
    EXPECT_EQ(h.Entries[2].Mode, HistoryEntry::Kind::Seeded);
    EXPECT_FALSE(store.HasKey(RunHistory::CountKey())) << "reading writes nothing";

    HistoryEntry run;
    run.Seed = 77;
    EXPECT_EQ(h.Add(&store, run), 4);
    RunHistory again;
    again.Load(&store, {});  // the board no longer matters: the history has its own keys now
    ASSERT_EQ(again.Entries.size(), 4u);
    EXPECT_EQ(again.Entries[0].Seed, 77);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(again.Entries[i].Serialize(), h.Entries[i].Serialize());
    EXPECT_EQ(store.GetString(Cfg::SaveKey("records"), ""),
              "N;9;140;1325;2;1;12-24|E;7;96;903;0;0;12-20|S;4;37;512;1;0;03-07");
}

}  // namespace
