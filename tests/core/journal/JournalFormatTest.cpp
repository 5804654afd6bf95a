// The journal's records: what is recorded comes back bit for bit, repeats stay short, unreadable header
// texts are replaced, and a full journal stops recording but stays readable.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/journal/JournalFixtures.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::JournalTestSupport;
using Halvane::Tools::CallsIn;

// Each call is both recorded in the journal and kept in `want`. The finished bytes are then read
// two ways: InspectJournal gives the header, totals and outcome, and CallsIn gives the calls to
// compare one by one with `want`.
TEST(RunJournalFormat, FramesEventsAndHeaderComeBackBitForBit) {
    JournalFrame all;
    all.Buttons = JournalFrame::AllButtons;
    all.MoveX = 0.70710677f;
    all.MoveY = -0.70710677f;
    all.AimX = 250;
    all.AimY = 90;
    all.AimDirX = 0.6f;
    all.AimDirY = -0.8f;
    all.Dt = 1.0f / 60.0f;
    // Takes a copy of `all` and changes it, so no change carries over to later rows. Neighbouring
    // rows can therefore differ in two fields: after the NaN row, MoveX goes back to 0.70710677
    // while MoveY becomes -0.0.
    const auto with = [&](auto change) {
        JournalFrame f = all;
        change(f);
        return f;
    };
    struct Row {
        JournalFrame Frame;
        // How many times in a row the frame is recorded.
        int32_t Times;
    };
    // Order matters, since a row is recorded right after the one above it. The AimX row goes from
    // 250 to the int32_t minimum and the next row goes back, a distance of 2147483898, more than
    // an int32_t can hold.
    const Row rows[] = {
        {JournalFrame{}, 1},  // the same as "before the first frame"
        {all, 1},
        {all, 63},  // the longest short repeat, then the long form
        {with([](JournalFrame& f) { f.Dt = 0.016f; }), 64},
        {with([](JournalFrame& f) { f.MoveX = FloatOf(0x7FC01234u); }), 1000},  // a NaN with a payload
        {with([](JournalFrame& f) { f.MoveY = -0.0f; }), 1},
        {with([](JournalFrame& f) { f.MoveX = std::numeric_limits<float>::infinity(); }), 2},
        {with([](JournalFrame& f) { f.MoveX = -FLT_MAX; }), 1},
        {with([](JournalFrame& f) { f.AimDirY = FloatOf(0x00000001u); }), 1},  // the smallest subnormal
        {with([](JournalFrame& f) { f.AimX = std::numeric_limits<int32_t>::min(); }), 1},
        {with([](JournalFrame& f) { f.AimY = std::numeric_limits<int32_t>::max(); }), 1},
        {with([](JournalFrame& f) { f.Dt = FloatOf(0xFF800001u); }), 3},  // a negative NaN
        {with([](JournalFrame& f) { f.Buttons = JournalFrame::ShakeOn | JournalFrame::Dash; }), 1},
        {with([](JournalFrame& f) { f.Buttons = 0; }), 70000},
    };

    RunJournal j;
    j.Begin(SampleHeader());
    std::vector<RunCall> want;
    int32_t row = 0;
    // `want` gets one call per recorded frame, not one per row, so repeats must come back
    // expanded: the rows add up to 71140 frames.
    for (const Row& r : rows) {
        for (int32_t i = 0; i < r.Times; ++i) {
            ASSERT_TRUE(j.RecordFrame(r.Frame));
            RunCall c;
            c.Frame = r.Frame;
            want.push_back(c);
        }
        // The test sees the 0-based row index and the body sees one more, so events follow rows 1,
        // 5, 9 and 13. The first one falls between the single `all` and its 63 further copies.
        if (row++ % 4 == 1) {
            const JournalEvent kinds[] = {JournalEvent::PickBoon, JournalEvent::SkipBoon, JournalEvent::BuyShop,
                                          JournalEvent::CloseShop};
            const JournalEvent kind = kinds[row % 4];
            // The remainder keeps the argument within 0 to 255: after row 9, `row` is 10 and 370 %
            // 256 gives 114.
            const int32_t arg = kind == JournalEvent::PickBoon || kind == JournalEvent::BuyShop ? row * 37 % 256 : 0;
            ASSERT_TRUE(j.RecordEvent(kind, arg));
            RunCall c;
            c.IsFrame = false;
            c.Event = kind;
            c.Arg = arg;
            want.push_back(c);
        }
    }
    ASSERT_TRUE(j.End(JournalOutcome::Victory));
    // Once ended, the journal refuses both kinds of call. Neither is added to `want`, so a refused
    // call that still left a record would show up in the size comparison below.
    EXPECT_FALSE(j.RecordFrame(all));
    EXPECT_FALSE(j.RecordEvent(JournalEvent::SkipBoon));

    JournalInfo info;
    const JournalError e = InspectJournal(j.Bytes(), info);
    ASSERT_TRUE(e.IsOk()) << e.Message;
    EXPECT_EQ(info.Header, SampleHeader());
    EXPECT_EQ(info.Frames, j.FrameCount());
    EXPECT_EQ(info.Events, j.EventCount());
    EXPECT_EQ(info.Outcome, JournalOutcome::Victory);

    // Every row has both aim switches on, so here nothing may differ at all.
    const std::vector<RunCall> got = CallsIn(j.Bytes());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].IsFrame, want[i].IsFrame) << i;
        if (want[i].IsFrame) {
            // Compared by bits because == would fail on the NaN rows, and would accept 0.0 where
            // -0.0 was recorded.
            ASSERT_TRUE(got[i].Frame.SameBits(want[i].Frame)) << "frame " << i;
        } else {
            EXPECT_EQ(got[i].Event, want[i].Event);
            EXPECT_EQ(got[i].Arg, want[i].Arg);
        }
    }
    // 71 000 mostly repeated frames take a few hundred bytes.
    EXPECT_LT(j.Bytes().size(), 400u);
}

