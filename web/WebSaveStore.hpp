#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/persist/CachedStore.hpp"
#include "web/LocalStorageProfile.hpp"

namespace Halvane::WebLayer {

// The profile store of the browser game: the game's CachedStore over the page's localStorage, where
// the whole profile is one text under one key (LocalStorageProfile).
//
// Every value is kept in memory as well: a Get never reads the storage and a Set is visible at once.
// Save writes the changes at once. What the player should know is handed out once by TakeNotice: see
// CachedStore for the policy (a Save the storage refuses keeps its changes for the next Save, and once
// one succeeds again the player is told so) and LocalStorageProfile for what opening can find.
class WebSaveStore final : public Core::CachedStore {
public:
    static constexpr std::string_view ProfileKey = LocalStorageProfile::ProfileKey;
    static constexpr std::string_view AsidePrefix = LocalStorageProfile::AsidePrefix;
    static constexpr int32_t MaxAside = LocalStorageProfile::MaxAside;

    WebSaveStore();

    // The key a damaged profile was copied to at start-up; empty when none was.
    const std::string& MovedAsideKey() const { return MovedAside(); }
};

}  // namespace Halvane::WebLayer
