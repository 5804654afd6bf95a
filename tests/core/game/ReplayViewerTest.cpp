// Moving through a replay: a seek to any frame, forward or back, from anywhere, gives the run that playing
// to that frame gives (its state hash, bit for bit), also at the very start and end and on a replay that
// stops early; the position bar's time follows the recorded steps; a file with broken steps still plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Rng.hpp"
#include "core/game/ReplayViewer.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::RecordRunCall;
using Halvane::Tools::RunCall;
using Halvane::Tools::StateHash;

constexpr std::string_view Version = "v1.7 回放";
constexpr uint64_t Fingerprint = 0x22836b1a37ebb025ull;

std::vector<uint8_t> PlayedJournal(int32_t seed, int64_t frames) {
    JournalCaptureOptions o;
    o.Play.Seed = seed;
    o.Play.MaxFrames = frames;
    o.GameVersion = std::string(Version);
    o.Fingerprint = Fingerprint;
    JournalCapture cap(o);
    cap.PlayOut();
    return cap.Journal().Bytes();
}

// The run's hash after each number of frames played from the start, one frame at a time, and (last) at
// the end, once the calls after the last frame are applied too.
std::vector<uint64_t> HashesPlaying(const std::vector<uint8_t>& bytes) {
    JournalPlayer player;
    EXPECT_TRUE(player.Open(bytes, Version, Fingerprint).IsOk());
    std::vector<uint64_t> hashes{StateHash(*player.Run())};
    while (player.Step()) {
        player.Run()->SfxEvents.clear();
        hashes.push_back(StateHash(*player.Run()));
    }
    // The step that found nothing more applied the trailing calls.
    hashes.push_back(StateHash(*player.Run()));
    return hashes;
}

TEST(ReplayViewerSeek, SeekingAnywhereGivesTheRunThatPlayingToItGives) {
    const std::vector<uint8_t> bytes = PlayedJournal(2, 60 * 60 * 20);
    const std::vector<uint64_t> playing = HashesPlaying(bytes);
    ReplayViewer viewer;
    ASSERT_EQ(viewer.Open(bytes, Version, Fingerprint), "");
    const int64_t n = viewer.FrameCount();
    ASSERT_GT(n, 3000) << "a run with floors, boons and shops behind it";
    ASSERT_TRUE(viewer.Info().Ended());
    ASSERT_EQ(playing.size(), static_cast<size_t>(n) + 2);
    const auto expectAt = [&](int64_t asked, const std::string& how) {
        const int64_t at = std::clamp<int64_t>(asked, 0, n);
        ASSERT_EQ(viewer.Frame(), at) << how;
        EXPECT_EQ(viewer.Finished(), at == n) << how;
        EXPECT_EQ(StateHash(*viewer.Run()), playing[static_cast<size_t>(at == n ? n + 1 : at)]) << how;
        EXPECT_TRUE(viewer.Run()->SfxEvents.empty()) << how << ": a seek is silent";
        EXPECT_EQ(viewer.FailureText(), "") << how;
    };

    struct Jump {
        const char* Name;
        int64_t To;
    };
    const Jump edges[] = {
        {"the first frame", 1},      {"the very start", 0},         {"the end", n},
        {"the end again", n},        {"one before the end", n - 1}, {"past the end", n + 500},
        {"back to the start", 0},    {"before the start", -40},     {"the middle", n / 2},
        {"one frame on", n / 2 + 1}, {"one frame back", n / 2},     {"the last frame", n - 1},
        {"the end from there", n},
    };
    viewer.Paused = true;
    for (const Jump& j : edges) {
        viewer.Seek(j.To);
        expectAt(j.To, j.Name);
        EXPECT_TRUE(viewer.Paused) << "a seek leaves pausing alone";
    }
    Rng pick(29);
    for (int i = 0; i < 24; ++i) {
        const int64_t to = pick.Range(0, static_cast<int32_t>(n) + 1);
        const int64_t from = viewer.Frame();
        viewer.Seek(to);
        expectAt(to, "from " + std::to_string(from) + " to " + std::to_string(to));
    }

    // Played on after a seek, the run goes on as it always does.
    viewer.Seek(n / 3);
    viewer.Paused = false;
    std::vector<SfxId> sounds;
    for (int i = 0; i < 120; ++i) viewer.Advance(1.0f / 60.0f, sounds);
    EXPECT_GT(viewer.Frame(), n / 3);
    EXPECT_EQ(StateHash(*viewer.Run()), playing[static_cast<size_t>(viewer.Frame())]);
}

