#include "host/ProfileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Halvane::EngineLayer {

namespace {

// The decimal process id at the start of the lock file; 0 when there is none.
long ReadPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof(text) - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

void WritePid(int fd) {
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Only a help for the message of a second copy: a failure here changes nothing about the lock.
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

ProfileLock::ProfileLock(const std::string& dataDir) {
    const std::string path = (std::filesystem::path(dataDir) / FileName).string();
    // Close-on-exec: a program the game starts must not carry the lock on after the game has quit.
    _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (_fd < 0) {
        _problem = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    int rc = 0;
    do {
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        _state = State::Held;
        WritePid(_fd);
        return;
    }
    const int err = errno;
    if (err == EWOULDBLOCK) {
        _state = State::Taken;
        _holderPid = ReadPid(_fd);
        _problem = "the profile in " + dataDir + " is locked by another copy of the game" +
                   (_holderPid > 0 ? " (process " + std::to_string(_holderPid) + ")" : std::string());
    } else {
        _problem = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(_fd);
    _fd = -1;
}

ProfileLock::~ProfileLock() {
    // Closing the last descriptor releases the lock; the file stays for the next start.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace Halvane::EngineLayer
