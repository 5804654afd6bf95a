/*
 * Turns request bodies and date texts into checked values, or into an ApiError ready to be sent. A
 * body is parsed once into a JSON object, then small readers take one field each and return an
 * error or nothing; the first error ends the request. Submissions and renames share the key and
 * name readers, so both refuse the same input with the same codes. The date functions convert
 * between calendar dates and day counts from 1970-01-01 and decide when a date accepts runs.
 */
#include "server/Requests.hpp"

#include <nlohmann/json.hpp>

#include "server/Base64.hpp"
#include "server/DisplayName.hpp"

namespace Halvane::Server {

namespace {

using nlohmann::json;

constexpr int MaxDepth = 3;

ApiError Bad(std::string code, std::string reason, int status = 400) {
    return ApiError{status, std::move(code), std::move(reason), 0};
}

// Gives nothing for a body that is too large, malformed, or valid JSON but not an object, such as
// an array; callers answer all three alike.
std::optional<json> ParseObject(std::string_view body) {
    if (body.size() > MaxBodyBytes) return std::nullopt;
    // No exceptions: a malformed text gives a discarded value. Depth is bounded by the body's size.
    // Nothing the API reads is nested deeper than two levels; deeper values are dropped as they are read.
    const json::parser_callback_t shallow = [](int depth, json::parse_event_t, json&) { return depth <= MaxDepth; };
    json j = json::parse(body.begin(), body.end(), shallow, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

const json* Field(const json& j, const char* name) {
    const auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

// Returns the error, or nothing on success; out is written only on success and holds the trimmed
// name, not the text as sent.
std::optional<ApiError> ReadName(const json& j, std::string& out) {
    const json* name = Field(j, "name");
    if (name == nullptr || !name->is_string())
        return Bad("bad_name", "The request has no display name (\"name\").", 422);
    const DisplayName checked = DisplayName::Check(name->get_ref<const std::string&>());
    if (!checked.Ok()) return Bad("bad_name", checked.Reason, 422);
    out = checked.Name;
    return std::nullopt;
}

std::optional<ApiError> ReadKey(const json& j, std::string& out) {
    const json* key = Field(j, "key");
    if (key == nullptr || !key->is_string()) return Bad("bad_key", "The request has no player key (\"key\").");
    // get_ref throws on any other type, so the is_string check above has to come first.
    const std::string& text = key->get_ref<const std::string&>();
    if (std::optional<ApiError> e = CheckKey(text); e.has_value()) return e;
    out = text;
    return std::nullopt;
}

// Days from the civil date (proleptic Gregorian), after H. Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe 135080, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

}  // namespace

// A value that was not claimed agrees with any score, so an empty claim always matches.
bool ClaimedScore::Matches(const RunScore& s) const {
    return (!Won.has_value() || *Won == s.Won) && (!Depth.has_value() || *Depth == s.Depth) &&
           (!TimeMs.has_value() || *TimeMs == s.TimeMs) && (!Kills.has_value() || *Kills == s.Kills);
}

// Both lengths are included. The letters are compared as ASCII ranges, so the locale has no
// influence and any byte of a multi-byte character is refused.
std::optional<ApiError> CheckKey(std::string_view key) {
    bool plain = key.size() >= 32 && key.size() <= 128;
    for (const char c : key) {
        plain = plain &&
                ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
    }
    if (!plain) return Bad("bad_key", "The player key must be 32 to 128 letters, digits, '-' or '_'.");
    return std::nullopt;
}

// Key and name are checked before the replay, so a request that fails on them costs no base64
// decoding.
std::variant<Submission, ApiError> ParseSubmission(std::string_view body) {
    const std::optional<json> parsed = ParseObject(body);
    if (!parsed.has_value()) return Bad("bad_request", "The request body is not a JSON object.");
    const json& j = *parsed;
    Submission s;
    if (std::optional<ApiError> e = ReadKey(j, s.Key); e.has_value()) return *e;
    if (std::optional<ApiError> e = ReadName(j, s.Name); e.has_value()) return *e;
    const json* replay = Field(j, "replay");
    if (replay == nullptr || !replay->is_string()) return Bad("bad_request", "The request has no replay (\"replay\").");
    std::optional<std::vector<uint8_t>> bytes = Base64Decode(replay->get_ref<const std::string&>(), MaxReplayBytes);
    if (!bytes.has_value()) return Bad("bad_request", "The replay is not base64 text (or it is too large).");
    s.Replay = std::move(*bytes);
    // The claim is optional, and null counts as leaving it out.
    if (const json* claimed = Field(j, "claimed"); claimed != nullptr && !claimed->is_null()) {
        if (!claimed->is_object()) return Bad("bad_request", "\"claimed\" must be an object.");
        // False means only a wrong type; an absent field succeeds and leaves out empty. 3 is
        // accepted, 3.0 is not, because JSON numbers with a fraction are read as floating point.
        const auto number = [&](const char* name, std::optional<int64_t>& out) {
            const json* v = Field(*claimed, name);
            if (v == nullptr) return true;
            if (!v->is_number_integer()) return false;
            out = v->get<int64_t>();
            return true;
        };
        const json* won = Field(*claimed, "won");
        if (won != nullptr) {
            if (!won->is_boolean()) return Bad("bad_request", "\"claimed.won\" must be true or false.");
            s.Claimed.Won = won->get<bool>();
        }
        if (!number("depth", s.Claimed.Depth) || !number("time_ms", s.Claimed.TimeMs) ||
            !number("kills", s.Claimed.Kills)) {
            return Bad("bad_request", "\"claimed\" depth, time_ms and kills must be whole numbers.");
        }
    }
    return s;
}

std::variant<RenameRequest, ApiError> ParseRename(std::string_view body) {
    const std::optional<json> parsed = ParseObject(body);
    if (!parsed.has_value()) return Bad("bad_request", "The request body is not a JSON object.");
    RenameRequest r;
    if (std::optional<ApiError> e = ReadKey(*parsed, r.Key); e.has_value()) return *e;
    if (std::optional<ApiError> e = ReadName(*parsed, r.Name); e.has_value()) return *e;
    return r;
}

std::optional<Core::CalendarDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    std::optional<Core::CalendarDate> d = Core::CalendarDate::Parse(text);
    // Comparing with the date's own text lets through just one spelling of each date, so accepted
    // texts can be compared as strings.
    if (!d.has_value() || !d->Valid() || d->Text() != text) return std::nullopt;
    return d;
}

int64_t DayNumber(const Core::CalendarDate& date) { return DaysFromCivil(date.Year, date.Month, date.Day); }

// Inverse of DayNumber. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence
// 1970-01-01.
Core::CalendarDate DateOfDay(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe, so that dividing by 365 gives the year within the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March (0), so 10 and 11 are January and February, which belong to the
    // next calendar year.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Core::CalendarDate{static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

// A date opens when it begins at UTC+14 and closes three hours after it ends at UTC-12. 2026-03-01
// is open from 28 February 10:00 to 2 March 15:00 UTC, both included, so neighbouring dates
// overlap.
bool DateOpen(const Core::CalendarDate& date, int64_t now) {
    constexpr int64_t Hour = 3600;
    const int64_t start = DayNumber(date) * 24 * Hour;  // 00:00 UTC of the date
    return now >= start - 14 * Hour && now <= start + 24 * Hour + 12 * Hour + 3 * Hour;
}

// The body carries only the code and the reason; the status has to be set on the response
// separately.
std::string ErrorJson(const ApiError& e) { return json{{"error", e.Code}, {"reason", e.Reason}}.dump(); }

}  // namespace Halvane::Server
