/*
 * Condenses a finished run into the lifetime counters and the daily result, with the run's mode
 * deciding which of the two it reaches. Stats is changed in memory and then stored, whereas daily
 * results go straight to the store by date.
 */
#include "core/game/LifetimeRecords.hpp"

#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

void LifetimeRecords::Load() { Stats.Load(_save); }

PlayerStats::RunEnd LifetimeRecords::RunEndOf(const RunState& run, bool won) {
    PlayerStats::RunEnd end;
    end.Won = won;
    end.Depth = run.Stats.DepthReached;
    end.Time = run.Stats.Time;
    end.KillsBy = run.Stats.KillsBy;
    for (const BoonId b : run.Hero.Boons) {
        const auto i = static_cast<size_t>(b);
        // A boon held twice counts twice; an id beyond the array, or a negative one made huge by
        // the cast, is skipped.
        if (i < end.BoonsTaken.size()) end.BoonsTaken[i] += 1;
    }
    end.Killer = won ? -1 : run.LastHitBy;
    return end;
}

void LifetimeRecords::CountRunEnd(const RunState& run, RunMode mode, const CalendarDate& dailyDate, bool won,
                                  bool abandoned) {
    if (CountsTowardProgress(mode)) {
        PlayerStats::RunEnd end = RunEndOf(run, won);
        // RunEndOf names the last enemy to hit as the killer of any run not won, so an abandoned
        // run must have it cleared.
        if (abandoned) end.Killer = -1;
        Stats.Add(end);
        Stats.Store(_save);
    }
    if (mode == RunMode::Daily) {
        const RunStats& s = run.Stats;
        DailyRun::Store(_save, dailyDate,
                        DailyRun::Result{s.DepthReached, s.Kills, Util::RoundToInt(s.Time), won, true});
    }
}

bool LifetimeRecords::DailyAttempted(const CalendarDate& date) const { return DailyRun::Attempted(_save, date); }

void LifetimeRecords::TakeDailyAttempt(const CalendarDate& date) { DailyRun::Store(_save, date, DailyRun::Result{}); }

std::optional<DailyRun::Result> LifetimeRecords::DailyResult(const CalendarDate& date) const {
    return DailyRun::Load(_save, date);
}

void LifetimeRecords::ReadRecentDaily(const CalendarDate& today) {
    RecentDaily = DailyRun::Recent(_save, today, DailyDays);
}

}  // namespace Halvane::Core
