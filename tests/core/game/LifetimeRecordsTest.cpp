// The profile's lifetime data: what each kind of run's end adds to the statistics and to the daily
// challenge's results, and the days the statistics page lists.
#include <gtest/gtest.h>

#include <memory>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

// Meta and Settings come before Run because Run's initializer takes their addresses: members are
// built in this order and destroyed in reverse, so both outlive the run.
struct Ended {
    MetaProgress Meta;
    GameSettings Settings;
    std::unique_ptr<RunState> Run = std::make_unique<RunState>(3, 0, &Meta, &Settings, false);

    Ended() {
        Run->Stats.DepthReached = 4;
        Run->Stats.Kills = 17;
        Run->Stats.Time = 99.5f;  // rounds to 100 (halves to even)
        // Set for every case, so the abandoned row also has a last attacker and its zero deaths
        // can only come from the abandon flag.
        Run->LastHitBy = static_cast<int32_t>(EnemyKind::Brute);
    }
};

TEST(LifetimeRecords, EachKindOfRunCountsTowardWhatItShould) {
    const CalendarDate day{2026, 3, 8};
    // Counted expects the run total to go from 0 to 1; DayResult expects a result stored under the
    // day. Seeded and practice runs must leave both untouched.
    const struct {
        RunMode Mode;
        bool Abandoned;
        bool Counted;
        bool DayResult;
    } cases[] = {
        {RunMode::Normal, false, true, false},         {RunMode::Normal, true, true, false},
        {RunMode::Seeded, false, false, false},        {RunMode::Daily, false, true, true},
        {RunMode::DailyPractice, false, false, false},
    };
    for (const auto& c : cases) {
        // A new store for each row keeps the Daily row's result from showing up in the
        // DailyPractice row after it.
        MemorySaveStore store;
        LifetimeRecords records(&store);
        Ended e;
        records.CountRunEnd(*e.Run, c.Mode, day, false, c.Abandoned);
        EXPECT_EQ(records.Stats.Runs, c.Counted ? 1 : 0) << static_cast<int>(c.Mode);
        // Written to the store (the game commits it): a fresh read sees the same.
        LifetimeRecords again(&store);
        // This second object never saw the run end, so a count of 1 here can only have been read
        // from the store.
        again.Load();
        EXPECT_EQ(again.Stats.Runs, records.Stats.Runs);
        if (c.Counted) {
            const int32_t brute = static_cast<int32_t>(EnemyKind::Brute);
            EXPECT_EQ(records.Stats.DeathsBy[static_cast<size_t>(brute)], c.Abandoned ? 0 : 1)
                << "an abandoned run is lost to no enemy";
        }
        const std::optional<DailyRun::Result> result = records.DailyResult(day);
        EXPECT_EQ(result.has_value(), c.DayResult);
        // Only the Daily row gets here; the numbers are those set in Ended, with 99.5 s stored as
        // 100.
        if (result) {
            EXPECT_EQ(result->Depth, 4);
            EXPECT_EQ(result->Kills, 17);
            EXPECT_EQ(result->Seconds, 100);
            EXPECT_TRUE(result->Finished);
        }
    }
}

TEST(LifetimeRecords, ADailyAttemptIsTakenAsItStartsAndListedByDay) {
    MemorySaveStore store;
    LifetimeRecords records(&store);
    const CalendarDate today{2026, 3, 1};
    // 2026 is no leap year, so this is 28 February.
    const CalendarDate yesterday = today.Previous();
    EXPECT_FALSE(records.DailyAttempted(yesterday));
    // Taking the attempt already stores a result, still unfinished, so the day counts as attempted
    // before any run has ended.
    records.TakeDailyAttempt(yesterday);
    EXPECT_TRUE(records.DailyAttempted(yesterday));
    ASSERT_TRUE(records.DailyResult(yesterday).has_value());
    EXPECT_FALSE(records.DailyResult(yesterday)->Finished) << "begun, not ended";

    // The list runs backwards from today, and a day without an attempt keeps its entry with Played
    // empty.
    records.ReadRecentDaily(today);
    ASSERT_EQ(records.RecentDaily.size(), static_cast<size_t>(LifetimeRecords::DailyDays));
    EXPECT_EQ(records.RecentDaily[0].Date, today);
    EXPECT_FALSE(records.RecentDaily[0].Played.has_value());
    EXPECT_EQ(records.RecentDaily[1].Date, yesterday);  // across the month's end
    EXPECT_TRUE(records.RecentDaily[1].Played.has_value());
}

}  // namespace
