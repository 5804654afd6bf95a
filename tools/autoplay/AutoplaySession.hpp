#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/foundation/InputFrame.hpp"
#include "core/persist/MemorySaveStore.hpp"
#include "tools/autoplay/AutoPlayer.hpp"

namespace Halvane::Core {
struct Game;
struct RunState;
}  // namespace Halvane::Core

namespace Halvane::Tools {

// How one scripted run is set up.
struct AutoplayOptions {
    int32_t Seed = 1;
    bool Endless = false;
    int32_t Ascension = 0;             // the profile's ascension level, 0 to 9
    int64_t MaxFrames = 60 * 60 * 40;  // give up after this many frames (40 minutes at 60 Hz)
    float Dt = 1.0f / 60.0f;           // s per frame
    bool Careless = false;             // a player that never dodges (see AutoPlayer)
    int32_t StopDepth = 0;             // end the session on reaching this depth; 0 plays the run out
    // "YYYY-MM-DD": the session plays that date's daily challenge through the game's own start
    // (Game::StartDailyRun, with the game's calendar on that date) instead of a run of Seed; Endless
    // and Ascension are then the challenge's own. Empty: a seeded run.
    std::string DailyDate = std::string();
};

// How one scripted run went.
struct AutoplayResult {
    int32_t Seed = 0;
    int32_t Depth = 0;    // deepest depth reached
    std::string Outcome;  // "victory", "death", "reached" (StopDepth) or "timeout"
    int64_t Frames = 0;
    float GameTime = 0.0f;  // s of run time (the run's own clock)
    int32_t Kills = 0;
    int32_t RoomsCleared = 0;
    int32_t Boons = 0;
};

// One run of the game played by the AutoPlayer: a fresh in-memory profile at the chosen ascension,
// a game seeded from the run seed, the run started with that seed, then one Update per Step with the
// player's input. The run is started directly (the title menu has no seed field); everything after
// that goes through InputFrame only. Fully deterministic for given options.
class AutoplaySession {
public:
    explicit AutoplaySession(const AutoplayOptions& options);
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // One frame: the player decides, the game updates. Nothing happens once Done.
    void Step();
    // The run has ended (death or victory screen) or the frame budget is spent.
    bool Done() const;

    AutoplayResult Result() const;
    int64_t Frames() const { return _frames; }
    const Core::Game& Game() const { return *_game; }
    Core::Game& Game() { return *_game; }
    const Core::InputFrame& LastInput() const { return _lastInput; }
    const AutoPlayer& Player() const { return _player; }
    const AutoplayOptions& Options() const { return _options; }

private:
    AutoplayOptions _options;
    Core::MemorySaveStore _store;
    std::unique_ptr<Core::Game> _game;
    AutoPlayer _player;
    Core::InputFrame _lastInput;
    int64_t _frames = 0;
};

// A 64-bit fingerprint of a run's simulated state (hero, depth, room, enemies, bullets, pickups,
// generator state, counters). Floats enter by their bit patterns, so two builds agree only when they
// computed exactly the same numbers.
uint64_t StateHash(const Core::RunState& run);
// The same for the whole game: screen, profile counters and the run, when there is one.
uint64_t StateHash(const Core::Game& game);

// Plays a run to its end (or the frame budget) and reports it.
AutoplayResult PlayAutoRun(const AutoplayOptions& options);

}  // namespace Halvane::Tools
