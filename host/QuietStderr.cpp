/*
 * Points file descriptor 2 at /dev/null on construction and puts the saved descriptor back on
 * destruction; if a step fails, stderr stays as it was.
 */
#include "host/QuietStderr.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace Halvane::EngineLayer {

QuietStderr::QuietStderr() {
    std::fflush(stderr);  // what was written before belongs to the real stderr
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    // Numbers from 3 up keep the copy off the standard descriptors.
    _saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (_saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(_saved);
        _saved = -1;
    }
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (_saved < 0) return;
    // Text still buffered must go to /dev/null before the switch back.
    std::fflush(stderr);
    ::dup2(_saved, STDERR_FILENO);
    ::close(_saved);
}

}  // namespace Halvane::EngineLayer
