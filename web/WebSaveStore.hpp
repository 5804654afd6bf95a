#pragma once
#include <set>
#include <string>
#include <string_view>

#include "core/persist/ISaveStore.hpp"
#include "core/persist/NoticeQueue.hpp"
#include "web/ProfileText.hpp"

namespace Halvane::WebLayer {

// The profile store of the browser game: the whole profile as one text (ProfileText) under one key of
// the page's localStorage, so that one write commits a whole Save.
//
// Every value is kept in memory as well: a Get never reads the storage and a Set is visible at once.
// Save reads the stored profile again and writes it back with this session's changes (sets and
// deletes) applied, so that nothing another writer stored under other keys is lost. What the player
// should know is handed out once by TakeNotice:
// - another tab of the game opened the profile first and still has it open: this one plays what it
//   read and saves nothing (the desktop game does the same for a second copy);
// - storage the page may not use (blocked by the browser, a sandboxed frame): the game plays with its
//   profile in memory only;
// - a stored profile a later version wrote: left alone, and this session plays in memory only;
// - a stored text that is no profile (cut short, edited): copied aside under a key of its own, never
//   deleted, and the game starts a fresh profile; when the copy cannot be made, the text is left as it
//   is and this session plays in memory only;
// - a Save the storage refuses (full): the changes are kept and go with the next Save; once one
//   succeeds again the player is told so.
class WebSaveStore final : public Core::ISaveStore {
public:
    static constexpr std::string_view ProfileKey = "halvane.profile";
    // A damaged profile is kept under this prefix and the first free number 1..MaxAside.
    static constexpr std::string_view AsidePrefix = "halvane.profile.damaged-";
    static constexpr int32_t MaxAside = 99;

    WebSaveStore();

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Save() override;
    std::string TakeNotice() override;

    // The profile is read from and written to the browser's storage (not memory only).
    bool IsPersistent() const { return _persistent; }
    // The key a damaged profile was copied to at start-up; empty when none was.
    const std::string& MovedAsideKey() const { return _movedAside; }
    // Keys changed since the last successful Save.
    size_t UnsavedCount() const { return _dirty.size(); }

private:
    enum class Trouble : int32_t { None, Full, Unavailable };

    void Load();
    // Copies a damaged profile text aside; false when no copy could be made.
    bool MoveAside(const std::string& text);
    void PlayInMemory(std::string notice);
    StoredValue& Touch(std::string_view key);
    void Tell(std::string notice);

    StoredValues _values;
    std::set<std::string, std::less<>> _dirty;
    bool _persistent = false;
    Trouble _saveTrouble = Trouble::None;
    std::string _movedAside;
    Core::NoticeQueue _notices;
};

}  // namespace Halvane::WebLayer
