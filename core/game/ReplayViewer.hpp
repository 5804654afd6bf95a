#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/SoundIds.hpp"
#include "core/journal/JournalPlayer.hpp"

namespace Halvane::Core {

struct RunState;

// Plays a replay file (a run journal) back on screen: the recorded run stepped frame by frame at 1×, 2×,
// 4× or 8× its recorded pace, paused, or one frame at a time while paused, and moved to any moment of it
// (Seek). The game owns one while its replay screen shows, feeds it each frame's time and forwards the
// run's sounds; the renderer draws Run() as in play with the viewer's bar over it, and the run's summary
// once it is over.
//
// Seeking keeps nothing of the run's past: forward it plays on from here, backward it plays again from
// the start, without drawing or sound. Either way the run is the one playing to that moment gives, bit
// for bit. The simulation is fast enough for that to be the whole design: the longest seek there is, the
// whole of a 30-minute run, takes about a tenth of a second (bench_journal BM_SeekWorstJump).
struct ReplayViewer {
    static constexpr std::array<int32_t, 4> Speeds = {1, 2, 4, 8};
    // Recorded frames at most per game frame, whatever the speed: a file of frames with no time in
    // them cannot stall the game, and a slow machine falls behind instead of freezing.
    static constexpr int32_t MaxStepsPerUpdate = 64;
    // s a recorded frame counts for at least while pacing, so a zero step still takes its turn.
    static constexpr float MinFrameTime = 0.001f;
    // s of owed time too small to play a frame for: the float sum of a few steps is not exact.
    static constexpr float PaceSlack = 1e-5f;
    // s a recorded frame counts for at most while pacing: the longest step the game passes (Game::MaxStep),
    // so a crafted file's huge or broken steps cannot stall the playback.
    static constexpr float MaxFrameTime = 0.1f;
    // Sounds are forwarded at these speeds and below; faster, they would only be noise.
    static constexpr int32_t MaxSpeedWithSound = 2;
    // s the position bar's jumps move by.
    static constexpr double JumpSeconds = 10.0;

    // The position bar held by the pointer or a finger: the frame under it, which the bar shows at once.
    // The replay screen seeks there on release, and on the way every few frames while it lies ahead
    // (a seek back plays from the start, so it waits for the release).
    struct BarDrag {
        bool Active = false;
        int64_t Frame = 0;
        int32_t FramesSinceSeek = 0;  // game frames
    };

    JournalPlayer Player;
    int32_t SpeedIndex = 0;  // into Speeds
    bool Paused = false;
    float Owed = 0.0f;  // s of recorded time due but not yet played
    BarDrag Drag;

    // Checks the file and the build and rebuilds the run's start. Empty on success, else a line for the
    // player (it names the game version a file from another build needs).
    std::string Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint);
    // From the start again, paused or not as before.
    void Restart();

    // ---- moving through the replay ----
    // To the moment `frame` recorded frames into the run (clamped to 0 … FrameCount()), paused or not as
    // before, its sounds dropped. At FrameCount() the replay is over as when played to its end (the menu
    // calls after the last frame applied, the summary due). A replay that stops early, because the file
    // does not fit the rebuilt run, stops at that frame again.
    void Seek(int64_t frame);
    // To a moment of recorded time (s from the start): the first frame at or after it.
    void SeekSeconds(double seconds);
    // By `seconds` of recorded time from here, forward or back (the position bar's ±JumpSeconds).
    void Jump(double seconds);
    // The recorded time (s) before frame `frame`, and the first frame at or after a time: the position
    // bar's scale, read off the whole file when it was opened. A recorded frame lasts its time step as
    // pacing counts it (FrameTime), so this is how long playing at 1× takes; the run's own clock
    // (Stats.Time) stands still in hit-stops and after a victory and runs behind it.
    double SecondsAt(int64_t frame) const;
    int64_t FrameAtSeconds(double seconds) const;
    double Seconds() const { return SecondsAt(Frame()); }
    double DurationSeconds() const { return SecondsAt(FrameCount()); }
    // s a recorded frame of time step dt takes to play: dt within MinFrameTime … MaxFrameTime.
    static float FrameTime(float dt);

    // A game frame of dt s: plays speed × dt of recorded time unless paused or over. Sounds of the frames
    // played are appended to `sfx` when the speed allows them.
    void Advance(float dt, std::vector<SfxId>& sfx);
    // One recorded frame, with its sounds, while paused; false when over.
    bool StepOnce(std::vector<SfxId>& sfx);
    void TogglePause() { Paused = !Paused; }
    // −1 slower, +1 faster, clamped to the list.
    void ChangeSpeed(int32_t step);

    int32_t Speed() const { return Speeds[static_cast<size_t>(SpeedIndex)]; }
    bool Finished() const { return Player.Done(); }
    int64_t Frame() const { return Player.FrameIndex(); }
    int64_t FrameCount() const { return Player.Info().Frames; }
    const JournalInfo& Info() const { return Player.Info(); }
    // The replay stopped early because the file did not fit the rebuilt run; empty otherwise.
    std::string FailureText() const;
    const RunState* Run() const { return Player.Run(); }

private:
    // The recorded time at every TimelineStride-th frame, from 0: enough for the bar, small for a long run.
    static constexpr int64_t TimelineStride = 64;

    void TakeSounds(std::vector<SfxId>& sfx, bool keep);
    void DropSounds();
    void BuildTimeline();

    std::vector<uint8_t> _bytes;
    std::vector<double> _timeline;  // s before frame i × TimelineStride
    double _totalSeconds = 0.0;     // s of the whole file
    std::string _version;
    uint64_t _fingerprint = 0;
};

}  // namespace Halvane::Core
