/*
 * Turns the command line and two environment variables into an Options value, without printing or
 * exiting: the caller acts on Help and Error. The environment is read first, the arguments then
 * overwrite it in order, and the default database is worked out last, once the data folder is
 * known. The first mistake ends the parsing and leaves its message in Error. Numbers are
 * range-checked before they are stored in the narrower fields of the configuration.
 */
#include "server/Options.hpp"

#include <cstdlib>

#include "server/Requests.hpp"

namespace Halvane::Server {

namespace {

// Reads a whole decimal number from min to max, both included; out is written only on success.
bool ParseNumber(const std::string& text, long long min, long long max, long long& out) {
    // Twelve characters hold at most 999999999999, which fits a long long, so strtoll cannot
    // overflow below.
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The number must reach the end of the text: "80x" stops at the x and is refused. "-5" parses,
    // but fails the range check when min is 0.
    if (end == nullptr || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// An unset variable and an empty one both give an empty string, so callers need not tell them
// apart.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

// The defaults in this text are typed by hand; the values that take effect come from ServerConfig
// and the code using it, so a changed default must be changed here too.
std::string UsageText() {
    return "usage: halvane-server [options]\n"
           "  --host ADDR            address to listen on (default 127.0.0.1)\n"
           "  --port N               port (default 8080; 0 picks a free one, named in the \"listening\" line)\n"
           "  --data-dir DIR         folder of the default SQLite database (default .)\n"
           "  --database DB          sqlite:PATH, PATH, or postgresql://USER@HOST:PORT/NAME\n"
           "                         (default DIR/halvane-board.sqlite3; HALVANE_DATABASE_URL also sets it)\n"
           "  --site DIR             the web game's built site, served at / (default: none)\n"
           "  --workers N            threads that verify runs (default: one per core)\n"
           "  --queue N              runs waiting for a worker before 429 (default 4 per worker)\n"
           "  --http-threads N       connections served at once (default 2 x (workers + queue), at least 16)\n"
           "  --verify-seconds S     wall-clock budget of one verification (default 15)\n"
           "  --read-timeout S       a request's reads (default 5); --body-timeout S a whole body (default 20)\n"
           "  --submits-per-minute N per address (default 12; 0 = no limit)\n"
           "  --key-submits-per-minute N per player key (default 4; 0 = no limit)\n"
           "  --reads-per-minute N   per address (default 600; 0 = no limit)\n"
           "  --trust-proxy          client address from X-Forwarded-For (only behind your own proxy)\n"
           "  --today YYYY-MM-DD     pin the server's date (for tests)\n"
           "environment: HALVANE_OPERATOR_TOKEN (operator removals), HALVANE_DATABASE_URL\n"
           "signals: SIGTERM or SIGINT stop it gracefully\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    ServerConfig& c = o.Config;
    // Set before the loop, so that --database replaces the value from the environment.
    c.Database = Env("HALVANE_DATABASE_URL");
    c.OperatorToken = Env("HALVANE_OPERATOR_TOKEN");
    // Returns a copy of the options as they stand, so a --help seen before the mistake is still
    // set in the result.
    const auto fail = [&](const std::string& why) {
        o.Error = why;
        return o;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options without a value are handled before the next argument is taken as one.
        if (a == "--help" || a == "-h") {
            o.Help = true;
            continue;
        }
        if (a == "--trust-proxy") {
            c.TrustProxy = true;
            continue;
        }
        // The name has not been looked up yet, so a misspelt last argument ends here as well as an
        // option that lacks its value; the message covers both.
        if (i + 1 >= args.size()) return fail("unknown option or missing value: " + a);
        const std::string& v = args[++i];
        long long n = 0;
        const auto number = [&](long long min, long long max) { return ParseNumber(v, min, max, n); };
        if (a == "--host") {
            c.Host = v;
        } else if (a == "--port") {
            if (!number(0, 65535)) return fail("--port takes 0 to 65535");
            c.Port = static_cast<int>(n);
        } else if (a == "--data-dir") {
            o.DataDir = v;
        } else if (a == "--database") {
            c.Database = v;
        } else if (a == "--site") {
            c.Site = v;
        } else if (a == "--workers") {
            // Zero is refused here and for --queue and --http-threads: the automatic size is had
            // by leaving the option out.
            if (!number(1, 1024)) return fail("--workers takes 1 to 1024");
            c.Workers = static_cast<int32_t>(n);
        } else if (a == "--queue") {
            if (!number(1, 100000)) return fail("--queue takes 1 to 100000");
            c.Queue = static_cast<int32_t>(n);
        } else if (a == "--http-threads") {
            if (!number(1, 10000)) return fail("--http-threads takes 1 to 10000");
            c.HttpThreads = static_cast<int32_t>(n);
        } else if (a == "--verify-seconds") {
            if (!number(1, 3600)) return fail("--verify-seconds takes 1 to 3600");
            c.Verify.MaxTime = std::chrono::seconds(n);
        } else if (a == "--read-timeout") {
            if (!number(1, 600)) return fail("--read-timeout takes 1 to 600");
            c.ReadTimeoutSeconds = static_cast<int32_t>(n);
        } else if (a == "--body-timeout") {
            if (!number(1, 600)) return fail("--body-timeout takes 1 to 600");
            c.BodyTimeoutSeconds = static_cast<int32_t>(n);
        } else if (a == "--submits-per-minute") {
            // Zero is allowed for the three rates, where it means no limit.
            if (!number(0, 1000000)) return fail("--submits-per-minute takes 0 to 1000000");
            c.SubmitsPerMinute = static_cast<double>(n);
        } else if (a == "--key-submits-per-minute") {
            if (!number(0, 1000000)) return fail("--key-submits-per-minute takes 0 to 1000000");
            c.SubmitsPerKeyPerMinute = static_cast<double>(n);
        } else if (a == "--reads-per-minute") {
            if (!number(0, 100000000)) return fail("--reads-per-minute takes 0 to 100000000");
            c.ReadsPerMinute = static_cast<double>(n);
        } else if (a == "--today") {
            // Uses the same strict date check as the requests, so the text stored in Today has the
            // exact form YYYY-MM-DD.
            if (!ParseDate(v).has_value()) return fail("--today takes a date YYYY-MM-DD");
            c.Today = v;
        } else {
            return fail("unknown option: " + a);
        }
    }
    // Done after the loop because --data-dir may follow any other option. With --data-dir
    // /srv/boards and no database named, this gives sqlite:/srv/boards/halvane-board.sqlite3.
    if (c.Database.empty()) c.Database = "sqlite:" + o.DataDir + "/halvane-board.sqlite3";
    return o;
}

}  // namespace Halvane::Server
