// The run journal: what is recorded comes back bit for bit; a run rebuilt from a journal cut anywhere
// and then played on matches the run that was never interrupted; another build's journal is refused
// naming the version it needs; damaged journals and stores give an error instead of a fault; flushing
// to the store writes only what is new; a minute of play stays small.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/Bits.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "core/run/RunJournal.hpp"
#include "core/run/RunState.hpp"
#include "tests/core/CountingStore.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::ApplyRunCall;
using Halvane::Tools::CallsIn;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::RunCall;
using Halvane::Tools::RunCheckpoint;
using Halvane::Tools::SameForRun;
using Halvane::Tools::StateHash;

// The two non-ASCII characters take three bytes each in UTF-8, so Version.size() is 11 bytes, not
// 7. They send multi-byte text through the header, and the hostile tests compute their byte
// offsets from this size.
constexpr std::string_view Version = "v1.7 测试";
// Recorded by CaptureOptions and SampleHeader and handed back to each replay.
// AnotherVersionOrBuildIsRefused spells the same number as hex text in its expected message, so
// the two must change together.
constexpr uint64_t Fingerprint = 0x22836b1a37ebb025ull;
// Every store key in these tests starts with this; Chunk() and the damage cases append the rest of
// the key by hand.
const std::string Prefix = "halvane_rogue_Suspended";

// The values also fix how many bytes the header takes: four for the seed and one each for the
// ascension, the five levels and the scrap. DamagedOrCraftedJournalsGiveAClearError patches bytes
// by position, so a value that needs more bytes moves every offset behind it.
JournalHeader SampleHeader() {
    JournalHeader h;
    h.GameVersion = std::string(Version);
    h.Fingerprint = Fingerprint;
    h.Seed = -123456789;
    h.Endless = true;
    h.Ascension = 9;
    h.MetaLevels = {1, 2, 3, 0, 5};
    h.CarryScrap = 40;
    h.Tag = "daily 2024-05-01";
    return h;
}

// Uses the same version and fingerprint that the tests later pass to ReplayJournal, otherwise a
// captured journal would be refused as another build's. maxFrames counts frames at 60 a second, so
// 60 * 60 * 20 is twenty minutes of play.
JournalCaptureOptions CaptureOptions(int32_t seed, int64_t maxFrames) {
    JournalCaptureOptions o;
    o.Play.Seed = seed;
    o.Play.MaxFrames = maxFrames;
    o.GameVersion = std::string(Version);
    o.Fingerprint = Fingerprint;
    return o;
}

// Sizes are compared first so that got[i] stays in range. An ASSERT in a helper leaves only the
// helper: the test is marked as failed, but its remaining lines still run.
void ExpectSameCalls(const std::vector<RunCall>& want, const std::vector<RunCall>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(SameForRun(want[i], got[i])) << "call " << i;
}

// A refused journal gives a null run, so the failure is noted without stopping and 0 is returned
// instead of reading through the null pointer. The caller's own hash comparison then fails as
// well.
uint64_t ReplayHash(std::span<const uint8_t> bytes) {
    ReplayResult r = ReplayJournal(bytes, {Version, Fingerprint, nullptr, nullptr});
    EXPECT_TRUE(r.Error.IsOk()) << r.Error.Message;
    return r.Run != nullptr ? StateHash(*r.Run) : 0;
}

// Some values in the table have no literal, such as a NaN with a chosen payload or sign; they can
// only be built from their bits.
float FloatOf(uint32_t bits) { return BitCast<float>(bits); }

// ---- the format ----

