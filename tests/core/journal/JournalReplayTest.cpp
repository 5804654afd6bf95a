// Rebuilding runs from journals: a run cut anywhere and then played on matches the run that was never
// interrupted; a finished run replays to its end, also from a replay file; a minute of play stays small.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"

#include "tests/core/journal/JournalFixtures.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::JournalTestSupport;
using Halvane::Tools::ApplyRunCall;
using Halvane::Tools::CallsIn;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::RunCheckpoint;

TEST(RunJournalContinue, ARunCutAnywhereAndPlayedOnMatchesTheUninterruptedRun) {
    JournalCaptureOptions o = CaptureOptions(4, 60 * 60 * 20);
    o.Play.StopDepth = 4;
    o.MetaLevels = {2, 1, 1, 2, 1};  // the upgrades and the carried scrap shape the hero
    o.CarryScrap = 25;
    JournalCapture cap(o);

    // The game flushes every 5 s of play; at some flushes the game "crashes" and the store is what
    // is left of it.
    MemorySaveStore store;
    struct Cut {
        MemorySaveStore Store;
        size_t Checkpoint = 0;
    };
    std::vector<Cut> cuts;
    {
        Cut atStart;
        cap.Journal().SaveTo(atStart.Store, Prefix);
        cuts.push_back(atStart);
    }
    while (!cap.Done()) {
        cap.Step();
        if (cap.Frames() % 300 != 0) continue;
        cap.Journal().SaveTo(store, Prefix);
        if (cap.Frames() % 1500 == 0) cuts.push_back({store, cap.Checkpoints().size() - 1});
    }
    cap.Journal().SaveTo(store, Prefix);
    cuts.push_back({store, cap.Checkpoints().size() - 1});

    const std::vector<RunCall>& calls = cap.Calls();
    const std::vector<RunCheckpoint>& points = cap.Checkpoints();
    std::map<JournalEvent, int32_t> kinds;
    for (const RunCall& c : calls) {
        if (!c.IsFrame) ++kinds[c.Event];
    }
    ASSERT_GT(kinds[JournalEvent::PickBoon], 0) << "the run should pick boons";
    ASSERT_GT(kinds[JournalEvent::BuyShop], 0) << "and shop";
    ASSERT_GT(kinds[JournalEvent::CloseShop], 0);
    ASSERT_GE(cuts.size(), 6u);
    ExpectSameCalls(calls, CallsIn(cap.Journal().Bytes()));

    MetaProgress meta;
    GameSettings settings;
    for (const Cut& cut : cuts) {
        const RunCheckpoint& at = points[cut.Checkpoint];
        RunJournal journal;
        const JournalError loaded = journal.LoadFrom(cut.Store, Prefix);
        ASSERT_TRUE(loaded.IsOk()) << loaded.Message;
        ASSERT_EQ(journal.FrameCount() + journal.EventCount(), static_cast<int64_t>(at.Calls));
        // As the game continues: from the journal it has just read back and checked.
        ReplayResult r = ReplayJournal(journal, {Version, Fingerprint, &meta, &settings});
        ASSERT_TRUE(r.Error.IsOk()) << r.Error.Message;
        ASSERT_EQ(StateHash(*r.Run), at.Hash) << "restored at call " << at.Calls;
        const ReplayResult fromBytes = ReplayJournal(journal.Bytes(), {Version, Fingerprint, &meta, &settings});
        ASSERT_TRUE(fromBytes.Error.IsOk()) << fromBytes.Error.Message;
        EXPECT_EQ(StateHash(*fromBytes.Run), at.Hash);
        EXPECT_EQ(r.Info.Header, fromBytes.Info.Header);
        EXPECT_EQ(r.Info.Frames, fromBytes.Info.Frames);
        EXPECT_EQ(r.Info.Events, fromBytes.Info.Events);
        EXPECT_EQ(r.Info.Outcome, fromBytes.Info.Outcome);
        const ReplayResult otherBuild = ReplayJournal(journal, {"0.0.1", Fingerprint, &meta, &settings});
        EXPECT_EQ(otherBuild.Error.Status, JournalStatus::OtherBuild);
        EXPECT_EQ(otherBuild.Run, nullptr);
        EXPECT_EQ(r.Run->Meta, &meta);
        EXPECT_EQ(r.Run->Settings, &settings);

        // Played on with the rest of the inputs, recording into the continued journal as the game would.
        size_t next = cut.Checkpoint + 1;
        for (size_t i = at.Calls; i < calls.size(); ++i) {
            const RunCall& c = calls[i];
            if (c.IsFrame) {
                ASSERT_TRUE(journal.RecordFrame(c.Frame.Input(), c.Frame.Dt, c.Frame.Shake()));
            } else {
                ASSERT_TRUE(journal.RecordEvent(c.Event, c.Arg));
            }
            ASSERT_TRUE(ApplyRunCall(*r.Run, c)) << "call " << i;
            r.Run->SfxEvents.clear();
            if (next < points.size() && points[next].Calls == i + 1) {
                ASSERT_EQ(StateHash(*r.Run), points[next].Hash) << "cut at " << at.Calls << ", call " << i;
                ++next;
            }
        }
        ASSERT_EQ(next, points.size());
        // The continued journal tells the whole run, and a later continue restores its end.
        journal.SaveTo(store, Prefix);
        ExpectSameCalls(calls, CallsIn(journal.Bytes()));
        EXPECT_EQ(ReplayHash(journal.Bytes()), points.back().Hash);
    }
}

TEST(RunJournalContinue, AFinishedRunReplaysToItsEndAndSurvivesAReplayFile) {
    JournalCapture cap(CaptureOptions(2, 60 * 60 * 20));
    cap.PlayOut();
    ASSERT_TRUE(cap.Journal().Ended()) << "the scripted player finishes a normal run";
    const std::vector<uint8_t>& bytes = cap.Journal().Bytes();

    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("journal_roundtrip" + std::string(RunJournal::ReplayFileExtension));
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_EQ(read, bytes);

    JournalInfo info;
    ASSERT_TRUE(InspectJournal(read, info).IsOk());
    EXPECT_EQ(info.Outcome, cap.Game().Screen == ScreenId::Victory ? JournalOutcome::Victory : JournalOutcome::Death);
    EXPECT_EQ(ReplayHash(read), cap.Checkpoints().back().Hash);

    // The viewer's way: frame by frame, the same run at the end.
    JournalPlayer player;
    ASSERT_TRUE(player.Open(read, Version, Fingerprint).IsOk());
    while (player.Step()) player.Run()->SfxEvents.clear();
    EXPECT_TRUE(player.Error().IsOk());
    EXPECT_EQ(player.FrameIndex(), info.Frames);
    EXPECT_EQ(StateHash(*player.Run()), cap.Checkpoints().back().Hash);
}

TEST(RunJournalSize, AMinuteOfScriptedPlayTakesUnderThirtyKilobytes) {
    JournalCaptureOptions o = CaptureOptions(7, 60 * 60 * 4);
    o.Play.Endless = true;
    JournalCapture cap(o);
    cap.PlayOut();
    const double minutes = static_cast<double>(cap.Journal().FrameCount()) / 3600.0;
    ASSERT_GT(minutes, 3.5);
    const double perMinute = static_cast<double>(cap.Journal().Bytes().size()) / minutes;
    RecordProperty("BytesPerMinute", static_cast<int>(perMinute));
    EXPECT_LT(perMinute, 30.0 * 1024.0) << perMinute << " bytes per minute";
}

}  // namespace
