// Stick frames: a gamepad player's journal stays as small as a keyboard player's, every value comes back
// bit for bit whichever way it was stored, keyboard and mouse journals keep the bytes they always had,
// and a journal begun before stick frames existed is continued by a pad player and replayed whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "tests/core/CountingStore.hpp"
#include "tests/core/journal/JournalFixtures.hpp"
#include "tools/autoplay/NoisyPad.hpp"

namespace {

using namespace Halvane::Core;
using namespace Halvane::Core::JournalTestSupport;
using Halvane::Tools::ApplyRunCall;
using Halvane::Tools::CallsIn;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::NoisyPadCalls;
using Halvane::Tools::NoisyPadOptions;
using Halvane::Tools::RecordRunCall;
using TestSupport::CountingStore;

constexpr float Step = 1.0f / static_cast<float>(InputFrame::AxisSteps);
constexpr size_t VersionAt = 4;  // the format version's byte, after the magic

size_t HeaderBytes() {
    RunJournal j;
    j.Begin(SampleHeader());
    return j.Bytes().size();
}

// The frames of a scripted session as a pad player gives them, with the menu calls that fit the run
// they make (the game records only those).
std::vector<RunCall> PadSession(int32_t seed, int64_t frames, int32_t noise) {
    JournalCapture cap(CaptureOptions(seed, frames));
    cap.PlayOut();
    NoisyPadOptions pad;
    pad.Noise = noise;
    return NoisyPadCalls(cap.Journal().Bytes(), Version, Fingerprint, pad);
}

TEST(JournalStickFrames, KeyAndMouseFramesAreStoredAsTheyAlwaysWere) {
    JournalFrame f;
    f.Buttons = JournalFrame::AimValid | JournalFrame::ShakeOn;
    f.MoveX = 1.0f;
    f.AimX = 200;
    f.AimY = 100;
    f.Dt = 1.0f / 60.0f;
    RunJournal j;
    j.Begin(SampleHeader());
    const auto record = [&](int times) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(j.RecordFrame(f));
    };
    record(3);
    f.Buttons |= JournalFrame::Attack | JournalFrame::AttackAimed;
    f.MoveY = -1.0f;
    f.AimX = 201;
    record(1);
    f.Buttons = JournalFrame::AimValid | JournalFrame::ShakeOn;
    f.MoveX = 0.0f;
    record(71);
    ASSERT_TRUE(j.RecordEvent(JournalEvent::PickBoon, 2));
    f.MoveX = -1.0f;
    f.Dt = 0.016f;
    record(1);

    // The records of version 1, worked out by hand from its description: float keys for the moves,
    // whole numbers for the aim point, repeat counts.
    const std::vector<uint8_t> want = {
        0x5B, 0x80, 0x14, 0x80, 0x80, 0x80, 0xF8, 0x07, 0x90, 0x03, 0xC8, 0x01, 0x92, 0xA2, 0xC4, 0xC8,
        0x07, 0x82, 0x0D, 0x83, 0x14, 0x81, 0x80, 0x80, 0xF8, 0x07, 0x02, 0x03, 0x80, 0x14, 0xFF, 0xFF,
        0xFF, 0xF7, 0x07, 0x80, 0x46, 0xC0, 0x02, 0x42, 0x81, 0x80, 0x80, 0xF8, 0x07, 0xB3, 0xD8, 0x2B,
    };
    const std::vector<uint8_t>& bytes = j.Bytes();
    EXPECT_EQ(bytes[VersionAt], JournalFormat::FloatFramesVersion);
    ASSERT_EQ(bytes.size(), HeaderBytes() + want.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(HeaderBytes()), bytes.end()), want);
}

