// Test support: an in-memory save store that counts its commits, so a test can check that one change
// of the player's is saved with one commit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/persist/ISaveStore.hpp"
#include "core/persist/MemorySaveStore.hpp"

namespace Halvane::Core::TestSupport {

class CountingStore final : public ISaveStore {
public:
    int32_t GetInt(std::string_view k, int32_t d) const override { return _m.GetInt(k, d); }
    void SetInt(std::string_view k, int32_t v) override { _m.SetInt(k, v); }
    float GetFloat(std::string_view k, float d) const override { return _m.GetFloat(k, d); }
    void SetFloat(std::string_view k, float v) override { _m.SetFloat(k, v); }
    std::string GetString(std::string_view k, std::string_view d) const override { return _m.GetString(k, d); }
    void SetString(std::string_view k, std::string_view v) override { _m.SetString(k, v); }
    bool HasKey(std::string_view k) const override { return _m.HasKey(k); }
    void DeleteKey(std::string_view k) override { _m.DeleteKey(k); }
    void Save() override { ++Commits; }
    int Commits = 0;

private:
    MemorySaveStore _m;
};

}  // namespace Halvane::Core::TestSupport
