#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/game/RunMode.hpp"
#include "core/persist/DailyRun.hpp"
#include "core/persist/PlayerStats.hpp"

namespace Halvane::Core {

class ISaveStore;
struct RunState;

// The profile's lifetime data beyond its progression: the statistics page's counters (PlayerStats)
// and the daily challenge's results, one per date (DailyRun). Read with the profile; every run's end
// adds to them by what that run counts toward (RunMode); each change is written to the store and
// committed with the rest of the run's end by the game.
struct LifetimeRecords {
    static constexpr int32_t DailyDays = 30;  // the statistics page lists this many days of the challenge

    explicit LifetimeRecords(ISaveStore* save) : _save(save) {}

    PlayerStats Stats;
    std::vector<DailyRun::DayEntry> RecentDaily;  // the last DailyDays days up to today, newest first

    // The counters as the store holds them.
    void Load();
    // A run's end: the statistics count it for a normal or a scored daily run (an abandoned one as lost
    // to no enemy), and a scored daily attempt keeps what it reached as its date's result.
    void CountRunEnd(const RunState& run, RunMode mode, const CalendarDate& dailyDate, bool won, bool abandoned);
    // True once the first attempt of the date has begun: every later one that day is practice.
    bool DailyAttempted(const CalendarDate& date) const;
    // The first attempt of a date is taken as it starts, so that quitting or a crash gives no second
    // scored try.
    void TakeDailyAttempt(const CalendarDate& date);
    // The stored result of a date's challenge; nothing before it was attempted.
    std::optional<DailyRun::Result> DailyResult(const CalendarDate& date) const;
    // RecentDaily from the store, up to `today` (the statistics page reads it as it opens).
    void ReadRecentDaily(const CalendarDate& today);
    // What a run's end adds to the statistics.
    static PlayerStats::RunEnd RunEndOf(const RunState& run, bool won);

private:
    ISaveStore* _save;  // shared with the game, may be absent
};

}  // namespace Halvane::Core
