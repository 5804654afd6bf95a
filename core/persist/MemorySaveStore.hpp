#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

// A store that keeps everything in memory, for headless builds, tools and tests. Each value kind has
// its own map, so one key may hold an integer, a float and a text at once and a Get sees only its own
// kind. Save does nothing: the data lives as long as the object.
class MemorySaveStore final : public ISaveStore {
public:
    MemorySaveStore() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Save() override {}

private:
    // std::less<> lets a string_view look up a std::string key without a copy.
    std::map<std::string, int32_t, std::less<>> _ints;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::string, std::less<>> _strings;
};

}  // namespace Halvane::Core