TEST(RunJournalFormat, FramesEventsAndHeaderComeBackBitForBit) {
    // The starting point of the rows: all switches on, so that the aim fields count, and fractions
    // such as 0.6f that binary floats cannot hold exactly, so any rounding on the way would show.
    JournalFrame all;
    all.Buttons = JournalFrame::AllButtons;
    all.MoveX = 0.70710677f;
    all.MoveY = -0.70710677f;
    all.AimX = 250;
    all.AimY = 90;
    all.AimDirX = 0.6f;
    all.AimDirY = -0.8f;
    all.Dt = 1.0f / 60.0f;
    // Each call starts again from the full frame. A row therefore differs from the one before both
    // in its own field and in the field the previous row had changed.
    const auto with = [&](auto change) {
        JournalFrame f = all;
        change(f);
        return f;
    };
    struct Row {
        JournalFrame Frame;
        int32_t Times;
    };
    // The last two rows drop the aim switches but carry the same aim values as the row before
    // them, so nothing in their aim fields changes and the strict comparison below can hold for
    // them too.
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
    // The expected list, built beside the journal call by call. It is the only record of what went
    // in, so each recording has to add its entry here.
    std::vector<RunCall> want;
    int32_t row = 0;
    for (const Row& r : rows) {
        for (int32_t i = 0; i < r.Times; ++i) {
            ASSERT_TRUE(j.RecordFrame(r.Frame));
            // A RunCall stands for a frame unless IsFrame is cleared, so only the frame itself
            // needs filling in.
            RunCall c;
            c.Frame = r.Frame;
            want.push_back(c);
        }
        // The counter advances whether or not the test holds. An event follows the rows with index
        // 1, 5, 9 and 13, which places events both between different frames and, after row 1, in
        // the middle of a stretch of equal ones.
        if (row++ % 4 == 1) {
            const JournalEvent kinds[] = {JournalEvent::PickBoon, JournalEvent::SkipBoon, JournalEvent::BuyShop,
                                          JournalEvent::CloseShop};
            const JournalEvent kind = kinds[row % 4];
            // Keeps the index within 0 to 255, the range a reader accepts. With row at 6 it is 6 *
            // 37 = 222, and with row at 10 it wraps from 370 to 114.
            const int32_t arg = kind == JournalEvent::PickBoon || kind == JournalEvent::BuyShop ? row * 37 % 256 : 0;
            ASSERT_TRUE(j.RecordEvent(kind, arg));
            RunCall c;
            c.IsFrame = false;
            c.Event = kind;
            c.Arg = arg;
            want.push_back(c);
        }
    }
    // Ending seals the journal: the two calls after it must be refused and leave nothing behind,
    // or the counts and the call list compared below would be off.
    ASSERT_TRUE(j.End(JournalOutcome::Victory));
    EXPECT_FALSE(j.RecordFrame(all));
    EXPECT_FALSE(j.RecordEvent(JournalEvent::SkipBoon));

    // Inspecting reads the whole journal without building a run, so frames whose numbers make no
    // sense for play, like NaN movement, can still be checked here.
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
            // Bits are compared rather than values: a NaN never equals itself under ==, and -0.0f
            // equals 0.0f, so a lost sign would go unnoticed.
            ASSERT_TRUE(got[i].Frame.SameBits(want[i].Frame)) << "frame " << i;
        } else {
            EXPECT_EQ(got[i].Event, want[i].Event);
            EXPECT_EQ(got[i].Arg, want[i].Arg);
        }
    }
    // 71 000 mostly repeated frames take a few hundred bytes.
    EXPECT_LT(j.Bytes().size(), 400u);
}

// A frame only has to come back the same in what the run reads. With the aim switch off the aim
// fields are ignored, so the later frames are compared with SameForRun and not bit by bit.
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
    for (size_t i = 1; i < got.size(); ++i) EXPECT_TRUE(SameForRun(want, got[i])) << i;
    // The first frame had its aim switch on, so its position must survive even though the later
    // frames carry zeros there.
    EXPECT_EQ(got[0].Frame.AimX, 100);
}

// A reader rejects a version of more than 64 bytes and a control character in the tag as corrupt.
// If Begin wrote such texts as given, the player's whole run would be lost on the next load, so
// each bad text is replaced on its own and the other fields stay.
TEST(RunJournalFormat, UnreadableHeaderTextsAreReplacedSoTheJournalStaysReadable) {
    JournalHeader h = SampleHeader();
    h.GameVersion = std::string(RunJournal::MaxVersionBytes + 1, 'v');
    h.Tag = "two\nlines";
    RunJournal j;
    j.Begin(h);
    JournalInfo info;
    ASSERT_TRUE(InspectJournal(j.Bytes(), info).IsOk());
    EXPECT_EQ(info.Header.GameVersion, "unknown");
    EXPECT_EQ(info.Header.Tag, "");
    EXPECT_EQ(info.Header.Seed, h.Seed);
}

// ---- continuing ----

