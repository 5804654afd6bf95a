#pragma once
#include <string>

namespace Halvane::EngineLayer {

// The directory the profile lives in, as named by --data-dir.
struct DataDirectory {
    static constexpr const char* ProfileFile = "profile.sqlite3";

    std::string Path;     // absolute
    std::string Problem;  // why the game cannot keep its files there; empty when it can

    // Makes `dir` and its missing parents, then checks that it is a directory the game may create and
    // write files in. A relative `dir` is taken from the working directory.
    static DataDirectory Prepare(const std::string& dir);
    // The profile database in this directory.
    std::string ProfilePath() const;
};

}  // namespace Halvane::EngineLayer
