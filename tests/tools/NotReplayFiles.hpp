#pragma once
// Things a replay file's name may point at that are not a replay file to read: each with the words
// the one line about it must hold. Shared by the tests of `halvane --replay` and `halvane-tool replay`,
// which read such a name the same way.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace HalvaneTest {

struct NotAReplay {
    std::filesystem::path File;
    std::string Says;  // a part of the line about it
};

// Made inside `dir` (which must exist); `maxBytes` is the readers' bound. The socket stays bound while
// `socketFd` is open; the caller closes it.
inline std::vector<NotAReplay> NotReplayFiles(const std::filesystem::path& dir, size_t maxBytes, int& socketFd) {
    namespace fs = std::filesystem;
    std::vector<NotAReplay> cases;
    cases.push_back({dir / "missing.hvr", "cannot open the replay file " + (dir / "missing.hvr").string()});

    fs::create_directories(dir / "folder.hvr");
    cases.push_back({dir / "folder.hvr", "folder.hvr is a directory, not a file"});

    // A named pipe with no writer: an ordinary open for reading waits for one for ever.
    if (::mkfifo((dir / "pipe.hvr").c_str(), 0600) == 0) cases.push_back({dir / "pipe.hvr", "is a named pipe"});

    cases.push_back({"/dev/null", "/dev/null is a device, not a file"});

    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket.hvr").string();
    if (socketFd >= 0 && socketPath.size() < sizeof(where.sun_path)) {
        std::memcpy(where.sun_path, socketPath.c_str(), socketPath.size() + 1);
        if (::bind(socketFd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0)
            cases.push_back({socketPath, "is a socket, not a file"});
    }

    std::ofstream(dir / "huge.hvr").close();
    fs::resize_file(dir / "huge.hvr", maxBytes + 1);  // sparse: no disk space taken
    cases.push_back({dir / "huge.hvr", "huge.hvr is larger than " + std::to_string(maxBytes >> 20) + " MiB"});

    std::ofstream(dir / "empty.hvr").close();
    cases.push_back({dir / "empty.hvr", "empty.hvr is empty"});

    // A regular file whose reading fails: the process's own memory, unmapped at offset 0.
    cases.push_back({"/proc/self/mem", "cannot read the replay file /proc/self/mem: Input/output error"});
    if (::geteuid() != 0) {  // root reads whatever the permissions say
        std::ofstream(dir / "locked.hvr") << "HVRJ";
        fs::permissions(dir / "locked.hvr", fs::perms::none);
        cases.push_back({dir / "locked.hvr", "locked.hvr: Permission denied"});
    }
    return cases;
}

}  // namespace HalvaneTest
