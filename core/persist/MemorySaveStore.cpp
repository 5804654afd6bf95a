/*
 * Keeps save data in three ordered maps, one per value kind, and answers the store interface from
 * them. The setters share one insert-or-overwrite helper and touch only the map of their own kind,
 * so setting a float leaves an integer under the same key in place. Getters never insert; a miss
 * hands back the caller's default. Only the presence test and the deletion look across all three
 * maps.
 */
#include "core/persist/MemorySaveStore.hpp"

#include <utility>

namespace Halvane::Core {

namespace {
// Inserts or overwrites without building a temporary key when the key already exists.
template <typename Map, typename Value>
void Put(Map& map, std::string_view key, Value&& value) {
    const auto it = map.find(key);
    if (it != map.end()) {
        it->second = std::forward<Value>(value);
    } else {
        map.emplace(std::string(key), std::forward<Value>(value));
    }
}
}  // namespace

int32_t MemorySaveStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = _ints.find(key);
    return it != _ints.end() ? it->second : defaultValue;
}

void MemorySaveStore::SetInt(std::string_view key, int32_t value) { Put(_ints, key, value); }

float MemorySaveStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _floats.find(key);
    return it != _floats.end() ? it->second : defaultValue;
}

void MemorySaveStore::SetFloat(std::string_view key, float value) { Put(_floats, key, value); }

std::string MemorySaveStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _strings.find(key);
    return it != _strings.end() ? it->second : std::string(defaultValue);
}

void MemorySaveStore::SetString(std::string_view key, std::string_view value) {
    Put(_strings, key, std::string(value));
}

bool MemorySaveStore::HasKey(std::string_view key) const {
    return _ints.find(key) != _ints.end() || _floats.find(key) != _floats.end() || _strings.find(key) != _strings.end();
}

void MemorySaveStore::DeleteKey(std::string_view key) {
    // A key can sit in more than one map, so none of the three lookups may be skipped after a hit;
    // a value left behind would keep HasKey true.
    if (const auto it = _ints.find(key); it != _ints.end()) _ints.erase(it);
    if (const auto it = _floats.find(key); it != _floats.end()) _floats.erase(it);
    if (const auto it = _strings.find(key); it != _strings.end()) _strings.erase(it);
}

}  // namespace Halvane::Core
