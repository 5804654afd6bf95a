/*
 * Keeps the profile as key/value pairs in memory and writes it to the browser's storage as one
 * text. Construction loads it and decides whether this session may save at all; _persistent holds
 * that decision and Save obeys it. Setters and deletions change _values at once and mark the key
 * in _dirty, and nothing reaches the storage until Save lays those keys over what is stored by
 * then. Outcomes the player should know about are queued as notices for TakeNotice, while details
 * go to stderr.
 */
#include "web/WebSaveStore.hpp"

#include <cstdio>
#include <cstdlib>

#include "web/Browser.hpp"

namespace Halvane::WebLayer {

namespace {

constexpr const char* NoticeUnavailable = "浏览器不允许本页保存：本次进度不会保存";
constexpr const char* NoticeOtherTab = "游戏已在另一个标签页中打开：本次进度不会保存";
constexpr const char* NoticeNewer = "存档来自更新的版本：本次进度不会保存";
// A prefix: Load appends the storage key the damaged text was copied to.
constexpr const char* NoticeDamaged = "存档已损坏，原存档已另存为 ";
constexpr const char* NoticeDamagedKept = "存档已损坏且无法另存：本次进度不会保存";
constexpr const char* NoticeSaveFull = "进度未能保存：浏览器存储已满";
constexpr const char* NoticeSaveRefused = "进度未能保存：浏览器不允许本页保存";
constexpr const char* NoticeSavedAgain = "进度已保存。";

// Read folds the storage call's result into these three: below zero, zero, above zero.
enum class Stored : int32_t { Unavailable = -1, Absent = 0, Present = 1 };

// The storage's text under `key`.
Stored Read(const std::string& key, std::string& text) {
    char* raw = nullptr;
    const int32_t found = halvane_storage_read(key.c_str(), &raw);
    text = raw != nullptr ? std::string(raw) : std::string();
    // The text has been copied into a string by now, and freeing a null pointer does nothing.
    std::free(raw);
    if (found < 0) return Stored::Unavailable;
    return found > 0 ? Stored::Present : Stored::Absent;
}

void Warn(const std::string& message) { std::fprintf(stderr, "[WebSaveStore] %s\n", message.c_str()); }

}  // namespace

WebSaveStore::WebSaveStore() { Load(); }

void WebSaveStore::Load() {
    std::string text;
    const Stored found = Read(std::string(ProfileKey), text);
    if (found == Stored::Unavailable) {
        Warn("the page may not use the browser's storage; the profile lives in memory only");
        PlayInMemory(NoticeUnavailable);
        return;
    }
    // Another tab of the game that opened the profile first keeps it: this one plays what it read and
    // writes nothing, so neither tab's progress overwrites the other's.
    const bool owner = halvane_storage_owner() != 0;
    // Provisional: the branches below that must not write turn it off again, either directly or
    // through PlayInMemory.
    _persistent = true;
    if (found == Stored::Absent) {
        if (!owner) PlayInMemory(NoticeOtherTab);
        return;
    }
    switch (ProfileText::Read(text, _values)) {
        case ProfileText::Verdict::Ok:
            if (!owner) {
                Warn("another tab of the game holds the profile; this one plays without saving");
                // Unlike PlayInMemory, this keeps the values just read, so the player sees the
                // existing progress.
                _persistent = false;
                Tell(NoticeOtherTab);
            }
            return;
        case ProfileText::Verdict::Newer:
            Warn("the stored profile comes from a later version; it is left alone and this session is not saved");
            PlayInMemory(NoticeNewer);
            return;
        case ProfileText::Verdict::Damaged: break;
    }
    if (!owner) {
        PlayInMemory(NoticeOtherTab);  // the tab that holds the profile deals with it
        return;
    }
    if (!MoveAside(text)) {
        Warn("the stored profile is damaged and could not be copied aside; it is left as it is");
        PlayInMemory(NoticeDamagedKept);
        return;
    }
    // The fresh profile replaces the damaged text at once, so that the next visit does not copy it again.
    Warn("the stored profile is damaged; copied it to " + _movedAside + " and started a fresh profile");
    Tell(NoticeDamaged + _movedAside);
    halvane_storage_write(std::string(ProfileKey).c_str(), ProfileText::Write(_values).c_str());
}

// Copies the damaged text to the first free numbered key and records that key in _movedAside. If
// copy 1 holds some other text and 2 is free, it goes to 2; if copy 1 is already this same text,
// it is reused without writing. An earlier copy is never overwritten, so the result is false once
// all MaxAside keys hold different texts, and also when the storage cannot be read or written.
bool WebSaveStore::MoveAside(const std::string& text) {
    for (int32_t n = 1; n <= MaxAside; ++n) {
        const std::string key = std::string(AsidePrefix) + std::to_string(n);
        std::string existing;
        const Stored found = Read(key, existing);
        if (found == Stored::Unavailable) return false;
        if (found == Stored::Present) {
            if (existing != text) continue;
            _movedAside = key;  // copied on an earlier visit that could not replace it
            return true;
        }
        if (halvane_storage_write(key.c_str(), text.c_str()) != 0) return false;
        _movedAside = key;
        return true;
    }
    return false;
}

// Empties the values, so nothing left by a rejected text is played. Getters and setters go on
// working for the session, but Save returns early.
void WebSaveStore::PlayInMemory(std::string notice) {
    _persistent = false;
    _values.clear();
    Tell(std::move(notice));
}

void WebSaveStore::Tell(std::string notice) { _notices.Tell(std::move(notice)); }

std::string WebSaveStore::TakeNotice() { return _notices.Take(); }

// Finds or creates the entry and marks it for the next Save. Writers must come through here, since
// a change made without the mark would not be stored.
StoredValue& WebSaveStore::Touch(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) it = _values.emplace(std::string(key), StoredValue{}).first;
    if (!_dirty.contains(key)) _dirty.emplace(key);
    return it->second;
}

