// Test support: an in-memory save store that counts what is done to it (values set, texts written by
// key, texts read, commits) and can hand out notices, so a test can check that one change of the player's is saved
// with one commit, that a flush writes only what changed, or that the game shows the store's notices.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "core/persist/ISaveStore.hpp"
#include "core/persist/MemorySaveStore.hpp"

namespace Halvane::Core::TestSupport {

class CountingStore final : public ISaveStore {
public:
    int Sets = 0;                               // values set, of any kind
    int Commits = 0;                            // Save calls
    std::map<std::string, int32_t> TextWrites;  // texts set, by key
    mutable int TextReads = 0;                  // texts read, of any key
    std::deque<std::string> Notices;            // handed out by TakeNotice, oldest first

    int32_t GetInt(std::string_view k, int32_t d) const override { return _m.GetInt(k, d); }
    void SetInt(std::string_view k, int32_t v) override {
        ++Sets;
        _m.SetInt(k, v);
    }
    float GetFloat(std::string_view k, float d) const override { return _m.GetFloat(k, d); }
    void SetFloat(std::string_view k, float v) override {
        ++Sets;
        _m.SetFloat(k, v);
    }
    std::string GetString(std::string_view k, std::string_view d) const override {
        ++TextReads;
        return _m.GetString(k, d);
    }
    void SetString(std::string_view k, std::string_view v) override {
        ++Sets;
        ++TextWrites[std::string(k)];
        _m.SetString(k, v);
    }
    bool HasKey(std::string_view k) const override { return _m.HasKey(k); }
    void DeleteKey(std::string_view k) override { _m.DeleteKey(k); }
    void Save() override { ++Commits; }
    std::string TakeNotice(Language) override {
        if (Notices.empty()) return std::string();
        std::string n = std::move(Notices.front());
        Notices.pop_front();
        return n;
    }

private:
    MemorySaveStore _m;
};

}  // namespace Halvane::Core::TestSupport
