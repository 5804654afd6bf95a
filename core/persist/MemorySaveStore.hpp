#pragma once
#include "core/persist/CachedStore.hpp"

namespace Halvane::Core {

// A store that keeps everything in memory, for headless builds, tools and tests: the game's one store
// without a back end. Each value kind is kept apart, so one key may hold an integer, a float and a
// text at once and a Get sees only its own kind. Save does nothing: the data lives as long as the
// object, and nothing is ever said about it. A copy holds the same values.
class MemorySaveStore final : public CachedStore {
public:
    MemorySaveStore() : CachedStore(nullptr) {}
    MemorySaveStore(const MemorySaveStore&) = default;
    MemorySaveStore& operator=(const MemorySaveStore&) = default;
};

}  // namespace Halvane::Core
