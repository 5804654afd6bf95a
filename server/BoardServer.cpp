/*
 * Runs the HTTP API of the daily boards and hands other GET paths to the site. Construction
 * settles the sizes, makes the verification pool and registers the routes; Bind, Run and Stop then
 * follow in that order. A request passes the pre-routing checks, then its route, then the logger,
 * and these share the timing and error code through thread-local variables. A submitted run is
 * read, parsed, limited by key, checked for a duplicate, replayed on the pool, compared with its
 * claimed score and stored. The draining flag and the count of submissions under way let Stop wait
 * for such runs.
 */
#include "server/BoardServer.hpp"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/Log.hpp"
#include "server/Requests.hpp"
#include "server/Sha256.hpp"

namespace Halvane::Server {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* KeyHeader = "Halvane-Player-Key";
// Checks the shape alone: 2024-13-45 matches too, so the handlers still put the capture through
// ParseDate. The inner parentheses make the date matches[1].
constexpr const char* DatePattern = R"((\d{4}-\d{2}-\d{2}))";
constexpr int32_t MaxBoardLimit = 100;
constexpr int32_t DefaultBoardLimit = 20;
// The fixed wait sent when the server is busy, stopping or without its database; rate limits work
// out their own.
constexpr int32_t BusyRetrySeconds = 5;

// What the request log line of this thread's request will carry besides the request itself.
thread_local Clock::time_point t_started;
// Set before routing and cleared by the logger, so an answer logged without passing the
// pre-routing handler carries no time instead of that of an earlier request.
thread_local bool t_timed = false;
thread_local std::string t_code;

// Shared by all BoardServer objects in the process. Each waiter tests its own count, so a wake-up
// meant for another does no harm.
std::mutex g_drainMutex;
std::condition_variable g_drained;

// With the default error handler dump throws on text that is not valid UTF-8; replace puts U+FFFD
// there instead, so the answer still goes out.
void Send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// Leaves the code in t_code for the log line, where the status alone would not tell busy from
// rate_limited: both are 429. A RetryAfter of 0 sends no header.
void SendError(httplib::Response& res, const ApiError& e) {
    t_code = e.Code;
    res.status = e.Status;
    if (e.RetryAfter > 0) res.set_header("Retry-After", std::to_string(e.RetryAfter));
    res.set_content(ErrorJson(e), "application/json");
}

ApiError Error(int status, std::string code, std::string reason, int32_t retryAfter = 0) {
    return ApiError{status, std::move(code), std::move(reason), retryAfter};
}

// The answer when a store call returns nothing, which the handlers keep apart from a store that
// answered "no such entry".
ApiError DatabaseDown() {
    return Error(503, "unavailable", "The board's database cannot be reached; try again later.", BusyRetrySeconds);
}

// Board pages, the player's own entry and the answer to a submission share this shape, so a new
// field shows up in all three. The replay path must keep matching the route registered in Routes.
json EntryJson(const BoardEntry& e) {
    return json{{"id", e.Id},
                {"rank", e.Rank},
                {"date", e.Date},
                {"name", e.Name},
                {"won", e.Score.Won},
                {"depth", e.Score.Depth},
                {"time_ms", e.Score.TimeMs},
                {"kills", e.Score.Kills},
                {"frames", e.Score.Frames},
                {"accepted_at", e.AcceptedAt},
                {"replay", "/api/v1/entries/" + std::to_string(e.Id) + "/replay"}};
}

// An absent parameter gives def; one that is present but malformed or out of range gives nothing,
// so the caller can refuse it instead of quietly using the default. Signs and spaces count as
// malformed.
std::optional<int32_t> IntParam(const httplib::Request& req, const char* name, int32_t min, int32_t max, int32_t def) {
    if (!req.has_param(name)) return def;
    const std::string text = req.get_param_value(name);
    // Nine digits reach 999,999,999 at most, which fits int32_t, so the loop below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int32_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<int64_t> IdOf(const std::string& text) {
    // Eighteen digits stay below 10^18, well within int64_t.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t v = 0;
    for (const char c : text) v = v * 10 + (c - '0');  // the route's pattern lets digits through only
    return v;
}

}  // namespace