TEST(JournalStickFrames, EveryValueComesBackBitForBitWhicheverWayItIsStored) {
    JournalFrame base;
    base.Buttons = JournalFrame::AimDirValid;
    base.Dt = 1.0f / 60.0f;
    const auto with = [&](float mx, float my, float ax, float ay) {
        JournalFrame f = base;
        f.MoveX = mx;
        f.MoveY = my;
        f.AimDirX = ax;
        f.AimDirY = ay;
        return f;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* Name;
        JournalFrame Frame;
        uint8_t Version;  // of the journal once the frame is recorded
    } const rows[] = {
        {"keys: float frames", with(1.0f, 0.0f, 0.0f, 0.0f), 1},
        {"keys on the diagonal", with(-1.0f, 1.0f, 0.0f, 0.0f), 1},
        {"a touch stick, off the grid", with(0.3f, -0.7f, 0.6f, 0.8f), 1},
        {"a pad's stick: stick frames", with(128 * Step, -77 * Step, 181 * Step, 181 * Step), 2},
        {"one step on", with(129 * Step, -77 * Step, 181 * Step, 180 * Step), 2},
        {"full deflection in stick frames", with(1.0f, -1.0f, -1.0f, 0.0f), 2},
        {"a value off the grid: float frames", with(0.1f, -1.0f, -1.0f, 0.0f), 2},
        {"not a number", with(nan, -1.0f, -1.0f, 0.0f), 2},
        {"on the grid after a NaN", with(3 * Step, -1.0f, -1.0f, 0.0f), 2},
        {"minus zero, which the grid does not hold", with(3 * Step, -0.0f, -1.0f, 0.0f), 2},
        {"back on the grid", with(-5 * Step, 2 * Step, 0.5f, -0.5f), 2},
        {"beyond full deflection", with(1.5f, 2 * Step, 0.5f, -0.5f), 2},
        {"the smallest step", with(Step, -Step, Step, -1.0f), 2},
    };
    RunJournal j;
    j.Begin(SampleHeader());
    std::vector<JournalFrame> want;
    for (const Row& r : rows) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(j.RecordFrame(r.Frame)) << r.Name;
            want.push_back(r.Frame);
        }
        EXPECT_EQ(j.Bytes()[VersionAt], r.Version) << r.Name;
    }
    // A stick swept one step a frame: two bytes a frame (the tag and one small difference).
    const size_t before = j.Bytes().size();
    JournalFrame sweep = with(0.0f, 0.5f, 0.5f, 0.5f);
    for (int32_t s = 0; s <= 256; ++s) {
        sweep.MoveX = static_cast<float>(s) * Step;
        ASSERT_TRUE(j.RecordFrame(sweep));
        want.push_back(sweep);
    }
    EXPECT_LE(j.Bytes().size() - before, 2u * 257u + 8u);
    ASSERT_TRUE(j.End(JournalOutcome::Abandon));

    const std::vector<uint8_t>& bytes = j.Bytes();
    JournalInfo info;
    const JournalError e = InspectJournal(bytes, info);
    ASSERT_TRUE(e.IsOk()) << e.Message;
    EXPECT_EQ(info.Header, SampleHeader());
    const std::vector<RunCall> got = CallsIn(bytes);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(got[i].Frame.SameBits(want[i])) << "frame " << i;

    // Cut anywhere, a journal with stick frames is a run under way or cut short, as any other.
    for (size_t n = HeaderBytes(); n < bytes.size(); ++n) {
        const JournalError cut = InspectJournal(std::span(bytes).first(n), info);
        EXPECT_TRUE(cut.IsOk() || cut.Status == JournalStatus::Truncated) << n << ": " << cut.Message;
    }
}

TEST(JournalStickFrames, APadPlayersMinuteStaysUnderTwentyKilobytes) {
    for (const int32_t noise : {8, 24}) {
        const std::vector<RunCall> calls = PadSession(8, 60 * 60 * 3, noise);
        ASSERT_FALSE(calls.empty());
        RunJournal j;
        j.Begin(SampleHeader());
        int64_t frames = 0;
        for (const RunCall& c : calls) {
            RecordRunCall(j, c);
            frames += c.IsFrame ? 1 : 0;
        }
        const double minutes = static_cast<double>(frames) / 3600.0;
        ASSERT_GT(minutes, 2.5);
        const double perMinute = static_cast<double>(j.Bytes().size()) / minutes;
        RecordProperty(noise == 8 ? "BytesPerMinuteNoise8" : "BytesPerMinuteNoise24", static_cast<int>(perMinute));
        EXPECT_EQ(j.Bytes()[VersionAt], JournalFormat::StickFramesVersion);
        EXPECT_LT(perMinute, 20.0 * 1024.0) << "noise " << noise << ": " << perMinute << " bytes per minute";
    }
}

