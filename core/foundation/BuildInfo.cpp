#include "core/foundation/BuildInfo.hpp"

// The build passes the project's version in; a copy of these sources built on its own says so.
#ifndef HALVANE_GAME_VERSION
#define HALVANE_GAME_VERSION "dev"
#endif

namespace Halvane::Core {

std::string_view BuildInfo::GameVersion() { return HALVANE_GAME_VERSION; }

}  // namespace Halvane::Core
