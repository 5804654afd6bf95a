#pragma once
#include <cstdint>

// The states the board's client keeps and shows, as data; their texts are BoardTexts'.
namespace Halvane::Core {

// The player's answer to the question whether their scored daily runs go on the board. Stored as its
// number; any other stored number reads as the nearest of these.
enum class BoardConsent : int32_t {
    NotAsked = 0,  // the question comes when a scored daily ends with a server set
    Yes = 1,
    No = 2,
};

// Where one scored daily attempt stands with the board. Stored as its number.
enum class UploadState : int32_t {
    AwaitingAnswer = 0,  // ended before the question was answered: sent if the answer is yes
    Waiting = 1,         // 等待上传: sent when the server can take it, retried until it does
    Uploaded = 2,        // 已上传: on the board
    Refused = 3,         // 被拒绝：the server will never take it, for the reason kept with it
    HeldForName = 4,     // waiting: the server did not take the display name; sent again after a rename
};

// Why something is not (yet) as the player wants it: the last exchange with the server that did not
// work out. None when nothing went wrong.
enum class BoardProblem : int32_t {
    None = 0,
    NoServer = 1,     // no server is set, or the board is turned off
    Offline = 2,      // the server could not be reached
    Timeout = 3,      // it did not answer in time
    Busy = 4,         // it said it is busy (429, 503) and when to come back
    ServerError = 5,  // it failed (5xx)
    Unreadable = 6,   // it answered something unreadable (not the API's shape, a broken connection)
    TooLarge = 7,     // its answer was longer than the game reads
    NotABoard = 8,    // the address answers, but it is no board server
    NotFound = 9,     // it has no such entry (a removed replay)
    Refused = 10,     // it refused the request for good (the refusal's code says why)
};

}  // namespace Halvane::Core