// A run suspended by a build without stick frames (its journal in version 1, kept in the store) is
// continued with a pad: the journal becomes version 2, the next flush writes it out whole, and the
// continued journal replays to the run that was played.
TEST(JournalStickFrames, AnOldJournalContinuedWithAPadIsReadAndReplayedWhole) {
    const std::vector<RunCall> pad = PadSession(4, 60 * 60 * 2, 24);
    ASSERT_FALSE(pad.empty());
    const size_t half = pad.size() / 2;
    JournalHeader header = SampleHeader();
    header.Endless = false;
    MetaProgress profile = header.CreationProfile();
    GameSettings settings;
    RunState played(header.Seed, header.Ascension, &profile, &settings, header.Endless);
    RunJournal journal;
    journal.Begin(header);
    std::vector<RunCall> recorded;
    // The game's way: a menu call is recorded only when it fits the run.
    const auto play = [&](RunCall c, RunJournal& into, RunState& run) {
        if (!c.IsFrame) {
            if (!ApplyJournalEvent(run, c.Event, c.Arg)) return;
            ASSERT_TRUE(into.RecordEvent(c.Event, c.Arg));
        } else {
            ASSERT_TRUE(into.RecordFrame(c.Frame));
            ApplyRunCall(run, c);
            run.SfxEvents.clear();
        }
        recorded.push_back(c);
    };
    // The first half on the keys, as the older build recorded it (each axis −1, 0 or +1, no stick aim).
    for (size_t i = 0; i < half; ++i) {
        RunCall c = pad[i];
        if (c.IsFrame) {
            c.Frame.MoveX = c.Frame.MoveX > 0.3f ? 1.0f : (c.Frame.MoveX < -0.3f ? -1.0f : 0.0f);
            c.Frame.MoveY = c.Frame.MoveY > 0.3f ? 1.0f : (c.Frame.MoveY < -0.3f ? -1.0f : 0.0f);
            c.Frame.Buttons &= ~JournalFrame::AimDirValid;
        }
        play(c, journal, played);
    }
    CountingStore store;
    journal.SaveTo(store, Prefix);
    ASSERT_EQ(journal.Bytes()[VersionAt], JournalFormat::FloatFramesVersion) << "an old journal";

    RunJournal continued;
    ASSERT_TRUE(continued.LoadFrom(store, Prefix).IsOk());
    ReplayResult rebuilt = ReplayJournal(continued.Bytes(), {Version, Fingerprint, &profile, &settings});
    ASSERT_TRUE(rebuilt.Error.IsOk()) << rebuilt.Error.Message;
    ASSERT_EQ(StateHash(*rebuilt.Run), StateHash(played));
    // Flushed every 5 s on, as the game does; the flush after the first stick frame rewrites chunk 0.
    bool chunkZeroRewritten = false;
    for (size_t i = half; i < pad.size(); ++i) {
        play(pad[i], continued, *rebuilt.Run);
        if (i % 300 == 0) {
            store.TextWrites.clear();
            continued.SaveTo(store, Prefix);
            if (continued.Bytes()[VersionAt] == JournalFormat::StickFramesVersion && !chunkZeroRewritten) {
                chunkZeroRewritten = store.TextWrites.count(Prefix + "Chunk0") == 1;
            }
        }
    }
    continued.SaveTo(store, Prefix);
    EXPECT_TRUE(chunkZeroRewritten);
    EXPECT_EQ(continued.Bytes()[VersionAt], JournalFormat::StickFramesVersion);

    RunJournal back;
    const JournalError loaded = back.LoadFrom(store, Prefix);
    ASSERT_TRUE(loaded.IsOk()) << loaded.Message;
    EXPECT_EQ(back.Bytes(), continued.Bytes());
    ExpectSameCalls(recorded, CallsIn(back.Bytes()));
    EXPECT_EQ(ReplayHash(back.Bytes()), StateHash(*rebuilt.Run));
}

}  // namespace
