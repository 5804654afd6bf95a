// Moving through a replay on its screen, as the host delivers the devices: a click on the position bar,
// a drag with the mouse or a finger (shown at once, followed on the way forward, sought on release),
// PageUp / PageDown and the pad's LB / RB (10 s), Home and End. Each lands where the bar's scale says,
// paused as it was, with the run that playing to that frame gives (its state hash); the screen's other
// keys keep their meanings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/game/screens/ReplayBarLayout.hpp"
#include "tools/autoplay/JournalCapture.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Tools::JournalCapture;
using Halvane::Tools::JournalCaptureOptions;
using Halvane::Tools::StateHash;

constexpr float Frame = 1.0f / 60.0f;
constexpr int32_t BarY = 198;     // canvas px, on the track
constexpr int32_t TrackLeft = 4;  // the track's first and last pixel: the start and the end
constexpr int32_t TrackRight = 379;

const std::vector<uint8_t>& Recorded() {
    static const std::vector<uint8_t> bytes = [] {
        JournalCaptureOptions o;
        o.Play.Seed = 5;
        o.Play.MaxFrames = 60 * 60 * 3;
        o.GameVersion = std::string(BuildInfo::GameVersion());
        JournalCapture cap(o);
        cap.PlayOut();
        return cap.Journal().Bytes();
    }();
    return bytes;
}

// The run's hash after each number of frames played from the start, and (last) at the end, once the
// calls after the last frame are applied too.
const std::vector<uint64_t>& Playing() {
    static const std::vector<uint64_t> hashes = [] {
        JournalPlayer player;
        EXPECT_TRUE(player.Open(Recorded(), BuildInfo::GameVersion(), BuildInfo::Fingerprint).IsOk());
        std::vector<uint64_t> h{StateHash(*player.Run())};
        while (player.Step()) {
            player.Run()->SfxEvents.clear();
            h.push_back(StateHash(*player.Run()));
        }
        h.push_back(StateHash(*player.Run()));
        return h;
    }();
    return hashes;
}

DeviceState Mouse(int32_t x, bool down, bool held, int32_t y = BarY) {
    DeviceState d;
    d.PointerX = x;
    d.PointerY = y;
    d.LeftDown = down;
    d.LeftHeld = held;
    d.AnyDown = down;
    d.MouseMoved = !down;
    return d;
}
DeviceState Click(int32_t x) { return Mouse(x, true, false); }  // down and up between two frames
DeviceState Press(int32_t x) { return Mouse(x, true, true); }
DeviceState Hold(int32_t x) { return Mouse(x, false, true); }
DeviceState Release(int32_t x) { return Mouse(x, false, false); }
DeviceState Finger(int32_t x, TouchPhase phase) {
    DeviceState d;
    d.Touches.push_back(Touch{7, static_cast<float>(x), static_cast<float>(BarY), phase});
    return d;
}
DeviceState Key(const char* name) {
    DeviceState d;
    d.KeysDown = {name};
    d.AnyDown = true;
    return d;
}
DeviceState Pad(PadButton b) {
    DeviceState d;
    d.Pad.Connected = true;
    d.Pad.Press(b);
    return d;
}
std::vector<DeviceState> Drag(int32_t from, int32_t to, int32_t frames) {
    std::vector<DeviceState> v{Press(from)};
    for (int32_t i = 1; i <= frames; ++i) v.push_back(Hold(from + (to - from) * i / frames));
    v.push_back(Release(to));
    return v;
}

// The frame the bar's scale puts at canvas x: the first at or after that share of the recorded time.
int64_t AtX(const ReplayViewer& v, int32_t x) {
    if (x <= TrackLeft) return 0;
    if (x >= TrackRight) return v.FrameCount();
    const double share = static_cast<double>(x - TrackLeft) / static_cast<double>(TrackRight - TrackLeft);
    return v.FrameAtSeconds(share * v.DurationSeconds());
}
int64_t TenSeconds(const ReplayViewer& v, int64_t from, double sign) {
    return v.FrameAtSeconds(v.SecondsAt(from) + sign * ReplayViewer::JumpSeconds);
}

struct Replay {
    MemorySaveStore Store;
    Game G{&Store, 3u};
    explicit Replay(int64_t from) {
        EXPECT_EQ(G.OpenReplay(Recorded()), "");
        G.Viewer->Paused = true;
        G.Viewer->Seek(from);
        G.Sfx.clear();
    }
    ReplayViewer& V() { return *G.Viewer; }
    std::vector<SfxId> Frame(const DeviceState& d) { return G.HostFrame(d, HostEvents{}, ::Frame).Sfx; }
};