BoardServer::BoardServer(ServerConfig config, std::unique_ptr<BoardStore> store)
    : _config(std::move(config)),
      _store(std::move(store)),
      _http(std::make_unique<httplib::Server>()),
      _site(_config.Site),
      _submitsByAddress(_config.SubmitsPerMinute, std::max(1.0, _config.SubmitsPerMinute)),
      _submitsByKey(_config.SubmitsPerKeyPerMinute, std::max(1.0, _config.SubmitsPerKeyPerMinute)),
      _readsByAddress(_config.ReadsPerMinute, std::max(1.0, _config.ReadsPerMinute / 6.0)),
      _operatorTries(10, 5) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    if (_config.Workers <= 0) _config.Workers = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    if (_config.Queue <= 0) _config.Queue = 4 * _config.Workers;
    // A submission holds its HTTP thread until its verdict, so there are more threads than runs
    // the pool can hold. With 4 workers and a queue of 16 this gives 2 * (4 + 16) = 40, leaving 20
    // for other requests. It needs the two values settled above.
    if (_config.HttpThreads <= 0) _config.HttpThreads = std::max(16, 2 * (_config.Workers + _config.Queue));
    if (const std::optional<Core::CalendarDate> d = ParseDate(_config.Today); d.has_value()) {
        // Noon UTC of the configured day, in seconds since 1970. Now reads 0 as "not pinned", so
        // _pinnedNow must stay 0 when no date parses.
        _pinnedNow = DayNumber(*d) * 86400 + 12 * 3600;
    }
    _pool = std::make_unique<VerifyPool>(_config.Workers, _config.Queue);
    Routes();
}

// After a normal shutdown this is the second call, so the pool's Stop has to bear being repeated.
BoardServer::~BoardServer() { _pool->Stop(); }

