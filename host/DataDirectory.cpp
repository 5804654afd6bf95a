/*
 * Prepares the directory for the profile and reports the outcome as data: Path is filled in before
 * the checks, and Problem stays empty when they all pass.
 */
#include "host/DataDirectory.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Halvane::EngineLayer {

DataDirectory DataDirectory::Prepare(const std::string& dir) {
    namespace fs = std::filesystem;
    DataDirectory d;
    if (dir.empty()) {
        d.Problem = "no data directory was named";
        return d;
    }
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(dir), ec);
    if (ec) path = fs::path(dir);
    d.Path = path.lexically_normal().string();
    // lexically_normal keeps a trailing slash, so "/a/b/" becomes "/a/b" here, while the root "/"
    // is left alone.
    if (d.Path.size() > 1 && d.Path.back() == '/') d.Path.pop_back();
    const std::string quoted = "the data directory " + d.Path;
    std::error_code made;
    fs::create_directories(path, made);
    const fs::file_status st = fs::status(path, ec);
    // The status decides, not the result of creating; the creation error is preferred as the
    // reason because it names the cause.
    if (!fs::exists(st)) {
        const std::error_code why = made ? made : ec;
        d.Problem = "cannot create " + quoted + ": " + (why ? why.message() : std::string("it does not exist"));
        return d;
    }
    if (!fs::is_directory(st)) {
        d.Problem = quoted + " is not a directory";
        return d;
    }
    // Execute permission on a directory is what allows reaching the files inside it.
    if (::access(d.Path.c_str(), R_OK | W_OK | X_OK) != 0) {
        d.Problem = "cannot use " + quoted + ": " + std::strerror(errno);
        return d;
    }
    return d;
}

std::string DataDirectory::ProfilePath() const { return (std::filesystem::path(Path) / ProfileFile).string(); }

}  // namespace Halvane::EngineLayer