TEST(RunJournalFormat, AimFieldsWithoutTheirSwitchDoNotBreakARepeat) {
    JournalFrame a;
    a.Buttons = JournalFrame::AimValid;
    a.AimX = 100;
    a.AimY = 50;
    a.Dt = 0.02f;
    JournalFrame b = a;
    b.Buttons = 0;  // the pointer left the room: the run ignores the aim fields now
    b.AimX = 0;
    b.AimY = 0;
    b.AimDirX = 3.0f;
    RunJournal j;
    j.Begin(SampleHeader());
    ASSERT_TRUE(j.RecordFrame(a));
    ASSERT_TRUE(j.RecordFrame(b));
    ASSERT_TRUE(j.RecordFrame(b));
    const size_t withTwo = j.Bytes().size();
    ASSERT_TRUE(j.RecordFrame(b));
    EXPECT_EQ(j.Bytes().size(), withTwo + 1) << "one more repeat";  // the repeat record grows by nothing

    const std::vector<RunCall> got = CallsIn(j.Bytes());
    ASSERT_EQ(got.size(), 4u);
    RunCall want;
    want.Frame = b;
    // Starts at 1 because call 0 is `a`, which is checked separately below. SameForRun is enough
    // here: `b` has its aim switch off, so its aim fields need not match bit for bit.
    for (size_t i = 1; i < got.size(); ++i) EXPECT_TRUE(SameForRun(want, got[i])) << i;
    EXPECT_EQ(got[0].Frame.AimX, 100);
}

TEST(RunJournalFormat, UnreadableHeaderTextsAreReplacedSoTheJournalStaysReadable) {
    JournalHeader h = SampleHeader();
    // One byte over the limit, the shortest version text that is too long.
    h.GameVersion = std::string(RunJournal::MaxVersionBytes + 1, 'v');
    h.Tag = "two\nlines";
    RunJournal j;
    j.Begin(h);
    JournalInfo info;
    ASSERT_TRUE(InspectJournal(j.Bytes(), info).IsOk());
    EXPECT_EQ(info.Header.GameVersion, "unknown");
    EXPECT_EQ(info.Header.Tag, "");
    // Replacing the two texts must leave the other fields alone; the seed stands for them here.
    EXPECT_EQ(info.Header.Seed, h.Seed);
}

TEST(RunJournalLimits, AFullJournalStopsRecordingAndStaysReadable) {
    RunJournal j;
    j.Begin(SampleHeader());
    JournalFrame f;
    f.Dt = 1.0f / 60.0f;
    for (int64_t i = 0; i < RunJournal::MaxFrames; ++i) {
        // FAIL leaves the test at the first refusal, so the checks below run only on a journal
        // that took all MaxFrames frames.
        if (!j.RecordFrame(f)) FAIL() << "refused frame " << i;
    }
    EXPECT_FALSE(j.RecordFrame(f));
    EXPECT_TRUE(j.Full());
    EXPECT_FALSE(j.RecordEvent(JournalEvent::SkipBoon));
    EXPECT_TRUE(j.End(JournalOutcome::Death)) << "a full journal can still be closed";
    JournalInfo info;
    ASSERT_TRUE(InspectJournal(j.Bytes(), info).IsOk());
    // Exactly the limit: the refused frame is not counted, and closing the journal adds none.
    EXPECT_EQ(info.Frames, RunJournal::MaxFrames);
}

}  // namespace