TEST(ReplayViewerSeek, AReplayThatStopsEarlyStopsAtTheSameFrameWhereverItIsSoughtFrom) {
    const std::vector<uint8_t> played = PlayedJournal(3, 2400);
    const std::vector<RunCall> calls = Halvane::Tools::CallsIn(played);
    JournalHeader header;
    {
        JournalInfo info;
        ASSERT_TRUE(InspectJournal(played, info).IsOk());
        header = info.Header;
    }
    // A shop closed that was never open, after 1500 frames: the replay cannot go past it.
    constexpr int64_t StopsAt = 1500;
    RunJournal j;
    j.Begin(header);
    int64_t frames = 0;
    for (const RunCall& c : calls) {
        if (frames == StopsAt && c.IsFrame) {
            ASSERT_TRUE(j.RecordEvent(JournalEvent::CloseShop));
        }
        RecordRunCall(j, c);
        frames += c.IsFrame ? 1 : 0;
    }
    const std::vector<uint8_t> bytes = j.Bytes();
    const std::vector<uint64_t> playing = HashesPlaying(played);

    ReplayViewer viewer;
    ASSERT_EQ(viewer.Open(bytes, Version, Fingerprint), "");
    ASSERT_GT(viewer.FrameCount(), StopsAt);
    for (const int64_t to : {viewer.FrameCount(), StopsAt / 2, StopsAt + 200, StopsAt, StopsAt - 1, int64_t{0}}) {
        viewer.Seek(to);
        const bool past = to >= StopsAt;
        EXPECT_EQ(viewer.Frame(), past ? StopsAt : to) << to;
        EXPECT_EQ(viewer.Finished(), past) << to;
        EXPECT_EQ(viewer.FailureText().empty(), !past) << to;
        EXPECT_EQ(StateHash(*viewer.Run()), playing[static_cast<size_t>(past ? StopsAt : to)]) << to;
    }
}

// A journal of chosen time steps.
std::vector<uint8_t> StepsJournal(const std::vector<std::pair<int32_t, float>>& runs) {
    JournalHeader h;
    h.GameVersion = std::string(Version);
    h.Fingerprint = Fingerprint;
    h.Seed = 77;
    RunJournal j;
    j.Begin(h);
    for (const auto& [count, dt] : runs) {
        JournalFrame f;
        f.Dt = dt;
        for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(j.RecordFrame(f));
    }
    return j.Bytes();
}

TEST(ReplayViewerSeek, ThePositionBarsTimeFollowsTheRecordedSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 60 Hz, then 30 Hz, then steps the game never records (zero, broken, huge): each paced as FrameTime.
    const std::vector<std::pair<int32_t, float>> runs = {{700, 1.0f / 60.0f}, {450, 1.0f / 30.0f}, {10, 0.0f}, {3, nan},
                                                         {5, 40.0f},          {200, 1.0f / 60.0f}};
    ReplayViewer viewer;
    ASSERT_EQ(viewer.Open(StepsJournal(runs), Version, Fingerprint), "");
    // Exact every 64 frames; in between, growing frame by frame.
    double want = 0.0;
    int64_t frame = 0;
    for (const auto& [count, dt] : runs) {
        for (int32_t i = 0; i < count; ++i) {
            if (frame % 64 == 0) {
                EXPECT_NEAR(viewer.SecondsAt(frame), want, 1e-6) << frame;
            }
            if (frame > 0) {
                EXPECT_GT(viewer.SecondsAt(frame), viewer.SecondsAt(frame - 1)) << frame;
            }
            want += ReplayViewer::FrameTime(dt);
            ++frame;
        }
    }
    EXPECT_NEAR(viewer.DurationSeconds(), want, 1e-6);
    EXPECT_NEAR(viewer.DurationSeconds(), 700 / 60.0 + 450 / 30.0 + 10 * 0.001 + 3 * 0.001 + 5 * 0.1 + 200 / 60.0,
                1e-4);
    for (int64_t f = 0; f <= viewer.FrameCount(); ++f) {
        ASSERT_EQ(viewer.FrameAtSeconds(viewer.SecondsAt(f)), f) << "the bar's scale reads both ways";
    }

    viewer.Jump(ReplayViewer::JumpSeconds);
    EXPECT_GE(viewer.Seconds(), 10.0);
    EXPECT_LT(viewer.SecondsAt(viewer.Frame() - 1), 10.0);
    viewer.Jump(ReplayViewer::JumpSeconds);
    EXPECT_NEAR(viewer.Seconds(), 20.0, 1.0 / 30.0);
    viewer.Jump(-ReplayViewer::JumpSeconds);
    EXPECT_NEAR(viewer.Seconds(), 10.0, 1.0 / 30.0);
    viewer.Jump(-ReplayViewer::JumpSeconds * 5);
    EXPECT_EQ(viewer.Frame(), 0);
    viewer.Jump(ReplayViewer::JumpSeconds * 9);
    EXPECT_TRUE(viewer.Finished());
    viewer.SeekSeconds(nan);
    EXPECT_EQ(viewer.Frame(), 0);
    viewer.SeekSeconds(viewer.DurationSeconds() / 2);
    EXPECT_NEAR(viewer.Seconds(), viewer.DurationSeconds() / 2, 1.0 / 30.0);

    // Played at 1×, the broken steps do not stall it: the whole file plays in about its bar's time.
    viewer.Seek(0);
    viewer.Paused = false;
    std::vector<SfxId> sounds;
    int32_t updates = 0;
    while (!viewer.Finished() && updates < 100'000) {
        viewer.Advance(1.0f / 60.0f, sounds);
        ++updates;
    }
    EXPECT_TRUE(viewer.Finished());
    EXPECT_NEAR(updates / 60.0, viewer.DurationSeconds(), 1.0);
}

}  // namespace
