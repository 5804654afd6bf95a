#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Halvane::Core {

class ISaveStore;

// A day of the local calendar.
struct CalendarDate {
    int32_t Year = 2000;
    int32_t Month = 1;  // 1..12
    int32_t Day = 1;    // 1..31

    bool operator==(const CalendarDate&) const = default;
    bool Valid() const;
    // "YYYY-MM-DD".
    std::string Text() const;
    // "MM-dd", the record board's date.
    std::string MonthDay() const;
    // The day before (across months, years and leap days).
    CalendarDate Previous() const;
    static std::optional<CalendarDate> Parse(std::string_view text);
    // Today in the computer's local time zone.
    static CalendarDate Local();
};

// The daily challenge: one seed per calendar date, the same for every player. Every player plays it
// at ascension 0 with a fresh profile's upgrades so that results compare; the first attempt of a date
// is the scored one and later attempts that day are practice.
struct DailyRun {
    // The seed of a date: the decimal number YYYYMMDD, xor'ed with 0x48564E44 ("HVND") and mixed by
    // the integer hash x ^= x >> 16; x *= 0x7FEB352D; x ^= x >> 15; x *= 0x846CA68B; x ^= x >> 16
    // (32-bit unsigned arithmetic), read as a signed 32-bit seed.
    static int32_t Seed(const CalendarDate& date);

    // The scored attempt of one date. Stored under "daily.YYYY-MM-DD" as
    // "depth;kills;seconds;won;finished"; an attempt that has begun but not ended has finished = 0.
    struct Result {
        int32_t Depth = 0;
        int32_t Kills = 0;
        int32_t Seconds = 0;
        bool Won = false;
        bool Finished = false;
    };

    static std::string Key(const CalendarDate& date);
    // The stored result of a date; nothing when the date was never attempted. Damaged numbers read as 0.
    static std::optional<Result> Load(const ISaveStore* store, const CalendarDate& date);
    // Writes the result; the caller commits (so it can share a commit with the rest of a run's end).
    static void Store(ISaveStore* store, const CalendarDate& date, const Result& result);
    // True when the first attempt of the date has begun: any further attempt that day is practice.
    static bool Attempted(const ISaveStore* store, const CalendarDate& date);

    struct DayEntry {
        CalendarDate Date;
        std::optional<Result> Played;  // nothing on a day without an attempt
    };
    // The last `days` dates up to and including `today`, newest first.
    static std::vector<DayEntry> Recent(const ISaveStore* store, const CalendarDate& today, int32_t days);
};

}  // namespace Halvane::Core