TEST(RunJournalContinue, ARunCutAnywhereAndPlayedOnMatchesTheUninterruptedRun) {
    // Up to twenty minutes of frames are allowed, but StopDepth ends the capture earlier. The seed
    // has to lead to a run with boons and a shop, which the kinds counts below insist on.
    JournalCaptureOptions o = CaptureOptions(4, 60 * 60 * 20);
    o.Play.StopDepth = 4;
    o.MetaLevels = {2, 1, 1, 2, 1};  // the upgrades and the carried scrap shape the hero
    o.CarryScrap = 25;
    JournalCapture cap(o);

    // The game flushes every 5 s of play; at some flushes the game "crashes" and the store is what
    // is left of it.
    MemorySaveStore store;
    // A copy of the store as one flush left it, with the index of the checkpoint taken at that
    // moment. It must be a copy: the capture goes on writing to the shared store, and each
    // continued journal is later saved over it too.
    struct Cut {
        MemorySaveStore Store;
        size_t Checkpoint = 0;
    };
    std::vector<Cut> cuts;
    {
        // The earliest possible cut, saved before the first step. It pairs with checkpoint 0, so
        // the whole run is then played on from a journal that has only just begun.
        Cut atStart;
        cap.Journal().SaveTo(atStart.Store, Prefix);
        cuts.push_back(atStart);
    }
    // A flush happens every 300 frames, and every fifth one, at 1500, 3000 and so on, is kept as a
    // cut. Later flushes work on a store that already holds the earlier chunks, as they would in
    // the game.
    while (!cap.Done()) {
        cap.Step();
        if (cap.Frames() % 300 != 0) continue;
        cap.Journal().SaveTo(store, Prefix);
        if (cap.Frames() % 1500 == 0) cuts.push_back({store, cap.Checkpoints().size() - 1});
    }
    // The end seldom falls on a multiple of 300, so the last stretch needs its own flush. This cut
    // belongs to the last checkpoint, which tests restoring the run's end with no frames left to
    // play.
    cap.Journal().SaveTo(store, Prefix);
    cuts.push_back({store, cap.Checkpoints().size() - 1});

    const std::vector<RunCall>& calls = cap.Calls();
    const std::vector<RunCheckpoint>& points = cap.Checkpoints();
    // Without this count the comparison could pass on a run that never opened a menu, and
    // replaying menu choices would go untested. A change of game balance may fail here first;
    // another seed is then needed.
    std::map<JournalEvent, int32_t> kinds;
    for (const RunCall& c : calls) {
        if (!c.IsFrame) ++kinds[c.Event];
    }
    ASSERT_GT(kinds[JournalEvent::PickBoon], 0) << "the run should pick boons";
    ASSERT_GT(kinds[JournalEvent::BuyShop], 0) << "and shop";
    ASSERT_GT(kinds[JournalEvent::CloseShop], 0);
    ASSERT_GE(cuts.size(), 6u);
    ExpectSameCalls(calls, CallsIn(cap.Journal().Bytes()));

    // The restored run keeps the addresses of these two, so they are declared outside the loop and
    // outlive each run. They are left at their defaults: the hashes have to match although no
    // upgrade is filled in here.
    MetaProgress meta;
    GameSettings settings;
    for (const Cut& cut : cuts) {
        const RunCheckpoint& at = points[cut.Checkpoint];
        RunJournal journal;
        const JournalError loaded = journal.LoadFrom(cut.Store, Prefix);
        ASSERT_TRUE(loaded.IsOk()) << loaded.Message;
        // Ties the stored journal to its checkpoint before any state is compared. If the store
        // were one call behind, the hashes would differ for that reason alone, and this line names
        // the cause.
        ASSERT_EQ(journal.FrameCount() + journal.EventCount(), static_cast<int64_t>(at.Calls));
        ReplayResult r = ReplayJournal(journal.Bytes(), {Version, Fingerprint, &meta, &settings});
        ASSERT_TRUE(r.Error.IsOk()) << r.Error.Message;
        // The restored run has to match before it is played on; otherwise a later mismatch could
        // not be blamed on the continuation.
        ASSERT_EQ(StateHash(*r.Run), at.Hash) << "restored at call " << at.Calls;
        EXPECT_EQ(r.Run->Meta, &meta);
        EXPECT_EQ(r.Run->Settings, &settings);

        // Played on with the rest of the inputs, recording into the continued journal as the game would.
        size_t next = cut.Checkpoint + 1;
        for (size_t i = at.Calls; i < calls.size(); ++i) {
            const RunCall& c = calls[i];
            if (c.IsFrame) {
                // Uses the overload that takes input, time step and shake apart, unlike the format
                // tests, which pass a finished JournalFrame. Both must lead to the same recorded
                // calls.
                ASSERT_TRUE(journal.RecordFrame(c.Frame.Input(), c.Frame.Dt, c.Frame.Shake()));
            } else {
                ASSERT_TRUE(journal.RecordEvent(c.Event, c.Arg));
            }
            ASSERT_TRUE(ApplyRunCall(*r.Run, c)) << "call " << i;
            // Nothing here plays the queued sounds, so they are dropped after each call instead of
            // piling up over thousands of frames.
            r.Run->SfxEvents.clear();
            // Calls counts what has been applied, while i is an index from zero: a checkpoint with
            // Calls at 10 is compared right after the call with index 9.
            if (next < points.size() && points[next].Calls == i + 1) {
                ASSERT_EQ(StateHash(*r.Run), points[next].Hash) << "cut at " << at.Calls << ", call " << i;
                ++next;
            }
        }
        // If one checkpoint's count were never hit, next would stay on it and all later
        // comparisons would be skipped silently. This line turns that into a failure.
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
        // Both streams are binary, since text mode on Windows would change line-feed bytes. The
        // inner scope closes the output, which writes out its buffer before the file is read back.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of building a vector.
    const std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_EQ(read, bytes);

    JournalInfo info;
    ASSERT_TRUE(InspectJournal(read, info).IsOk());
    // The expected outcome comes from the screen the game stopped on, so the test does not depend
    // on whether the scripted player wins with this seed.
    EXPECT_EQ(info.Outcome, cap.Game().Screen == ScreenId::Victory ? JournalOutcome::Victory : JournalOutcome::Death);
    EXPECT_EQ(ReplayHash(read), cap.Checkpoints().back().Hash);

    // The viewer's way: frame by frame, the same run at the end.
    JournalPlayer player;
    ASSERT_TRUE(player.Open(read, Version, Fingerprint).IsOk());
    while (player.Step()) player.Run()->SfxEvents.clear();
    // The loop ends when Step returns false, which by itself does not tell the end of the journal
    // from a failure, so the error is asked for separately.
    EXPECT_TRUE(player.Error().IsOk());
    EXPECT_EQ(player.FrameIndex(), info.Frames);
    EXPECT_EQ(StateHash(*player.Run()), cap.Checkpoints().back().Hash);
}

// ---- refusing ----

TEST(RunJournalBuild, AnotherVersionOrBuildIsRefusedNamingTheVersionItNeeds) {
    RunJournal j;
    JournalHeader h = SampleHeader();
    h.GameVersion = "v1.6";
    j.Begin(h);
    j.RecordFrame(JournalFrame{});
    const std::vector<uint8_t> bytes = j.Bytes();

    // The members hide the constants of the same name only inside the struct. In the table below,
    // Fingerprint still means the constant at the top.
    struct Case {
        std::string_view Version;
        uint64_t Fingerprint;
        JournalStatus Status;
        std::string Named;  // what the message must name
    };
    // Flipping the lowest bit is the smallest difference a fingerprint can have, and it must be
    // enough to refuse. The versions agree in that row, so the message has to name the fingerprint
    // to be of use.
    const Case cases[] = {
        {"v1.6", Fingerprint, JournalStatus::Ok, ""},
        {"v1.7", Fingerprint, JournalStatus::OtherBuild, "v1.6"},
        {"v1.6", Fingerprint ^ 1u, JournalStatus::OtherBuild, "0x22836b1a37ebb025"},
    };
    for (const Case& c : cases) {
        // The direct check and the full replay are asked the same question and must agree. A run
        // is handed out exactly when the status is Ok, so callers may test either one.
        const JournalError e = CheckJournalBuild(h, c.Version, c.Fingerprint);
        EXPECT_EQ(e.Status, c.Status) << c.Version;
        EXPECT_NE(e.Message.find(c.Named), std::string::npos) << e.Message;
        ReplayResult r = ReplayJournal(bytes, {c.Version, c.Fingerprint, nullptr, nullptr});
        EXPECT_EQ(r.Error.Status, c.Status);
        EXPECT_EQ(r.Run != nullptr, c.Status == JournalStatus::Ok);
        EXPECT_EQ(r.Info.Header.GameVersion, "v1.6") << "the header is read even when refused";
    }

    // A newer format still names the game version it needs.
    std::vector<uint8_t> newer = bytes;
    // Byte 4 holds the format number, right after the four magic bytes. The rest is left alone, so
    // the version text can still be found at its usual place.
    newer[4] = RunJournal::FormatVersion + 1;
    JournalInfo info;
    const JournalError e = InspectJournal(newer, info);
    EXPECT_EQ(e.Status, JournalStatus::UnsupportedFormat);
    EXPECT_NE(e.Message.find("v1.6"), std::string::npos) << e.Message;
}

// ---- hostile input ----

// The bytes of a journal with the sample header and nothing else, plus whatever follows.
std::vector<uint8_t> HeaderThen(std::initializer_list<uint8_t> tail) {
    RunJournal j;
    j.Begin(SampleHeader());
    // The tail is added to a copy of the bytes, past the recorder and its checks, which is how the
    // tests get records that RecordFrame and RecordEvent would not write.
    std::vector<uint8_t> b = j.Bytes();
    b.insert(b.end(), tail);
    return b;
}

// Each case changes one thing in a good journal, at a position worked out from the layout. The
// version starts at 6 and ends at 17, the flags are at 29, the upgrade count at 31 and the tag
// length at 38.
TEST(RunJournalHostile, DamagedOrCraftedJournalsGiveAClearError) {
    const std::vector<uint8_t> good = HeaderThen({});
    const size_t versionAt = 6;  // magic, format, length
    const size_t afterVersion = versionAt + Version.size();
    const size_t flagsAt = afterVersion + 8 + 4;  // the fingerprint, the seed's four bytes
    const size_t countAt = flagsAt + 2;           // the ascension's one byte
    const size_t tagAt = countAt + 1 + 5 + 1;     // five levels and the scrap, one byte each
    // Guards the offsets: 38 + 1 + 16 tag bytes makes 55, the whole header. If the layout or a
    // sample value changes size, the test stops here instead of patching the wrong bytes.
    ASSERT_EQ(tagAt + 1 + SampleHeader().Tag.size(), good.size());
    const auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // One frame followed by an end record that is complete apart from its checksum, so only the
    // comparison of the checksum can reject it.
    std::vector<uint8_t> endWrongCrc = HeaderThen({0x01, 0x02, 0xE0, 0x01, 0, 0, 0, 0});
    std::vector<uint8_t> tooMany = HeaderThen({});
    // 0x80 opens a long repeat, and its count holds seven bits a byte, lowest first: 0x40 + (0x04
    // << 7) + (0x3D << 14) = 64 + 512 + 999 424. The three together make 3 000 000, which the
    // running total has to refuse.
    for (int i = 0; i < 3; ++i) tooMany.insert(tooMany.end(), {0x80, 0xC0, 0x84, 0x3D});  // 1 000 000 each

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        // Truncated means more bytes could have made it valid, Corrupt that none could. A tag
        // length of 20 with 16 bytes left is the first; 65 is the second, although bytes are
        // missing there too, so the limit must be tested before the remaining length.
        JournalStatus Status;
    };
    // Some values in the tails: 0x80 0x20 is 4096, a button bit that is not in use; 0x80 0x02 is
    // 256, one past the last card index; a fifth byte of 0x1F sets bit 32. In the UTF-8 case 0xC3
    // announces a second byte, but the digit after it cannot be one.
    const Case cases[] = {
        {"empty", {}, JournalStatus::NotAJournal},
        {"not ours", {'P', 'K', 3, 4, 1, 2}, JournalStatus::NotAJournal},
        {"magic cut short", {'H', 'V', 'R'}, JournalStatus::Truncated},
        {"version length 0", patched(5, 0), JournalStatus::Corrupt},
        {"version length 65", patched(5, 65), JournalStatus::Corrupt},
        {"control character in the version", patched(versionAt, 0x07), JournalStatus::Corrupt},
        {"broken UTF-8 in the version", patched(versionAt, 0xC3), JournalStatus::Corrupt},
        {"cut in the fingerprint", std::vector<uint8_t>(good.begin(), good.begin() + afterVersion + 3),
         JournalStatus::Truncated},
        {"unknown flag", patched(flagsAt, 0x03), JournalStatus::Corrupt},
        {"wrong upgrade count", patched(countAt, 4), JournalStatus::Corrupt},
        {"tag length 65", patched(tagAt, 65), JournalStatus::Corrupt},
        {"tag longer than the journal", patched(tagAt, 20), JournalStatus::Truncated},
        {"control character in the tag", patched(tagAt + 1, '\n'), JournalStatus::Corrupt},
        {"empty frame tag", HeaderThen({0x00}), JournalStatus::Corrupt},
        {"unknown tag", HeaderThen({0xD7}), JournalStatus::Corrupt},
        {"unknown button", HeaderThen({0x01, 0x80, 0x20}), JournalStatus::Corrupt},
        {"varint of six bytes", HeaderThen({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), JournalStatus::Corrupt},
        {"varint past 32 bits", HeaderThen({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), JournalStatus::Corrupt},
        {"frame cut short", HeaderThen({0x41, 0x02, 0x80}), JournalStatus::Truncated},
        {"repeat of zero", HeaderThen({0x80, 0x00}), JournalStatus::Corrupt},
        {"one repeat beyond the frame limit", HeaderThen({0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
         JournalStatus::TooLarge},
        {"repeats adding up beyond the limit", tooMany, JournalStatus::TooLarge},
        {"card index beyond 255", HeaderThen({0xC0, 0x80, 0x02}), JournalStatus::Corrupt},
        {"event cut short", HeaderThen({0xC2}), JournalStatus::Truncated},
        {"end with a wrong checksum", endWrongCrc, JournalStatus::Corrupt},
        {"end with an unknown outcome", HeaderThen({0xE0, 0x09, 0, 0, 0, 0}), JournalStatus::Corrupt},
        {"end cut short", HeaderThen({0xE0, 0x01, 0}), JournalStatus::Truncated},
        {"bigger than the byte limit", std::vector<uint8_t>(RunJournal::MaxBytes + 1, 0x81), JournalStatus::TooLarge},
    };
    for (const Case& c : cases) {
        JournalInfo info;
        // The three ways in, inspecting, resuming and replaying, must all refuse the same bytes. A
        // refused Resume leaves the journal not begun, so nothing can be recorded onto a damaged
        // start.
        const JournalError e = InspectJournal(c.Bytes, info);
        EXPECT_EQ(e.Status, c.Status) << c.Name << ": " << e.Message;
        EXPECT_FALSE(e.Message.empty()) << c.Name;
        RunJournal j;
        EXPECT_EQ(j.Resume(c.Bytes).Status, c.Status) << c.Name;
        EXPECT_FALSE(j.Begun()) << c.Name;
        EXPECT_TRUE(ReplayJournal(c.Bytes, {Version, Fingerprint, nullptr, nullptr}).Run == nullptr) << c.Name;
    }

    // Something after the end, and an end sealed right.
    RunJournal ended;
    // The added 0x81 is a valid single repeat anywhere else. It is corrupt here only because
    // nothing may follow an end record.
    ended.Begin(SampleHeader());
    ended.End(JournalOutcome::Death);
    std::vector<uint8_t> after = ended.Bytes();
    JournalInfo info;
    EXPECT_TRUE(InspectJournal(after, info).IsOk());
    after.push_back(0x81);
    EXPECT_EQ(InspectJournal(after, info).Status, JournalStatus::Corrupt);
}

// A crash can leave any prefix behind. The loop stops one byte short of the full journal, so no
// prefix holds the complete end record and none may claim that the run has ended.
TEST(RunJournalHostile, EveryCutOfARealJournalIsEitherARunUnderWayOrTruncated) {
    JournalCapture cap(CaptureOptions(9, 600));
    cap.PlayOut();
    cap.Journal().End(JournalOutcome::Abandon);
    const std::vector<uint8_t> bytes = cap.Journal().Bytes();
    int32_t whole = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        JournalInfo info;
        const JournalError e = InspectJournal(std::span(bytes).first(n), info);
        if (e.IsOk()) {
            ++whole;
            EXPECT_FALSE(info.Ended());
        } else {
            const bool expected =
                e.Status == JournalStatus::Truncated || (n == 0 && e.Status == JournalStatus::NotAJournal);
            EXPECT_TRUE(expected) << "cut at " << n << ": " << e.Message;
        }
    }
    EXPECT_GT(whole, 100) << "most cuts fall between records";

    // A flipped byte: an error, or a journal that replays (to its end or to a call that no longer fits).
    for (size_t at = 0; at < bytes.size(); at += 11) {
        std::vector<uint8_t> b = bytes;
        // The XOR changes four bits and so never leaves the byte as it was. No exact status is
        // expected, since it depends on what was hit; what must hold is that a run, an Ok status
        // and an empty message come together or not at all.
        b[at] ^= 0x5A;
        ReplayResult r = ReplayJournal(b, {Version, Fingerprint, nullptr, nullptr});
        EXPECT_EQ(r.Run != nullptr, r.Error.IsOk()) << at;
        EXPECT_EQ(r.Error.Message.empty(), r.Error.IsOk()) << at;
    }
}

// These journals are well formed, so InspectJournal accepts them. Only playing them shows the
// mistake: a fresh run has no boon offer and no open shop. The half-played run is not handed out.
TEST(RunJournalHostile, AMenuCallThatDoesNotFitTheRunStopsTheReplay) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    const Case cases[] = {
        {"a boon picked with no offer", HeaderThen({0xC0, 0x00})},
        {"a boon skipped with no offer", HeaderThen({0x01, 0x02, 0xC1})},
        {"buying with the shop closed", HeaderThen({0xC2, 0x01})},
        {"closing a closed shop", HeaderThen({0xC3})},
    };
    for (const Case& c : cases) {
        JournalInfo info;
        ASSERT_TRUE(InspectJournal(c.Bytes, info).IsOk()) << c.Name;
        ReplayResult r = ReplayJournal(c.Bytes, {Version, Fingerprint, nullptr, nullptr});
        EXPECT_EQ(r.Error.Status, JournalStatus::Diverged) << c.Name;
        EXPECT_FALSE(r.Error.Message.empty());
        EXPECT_TRUE(r.Run == nullptr);
    }
}

TEST(RunJournalLimits, AFullJournalStopsRecordingAndStaysReadable) {
    RunJournal j;
    j.Begin(SampleHeader());
    // The same frame each time folds into repeats, so the journal reaches its frame limit while
    // its bytes stay far below the byte limit.
    JournalFrame f;
    f.Dt = 1.0f / 60.0f;
    for (int64_t i = 0; i < RunJournal::MaxFrames; ++i) {
        // FAIL leaves the test at the first refusal, so a limit that is too low gives one message
        // with its frame number rather than one for each remaining frame.
        if (!j.RecordFrame(f)) FAIL() << "refused frame " << i;
    }
    EXPECT_FALSE(j.RecordFrame(f));
    EXPECT_TRUE(j.Full());
    EXPECT_FALSE(j.RecordEvent(JournalEvent::SkipBoon));
    EXPECT_TRUE(j.End(JournalOutcome::Death)) << "a full journal can still be closed";
    JournalInfo info;
    ASSERT_TRUE(InspectJournal(j.Bytes(), info).IsOk());
    EXPECT_EQ(info.Frames, RunJournal::MaxFrames);
}

// ---- the store ----

using TestSupport::CountingStore;

// Chunks are numbered from 0. The name must match what SaveTo writes, since the tests look for
// chunks by key and delete and overwrite them.
std::string Chunk(size_t i) { return Prefix + "Chunk" + std::to_string(i); }

TEST(RunJournalStore, AFlushWritesOnlyTheChunksThatChanged) {
    JournalCapture cap(CaptureOptions(3, 6000));
    CountingStore store;
    // The first save holds little more than the header and fits one chunk, which is why
    // chunksBefore starts at 1.
    cap.Journal().SaveTo(store, Prefix);
    size_t chunksBefore = 1;
    for (int flush = 0; flush < 12 && !cap.Done(); ++flush) {
        for (int i = 0; i < 300; ++i) cap.Step();  // 5 s of play
        // Clearing the counts before each flush makes them belong to that flush alone.
        store.TextWrites.clear();
        cap.Journal().SaveTo(store, Prefix);
        // Rounds up, since a last chunk that is only partly filled still takes a key of its own.
        const size_t chunks = (cap.Journal().Bytes().size() + RunJournal::ChunkBytes - 1) / RunJournal::ChunkBytes;
        // The last chunk of the previous flush (it may have been partly filled) and the new ones, once.
        EXPECT_EQ(store.TextWrites.size(), chunks - chunksBefore + 1) << "flush " << flush;
        // With 2 chunks before and 3 now, chunks 1 and 2 are written: 3 - 2 + 1 = 2 writes. The
        // number of keys is compared before this loop because [] adds a zero entry for a key that
        // was never written.
        for (size_t i = chunksBefore - 1; i < chunks; ++i) EXPECT_EQ(store.TextWrites[Chunk(i)], 1) << i;
        chunksBefore = chunks;
    }
    ASSERT_GE(chunksBefore, 3u) << "the test should span several chunks";

    RunJournal back;
    ASSERT_TRUE(back.LoadFrom(store, Prefix).IsOk());
    EXPECT_EQ(back.Bytes(), cap.Journal().Bytes());

    // A new journal saved over a longer one leaves none of the old chunks behind; Clear leaves nothing.
    RunJournal fresh;
    // This journal has never been saved, so it cannot know from its own past how many chunks the
    // store holds. The old ones have to be found in the store and removed.
    fresh.Begin(SampleHeader());
    fresh.SaveTo(store, Prefix);
    EXPECT_TRUE(store.HasKey(Chunk(0)));
    EXPECT_FALSE(store.HasKey(Chunk(1)));
    ASSERT_TRUE(back.LoadFrom(store, Prefix).IsOk());
    EXPECT_EQ(back.Header(), SampleHeader());
    RunJournal::Clear(store, Prefix);
    EXPECT_FALSE(RunJournal::HasStored(store, Prefix));
    for (const char* k : {"Bytes", "Crc", "ChunkBytes", "Chunk0"}) EXPECT_FALSE(store.HasKey(Prefix + k)) << k;
}

TEST(RunJournalStore, ADamagedStoreIsReportedAndLeftAsItWas) {
    JournalCapture cap(CaptureOptions(5, 1500));
    cap.PlayOut();
    MemorySaveStore good;
    cap.Journal().SaveTo(good, Prefix);
    // The cases delete the second chunk, so the journal must be long enough to have one.
    ASSERT_TRUE(good.HasKey(Chunk(1)));
    const std::string chunk0 = good.GetString(Chunk(0), "");

    struct Case {
        const char* Name;
        // A plain function pointer, so the lambdas cannot capture. They reach Prefix and Chunk()
        // at namespace scope and get the text of the first chunk as an argument.
        void (*Damage)(MemorySaveStore&, const std::string& chunk0);
        JournalStatus Status;
    };
    // The cases aim at different checks. Cutting four characters leaves whole base64 groups, so
    // the text still decodes but is too short; the star is outside the base64 alphabet and stops
    // the decoding itself.
    const Case cases[] = {
        {"nothing stored", [](MemorySaveStore& s, const std::string&) { RunJournal::Clear(s, Prefix); },
         JournalStatus::Missing},
        {"a chunk gone", [](MemorySaveStore& s, const std::string&) { s.DeleteKey(Chunk(1)); },
         JournalStatus::Truncated},
        {"a chunk not base64",
         [](MemorySaveStore& s, const std::string& c) { s.SetString(Chunk(0), "*" + c.substr(1)); },
         JournalStatus::Corrupt},
        {"a chunk cut short",
         [](MemorySaveStore& s, const std::string& c) { s.SetString(Chunk(0), c.substr(0, c.size() - 4)); },
         JournalStatus::Corrupt},
        {"a changed byte",
         [](MemorySaveStore& s, const std::string& c) {
             std::string t = c;
             // Picks whichever of two letters is not there yet, so the text is sure to change. It
             // stays valid base64 of the same length, which leaves the checksum as the check that
             // must notice.
             t[100] = t[100] == 'A' ? 'B' : 'A';
             s.SetString(Chunk(0), t);
         },
         JournalStatus::Corrupt},
        {"a wrong checksum", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Crc", 12345); },
         JournalStatus::Corrupt},
        {"no checksum", [](MemorySaveStore& s, const std::string&) { s.DeleteKey(Prefix + "Crc"); },
         JournalStatus::Corrupt},
        {"a negative length", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Bytes", -5); },
         JournalStatus::Corrupt},
        {"a huge length", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "Bytes", 0x7FFFFFFF); },
         JournalStatus::TooLarge},
        {"a chunk size of 0", [](MemorySaveStore& s, const std::string&) { s.SetInt(Prefix + "ChunkBytes", 0); },
         JournalStatus::Corrupt},
        {"the length as text",
         [](MemorySaveStore& s, const std::string&) {
             // The number is removed first, so the key then holds text alone. Text that looks like
             // a length must not be accepted as one.
             s.DeleteKey(Prefix + "Bytes");
             s.SetString(Prefix + "Bytes", "9000");
         },
         JournalStatus::Corrupt},
    };
    for (const Case& c : cases) {
        MemorySaveStore s = good;
        c.Damage(s, chunk0);
        // Taken after the damage, so the comparison below shows what LoadFrom did to the store and
        // not what the case did.
        const MemorySaveStore before = s;
        RunJournal j;
        const JournalError e = j.LoadFrom(s, Prefix);
        EXPECT_EQ(e.Status, c.Status) << c.Name << ": " << e.Message;
        EXPECT_FALSE(e.Message.empty()) << c.Name;
        EXPECT_FALSE(j.Begun()) << c.Name;
        for (size_t i = 0; i < 3; ++i) {
            // The default marks a missing chunk, so one that was gone before and is still gone
            // counts as equal.
            EXPECT_EQ(s.GetString(Chunk(i), "-"), before.GetString(Chunk(i), "-")) << c.Name << ": nothing lost";
        }
    }
}

// ---- size ----

TEST(RunJournalSize, AMinuteOfScriptedPlayTakesUnderThirtyKilobytes) {
    // Four minutes at most: 60 * 60 * 4 = 14 400 frames. Endless play is switched on for a long
    // run.
    JournalCaptureOptions o = CaptureOptions(7, 60 * 60 * 4);
    o.Play.Endless = true;
    JournalCapture cap(o);
    cap.PlayOut();
    const double minutes = static_cast<double>(cap.Journal().FrameCount()) / 3600.0;
    // A run that ended early would give an average over too little play, or a division by almost
    // nothing.
    ASSERT_GT(minutes, 3.5);
    const double perMinute = static_cast<double>(cap.Journal().Bytes().size()) / minutes;
    // Puts the measured value into the test report, so a slow growth can be seen before the limit
    // is reached.
    RecordProperty("BytesPerMinute", static_cast<int>(perMinute));
    EXPECT_LT(perMinute, 30.0 * 1024.0) << perMinute << " bytes per minute";
}

}  // namespace
