// The journal keeper on its own, over a store: when it flushes, what a continued run comes back as,
// and the life of a journal this build cannot continue (kept in the store until the host has written
// it, said once, let go of once written).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;
using Halvane::Core::TestSupport::CountingStore;

namespace {

constexpr float Dt = 1.0f / 60.0f;

// A run with its journal begun and stored (not committed), as a run start leaves them.
struct Recorded {
    MetaProgress Meta;
    GameSettings Settings;
    std::unique_ptr<RunState> Run;

    Recorded(JournalKeeper& keeper, int32_t seed, RunMode mode = RunMode::Normal,
             const CalendarDate& date = CalendarDate{}) {
        keeper.Begin(seed, Meta.Ascension, &Meta, false, mode, date);
        Run = std::make_unique<RunState>(seed, Meta.Ascension, &Meta, &Settings, false);
        keeper.Store(Run.get());
    }
    // Frames of play, each recorded and counted toward the next flush.
    void Play(JournalKeeper& keeper, int frames, float moveX = 1.0f) {
        for (int i = 0; i < frames; ++i) {
            InputFrame in;
            in.MoveX = moveX;
            keeper.Journal.RecordFrame(in, Dt, Settings.ShakeOn);
            Run->Update(in, Dt);
            keeper.AfterRunFrame(Run.get(), Dt);
        }
    }
};

TEST(JournalKeeper, FlushesAfterItsIntervalOrANewRoomNotBefore) {
    CountingStore store;
    JournalKeeper keeper(&store);
    Recorded r(keeper, 12);
    EXPECT_EQ(store.Commits, 0) << "the start is committed by the game with the rest of it";
    // Just short of the interval (float sums of 1/60 s): nothing committed yet.
    const int framesPerFlush = static_cast<int>(JournalKeeper::FlushInterval / Dt);
    r.Play(keeper, framesPerFlush - 2, 0.0f);
    EXPECT_EQ(store.Commits, 0);
    r.Play(keeper, 3, 0.0f);
    EXPECT_EQ(store.Commits, 1);
    // A new room is flushed at once.
    r.Run->Descend();
    r.Play(keeper, 1, 0.0f);
    EXPECT_EQ(store.Commits, 2);
    // A run that ended records no more and flushes nothing.
    keeper.End(JournalOutcome::Death, r.Run.get());
    r.Play(keeper, framesPerFlush * 2, 0.0f);
    EXPECT_EQ(store.Commits, 2);
    EXPECT_FALSE(RunJournal::HasStored(store, JournalKeeper::Key()));
    ASSERT_EQ(keeper.ReplaySaves.size(), 1u);
    EXPECT_EQ(keeper.ReplaySaves[0].What, ReplaySave::Kind::Automatic);
    EXPECT_EQ(keeper.ReplaySaves[0].Bytes, keeper.LastReplay);
}

// A flushed run comes back frame for frame, as the kind of run it was: a daily attempt with its date.
TEST(JournalKeeper, AContinuedRunIsTheOneThatWasFlushed) {
    MemorySaveStore store;
    const CalendarDate day{2026, 12, 24};
    std::string before;
    int64_t frames = 0;
    {
        JournalKeeper keeper(&store);
        Recorded r(keeper, DailyRun::Seed(day), RunMode::Daily, day);
        r.Play(keeper, 90);
        keeper.Flush(r.Run.get());
        frames = keeper.Journal.FrameCount();
        before = std::to_string(r.Run->Hero.Pos.X) + "," + std::to_string(r.Run->Hero.Pos.Y);
    }
    JournalKeeper keeper(&store);
    EXPECT_EQ(keeper.FindSuspended(Language::Chinese), "");
    ASSERT_TRUE(keeper.Suspended.has_value());
    MetaProgress meta;
    GameSettings settings;
    JournalKeeper::Continued c = keeper.Continue(&meta, &settings);
    ASSERT_NE(c.Run, nullptr) << c.Notice;
    EXPECT_EQ(std::to_string(c.Run->Hero.Pos.X) + "," + std::to_string(c.Run->Hero.Pos.Y), before);
    EXPECT_EQ(c.Mode, RunMode::Daily);
    EXPECT_EQ(c.DailyDate, day);
    EXPECT_EQ(keeper.Journal.FrameCount(), frames);
    EXPECT_FALSE(keeper.Suspended.has_value());
    EXPECT_TRUE(keeper.Journal.Recording());
}

TEST(JournalKeeper, AJournalOfAnotherBuildIsKeptUntilTheHostHasWrittenIt) {
    MemorySaveStore store;
    {
        JournalKeeper older(&store);
        older.GameVersion = "0.0.9";
        Recorded r(older, 5);
        r.Play(older, 10);
        older.Flush(r.Run.get());
    }
    {
        JournalKeeper keeper(&store);
        const std::string notice = keeper.FindSuspended(Language::Chinese);
        EXPECT_NE(notice.find("0.0.9"), std::string::npos) << notice;
        EXPECT_FALSE(keeper.Suspended.has_value());
        ASSERT_EQ(keeper.ReplaySaves.size(), 1u);
        EXPECT_EQ(keeper.ReplaySaves[0].What, ReplaySave::Kind::Refused);
        EXPECT_EQ(keeper.ReplaySaves[0].FileName, "old-0.0.9.hvr");
        // Not written: the store keeps it, and the player hears where it stays.
        EXPECT_NE(keeper.Kept(ReplaySave::Kind::Refused, false, "", Language::Chinese).find("留在存档里"),
                  std::string::npos);
        EXPECT_TRUE(RunJournal::HasStored(store, JournalKeeper::Key()));
        EXPECT_EQ(keeper.Kept(ReplaySave::Kind::Refused, true, "x.hvr", Language::Chinese), "") << "said once";
    }
    JournalKeeper keeper(&store);
    keeper.FindSuspended(Language::Chinese);
    const std::string written =
        keeper.Kept(ReplaySave::Kind::Refused, true, "replays/old-0.0.9.hvr", Language::Chinese);
    EXPECT_NE(written.find("replays/old-0.0.9.hvr"), std::string::npos) << written;
    EXPECT_FALSE(RunJournal::HasStored(store, JournalKeeper::Key()));
    // The other kinds: the player's own is answered either way, the automatic copies quietly.
    EXPECT_EQ(keeper.Kept(ReplaySave::Kind::Own, true, "replays/a.hvr", Language::Chinese),
              "回放已保存：replays/a.hvr");
    EXPECT_EQ(keeper.Kept(ReplaySave::Kind::Own, false, "", Language::Chinese), "回放没能保存。");
    EXPECT_EQ(keeper.Kept(ReplaySave::Kind::Automatic, false, "", Language::Chinese), "");
}

TEST(JournalKeeper, AtMostAFewReplaysWaitForTheHost) {
    MemorySaveStore store;
    JournalKeeper keeper(&store);
    std::vector<std::vector<uint8_t>> ended;
    for (int32_t i = 0; i < static_cast<int32_t>(JournalKeeper::MaxPendingReplays) + 2; ++i) {
        Recorded r(keeper, 30 + i);
        keeper.End(JournalOutcome::Abandon, r.Run.get());
        ended.push_back(keeper.LastReplay);
    }
    ASSERT_EQ(keeper.ReplaySaves.size(), JournalKeeper::MaxPendingReplays);
    EXPECT_EQ(keeper.ReplaySaves.front().Bytes, ended[2]) << "the oldest are dropped first";
    EXPECT_EQ(keeper.ReplaySaves.back().Bytes, ended.back());
    EXPECT_TRUE(keeper.KeepLastReplay());
    EXPECT_EQ(keeper.ReplaySaves.back().What, ReplaySave::Kind::Own);
    EXPECT_EQ(keeper.ReplaySaves.size(), JournalKeeper::MaxPendingReplays);
    JournalKeeper fresh(&store);
    EXPECT_FALSE(fresh.KeepLastReplay()) << "nothing finished yet";
}

}  // namespace
