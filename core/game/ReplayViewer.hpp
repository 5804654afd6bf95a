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
// 4× or 8× its recorded pace, paused, or one frame at a time while paused. The game owns one while its
// replay screen shows, feeds it each frame's time and forwards the run's sounds; the renderer draws
// Run() as in play with the viewer's bar over it, and the run's summary once it is over.
struct ReplayViewer {
    static constexpr std::array<int32_t, 4> Speeds = {1, 2, 4, 8};
    // Recorded frames at most per game frame, whatever the speed: a file of frames with no time in
    // them cannot stall the game, and a slow machine falls behind instead of freezing.
    static constexpr int32_t MaxStepsPerUpdate = 64;
    // s a recorded frame counts for at least while pacing, so a zero step still takes its turn.
    static constexpr float MinFrameTime = 0.001f;
    // s of owed time too small to play a frame for: the float sum of a few steps is not exact.
    static constexpr float PaceSlack = 1e-5f;
    // Sounds are forwarded at these speeds and below; faster, they would only be noise.
    static constexpr int32_t MaxSpeedWithSound = 2;

    JournalPlayer Player;
    int32_t SpeedIndex = 0;  // into Speeds
    bool Paused = false;
    float Owed = 0.0f;  // s of recorded time due but not yet played

    // Checks the file and the build and rebuilds the run's start. Empty on success, else a line for the
    // player (it names the game version a file from another build needs).
    std::string Open(std::span<const uint8_t> bytes, std::string_view gameVersion, uint64_t fingerprint);
    // From the start again, paused or not as before.
    void Restart();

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
    void TakeSounds(std::vector<SfxId>& sfx, bool keep);

    std::vector<uint8_t> _bytes;
    std::string _version;
    uint64_t _fingerprint = 0;
};

}  // namespace Halvane::Core
