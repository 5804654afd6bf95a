/*
 * Hands CachedStore a LocalStorageProfile to own as its backing storage.
 */
#include "web/WebSaveStore.hpp"

#include <memory>

namespace Halvane::WebLayer {

WebSaveStore::WebSaveStore() : CachedStore(std::make_unique<LocalStorageProfile>()) {}

}  // namespace Halvane::WebLayer
