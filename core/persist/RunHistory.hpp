#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/persist/RunRecord.hpp"

namespace Halvane::Core {

class ISaveStore;

// One finished run as the history page lists it: when, what kind of run, its seed, how far it went,
// how long it took, what it killed, how it ended, the boons it took and the replay files kept of it.
//
// Stored as one text of fields joined by ';':
//   h1;id;date;kind;seed;depth;kills;seconds;ascension;ending;boons;auto file;own file;origin
// for example "h1;12;2026-01-01;N;123456789;4;37;512;1;L3;0,5,5;auto-20260101-120000-d4-death.hvr;;run".
// A reader takes the first fourteen fields and ignores any after them, so a later version may add some.
struct HistoryEntry {
    // What the run was, as it began.
    enum class Kind : int32_t {
        Normal = 0,
        Endless = 1,
        Seeded = 2,         // a standard run on a seed the player chose
        SeededEndless = 3,  // an endless one
        Daily = 4,          // the scored attempt of a daily challenge
        Practice = 5,       // a daily challenge played again the same day
    };
    enum class Ending : int32_t {
        Lost = 0,  // Killer says by what, when it is known
        Won = 1,
        Abandoned = 2,  // left from the pause menu, or given up for a new run
    };

    static constexpr int32_t MaxBoons = 64;    // boons kept of one run; a longer endless run keeps its first
    static constexpr int32_t MaxDepth = 9999;  // a stored depth beyond it reads as it
    static constexpr size_t MaxFileName = 96;  // bytes of a replay file's name
    static constexpr int32_t EnemyKinds = static_cast<int32_t>(EnemyKind::Count);
    static constexpr int32_t BoonKinds = 13;  // BoonId 0..12

    int32_t Id = 0;    // 1 for the first run the history kept, counting up
    std::string Date;  // the day it ended, "2026-01-01"; an old record's "03-07"
    Kind Mode = Kind::Normal;
    std::optional<int32_t> Seed;  // none for an old record
    int32_t Depth = 0;
    int32_t Kills = 0;
    int32_t Seconds = 0;
    int32_t Ascension = 0;
    Ending End = Ending::Lost;
    int32_t Killer = -1;         // EnemyKind of the last hit of a lost run; −1 unknown
    std::vector<int32_t> Boons;  // BoonId, one per level, in the order taken
    std::string AutoFile;        // the replay the host kept without asking; empty for none
    std::string OwnFile;         // the one the player saved (保存回放); empty for none
    // Taken over from the record board of a profile older than the history: it holds only what the board
    // held (no seed, boons or replay).
    bool FromRecords = false;

    bool IsEndless() const { return Mode == Kind::Endless || Mode == Kind::SeededEndless; }
    // The kind's letters in the text: "N", "E", "S", "SE", "D", "P".
    static std::string_view KindCode(Kind kind);
    // Any other text reads as a normal run.
    static Kind KindOf(std::string_view code);
    // The kind an old record's mode stands for.
    static Kind KindOfRecord(const RunRecord& record);

    std::string Serialize() const;
    // One entry text; nothing for one that is not an entry at all (empty, another format, too few
    // fields). A damaged value reads as the nearest valid one: a number that is no number as 0, one out
    // of range as its bound, an unknown kind as a normal run, a file name with other characters than
    // letters, digits, '.', '-' and '_' as none.
    static std::optional<HistoryEntry> Parse(std::string_view text);
    // A replay file name as it may be stored and handed to a host: the name itself, or empty when it is
    // too long or holds anything but ASCII letters, digits, '.', '-' and '_' (no folder, no "..").
    static std::string CleanFileName(std::string_view name);
};

// The history of finished runs, newest first, at most MaxEntries: every kind of run, whatever it counts
// toward. Each entry is kept under a key of its own in a ring of MaxEntries slots, so a run's end
// writes one key; the ring's count says which slots hold the newest. A profile from before the history
// shows its record board's runs here, and they are written under the history's keys with the first
// run that ends.
struct RunHistory {
    static constexpr int32_t MaxEntries = 50;

    std::vector<HistoryEntry> Entries;  // newest first

    // The history as the store holds it; with none yet, the record board's `records`.
    void Load(const ISaveStore* store, const std::vector<RunRecord>& records);
    // A finished run, with the next id, in front; the oldest past MaxEntries is dropped. Written to
    // the store (the caller commits). Returns the id it got.
    int32_t Add(ISaveStore* store, HistoryEntry entry);
    // A replay file of the run `id` was kept (`own`: the player's own, else the automatic one). Written
    // to the store (the caller commits); false when no entry has that id or the name is not a file name.
    bool SetReplay(ISaveStore* store, int32_t id, bool own, std::string_view file);
    const HistoryEntry* Find(int32_t id) const;

    static std::string CountKey();
    static std::string SlotKey(int32_t id);

private:
    void Write(ISaveStore* store, const HistoryEntry& e) const;

    int32_t _count = 0;            // ids given so far
    bool _recordsUnsaved = false;  // entries taken from the record board, not yet under the history's keys
};

}  // namespace Halvane::Core
