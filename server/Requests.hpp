#pragma once
// What the API reads from a request, checked before anything else is done with it: the JSON bodies of
// a submission and a rename, a player key, a date in a path. Everything here is outside input: it is
// bounded, and any fault becomes an ApiError with the status and a reason a person can read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/persist/DailyRun.hpp"
#include "server/Verifier.hpp"

namespace Halvane::Server {

struct ApiError {
    int Status = 400;
    std::string Code;        // a stable word for programs
    std::string Reason;      // a sentence for a person
    int32_t RetryAfter = 0;  // s, for 429 and 503; 0: no Retry-After header
};

// The request body's limit and the largest replay that fits in it as base64.
constexpr size_t MaxBodyBytes = size_t{2} << 20;  // 2 MiB
constexpr size_t MaxReplayBytes = MaxBodyBytes / 4 * 3;

// The score a client says its run had, each part optional: when sent, it must equal the replayed one.
struct ClaimedScore {
    std::optional<bool> Won;
    std::optional<int64_t> Depth;
    std::optional<int64_t> TimeMs;
    std::optional<int64_t> Kills;

    bool Matches(const RunScore& s) const;
};

struct Submission {
    std::vector<uint8_t> Replay;
    std::string Name;  // checked and trimmed
    std::string Key;   // checked
    ClaimedScore Claimed;
};

struct RenameRequest {
    std::string Name;
    std::string Key;
};

// {"replay": base64, "name": text, "key": text, "claimed": {"won", "depth", "time_ms", "kills"}?}
std::variant<Submission, ApiError> ParseSubmission(std::string_view body);
// {"key": text, "name": text}
std::variant<RenameRequest, ApiError> ParseRename(std::string_view body);
// A player key: 32 to 128 characters of base64url or hex ([A-Za-z0-9_-]), as the game makes them.
std::optional<ApiError> CheckKey(std::string_view key);
// "YYYY-MM-DD" naming a real calendar date.
std::optional<Core::CalendarDate> ParseDate(std::string_view text);

// Days since 1970-01-01 of a date (negative before it), and the date of a day number.
int64_t DayNumber(const Core::CalendarDate& date);
Core::CalendarDate DateOfDay(int64_t day);
// Whether runs of the date are taken at unix time `now` (s): from the moment the date begins anywhere
// on Earth (UTC+14) until it has ended everywhere (UTC−12) plus three hours for a run begun just
// before midnight to end and be sent.
bool DateOpen(const Core::CalendarDate& date, int64_t now);

std::string ErrorJson(const ApiError& e);

}  // namespace Halvane::Server