// The default also applies when the key exists but holds only a float or a text.
int32_t WebSaveStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() && it->second.HasInt ? it->second.Int : defaultValue;
}

// Only the integer part changes; a float or text under the same key stays.
void WebSaveStore::SetInt(std::string_view key, int32_t value) {
    StoredValue& v = Touch(key);
    v.HasInt = true;
    v.Int = value;
}

float WebSaveStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() && it->second.HasFloat ? it->second.Float : defaultValue;
}

void WebSaveStore::SetFloat(std::string_view key, float value) {
    StoredValue& v = Touch(key);
    v.HasFloat = true;
    v.Float = value;
}

std::string WebSaveStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() && it->second.HasText ? it->second.Text : std::string(defaultValue);
}

void WebSaveStore::SetString(std::string_view key, std::string_view value) {
    StoredValue& v = Touch(key);
    v.HasText = true;
    v.Text = std::string(value);
}

bool WebSaveStore::HasKey(std::string_view key) const {
    const auto it = _values.find(key);
    // A deleted key remains as a blank entry until a Save succeeds, so finding an entry is not
    // enough.
    return it != _values.end() && !it->second.Empty();
}

// Blanks the entry instead of erasing it, and the dirty mark tells Save to remove the key from the
// stored text. An unknown key is left unmarked.
void WebSaveStore::DeleteKey(std::string_view key) {
    if (!_values.contains(key)) return;
    Touch(key) = StoredValue{};
}

void WebSaveStore::Save() {
    if (!_persistent || _dirty.empty()) return;
    // What is stored now may hold another tab's saves: only this session's changes go over it.
    std::string text;
    StoredValues merged;
    const Stored found = Read(std::string(ProfileKey), text);
    if (found == Stored::Present && ProfileText::Read(text, merged) != ProfileText::Verdict::Ok) {
        // Damaged or from a later version since start-up: this session's whole profile is all there is.
        merged = _values;
    }
    // With a=1, b=2 and c=3 stored, a session that set a to 5 and deleted b writes a=5 and c=3.
    for (const std::string& key : _dirty) {
        const auto mine = _values.find(key);
        if (mine == _values.end() || mine->second.Empty()) {
            merged.erase(key);
        } else {
            merged[key] = mine->second;
        }
    }
    // Unreadable storage counts as a refusal without trying to write, since the merge had nothing
    // reliable to start from. Result 0 is success, 1 is full, and other values are treated as
    // refused.
    const int32_t result = found == Stored::Unavailable ? 2
                                                        : halvane_storage_write(std::string(ProfileKey).c_str(),
                                                                                ProfileText::Write(merged).c_str());
    if (result == 0) {
        // The deletions are stored now, so their blank entries can go. This must come before
        // _dirty is cleared, because that set says which keys to look at.
        for (const std::string& key : _dirty) {
            const auto it = _values.find(key);
            if (it != _values.end() && it->second.Empty()) _values.erase(it);
        }
        _dirty.clear();
        if (_saveTrouble != Trouble::None) {
            Warn("saving the profile works again; the kept changes are written");
            Tell(NoticeSavedAgain);
        }
        _saveTrouble = Trouble::None;
        return;
    }
    // Nothing of this Save was stored; the changes stay and go with the next Save.
    const Trouble trouble = result == 1 ? Trouble::Full : Trouble::Unavailable;
    // The player is told only when the kind of trouble changes: ten failures in a row for a full
    // storage give one notice, and a later refusal gives another.
    if (trouble != _saveTrouble) {
        Warn(std::string("saving the profile failed: ") +
             (trouble == Trouble::Full ? "the storage is full" : "the page may not use the storage") +
             "; the changes are kept for the next save");
        Tell(trouble == Trouble::Full ? NoticeSaveFull : NoticeSaveRefused);
    }
    _saveTrouble = trouble;
}

}  // namespace Halvane::WebLayer
