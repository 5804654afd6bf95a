/*
 * Builds the board server's HTTP requests as plain values and turns its answers into typed ones;
 * sending is left to the caller. The JSON requests start from one helper that sets the common
 * limits, which a builder may then override. The JSON readers all go through ReadObject, then
 * check their required fields before filling a result, so a bad required field yields nothing
 * instead of a half-filled value. Builders put the server address straight in front of the path,
 * so it must already have been through NormaliseServerUrl.
 */
#include "core/board/BoardApi.hpp"

#include <limits>

#include "core/board/Base64.hpp"
#include "core/board/DisplayName.hpp"
#include "core/board/Json.hpp"

namespace Halvane::Core::BoardApi {

namespace {

constexpr float JsonSeconds = 15.0f;    // s for a JSON exchange
constexpr float ReplaySeconds = 60.0f;  // s for a replay: up to 16 MiB on a slow line
constexpr float SubmitSeconds = 30.0f;  // s for a submission: the server replays the run before it answers
constexpr size_t MaxReasonBytes = 1024;
constexpr size_t MaxCodeBytes = 40;
constexpr size_t MaxVersionBytes = 64;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and the URL characters a board's address may use; no '@' (credentials), '?', '#',
// '\' or white space.
bool IsUrlChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case '/':
        case ':':
        case '%':
        case '[':
        case ']':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=': return true;
        default: return false;
    }
}

// Takes the host without its port and already in lower case, since capitals are refused. A leading
// '[' selects the IPv6 form, which needs at least one character between the brackets, each a hex
// digit, ':' or '.'.
bool ValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        for (const char c : host.substr(1, host.size() - 2)) {
            const bool hex = IsDigit(c) || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
            if (!hex) return false;
        }
        return true;
    }
    for (const char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '.';
        if (!plain) return false;
    }
    return host.front() != '.' && host.front() != '-';
}

// MaxBody bounds the answer, not the body sent. A builder that needs another time limit overwrites
// TotalSeconds afterwards.
BoardRequest Json(std::string method, std::string url) {
    BoardRequest r;
    r.Method = std::move(method);
    r.Url = std::move(url);
    r.Headers.push_back({"Accept", "application/json"});
    r.MaxBody = MaxJsonBytes;
    r.TotalSeconds = JsonSeconds;
    return r;
}

// Call it once per request: each call appends another Content-Type header.
void WithJsonBody(BoardRequest& r, std::string body) {
    r.Headers.push_back({"Content-Type", "application/json"});
    r.Body = std::move(body);
}

std::string DailyPath(std::string_view server, const CalendarDate& date) {
    return std::string(server) + "/api/v1/daily/" + date.Text();
}

