#include "host/EngineSaveStore.hpp"

#include <SDL.h>

#include <memory>
#include <utility>

namespace Halvane::EngineLayer {

EngineSaveStore::EngineSaveStore(std::string path) : EngineSaveStore(Location{std::move(path), std::string()}) {}

EngineSaveStore::EngineSaveStore(const Location& where) : CachedStore(std::make_unique<SqliteProfile>(where)) {}

EngineSaveStore::Location EngineSaveStore::DefaultLocation() {
    // Creates the directory (and its parents) when missing; fails without a home directory or when a
    // part of the path cannot be made (a file in the way, no permission).
    char* dir = SDL_GetPrefPath("Halvane", "Duskhollow");
    if (dir == nullptr)
        return Location{std::string(), std::string("no data directory for the profile: ") + SDL_GetError()};
    Location where{std::string(dir) + "profile.sqlite3", std::string()};
    SDL_free(dir);
    return where;
}

std::string EngineSaveStore::DefaultPath() { return DefaultLocation().Path; }

}  // namespace Halvane::EngineLayer
