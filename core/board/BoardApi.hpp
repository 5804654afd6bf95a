#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardTransport.hpp"
#include "core/persist/DailyRun.hpp"

// The board server's HTTP API as the game uses it: the requests, and strict readers of the answers.
// Pure functions; the client (BoardClient) decides when each is sent.
namespace Halvane::Core::BoardApi {

inline constexpr size_t MaxJsonBytes = size_t{256} << 10;   // any JSON answer
inline constexpr size_t MaxReplayBytes = size_t{16} << 20;  // a downloaded replay (RunJournal::MaxBytes)
// The largest replay a submission may carry: the server takes bodies of 2 MiB at most, base64 makes 4
// characters of 3 bytes, and the rest of the body (name, key) needs a little room.
inline constexpr size_t MaxSubmittedReplayBytes = (size_t{2} << 20) / 4 * 3 - 4096;
inline constexpr size_t MaxServerUrlBytes = 256;
inline constexpr int32_t MaxBoardEntries = 100;  // the server's own limit of one page
inline constexpr std::string_view KeyHeader = "Halvane-Player-Key";

// One entry of a board, as the server ranks it.
struct Entry {
    int64_t Id = 0;    // > 0; its replay is /api/v1/entries/{Id}/replay
    int32_t Rank = 0;  // 1 = best
    CalendarDate Date;
    std::string Name;  // a display name as the server takes them (DisplayName::Check holds)
    bool Won = false;
    int32_t Depth = 0;
    int64_t TimeMs = 0;  // ms of the run's own clock
    int32_t Kills = 0;
    int64_t Frames = 0;
    int64_t AcceptedAt = 0;  // unix s

    bool operator==(const Entry&) const = default;
};

// A page of a date's board.
struct Page {
    CalendarDate Date;
    int32_t Seed = 0;
    int64_t Total = 0;   // entries on the whole board
    int64_t Offset = 0;  // of the first one here
    std::vector<Entry> Entries;
    std::optional<Entry> You;  // the player's own, when the key has one that day
};

// What the health call says about the server.
struct Health {
    std::string Version;                // the game version it verifies runs of ("0.1.0")
    std::string Fingerprint;            // its determinism fingerprint, "0x" and 16 hex digits
    std::optional<CalendarDate> Today;  // its date, when it sent a valid one
};

// A refusal as the server words it: a stable code for programs and an English sentence.
struct Refusal {
    std::string Code;    // [a-z_], 1..40 characters
    std::string Reason;  // at most 1,024 bytes of UTF-8
};

// A server's address as the player gives it ("https://board.example.org", "http://127.0.0.1:8080/x"):
// http or https, a host (a name, an IPv4 address or a bracketed IPv6 one), an optional port 1..65535
// and path, printable ASCII only, no credentials, query or fragment, at most MaxServerUrlBytes. The
// scheme and host come back in lower case and without a trailing '/'; nothing when it is no such URL.
std::optional<std::string> NormaliseServerUrl(std::string_view text);

// The requests, on a normalised server URL. The player key goes in a header or the JSON body, never
// into the URL.
BoardRequest HealthRequest(std::string_view server);
BoardRequest SubmitRequest(std::string_view server, const CalendarDate& date, std::span<const uint8_t> replay,
                           std::string_view name, std::string_view key);
// The top `limit` (1..MaxBoardEntries) of a date's board, with the player's own entry when a key is
// given.
BoardRequest BoardPageRequest(std::string_view server, const CalendarDate& date, int32_t limit, std::string_view key);
BoardRequest ReplayRequest(std::string_view server, int64_t entryId);
BoardRequest RenameRequest(std::string_view server, std::string_view name, std::string_view key);

// The readers: nothing unless the body is exactly the shape the server sends (unknown members are
// allowed, for later servers).
std::optional<Entry> ReadSubmitted(std::string_view body);  // 201: {"entry": Entry, "board": …}
std::optional<Page> ReadPage(std::string_view body);
std::optional<Health> ReadHealth(std::string_view body);
std::optional<Refusal> ReadRefusal(std::string_view body);
std::optional<std::string> ReadRenamed(std::string_view body);  // 200: {"name": …}
// The Retry-After header as whole seconds (0..86,400); nothing for an HTTP date or anything else.
std::optional<int32_t> ReadRetryAfter(std::string_view header);

// The fingerprint as the health call writes it: "0x" and 16 lower-case hex digits.
std::string FingerprintText(uint64_t fingerprint);

}  // namespace Halvane::Core::BoardApi
