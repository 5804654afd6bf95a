#include "tools/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Halvane::Tools {

namespace {

RegularFile::Result Fail(RegularFile::Problem why, int error = 0) {
    RegularFile::Result r;
    r.Why = why;
    if (error != 0) r.SystemError = std::strerror(error);
    return r;
}

RegularFile::Problem KindOf(mode_t mode) {
    if (S_ISREG(mode)) return RegularFile::Problem::None;
    if (S_ISDIR(mode)) return RegularFile::Problem::Directory;
    if (S_ISFIFO(mode)) return RegularFile::Problem::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return RegularFile::Problem::Device;
    if (S_ISSOCK(mode)) return RegularFile::Problem::Socket;
    return RegularFile::Problem::NotAFile;
}

struct Descriptor {
    int Fd = -1;
    ~Descriptor() {
        if (Fd >= 0) ::close(Fd);
    }
};

}  // namespace

RegularFile::Result RegularFile::Read(const std::string& path, size_t maxBytes) {
    // Looked at before it is opened: opening some devices does something (a serial line, a tape), and
    // a socket cannot be opened at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (const Problem kind = KindOf(st.st_mode); kind != Problem::None) return Fail(kind);
    } else if (errno == ENOENT) {
        return Fail(Problem::Missing);
    }
    // Then opened without blocking and checked again on the descriptor, in case the name was pointed
    // elsewhere in between: O_NONBLOCK returns at once where a FIFO would wait for a writer, O_NOCTTY
    // keeps a terminal from becoming ours.
    Descriptor file;
    file.Fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.Fd < 0) {
        const int error = errno;
        return error == ENOENT ? Fail(Problem::Missing) : Fail(Problem::Unreadable, error);
    }
    if (::fstat(file.Fd, &st) != 0) return Fail(Problem::Unreadable, errno);
    if (const Problem kind = KindOf(st.st_mode); kind != Problem::None) return Fail(kind);
    if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) return Fail(Problem::TooLarge);

    // Up to one byte past the bound: a file that grew since fstat (or one whose size the system does
    // not know, as in /proc) is still told apart from one that fits.
    const size_t limit = maxBytes + 1;
    Result r;
    r.Bytes.resize(std::min(limit, st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16));
    size_t got = 0;
    while (got < limit) {
        if (got == r.Bytes.size()) r.Bytes.resize(std::min(limit, r.Bytes.size() * 2));
        const ssize_t n = ::read(file.Fd, r.Bytes.data() + got, r.Bytes.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(Problem::Unreadable, errno);
        }
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) return Fail(Problem::TooLarge);
    if (got == 0) return Fail(Problem::Empty);
    r.Bytes.resize(got);
    return r;
}

std::string RegularFile::Explain(const Result& r, const std::string& what, const std::string& path, size_t maxBytes) {
    const std::string named = what + " " + path;
    switch (r.Why) {
        case Problem::None: return std::string();
        case Problem::Missing: return "cannot open " + named + ": there is no such file";
        case Problem::Directory: return named + " is a directory, not a file";
        case Problem::NamedPipe: return named + " is a named pipe, not a file";
        case Problem::Device: return named + " is a device, not a file";
        case Problem::Socket: return named + " is a socket, not a file";
        case Problem::NotAFile: return named + " is not a regular file";
        case Problem::TooLarge: {
            const bool mib = maxBytes >= (size_t{1} << 20) && maxBytes % (size_t{1} << 20) == 0;
            return named + " is larger than " +
                   (mib ? std::to_string(maxBytes >> 20) + " MiB" : std::to_string(maxBytes) + " bytes");
        }
        case Problem::Empty: return named + " is empty";
        case Problem::Unreadable:
            return "cannot read " + named + (r.SystemError.empty() ? std::string() : ": " + r.SystemError);
    }
    return std::string();
}

}  // namespace Halvane::Tools