TEST(ReplayScreenSeek, EveryWayOfMovingLandsWhereTheBarSaysWithTheRunPlayingThereGives) {
    const std::vector<uint64_t>& playing = Playing();
    Replay probe(0);
    const ReplayViewer& v = probe.V();
    const int64_t n = v.FrameCount();
    ASSERT_GT(v.DurationSeconds(), 40.0) << "long enough for jumps of 10 s";
    ASSERT_EQ(playing.size(), static_cast<size_t>(n) + 2);
    const int64_t mid = n / 2;

    struct Case {
        const char* What;
        int64_t From;
        std::vector<DeviceState> Devices;
        std::function<int64_t(const ReplayViewer&)> Lands;
    };
    const Case cases[] = {
        {"a click on the middle", 0, {Click(192)}, [](const ReplayViewer& r) { return AtX(r, 192); }},
        {"a click a quarter along, back from the middle",
         mid,
         {Click(98)},
         [](const ReplayViewer& r) { return AtX(r, 98); }},
        {"a click left of the track", mid, {Click(1)}, [](const ReplayViewer&) { return 0; }},
        {"a click right of the track: the end", mid, {Click(383)}, [n](const ReplayViewer&) { return n; }},
        {"a click above the track, on the picture's last rows",
         0,
         {Mouse(300, true, false, 188)},
         [](const ReplayViewer& r) { return AtX(r, 300); }},
        {"a drag forward", 0, Drag(60, 320, 20), [](const ReplayViewer& r) { return AtX(r, 320); }},
        {"a drag back", n - 1, Drag(350, 40, 20), [](const ReplayViewer& r) { return AtX(r, 40); }},
        {"a finger dragged forward",
         0,
         {Finger(100, TouchPhase::Began), Finger(160, TouchPhase::Moved), Finger(230, TouchPhase::Moved),
          Finger(230, TouchPhase::Stationary), Finger(230, TouchPhase::Ended)},
         [](const ReplayViewer& r) { return AtX(r, 230); }},
        {"a finger dragged back",
         mid,
         {Finger(250, TouchPhase::Began), Finger(120, TouchPhase::Moved), Finger(70, TouchPhase::Ended)},
         [](const ReplayViewer& r) { return AtX(r, 70); }},
        {"PageDown", mid, {Key("PageDown")}, [mid](const ReplayViewer& r) { return TenSeconds(r, mid, 1.0); }},
        {"PageUp", mid, {Key("PageUp")}, [mid](const ReplayViewer& r) { return TenSeconds(r, mid, -1.0); }},
        {"PageUp twice",
         mid,
         {Key("PageUp"), Key("PageUp")},
         [mid](const ReplayViewer& r) { return TenSeconds(r, TenSeconds(r, mid, -1.0), -1.0); }},
        {"PageUp at the start", 100, {Key("PageUp")}, [](const ReplayViewer&) { return 0; }},
        {"PageDown at the end: over", n - 30, {Key("PageDown")}, [n](const ReplayViewer&) { return n; }},
        {"the pad's RB",
         mid,
         {Pad(PadButton::RightShoulder)},
         [mid](const ReplayViewer& r) { return TenSeconds(r, mid, 1.0); }},
        {"the pad's LB",
         mid,
         {Pad(PadButton::LeftShoulder)},
         [mid](const ReplayViewer& r) { return TenSeconds(r, mid, -1.0); }},
        {"Home", mid, {Key("Home")}, [](const ReplayViewer&) { return 0; }},
        {"End", mid, {Key("End")}, [n](const ReplayViewer&) { return n; }},
        {"PageUp from the summary", n, {Key("PageUp")}, [n](const ReplayViewer& r) { return TenSeconds(r, n, -1.0); }},
        {"Home from the summary", n, {Key("Home")}, [](const ReplayViewer&) { return 0; }},
    };
    for (const Case& c : cases) {
        Replay r(c.From);
        std::vector<SfxId> heard;
        for (const DeviceState& d : c.Devices) heard = r.Frame(d);
        const int64_t at = c.Lands(r.V());
        ASSERT_EQ(r.V().Frame(), at) << c.What;
        EXPECT_EQ(r.V().Finished(), at == n) << c.What;
        EXPECT_EQ(StateHash(*r.V().Run()), playing[static_cast<size_t>(at == n ? n + 1 : at)]) << c.What;
        EXPECT_TRUE(r.V().Paused) << c.What << ": moving leaves pausing alone";
        EXPECT_FALSE(r.V().Drag.Active) << c.What;
        EXPECT_EQ(r.G.Screen, ScreenId::Replay) << c.What;
        EXPECT_EQ(heard, std::vector<SfxId>{SfxId::UiMove}) << c.What << ": the move is heard, the run's sounds not";
        EXPECT_EQ(r.V().Speed(), 1) << c.What;
    }
}

