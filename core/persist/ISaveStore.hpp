#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/Language.hpp"

namespace Halvane::Core {

// The key-value store everything persistent goes through: the profile, the record board, the
// settings and the key bindings. Keys are case-sensitive and compared exactly; every key the game
// writes begins with Cfg::SavePrefix. Booleans are stored as the integers 1 and 0.
//
// Contract of every implementation:
// - A Get returns the value of its own kind stored under the key, or the default unchanged when
//   there is none. It never fails and never creates the key.
// - A Set replaces any earlier value of its kind; the value is visible to the next Get at once,
//   before any Save.
// - HasKey is true when a value of any kind is stored under the key.
// - DeleteKey removes whatever is stored under the key; an absent key is no error.
// - Save commits everything set so far to durable storage, all of it or none: at once, or (the
//   desktop's store) on a thread of its own, without the caller waiting. Callers call it once, after
//   the last Set of each of their own save operations.
// No operation reports an error to its caller; what the player should know about (a profile that
// was damaged and replaced, progress that is not being saved) is handed out once by TakeNotice. The
// game's stores are all a CachedStore, which holds that policy for every platform.
class ISaveStore {
public:
    virtual ~ISaveStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void Save() = 0;
    // A line for the player about the store itself, in the game's voice, handed out once; empty when
    // there is nothing new to tell. The game shows it as a toast.
    // The oldest notice not yet taken, said in `language`; empty when there is none.
    virtual std::string TakeNotice(Language language) {
        (void)language;
        return std::string();
    }
    // True while this session's progress cannot reach the profile although it was meant to (another copy
    // of the game holds it, the storage refused it, saving fails now): the title and the pause menu keep
    // a small mark for as long as it lasts. A store meant to live in memory (tests, tools) says false.
    virtual bool SavesNothing() const { return false; }

protected:
    ISaveStore() = default;
    ISaveStore(const ISaveStore&) = default;
    ISaveStore& operator=(const ISaveStore&) = default;
};

}  // namespace Halvane::Core