// Narrows without wrapping: a missing value, one below min or one above 2147483647 gives nothing.
// The default min refuses negative counts; ranks pass 1 because they start there.
std::optional<int32_t> Int32(std::optional<int64_t> v, int64_t min = 0) {
    if (!v.has_value() || *v < min || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<CalendarDate> DateAt(const JsonValue& v, std::string_view name) {
    const std::optional<std::string_view> text = v.TextAt(name);
    if (!text.has_value() || text->size() != 10) return std::nullopt;
    return CalendarDate::Parse(*text);
}

std::optional<Entry> ReadEntryValue(const JsonValue& v) {
    if (!v.IsObject()) return std::nullopt;
    Entry e;
    const std::optional<int64_t> id = v.IntAt("id");
    const std::optional<int32_t> rank = Int32(v.IntAt("rank"), 1);
    const std::optional<CalendarDate> date = DateAt(v, "date");
    const std::optional<std::string_view> name = v.TextAt("name");
    const std::optional<bool> won = v.BoolAt("won");
    const std::optional<int32_t> depth = Int32(v.IntAt("depth"));
    const std::optional<int64_t> time = v.IntAt("time_ms");
    const std::optional<int32_t> kills = Int32(v.IntAt("kills"));
    const std::optional<int64_t> frames = v.IntAt("frames");
    const std::optional<int64_t> accepted = v.IntAt("accepted_at");
    // Each presence test stands before its dereference and || stops at the first failure, so an
    // empty optional is never read. The accepted time only has to be present.
    if (!id.has_value() || *id <= 0 || !rank || !date || !name || !won || !depth || !time || *time < 0 || !kills ||
        !frames || *frames < 0 || !accepted) {
        return std::nullopt;
    }
    const DisplayName checked = DisplayName::Check(*name);
    // The name must already equal its checked form; one that the check would change is refused
    // along with its entry, not quietly altered.
    if (!checked.Ok() || checked.Name != *name) return std::nullopt;
    e.Id = *id;
    e.Rank = *rank;
    e.Date = *date;
    e.Name = checked.Name;
    e.Won = *won;
    e.Depth = *depth;
    e.TimeMs = *time;
    e.Kills = *kills;
    e.Frames = *frames;
    e.AcceptedAt = *accepted;
    return e;
}

// The size limit is handed to the parser, so it holds whatever the transport let through. Callers
// keep the returned value in a local while they use pointers that Find gave them.
std::optional<JsonValue> ReadObject(std::string_view body) {
    std::optional<JsonValue> v = ParseJson(body, JsonLimits{MaxJsonBytes});
    if (!v.has_value() || !v->IsObject()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> NormaliseServerUrl(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Measured after trimming, so blanks around the address do not count. Later steps only shorten
    // or lower-case the text, so the result keeps within the limit too.
    if (text.empty() || text.size() > MaxServerUrlBytes) return std::nullopt;
    // Done before any splitting: with '@', '?' and '#' ruled out, what follows the scheme is just
    // host, optional port and path.
    for (const char c : text) {
        if (!IsUrlChar(c)) return std::nullopt;
    }
    std::string url;
    // The match ignores case, and the lower-case literal is what goes into the result. The size
    // test keeps text[k] in range for input shorter than the scheme.
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (text.size() < scheme.size()) continue;
        bool same = true;
        for (size_t k = 0; k < scheme.size(); ++k) same = same && Lower(text[k]) == scheme[k];
        if (same) {
            url = std::string(scheme);
            text.remove_prefix(scheme.size());
            break;
        }
    }
    // Still empty means neither scheme matched, so a bare "board.example.org" is refused.
    if (url.empty()) return std::nullopt;
    const size_t slash = text.find('/');
    std::string authority;
    // Only host and port are lowered; the path keeps its case, which a server may tell apart.
    // Without a slash, substr takes the whole text.
    for (const char c : text.substr(0, slash)) authority += Lower(c);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    // The port, after the last ':' outside an IPv6 address's brackets.
    std::string_view host = authority;
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    // In "[::1]:8080" the last colon lies past the bracket and starts the port; in "[::1]" it lies
    // before it and belongs to the host.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string_view port = std::string_view(authority).substr(colon + 1);
        // Refuses "host:" with nothing after the colon. Five digits reach 99999 at most, so the
        // sum below cannot overflow before the range test.
        if (port.empty() || port.size() > 5) return std::nullopt;
        int32_t number = 0;
        for (const char c : port) {
            if (!IsDigit(c)) return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return std::nullopt;
        // A view into authority, which must not change until the host has been checked.
        host = std::string_view(authority).substr(0, colon);
    }
    if (!ValidHost(host)) return std::nullopt;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // Trailing slashes are gone by now, so "/x//" passes as "/x" while "/x//y" is refused.
    if (path.find("//") != std::string_view::npos) return std::nullopt;
    url += authority;
    url += path;
    return url;
}

BoardRequest HealthRequest(std::string_view server) { return Json("GET", std::string(server) + "/api/v1/health"); }

// The caller keeps the replay within MaxSubmittedReplayBytes; its size is not tested here.
BoardRequest SubmitRequest(std::string_view server, const CalendarDate& date, std::span<const uint8_t> replay,
                           std::string_view name, std::string_view key) {
    BoardRequest r = Json("POST", DailyPath(server, date) + "/entries");
    r.TotalSeconds = SubmitSeconds;
    // The replay goes between plain quotes because base64 text has no character that JSON must
    // escape. Name and key can hold such characters, so they go through AppendJsonString, which
    // writes their quotes as well.
    std::string body = "{\"replay\":\"";
    AppendBase64(body, replay);
    body += "\",\"name\":";
    AppendJsonString(body, name);
    body += ",\"key\":";
    AppendJsonString(body, key);
    body += '}';
    WithJsonBody(r, std::move(body));
    return r;
}

BoardRequest BoardPageRequest(std::string_view server, const CalendarDate& date, int32_t limit, std::string_view key) {
    // Clamped, not refused: 0 asks for 1 entry and 500 for 100.
    const int32_t n = limit < 1 ? 1 : (limit > MaxBoardEntries ? MaxBoardEntries : limit);
    BoardRequest r = Json("GET", DailyPath(server, date) + "/board?limit=" + std::to_string(n) + "&offset=0");
    if (!key.empty()) r.Headers.push_back({std::string(KeyHeader), std::string(key)});
    return r;
}

BoardRequest ReplayRequest(std::string_view server, int64_t entryId) {
    // Does not start from Json because the answer is raw bytes, with its own Accept header, size
    // cap and longer time limit.
    BoardRequest r;
    r.Method = "GET";
    r.Url = std::string(server) + "/api/v1/entries/" + std::to_string(entryId) + "/replay";
    r.Headers.push_back({"Accept", "application/octet-stream"});
    r.MaxBody = MaxReplayBytes;
    r.TotalSeconds = ReplaySeconds;
    return r;
}

BoardRequest RenameRequest(std::string_view server, std::string_view name, std::string_view key) {
    BoardRequest r = Json("PUT", std::string(server) + "/api/v1/player/name");
    std::string body = "{\"key\":";
    AppendJsonString(body, key);
    body += ",\"name\":";
    AppendJsonString(body, name);
    body += '}';
    WithJsonBody(r, std::move(body));
    return r;
}

std::optional<Entry> ReadSubmitted(std::string_view body) {
    const std::optional<JsonValue> v = ReadObject(body);
    if (!v.has_value()) return std::nullopt;
    // Other members, such as the board sent along with the entry, are ignored.
    const JsonValue* entry = v->Find("entry");
    if (entry == nullptr) return std::nullopt;
    return ReadEntryValue(*entry);
}

std::optional<Page> ReadPage(std::string_view body) {
    const std::optional<JsonValue> v = ReadObject(body);
    if (!v.has_value()) return std::nullopt;
    Page p;
    const std::optional<CalendarDate> date = DateAt(*v, "date");
    const std::optional<int64_t> seed = v->IntAt("seed");
    const std::optional<int64_t> total = v->IntAt("total");
    const std::optional<int64_t> offset = v->IntAt("offset");
    const JsonValue* entries = v->Find("entries");
    // The seed may be negative, so it gets the full int32_t range; testing it first means the cast
    // below cannot change it. The number of entries is bounded before the first one is read.
    if (!date || !seed || *seed < std::numeric_limits<int32_t>::min() || *seed > std::numeric_limits<int32_t>::max() ||
        !total || *total < 0 || !offset || *offset < 0 || entries == nullptr || !entries->IsArray() ||
        entries->Items.size() > static_cast<size_t>(MaxBoardEntries)) {
        return std::nullopt;
    }
    p.Date = *date;
    p.Seed = static_cast<int32_t>(*seed);
    p.Total = *total;
    p.Offset = *offset;
    for (const JsonValue& item : entries->Items) {
        std::optional<Entry> e = ReadEntryValue(item);
        // One malformed entry, or one of another date, rejects the whole page, so a board is never
        // returned with gaps.
        if (!e.has_value() || e->Date != p.Date) return std::nullopt;
        p.Entries.push_back(std::move(*e));
    }
    // A missing "you" and a null one both mean no entry of the player's own. One that is present
    // but malformed fails the page.
    if (const JsonValue* you = v->Find("you"); you != nullptr && !you->IsNull()) {
        std::optional<Entry> e = ReadEntryValue(*you);
        if (!e.has_value() || e->Date != p.Date) return std::nullopt;
        p.You = std::move(*e);
    }
    return p;
}

std::optional<Health> ReadHealth(std::string_view body) {
    const std::optional<JsonValue> v = ReadObject(body);
    if (!v.has_value()) return std::nullopt;
    const std::optional<std::string_view> status = v->TextAt("status");
    const std::optional<std::string_view> version = v->TextAt("version");
    const std::optional<std::string_view> fingerprint = v->TextAt("fingerprint");
    // A missing status compares unequal to "ok", so it needs no test of its own. The 18 characters
    // are "0x" and 16 digits.
    if (status != "ok" || !version || version->empty() || version->size() > MaxVersionBytes || !fingerprint ||
        fingerprint->size() != 18 || fingerprint->substr(0, 2) != "0x") {
        return std::nullopt;
    }
    for (const char c : fingerprint->substr(2)) {
        // Lower case only, the form FingerprintText writes, so the two can be compared as strings.
        if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return std::nullopt;
    }
    Health h;
    h.Version = std::string(*version);
    h.Fingerprint = std::string(*fingerprint);
    // May stay empty: a missing or invalid date does not fail the health answer.
    h.Today = DateAt(*v, "today");
    return h;
}

std::optional<Refusal> ReadRefusal(std::string_view body) {
    const std::optional<JsonValue> v = ReadObject(body);
    if (!v.has_value()) return std::nullopt;
    const std::optional<std::string_view> code = v->TextAt("error");
    const std::optional<std::string_view> reason = v->TextAt("reason");
    if (!code || code->empty() || code->size() > MaxCodeBytes) return std::nullopt;
    for (const char c : *code) {
        if (!((c >= 'a' && c <= 'z') || c == '_')) return std::nullopt;
    }
    Refusal r;
    r.Code = std::string(*code);
    // The code alone makes a refusal; a missing or overlong reason just leaves Reason empty.
    if (reason.has_value() && reason->size() <= MaxReasonBytes) r.Reason = std::string(*reason);
    return r;
}

std::optional<std::string> ReadRenamed(std::string_view body) {
    const std::optional<JsonValue> v = ReadObject(body);
    if (!v.has_value()) return std::nullopt;
    const std::optional<std::string_view> name = v->TextAt("name");
    if (!name.has_value()) return std::nullopt;
    const DisplayName checked = DisplayName::Check(*name);
    if (!checked.Ok()) return std::nullopt;
    // Returns the checked form, which need not equal the text sent; ReadEntryValue is stricter
    // here.
    return checked.Name;
}

std::optional<int32_t> ReadRetryAfter(std::string_view header) {
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t')) header.remove_prefix(1);
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) header.remove_suffix(1);
    // Six digits reach 999999 at most, so the sum cannot overflow. Signs and HTTP dates fail on
    // length or on the digit test.
    if (header.empty() || header.size() > 6) return std::nullopt;
    int32_t seconds = 0;
    for (const char c : header) {
        if (!IsDigit(c)) return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    // One day at most: 86400 passes, while 86401 gives nothing rather than being cut down.
    if (seconds > 86400) return std::nullopt;
    return seconds;
}

std::string FingerprintText(uint64_t fingerprint) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "0x";
    // Sixteen steps from the top four bits down, so leading zeros stay: 0x1F gives
    // "0x000000000000001f".
    for (int shift = 60; shift >= 0; shift -= 4) out += Hex[(fingerprint >> shift) & 0xF];
    return out;
}

}  // namespace Halvane::Core::BoardApi
