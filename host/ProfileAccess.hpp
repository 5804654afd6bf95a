#pragma once
#include <memory>
#include <string>

#include "host/EngineSaveStore.hpp"
#include "host/ProfileLock.hpp"

namespace Halvane::EngineLayer {

// Where this copy of the game keeps its profile, and whether it may write it: the data directory (the
// one named on the command line, or the user's), its lock, and the store location that follows.
struct ProfileAccess {
    EngineSaveStore::Location Where;    // empty path: this session plays in memory (the store says why)
    std::unique_ptr<ProfileLock> Lock;  // keep alive as long as the store: the lock goes with it
    bool SecondCopy = false;            // another copy holds the profile; Where is memory only
    std::string Error;                  // the named data directory cannot be used: the game must not start

    // `dataDir` empty: the user's data directory (without one the game plays in memory and says so).
    // A named one is created when missing; one that cannot be used sets Error. A profile another copy
    // holds is left alone: Where becomes memory only (its store tells the player so) and SecondCopy is
    // set. Each problem gets one line on stderr, except Error, which the caller prints.
    static ProfileAccess Open(const std::string& dataDir);
};

}  // namespace Halvane::EngineLayer
