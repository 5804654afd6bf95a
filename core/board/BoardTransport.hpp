#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes between the board's client in the core and a host's HTTP: requests leave in a frame's
// output (FrameOutput::Board), answers come back in a later frame's host events (HostEvents::Board).
// The core decides what to send, when, and how much of an answer it will read; a host only carries
// the bytes (the desktop through libcurl on a worker thread, the browser through fetch).
namespace Halvane::Core {

struct BoardHeader {
    std::string Name;
    std::string Value;

    bool operator==(const BoardHeader&) const = default;
};

// One HTTP request. A host sends it as it is: no redirects followed, no cookies, nothing added but
// what its HTTP library must (Host, Content-Length).
struct BoardRequest {
    uint32_t Id = 0;     // the answer carries it back; never 0
    std::string Method;  // "GET", "POST" or "PUT"
    std::string Url;     // absolute http:// or https:// URL; never holds the player key
    std::vector<BoardHeader> Headers;
    std::string Body;          // empty for a GET
    size_t MaxBody = 0;        // bytes of answer body a host reads at most; past it: TooLarge
    float ConnectSeconds = 5;  // s to reach the server at most
    float TotalSeconds = 15;   // s for the whole exchange at most; past it: Timeout
};

// How an exchange ended when no whole answer came.
enum class BoardFailure : int32_t {
    None = 0,      // an answer came: Status and Body hold it
    Offline = 1,   // no connection: no network, no such host, refused, TLS not agreed
    Timeout = 2,   // no whole answer within the request's times
    TooLarge = 3,  // the answer's body was longer than MaxBody; the rest was not read
    Broken = 4,    // the connection broke in the middle, or the answer was not HTTP
};

struct BoardAnswer {
    uint32_t Id = 0;  // of the request
    BoardFailure Failure = BoardFailure::None;
    int32_t Status = 0;      // HTTP status when an answer came
    std::string RetryAfter;  // the Retry-After header's text, empty without one
    std::string Body;        // at most the request's MaxBody bytes
};

// What the client asks the host to send after a frame, oldest first.
struct BoardRequests {
    std::vector<BoardRequest> Send;
};

// What came back since the last frame, in any order.
struct BoardAnswers {
    std::vector<BoardAnswer> Answers;
};

}  // namespace Halvane::Core
