#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/persist/ISaveStore.hpp"
#include "core/persist/NoticeQueue.hpp"
#include "core/persist/ProfileNotices.hpp"
#include "core/persist/StoreBackEnd.hpp"
#include "core/persist/StoredValue.hpp"

namespace Halvane::Core {

// The save store every host gives the game: the profile held in memory, over a back end that only
// reads it once and commits changes (SQLite on the desktop, localStorage in a browser; none at all for
// a store that lives in memory only).
//
// Every value is kept in memory, so a Get never touches the storage and a Set is visible at once. Save
// hands the keys changed since the last Save to the back end as one batch, written whole or not at
// all; it does not wait for the writing, so a back end that writes on a thread of its own costs the
// frame only the copy of what changed.
//
// The policy, the same on every platform:
// - A batch that fails is not lost: its changes (and those of every batch after it) go with the next
//   Save, together with whatever changed since, and the store close makes one more try.
// - The player is told once when saving fails (again only when the cause changes) and once when it
//   works again ("进度已保存。"); at start-up, once for a profile put aside and once for a session that
//   cannot save. The lines come from ProfileNotices and are handed out by TakeNotice, oldest first.
// - A session that cannot save (Persistent false) plays on from memory: the values that could be read
//   stay in play, and Save commits nothing.
// - Every line for the developer goes to the back end's log; LastWarning keeps the latest.
class CachedStore : public ISaveStore {
public:
    // Batches on their way at most; a Save beyond waits for the oldest. Play saves a few times a
    // minute, so only a store saved in a tight loop ever waits here.
    static constexpr size_t MaxInFlight = 16;

    // Opens the profile through `backEnd`; none: the store lives in memory only and says nothing.
    explicit CachedStore(std::unique_ptr<StoreBackEnd> backEnd);
    // Waits for what is on its way and gives a failed save one more try (Finish with the usual wait),
    // unless Finish was called already.
    ~CachedStore() override;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Save() override;
    std::string TakeNotice(Language language) override;
    // Nothing this session plays reaches the profile: it could not be opened for saving (another copy
    // holds it, the storage refused it: what PlaysInMemory told), or the last batch failed and none has
    // been written since. A session meant to live in memory (no back end, or one that opened without
    // trouble and without saving) says false.
    bool SavesNothing() const override;

    // Saves reach durable storage this session.
    bool IsPersistent() const { return _persistent; }
    // Where an unusable profile was put aside at start-up (a path, a storage key); empty when none was.
    const std::string& MovedAside() const { return _movedAside; }
    // The developer's line written last (start-up trouble, a failed save, …); empty when all went well.
    const std::string& LastWarning() const { return _lastWarning; }
    // Keys changed since they were last written: not yet saved, or saved and on their way.
    size_t UnsavedCount() const;
    // Keys holding a value in memory: what start-up read plus what was set since.
    size_t KeyCount() const;

    // Waits until every batch handed over has its outcome (and the player's notice, if any, is queued).
    void Settle();
    // Quitting: waits for what is on its way; when the last save had failed, tries once more with
    // `lockWaitMs` of patience for another program's lock. Returns the player's last notice in
    // `language`, saying what could not be saved (also logged, with the keys), or empty when everything
    // saved is written.
    std::string Finish(int32_t lockWaitMs, Language language);

protected:
    // A copy holds the same values in memory only: no back end, nothing to tell (MemorySaveStore).
    CachedStore(const CachedStore& other);
    CachedStore& operator=(const CachedStore& other);

private:
    struct InFlight {
        uint64_t Id = 0;
        std::vector<std::string> Keys;
    };

    // The entry of `key`, created empty when missing, marked changed when the store saves at all.
    StoredValue& Touch(std::string_view key);
    void Send(int32_t lockWaitMs);
    // Takes the outcomes that are ready, waiting for the next one first with `wait`; false when there
    // was none.
    bool Pump(bool wait);
    void Apply(const CommitOutcome& outcome);
    // The key's entry is gone from memory once it holds nothing and no change of it is pending.
    void Forget(const std::string& key);
    void Tell(MsgText notice);
    void Warn(std::string line);

    std::unique_ptr<StoreBackEnd> _backEnd;
    StoredValues _values;
    std::set<std::string, std::less<>> _dirty;       // changed since the last Save (or back from a failed batch)
    std::vector<InFlight> _inFlight;                 // handed over, oldest first, outcome not yet taken
    uint64_t _lastSent = 0;                          // the id of the newest batch handed over
    uint64_t _lastFailure = 0;                       // the id of the newest batch known to have failed
    StoreTrouble _saveTrouble = StoreTrouble::None;  // why the last batch failed; None once one is written
    std::string _troubleDetail;
    bool _persistent = false;
    bool _cannotSave = false;  // opening found trouble that keeps this session from saving
    bool _finished = false;
    std::string _movedAside;
    std::string _lastWarning;
    NoticeQueue _notices;
};

}  // namespace Halvane::Core
