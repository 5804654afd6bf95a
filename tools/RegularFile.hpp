#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Halvane::Tools {

// Reads a file named on a command line (a replay for `halvane --replay` or `halvane-tool replay`), only
// when it is a regular file of a bounded size. Anything else is named for what it is, without waiting
// on it: a named pipe would block an ordinary open until some writer came along (for ever, with no
// output), and a directory would read as an empty file. Looked at before it is opened (nothing but a
// regular file is opened at all), then opened without blocking and checked again on the descriptor,
// so the file looked at is the file read.
struct RegularFile {
    enum class Problem : int32_t {
        None = 0,
        Missing,     // nothing of that name
        Directory,   // a directory
        NamedPipe,   // a FIFO
        Device,      // a character or block device (/dev/null, a disk)
        Socket,      // a Unix socket
        NotAFile,    // anything else that is not a regular file
        TooLarge,    // more than the bound
        Empty,       // no bytes
        Unreadable,  // cannot be opened or read (permissions, an I/O error)
    };

    struct Result {
        Problem Why = Problem::None;
        std::vector<uint8_t> Bytes;  // the whole file when Why is None
        std::string SystemError;     // the system's words for Unreadable ("Permission denied")
        bool Ok() const { return Why == Problem::None; }
    };

    // The bytes of the regular file at `path` when it holds 1 to `maxBytes` of them.
    static Result Read(const std::string& path, size_t maxBytes);
    // One line for a person: "<what> <path> is a directory, not a file", "cannot read <what> <path>:
    // Permission denied", …; `what` names the file ("the replay file"), `maxBytes` the bound it had.
    static std::string Explain(const Result& r, const std::string& what, const std::string& path, size_t maxBytes);
};

}  // namespace Halvane::Tools
