#pragma once
#include <cstdint>

namespace Halvane::Core {

// What a run counts toward, decided when it starts.
//
// - Normal: a standard or endless run on a fresh random seed. Everything counts: shards, the scrap
//   carried to the next run, the ascension step of a victory, best depth, the profile's counters, the
//   statistics and the record board.
// - Seeded: a seed the player chose. It plays with the profile's upgrades and ascension, but without
//   the carried scrap, and counts toward nothing but its own line on the record board, marked "种子":
//   a good seed cannot be farmed for shards, ascension or statistics.
// - Daily: the first attempt of a date at the daily challenge, at ascension 0 with a fresh profile's
//   upgrades and no carried scrap, so results compare between players. It is taken from the moment it
//   starts (quitting or a crash does not give a second try); its result is kept for the date, it goes on
//   the record board marked "每日", counts toward the statistics and the profile's counters and earns
//   shards as a normal run does. It neither takes nor leaves carried scrap and never raises the ascension.
// - DailyPractice: any later attempt that date: the same floors, counting toward nothing.
enum class RunMode : int32_t {
    Normal = 0,
    Seeded = 1,
    Daily = 2,
    DailyPractice = 3,
};

// Shards, statistics and the profile's counters.
constexpr bool CountsTowardProgress(RunMode m) { return m == RunMode::Normal || m == RunMode::Daily; }
// A line on the record board.
constexpr bool KeepsRecord(RunMode m) { return m != RunMode::DailyPractice; }
// Plays at ascension 0 with a fresh profile's upgrades.
constexpr bool IsDaily(RunMode m) { return m == RunMode::Daily || m == RunMode::DailyPractice; }

}  // namespace Halvane::Core
