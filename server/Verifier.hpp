#pragma once
// Checks a submitted daily run by playing it with this server's own core, before anything is stored.
//
// A run is accepted only when every one of these holds, checked in this order (the first that fails is
// the reason given):
//   1. the bytes read as a whole run journal (magic, format, records, limits, the End record's checksum);
//   2. it was recorded by this server's game version and determinism fingerprint;
//   3. the game noted it as the scored daily attempt ("daily YYYY-MM-DD"), of the date submitted for;
//   4. its seed is that date's seed (DailyRun::Seed), not endless, ascension 0, a fresh profile's
//      upgrades and no carried scrap;
//   5. it ended in a death or a victory (not given up, not cut short);
//   6. replayed frame by frame it stays within the run-length limits, every menu call fits the rebuilt
//      run, the game would end the run exactly at its last frame (RunEnding) and with the outcome the
//      journal's End record names.
// The score is read off the replayed end state (RunState::Stats), never off the request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/persist/DailyRun.hpp"

namespace Halvane::Server {

// A finished daily run's result, as the board ranks it.
struct RunScore {
    bool Won = false;
    int32_t Depth = 0;   // the deepest depth reached
    int64_t TimeMs = 0;  // the run's own clock (RunStats::Time), ms
    int32_t Kills = 0;
    int64_t Frames = 0;  // run updates replayed

    bool operator==(const RunScore&) const = default;
};

struct VerifyLimits {
    double MaxRunSeconds = 2.0 * 60.0 * 60.0;   // s of recorded time steps: two hours
    int64_t MaxFrames = 2LL * 60 * 60 * 240;    // two hours at 240 Hz
    std::chrono::milliseconds MaxTime{15'000};  // wall-clock budget of one verification
    const std::atomic<bool>* Cancel = nullptr;  // set: give up at the next check (shutdown)
};

// Why a run was refused. Code is a stable word for programs (the game's client shows its own text
// for it); Reason is an English sentence for a person.
struct Verdict {
    std::string Code;  // empty: accepted
    std::string Reason;
    RunScore Score;           // when accepted
    bool ServerSide = false;  // refused for the server's reasons (time budget, shutdown), not the run's

    bool Ok() const { return Code.empty(); }
};

Verdict VerifyDailyRun(std::span<const uint8_t> bytes, const Core::CalendarDate& date, std::string_view gameVersion,
                       uint64_t fingerprint, const VerifyLimits& limits);

}  // namespace Halvane::Server
