#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/board/BoardClient.hpp"
#include "core/board/BoardTransport.hpp"

namespace Halvane::EngineLayer {

// What the desktop gives the board's client: the system's random bytes (getentropy) and the server the
// command line names (empty: the profile's own).
Core::BoardSetup BoardSetupFromSystem(std::string server);

// The desktop's HTTP for the daily board: libcurl on a worker thread of its own. The frame thread only
// queues requests (Send) and collects answers (Take), each under a lock held for a copy, never while
// anything touches the network, so no frame ever waits for a server.
//
// Every request is bounded as it says: its connect and total times (CURLOPT_CONNECTTIMEOUT_MS,
// CURLOPT_TIMEOUT_MS), its body (a declared length past MaxBody is refused before a byte is read, a
// longer stream is cut at MaxBody), http and https only, no redirects followed, loopback never through a
// proxy. At most MaxInFlight are out at once; the rest wait in order, at most MaxWaiting of them (past
// that the oldest waiting is answered Offline at once, so a frame that floods the worker cannot grow it).
//
// Destroying the worker abandons whatever is under way at once: no answer comes for it, and the game's
// client keeps its submissions in the profile for the next start.
class HttpWorker {
public:
    static constexpr size_t MaxInFlight = 2;
    static constexpr size_t MaxWaiting = 32;

    explicit HttpWorker(std::string userAgent = "halvane");
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queues the frame's requests; returns at once.
    void Send(const Core::BoardRequests& requests);
    // The answers that came since the last Take; returns at once.
    Core::BoardAnswers Take();
    // Blocks until an answer is ready to Take or `seconds` passed; true when one is. For tests and
    // tools that have nothing else to do; the game's frame never calls it.
    bool WaitForAnswer(double seconds);

private:
    struct Job;
    void Loop();
    void Finish(Job& job, int code);

    std::string _userAgent;
    std::mutex _mutex;
    std::condition_variable _answered;
    std::deque<Core::BoardRequest> _incoming;  // guarded by _mutex
    std::vector<Core::BoardAnswer> _answers;   // guarded by _mutex
    bool _stopping = false;                    // guarded by _mutex
    void* _multi = nullptr;                    // the worker's CURLM, made before the thread starts
    std::thread _thread;
};

}  // namespace Halvane::EngineLayer
