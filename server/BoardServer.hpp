#pragma once
// halvane-server's HTTP side: the JSON API of the daily boards and the web game's site, on one port.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/BoardStore.hpp"
#include "server/RateLimiter.hpp"
#include "server/StaticSite.hpp"
#include "server/VerifyPool.hpp"

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace Halvane::Server {

struct ServerConfig {
    std::string Host = "127.0.0.1";
    int Port = 8080;  // 0: any free port (the "listening" log line names it)
    std::string Database;
    std::filesystem::path Site;  // the web game's built site; empty: none
    int32_t Workers = 0;         // verification threads; 0: one per core
    int32_t Queue = 0;           // runs waiting for a worker; 0: four per worker
    int32_t HttpThreads = 0;     // connections served at once; 0: enough for every queued run and reads
    VerifyLimits Verify;
    int32_t ReadTimeoutSeconds = 5;   // per read of a request; a half-sent request ends after this
    int32_t BodyTimeoutSeconds = 20;  // the whole body of a submission
    double SubmitsPerMinute = 12;     // per address; 0: no limit
    double SubmitsPerKeyPerMinute = 4;
    double ReadsPerMinute = 600;  // per address
    bool TrustProxy = false;      // take the client's address from X-Forwarded-For (behind a proxy)
    std::string Today;            // "YYYY-MM-DD": pin the server's date (tests); empty: the clock
    std::string OperatorToken;    // empty: operator actions are off
    std::string GameVersion;
    uint64_t Fingerprint = 0;
};

class BoardServer {
public:
    explicit BoardServer(ServerConfig config, std::unique_ptr<BoardStore> store);
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // Binds the port; false (with the reason logged) when it cannot. Port() then gives the real port.
    bool Bind();
    int Port() const { return _port; }
    // Serves until Stop.
    void Run();
    // Graceful: new submissions are refused (503), submissions under way finish (at most graceSeconds),
    // then the listener closes and waiting runs are refused. Thread-safe; returns at once.
    void Stop(int32_t graceSeconds);

    int64_t Now() const;  // unix time, s (the pinned date's noon with --today)

private:
    void Routes();
    void Submit(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void Drain(int32_t graceSeconds);

    ServerConfig _config;
    std::unique_ptr<BoardStore> _store;
    std::unique_ptr<httplib::Server> _http;
    std::unique_ptr<VerifyPool> _pool;
    StaticSite _site;
    RateLimiter _submitsByAddress;
    RateLimiter _submitsByKey;
    RateLimiter _readsByAddress;
    RateLimiter _operatorTries;
    std::atomic<bool> _draining{false};
    std::atomic<int32_t> _submitting{0};
    int _port = 0;
    int64_t _pinnedNow = 0;
};

}  // namespace Halvane::Server