TEST(ReplayScreenSeek, ADragShowsWhereItIsHeldAtOnceAndOnlyForwardIsFollowedOnTheWay) {
    const std::vector<uint64_t>& playing = Playing();
    {
        // Forward, playing: the replay stands while held, then catches up every few frames.
        Replay r(0);
        r.V().Paused = false;
        r.Frame(Press(60));
        const int64_t start = r.V().Frame();
        ASSERT_TRUE(r.V().Drag.Active);
        for (int32_t i = 1; i < ReplayBarLayout::DragSeekFrames; ++i) {
            r.Frame(Hold(300));
            EXPECT_EQ(r.V().Drag.Frame, AtX(r.V(), 300)) << "shown at once";
            EXPECT_EQ(r.V().Frame(), start) << "not yet followed";
        }
        r.Frame(Hold(300));
        EXPECT_EQ(r.V().Frame(), AtX(r.V(), 300)) << "followed on the way";
        EXPECT_EQ(StateHash(*r.V().Run()), playing[static_cast<size_t>(r.V().Frame())]);
        for (int32_t i = 0; i < 3; ++i) r.Frame(Hold(300));
        EXPECT_EQ(r.V().Frame(), AtX(r.V(), 300)) << "held, the replay does not play on";
        r.Frame(Release(300));
        EXPECT_FALSE(r.V().Drag.Active);
        EXPECT_FALSE(r.V().Paused);
        r.Frame(DeviceState{});
        EXPECT_GT(r.V().Frame(), AtX(r.V(), 300)) << "let go, it plays on";
    }
    {
        // Back: shown at once, sought only on release.
        Replay r(0);
        r.V().Seek(AtX(r.V(), 330));
        const int64_t before = r.V().Frame();
        r.Frame(Press(330));
        for (int32_t i = 0; i < 3 * ReplayBarLayout::DragSeekFrames; ++i) r.Frame(Hold(80));
        EXPECT_EQ(r.V().Drag.Frame, AtX(r.V(), 80));
        EXPECT_EQ(r.V().Frame(), before);
        r.Frame(Release(80));
        EXPECT_EQ(r.V().Frame(), AtX(r.V(), 80));
    }
    {
        // Forward past the track's end: the bar shows the end at once, the replay is not ended under the
        // held bar (its summary would cover it), and letting go there ends it.
        Replay r(0);
        r.Frame(Press(200));
        for (int32_t i = 0; i < 3 * ReplayBarLayout::DragSeekFrames; ++i) r.Frame(Hold(383));
        EXPECT_EQ(r.V().Drag.Frame, r.V().FrameCount());
        EXPECT_FALSE(r.V().Finished());
        r.G.RebuildButtons();
        for (const UiButton& b : r.G.Buttons) EXPECT_NE(b.Id, "replay_again") << "the strip stays while it is held";
        r.Frame(Release(383));
        EXPECT_TRUE(r.V().Finished());
        EXPECT_EQ(StateHash(*r.V().Run()), playing.back());
    }
    {
        // Leaving while the bar is held leaves.
        Replay r(100);
        r.Frame(Press(200));
        r.Frame(Key("Escape"));
        EXPECT_EQ(r.G.Screen, ScreenId::Title);
        EXPECT_EQ(r.G.Viewer, nullptr);
    }
}

// The screen's keys before the bar keep their meanings and never move the replay; the bar's keys move
// it and touch nothing else.
TEST(ReplayScreenSeek, TheBarsKeysAndTheScreensOtherKeysDoNotClash) {
    struct Case {
        const char* What;
        DeviceState Device;
        bool Moves;
        bool Paused;    // after
        int32_t Speed;  // after
    };
    const Case cases[] = {
        {"Space plays", Key("Space"), false, false, 1},
        {"Right is faster", Key("Right"), false, true, 2},
        {"= is faster", Key("Equals"), false, true, 2},
        {"the d-pad's right is faster", Pad(PadButton::DpadRight), false, true, 2},
        {"PageDown jumps", Key("PageDown"), true, true, 1},
        {"End goes to the end", Key("End"), true, true, 1},
        {"RB jumps", Pad(PadButton::RightShoulder), true, true, 1},
        {"a click on the strip's buttons is not the bar", Mouse(22, true, false, 207), false, false, 1},  // 播放
    };
    for (const Case& c : cases) {
        Replay r(600);
        r.Frame(c.Device);
        EXPECT_EQ(std::abs(r.V().Frame() - 600) > 2, c.Moves) << c.What << ": playing a frame is no move";
        EXPECT_EQ(r.V().Paused, c.Paused) << c.What;
        EXPECT_EQ(r.V().Speed(), c.Speed) << c.What;
        EXPECT_EQ(r.G.Settings.Volume, GameSettings{}.Volume) << c.What << ": the speed keys are no volume keys here";
    }
    // Off the replay screen the shoulders and PageUp move nothing of a replay: the pause menu's LB is
    // its volume, as before.
    InputMapper mapper;
    InputMapper::Context ctx;
    ctx.Screen = ScreenId::Pause;
    EXPECT_EQ(mapper.Map(Pad(PadButton::LeftShoulder), ctx, Frame).SeekStep, 0);
    ctx.Screen = ScreenId::Replay;
    EXPECT_EQ(mapper.Map(Pad(PadButton::LeftShoulder), ctx, Frame).SeekStep, -1);
}

}  // namespace
