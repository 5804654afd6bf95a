#include "host/ProfileAccess.hpp"

#include <cstdio>
#include <filesystem>

#include "host/DataDirectory.hpp"

namespace Halvane::EngineLayer {

ProfileAccess ProfileAccess::Open(const std::string& dataDir) {
    ProfileAccess p;
    if (dataDir.empty()) {
        p.Where = EngineSaveStore::DefaultLocation();
    } else {
        const DataDirectory dir = DataDirectory::Prepare(dataDir);
        if (!dir.Problem.empty()) {
            p.Error = dir.Problem;
            return p;
        }
        p.Where.Path = dir.ProfilePath();
    }
    if (p.Where.Path.empty()) return p;  // memory only; the store tells why
    p.Lock = std::make_unique<ProfileLock>(std::filesystem::path(p.Where.Path).parent_path().string());
    if (p.Lock->Status() == ProfileLock::State::Taken) {
        std::fprintf(stderr, "[ProfileLock] %s; this copy plays without saving\n", p.Lock->Problem().c_str());
        p.Where = EngineSaveStore::Location{};
        p.Where.SecondCopy = true;
        p.SecondCopy = true;
    } else if (!p.Lock->Held()) {
        // A directory the lock file cannot be made in is one the store cannot save in either: it says
        // so itself. Anything else (a file system without locks) still saves, only unguarded.
        std::fprintf(stderr, "[ProfileLock] %s; a second copy of the game would not be noticed\n",
                     p.Lock->Problem().c_str());
    }
    return p;
}

}  // namespace Halvane::EngineLayer
