/*
 * Does the calendar arithmetic, derives one seed per date and keeps each date's attempt as a short
 * text in the save store. The date's text form is part of the save key, so Load, Store and
 * Attempted meet on the same entry. Recent walks back with Previous and loads each day, ending
 * early once a date is no longer valid.
 */
#include "core/persist/DailyRun.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <string_view>

#include "core/foundation/Cfg.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Gives 0 for a month outside 1 to 12, which keeps the table index in range.
int32_t DaysInMonth(int32_t y, int32_t m) {
    static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::string TwoDigits(int32_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// A whole non-negative decimal number, or −1.
int32_t ParseNumber(std::string_view s) {
    int32_t v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v, 10);
    // Overflow, trailing characters and an empty piece all give −1: "12x" is rejected although 12
    // was read.
    if (s.empty() || ec != std::errc() || ptr != end || v < 0) return -1;
    return v;
}

}  // namespace

bool CalendarDate::Valid() const {
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month);
}

std::string CalendarDate::Text() const {
    std::string y = std::to_string(Year);
    while (y.size() < 4) y.insert(0, 1, '0');
    return y + "-" + TwoDigits(Month) + "-" + TwoDigits(Day);
}

std::string CalendarDate::MonthDay() const { return TwoDigits(Month) + "-" + TwoDigits(Day); }

CalendarDate CalendarDate::Previous() const {
    CalendarDate d = *this;
    if (--d.Day >= 1) return d;
    if (--d.Month < 1) {
        d.Month = 12;
        --d.Year;
    }
    // Month and year are settled first, since February's length depends on both: 2024-03-01 gives
    // day 29.
    d.Day = DaysInMonth(d.Year, d.Month);
    return d;
}

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    CalendarDate d{ParseNumber(text.substr(0, 4)), ParseNumber(text.substr(5, 2)), ParseNumber(text.substr(8, 2))};
    // The −1 of an unreadable piece fails here just as a day past the month's end does, as in
    // "2023-02-29".
    if (!d.Valid()) return std::nullopt;
    return d;
}

CalendarDate CalendarDate::Local() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // std::tm counts years from 1900 and months from 0.
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int32_t DailyRun::Seed(const CalendarDate& date) {
    // Unsigned, so the multiplications below wrap instead of overflowing. 5 March 2024 starts as
    // 20240305; valid dates give distinct numbers and each mixing step is reversible, so no two of
    // them share a seed.
    uint32_t x = static_cast<uint32_t>(date.Year) * 10000u + static_cast<uint32_t>(date.Month) * 100u +
                 static_cast<uint32_t>(date.Day);
    x ^= 0x48564E44u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<int32_t>(x);
}

std::string DailyRun::Key(const CalendarDate& date) { return Cfg::SaveKey("daily." + date.Text()); }

std::optional<DailyRun::Result> DailyRun::Load(const ISaveStore* store, const CalendarDate& date) {
    if (store == nullptr || !store->HasKey(Key(date))) return std::nullopt;
    const std::string text = store->GetString(Key(date), "");
    Result r;
    int32_t field[5] = {0, 0, 0, 0, 0};
    size_t start = 0;
    for (int32_t i = 0; i < 5; ++i) {
        const size_t sep = text.find(';', start);
        const std::string_view piece =
            std::string_view(text).substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        // The −1 of an unreadable piece becomes 0, and pieces missing from a short text keep their
        // initial 0.
        field[i] = std::max(0, ParseNumber(piece));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    r.Depth = field[0];
    r.Kills = field[1];
    r.Seconds = field[2];
    r.Won = field[3] == 1;
    // A damaged flag counts the attempt as over: the day was played either way.
    r.Finished = field[4] != 0 || text.find(';') == std::string::npos;
    return r;
}

void DailyRun::Store(ISaveStore* store, const CalendarDate& date, const Result& result) {
    if (store == nullptr) return;
    // Negative counts are stored as 0: depth 12, kills −3, 300 seconds, won and finished give
    // "12;0;300;1;1".
    const std::string text = std::to_string(std::max(0, result.Depth)) + ";" +
                             std::to_string(std::max(0, result.Kills)) + ";" +
                             std::to_string(std::max(0, result.Seconds)) + ";" + (result.Won ? "1" : "0") + ";" +
                             (result.Finished ? "1" : "0");
    store->SetString(Key(date), text);
}

// Only the key's presence counts, so an attempt stored as begun but not finished already uses up
// the date.
bool DailyRun::Attempted(const ISaveStore* store, const CalendarDate& date) {
    return store != nullptr && store->HasKey(Key(date));
}

std::vector<DailyRun::DayEntry> DailyRun::Recent(const ISaveStore* store, const CalendarDate& today, int32_t days) {
    std::vector<DayEntry> out;
    if (!today.Valid()) return out;
    CalendarDate d = today;
    // Going back from 1 January of year 1 reaches year 0, which Valid rejects. A null store still
    // lists the days, each without a result.
    for (int32_t i = 0; i < days && d.Valid(); ++i) {
        out.push_back(DayEntry{d, Load(store, d)});
        d = d.Previous();
    }
    return out;
}

}  // namespace Halvane::Core