// Wall-clock seconds, used for deciding which day is open and for stored times. A pinned day
// freezes this value, while request timing and the body deadline run on the steady clock.
int64_t BoardServer::Now() const {
    if (_pinnedNow != 0) return _pinnedNow;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Takes the port without serving yet, so a failure reaches the caller as false before Run is
// entered.
bool BoardServer::Bind() {
    httplib::Server& s = *_http;
    const int32_t threads = _config.HttpThreads;
    // httplib calls this when listening starts, after Bind has returned, so the count is captured
    // by value. The server takes ownership of the pool it gets.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_read_timeout(_config.ReadTimeoutSeconds, 0);
    s.set_write_timeout(10, 0);
    s.set_keep_alive_timeout(5);
    s.set_keep_alive_max_count(100);
    // Headers and body go out in separate writes: without this, Nagle holds the body until the
    // client's delayed ACK (40 ms on Linux) for every small JSON answer.
    s.set_tcp_nodelay(true);
    s.set_payload_max_length(MaxBodyBytes);
    // Port 0 lets the system choose a free port. In both branches _port ends as the port really
    // bound, or 0 on failure.
    if (_config.Port == 0) {
        _port = s.bind_to_any_port(_config.Host);
        if (_port <= 0) _port = 0;
    } else {
        _port = s.bind_to_port(_config.Host, _config.Port) ? _config.Port : 0;
    }
    if (_port == 0) {
        LogLine({{"event", "bind_failed"}, {"host", _config.Host}, {"port", _config.Port}});
        return false;
    }
    LogLine({{"event", "listening"},
             {"host", _config.Host},
             {"port", _port},
             {"database", _store->Kind()},
             {"workers", _config.Workers},
             {"queue", _config.Queue},
             {"version", _config.GameVersion},
             {"site", _site.Enabled()}});
    return true;
}

// Blocks its thread until the HTTP server is stopped, so Stop has to come from another one.
void BoardServer::Run() { _http->listen_after_bind(); }

void BoardServer::Stop(int32_t graceSeconds) {
    // Set before the wait: the pre-routing handler then refuses new runs, which could otherwise
    // keep the count above zero for the whole grace. Reads are still served meanwhile.
    _draining = true;
    LogLine({{"event", "stopping"}, {"submissions_under_way", _submitting.load()}});
    {
        std::unique_lock<std::mutex> lock(g_drainMutex);
        // Returns at once when no submission is under way. The result is ignored because the
        // shutdown goes on either way.
        g_drained.wait_for(lock, std::chrono::seconds(graceSeconds), [this] { return _submitting.load() == 0; });
    }
    // Runs still waiting or being played past the grace are refused (503), never half stored.
    _pool->Stop();
    // Comes last so that handlers waiting on the pool get their verdicts while the HTTP server is
    // still up.
    _http->stop();
}

// The handlers capture this, so the BoardServer must stay at one address and outlive the serving.
void BoardServer::Routes() {
    httplib::Server& s = *_http;
    using httplib::Request;
    using httplib::Response;

    // Gives the address that the limits and the log go by. Without TrustProxy the header is
    // ignored, since a client can write anything in it. The handlers copy this lambda because it
    // is local to Routes.
    const auto clientAddress = [this](const Request& req) {
        if (_config.TrustProxy) {
            const std::string forwarded = req.get_header_value("X-Forwarded-For");
            if (!forwarded.empty()) {
                // The proxy appends the address it saw: the last one is the only one it vouches for.
                const size_t comma = forwarded.rfind(',');
                // "a, b" gives " b", whose leading space is trimmed next.
                std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
                while (!last.empty() && last.front() == ' ') last.erase(0, 1);
                // A blank or overlong value falls back to the connection's own address, which
                // bounds the length of the keys given to the limiters.
                if (!last.empty() && last.size() <= 64) return last;
            }
        }
        return req.remote_addr;
    };

    // Handled ends the request with the answer set here; Unhandled passes it on to the routes. The
    // rate limit is tested last, so runs refused for a shutdown or a full queue are not counted
    // against their address.
    s.set_pre_routing_handler([this, clientAddress](const Request& req, Response& res) {
        t_started = Clock::now();
        t_timed = true;
        t_code.clear();
        // Limits are applied before a body is read, so a refused request costs nothing more.
        const bool api = req.path.rfind("/api/", 0) == 0;
        // Renames and deletions count as reads here; their handlers apply a further limit of their
        // own.
        const bool submit = req.method == "POST" && api;
        if (submit && _draining) {
            // The body has not been read. On a connection kept open its bytes would be taken for
            // the next request, so the early refusals close it.
            res.set_header("Connection", "close");
            SendError(res, Error(503, "shutting_down", "The server is shutting down; send the run again later.",
                                 BusyRetrySeconds));
            return httplib::Server::HandlerResponse::Handled;
        }
        // A full verification queue turns a run away before its body is read and parsed: refusing must
        // cost less than taking.
        if (submit && _pool->Waiting() >= _pool->Capacity()) {
            res.set_header("Connection", "close");
            SendError(res, Error(429, "busy", "The server is checking as many runs as it can; send it again shortly.",
                                 BusyRetrySeconds));
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string address = clientAddress(req);
        RateLimiter& limiter = submit ? _submitsByAddress : _readsByAddress;
        // Site files are not counted, so loading the game's pages uses up none of the address's
        // allowance.
        if (api && !limiter.Allow(address)) {
            res.set_header("Connection", "close");
            SendError(res, Error(429, "rate_limited", "Too many requests from this address; wait a little.",
                                 limiter.RetryAfter(address, Clock::now())));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Runs once the answer has been written, on the thread that handled the request, so the
    // thread-local values still belong to it.
    s.set_logger([clientAddress](const Request& req, const Response& res) {
        json line = {{"method", req.method}, {"path", req.path}, {"status", res.status}, {"addr", clientAddress(req)}};
        if (t_timed) {
            line["ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t_started).count();
        }
        if (!t_code.empty()) line["code"] = t_code;
        LogLine(std::move(line));
        t_timed = false;
        t_code.clear();
    });

    s.set_error_handler(httplib::Server::Handler([](const Request&, Response& res) {
        // httplib calls this for errors set by the handlers too; an answer that already has a body
        // keeps it.
        if (!res.body.empty()) return;
        switch (res.status) {
            case 404: SendError(res, Error(404, "not_found", "There is nothing here.")); break;
            case 413:
                SendError(res, Error(413, "too_large", "The request is larger than 2 MiB."));
                res.set_header("Connection", "close");
                break;
            case 408: SendError(res, Error(408, "timeout", "The request was not sent in time.")); break;
            default: SendError(res, Error(res.status, "bad_request", "The request cannot be handled.")); break;
        }
    }));

    // Stopping gives 503 just as a lost database does, so a monitor that looks at the status alone
    // notices both. When both hold, the text says "stopping".
    s.Get("/api/v1/health", [this](const Request&, Response& res) {
        const bool db = _store->Healthy();
        const bool ok = db && !_draining;
        Send(res, ok ? 200 : 503,
             json{{"status", ok ? "ok" : (_draining ? "stopping" : "database_unavailable")},
                  {"version", _config.GameVersion},
                  {"fingerprint",
                   [&] {
                       // Sent as text because many JSON readers hold numbers as doubles, exact
                       // only up to 2^53. "0x", 16 digits and the closing zero take 19 of the 24
                       // bytes.
                       char buf[24];
                       std::snprintf(buf, sizeof buf, "0x%016llx",
                                     static_cast<unsigned long long>(_config.Fingerprint));
                       return std::string(buf);
                   }()},
                  {"database", _store->Kind()},
                  {"today", DateOfDay(Now() / 86400).Text()},
                  {"verify",
                   {{"workers", _pool->Workers()}, {"waiting", _pool->Waiting()}, {"queue", _pool->Capacity()}}}});
    });

    // The form with a content reader leaves the body unread until Submit asks for it, so Submit
    // can apply its own deadline.
    s.Post(std::string("/api/v1/daily/") + DatePattern + "/entries",
           [this](const Request& req, Response& res, const httplib::ContentReader& reader) {
               // Counted around the call because Submit returns from many places.
               _submitting.fetch_add(1);
               Submit(req, res, reader);
               // fetch_sub gives the value before the subtraction, so 1 means that this was the
               // last one under way.
               if (_submitting.fetch_sub(1) == 1) g_drained.notify_all();
           });

    s.Get(std::string("/api/v1/daily/") + DatePattern + "/board", [this](const Request& req, Response& res) {
        const std::optional<Core::CalendarDate> date = ParseDate(req.matches[1].str());
        if (!date.has_value())
            return SendError(res, Error(400, "bad_date", "The date is not a calendar date (YYYY-MM-DD)."));
        const std::optional<int32_t> limit = IntParam(req, "limit", 1, MaxBoardLimit, DefaultBoardLimit);
        const std::optional<int32_t> offset = IntParam(req, "offset", 0, 1'000'000, 0);
        if (!limit.has_value() || !offset.has_value()) {
            return SendError(res, Error(400, "bad_request", "limit must be 1 to 100 and offset 0 or more."));
        }
        const bool withKey = req.has_header(KeyHeader);
        std::string keyHash;
        if (withKey) {
            const std::string key = req.get_header_value(KeyHeader);
            // A key that is sent but malformed is an error; it does not fall back to the board
            // without "you".
            if (std::optional<ApiError> e = CheckKey(key); e.has_value()) return SendError(res, *e);
            keyHash = Sha256Hex(key);
        }
        const std::string day = date->Text();
        const std::optional<BoardPage> page = _store->Top(day, *limit, *offset);
        if (!page.has_value()) return SendError(res, DatabaseDown());
        json entries = json::array();
        for (const BoardEntry& e : page->Entries) entries.push_back(EntryJson(e));
        json body = {{"date", day},
                     {"seed", Core::DailyRun::Seed(*date)},
                     {"order", "won, depth, time_ms, kills"},
                     {"total", page->Total},
                     {"offset", *offset},
                     {"entries", std::move(entries)}};
        if (withKey) {
            // Two layers: no outer value means that the database failed, no inner value that the
            // player has no entry that day, which is sent as null. Without a key the field is left
            // out.
            const auto mine = _store->EntryOf(day, keyHash);
            if (!mine.has_value()) return SendError(res, DatabaseDown());
            body["you"] = mine->has_value() ? EntryJson(**mine) : json(nullptr);
            // This answer is personal, so no cache may store it. The one without a key may be
            // stored but has to be revalidated before each use.
            res.set_header("Cache-Control", "private, no-store");
        } else {
            res.set_header("Cache-Control", "no-cache");
        }
        // Set on both kinds of answer, so a cache does not give a stored keyless board to a
        // request that carries a key.
        res.set_header("Vary", KeyHeader);
        Send(res, 200, body);
    });

    // The 18-digit bound is the one in IdOf, so an id that matches here always converts. A longer
    // number falls through to the site handler and gets its 404.
    s.Get(R"(/api/v1/entries/(\d{1,18})/replay)", [this](const Request& req, Response& res) {
        const std::optional<int64_t> id = IdOf(req.matches[1].str());
        std::string day;
        // No outer value stands for a database failure, no inner one for an unknown id. The call
        // also fills in day, which the file name below needs.
        const auto replay =
            id.has_value() ? _store->Replay(*id, day) : std::optional<std::optional<std::vector<uint8_t>>>();
        if (!replay.has_value()) return SendError(res, DatabaseDown());
        if (!replay->has_value()) return SendError(res, Error(404, "not_found", "There is no such entry on a board."));
        const std::vector<uint8_t>& bytes = **replay;
        res.status = 200;
        res.set_header("Content-Disposition",
                       "attachment; filename=\"daily-" + day + "-" + std::to_string(*id) + ".hvr\"");
        // Caches may go on serving the replay of a removed entry for up to an hour.
        res.set_header("Cache-Control", "public, max-age=3600");
        res.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    });

    s.Put("/api/v1/player/name", [this](const Request& req, Response& res) {
        const std::variant<RenameRequest, ApiError> parsed = ParseRename(req.body);
        if (const ApiError* e = std::get_if<ApiError>(&parsed)) return SendError(res, *e);
        const RenameRequest& r = std::get<RenameRequest>(parsed);
        const std::string keyHash = Sha256Hex(r.Key);
        // Renames draw on the same allowance as submitted runs, counted by the hash of the key.
        if (!_submitsByKey.Allow(keyHash)) {
            return SendError(res, Error(429, "rate_limited", "Too many requests with this key; wait a little.",
                                        _submitsByKey.RetryAfter(keyHash, Clock::now())));
        }
        const std::optional<bool> renamed = _store->Rename(keyHash, r.Name);
        if (!renamed.has_value()) return SendError(res, DatabaseDown());
        if (!*renamed) return SendError(res, Error(404, "unknown_player", "No run was ever accepted with this key."));
        Send(res, 200, json{{"name", r.Name}});
    });

    s.Delete(R"(/api/v1/entries/(\d{1,18}))", [this, clientAddress](const Request& req, Response& res) {
        if (_config.OperatorToken.empty()) {
            return SendError(res, Error(403, "operator_off", "Operator actions are off on this server."));
        }
        const std::string address = clientAddress(req);
        // Counted before the token is looked at, so wrong tokens use up tries just as right ones
        // do.
        if (!_operatorTries.Allow(address)) {
            return SendError(res, Error(429, "rate_limited", "Too many operator requests; wait a little.",
                                        _operatorTries.RetryAfter(address, Clock::now())));
        }
        const std::string auth = req.get_header_value("Authorization");
        const std::string_view bearer = "Bearer ";
        // The size must exceed the prefix, so "Bearer " with nothing after it fails. Testing this
        // first also keeps the substr below from starting past the end, where it would throw.
        const bool shaped = auth.size() > bearer.size() && auth.compare(0, bearer.size(), bearer) == 0;
        if (!shaped || !SecretsEqual(std::string_view(auth).substr(bearer.size()), _config.OperatorToken)) {
            res.set_header("WWW-Authenticate", "Bearer");
            return SendError(res, Error(401, "unauthorized", "The operator token is missing or wrong."));
        }
        const std::optional<int64_t> id = IdOf(req.matches[1].str());
        const std::optional<bool> removed = id.has_value() ? _store->Remove(*id) : std::optional<bool>(false);
        if (!removed.has_value()) return SendError(res, DatabaseDown());
        if (!*removed) return SendError(res, Error(404, "not_found", "There is no such entry on a board."));
        LogLine({{"event", "entry_removed"}, {"id", *id}});
        res.status = 204;
    });

    // Everything else under /api/ is unknown; every other path is the web game's site.
    const auto site = [this](const Request& req, Response& res) {
        // GET requests that no earlier API route took, such as one with a misshapen date, end here
        // with a JSON error and never reach the site.
        if (req.path.rfind("/api/", 0) == 0) return SendError(res, Error(404, "not_found", "There is no such API."));
        SiteRequest r{req.path, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match")};
        const SiteResponse out = _site.Serve(r);
        if (out.Status == 404) return SendError(res, Error(404, "not_found", "There is nothing here."));
        res.status = out.Status;
        res.set_header("ETag", out.ETag);
        res.set_header("Cache-Control", out.CacheControl);
        res.set_header("Vary", "Accept-Encoding");
        res.set_header("X-Content-Type-Options", "nosniff");
        // A 304 carries the validator and caching headers set above but no body, so the encoding
        // and content are skipped.
        if (out.Status == 304) return;
        if (!out.ContentEncoding.empty()) res.set_header("Content-Encoding", out.ContentEncoding);
        // The provider runs after this handler has returned and out is gone; its copy of the
        // pointer keeps the bytes alive until they are sent.
        const std::shared_ptr<const std::string> body = out.Body;
        // A sized provider: httplib sends the bytes as they are, never compressing them again.
        res.set_content_provider(body->size(), out.ContentType,
                                 [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                     return true;
                                 });
    };
    // Has to be registered last: httplib tries the routes in order, and this pattern would take
    // the API's GET requests too.
    s.Get(R"(/.*)", site);
}

// Holds its HTTP thread until the verdict is in. Refusals made before the body is fully read close
// the connection; later ones can leave it open.
void BoardServer::Submit(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    const std::optional<Core::CalendarDate> date = ParseDate(req.matches[1].str());
    if (!date.has_value()) {
        res.set_header("Connection", "close");
        return SendError(res, Error(400, "bad_date", "The date is not a calendar date (YYYY-MM-DD)."));
    }
    // The body, within its size and its time: a client sending slowly is cut off, not waited for.
    std::string body;
    bool tooLarge = false;
    bool tooSlow = false;
    // Bounds the body as a whole, while the server's read timeout bounds each wait for data. A
    // client sending a few bytes at a time would stay within the latter. The deadline is tested as
    // data arrives; a silent client is ended by the read timeout.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(_config.BodyTimeoutSeconds);
    const bool complete = reader([&](const char* data, size_t length) {
        // Tested before appending, so body never grows past MaxBodyBytes.
        if (body.size() + length > MaxBodyBytes) {
            tooLarge = true;
            return false;
        }
        if (Clock::now() > deadline) {
            tooSlow = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (!complete || tooLarge || tooSlow) {
        res.set_header("Connection", "close");
        // httplib sets 413 itself when the declared length is over its limit, and then the
        // callback may not have run. Other incomplete reads, a dropped connection among them, are
        // answered as 408.
        if (tooLarge || res.status == 413) {
            return SendError(res, Error(413, "too_large", "The request is larger than 2 MiB."));
        }
        return SendError(res, Error(408, "timeout", "The request was not sent in time."));
    }
    // Tested once the body is in, so a run still arriving when its day closes is refused.
    if (!DateOpen(*date, Now())) {
        return SendError(res, Error(422, "closed",
                                    "The daily challenge of " + date->Text() +
                                        " does not take runs now (it is not that day anywhere)."));
    }
    std::variant<Submission, ApiError> parsed = ParseSubmission(body);
    // Gives the text's memory back before the wait for a worker. The parsed submission must
    // therefore own its data and not point into body.
    body.clear();
    body.shrink_to_fit();
    if (const ApiError* e = std::get_if<ApiError>(&parsed)) return SendError(res, *e);
    Submission& sub = std::get<Submission>(parsed);
    const std::string keyHash = Sha256Hex(sub.Key);
    // Can't come earlier, because the key is part of the body.
    if (!_submitsByKey.Allow(keyHash)) {
        return SendError(res, Error(429, "rate_limited", "Too many runs sent with this key; wait a little.",
                                    _submitsByKey.RetryAfter(keyHash, Clock::now())));
    }
    const std::string day = date->Text();
    const auto duplicate = [&] {
        return Error(409, "duplicate",
                     "This player already has an entry on the board of " + day + ": the first accepted run stands.");
    };
    // A player's second run of a day is refused before it costs a verification.
    const std::optional<bool> has = _store->HasEntry(day, keyHash);
    if (!has.has_value()) return SendError(res, DatabaseDown());
    if (*has) return SendError(res, duplicate());

    // Shared by the pool's job and the Add call below, whichever lasts longer. sub.Replay must not
    // be read after this.
    auto replay = std::make_shared<const std::vector<uint8_t>>(std::move(sub.Replay));
    const std::string version = _config.GameVersion;
    const uint64_t fingerprint = _config.Fingerprint;
    const VerifyLimits limits = _config.Verify;
    const Core::CalendarDate d = *date;
    std::optional<std::future<Verdict>> pending =
        _pool->Submit([replay, d, version, fingerprint, limits](const std::atomic<bool>& cancel) {
            // The captured limits are const, so a copy takes the pool's cancel flag, through which
            // a run being played can be told to end.
            VerifyLimits l = limits;
            l.Cancel = &cancel;
            return VerifyDailyRun(*replay, d, version, fingerprint, l);
        });
    // The pool took no job. The draining flag decides whether the client hears of a shutdown or of
    // a full queue.
    if (!pending.has_value()) {
        if (_draining) {
            return SendError(res, Error(503, "shutting_down", "The server is shutting down; send the run again later.",
                                        BusyRetrySeconds));
        }
        return SendError(res,
                         Error(429, "busy", "The server is checking as many runs as it can; send it again shortly.",
                               BusyRetrySeconds));
    }
    const Verdict verdict = pending->get();
    if (!verdict.Ok()) {
        // A failure on the server's side asks for the same run again later; 422 puts the fault in
        // the run itself.
        if (verdict.ServerSide) return SendError(res, Error(503, verdict.Code, verdict.Reason, BusyRetrySeconds));
        return SendError(res, Error(422, verdict.Code, verdict.Reason));
    }
    // The claim is compared and then dropped: what gets stored is the score from the replay.
    if (!sub.Claimed.Matches(verdict.Score)) {
        return SendError(
            res,
            Error(422, "score_mismatch",
                  "The score sent with the run is not the one its replay gives (depth " +
                      std::to_string(verdict.Score.Depth) + ", " + std::to_string(verdict.Score.Kills) + " kills, " +
                      std::to_string(verdict.Score.TimeMs) + " ms" + (verdict.Score.Won ? ", won" : "") + ")."));
    }
    BoardEntry entry;
    // Add can still report a duplicate: two runs of one player sent together may both pass
    // HasEntry before either is stored. On success entry holds what the answer shows.
    switch (_store->Add(day, keyHash, sub.Name, verdict.Score, version, *replay, Now(), entry)) {
        case BoardStore::Added::Duplicate: return SendError(res, duplicate());
        case BoardStore::Added::Failed: return SendError(res, DatabaseDown());
        case BoardStore::Added::Ok: break;
    }
    Send(res, 201, json{{"entry", EntryJson(entry)}, {"board", "/api/v1/daily/" + day + "/board"}});
}

}  // namespace Halvane::Server
