#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardStates.hpp"
#include "core/persist/DailyRun.hpp"

namespace Halvane::Core {

class ISaveStore;

// One scored daily attempt the board's client keeps: its date, where it stands, and whether the
// profile still holds its replay (only while it may yet be sent).
struct BoardRecord {
    int32_t Slot = -1;  // its place in the store, 0..BoardProfile::MaxRecords − 1
    CalendarDate Date;
    UploadState State = UploadState::Waiting;
    std::string Code;        // Refused, HeldForName: the server's refusal code (or the client's "damaged")
    int64_t EntryId = 0;     // Uploaded: the entry on the board, 0 when the answer did not say
    int32_t Rank = 0;        // Uploaded: its rank when it was accepted, 0 when not known
    size_t ReplayBytes = 0;  // bytes of replay kept for it; 0 once it no longer waits
    // Not stored: what went wrong with its last try in this session.
    BoardProblem LastProblem = BoardProblem::None;

    bool KeepsReplay() const { return ReplayBytes > 0; }
};

// What the board's client keeps in the profile, under keys of its own (all new; a profile without them
// reads as "never asked, no server"):
//   board_key        text  the player key: 64 hex digits, made once (any 32..128 of A–Z a–z 0–9 - _ reads)
//   board_consent    int   BoardConsent (another number reads as the nearest)
//   board_name       text  the display name (one DisplayName::Check refuses reads as none)
//   board_server     text  the server's URL (one BoardApi::NormaliseServerUrl refuses reads as none)
//   board_off        int   1: the board is turned off (the server is kept)
//   board_q<i>_date  text  slot i's attempt, "YYYY-MM-DD"; a slot without a valid date is free
//   board_q<i>_state int   its UploadState (another number reads as the nearest)
//   board_q<i>_code  text  its refusal code
//   board_q<i>_entry text  its entry id, decimal
//   board_q<i>_rank  int   its rank when accepted
//   board_q<i>_replay_…    its replay, in the run journal's chunks (RunJournal::SaveTo)
// Reading never writes; every store operation here leaves the commit to the caller.
struct BoardProfile {
    static constexpr int32_t MaxRecords = 8;
    // Replays kept at most, all waiting ones together: a long week offline with long runs fits.
    static constexpr size_t MaxKeptReplayBytes = size_t{4} << 20;

    std::string Key;  // empty until made
    BoardConsent Consent = BoardConsent::NotAsked;
    std::string Name;    // empty until given
    std::string Server;  // normalised; empty: none
    bool Off = false;
    std::vector<BoardRecord> Records;  // oldest date first

    // A record whose replay should be kept but does not read back becomes Refused with "damaged".
    static BoardProfile Load(const ISaveStore* store);
    // The five single values.
    void StoreSettings(ISaveStore* store) const;

    static void StoreRecord(ISaveStore* store, const BoardRecord& record);
    static void ForgetRecord(ISaveStore* store, int32_t slot);  // the replay too
    // The replay must be a whole journal (InspectJournal); false, and nothing written, otherwise.
    static bool StoreReplay(ISaveStore* store, int32_t slot, std::span<const uint8_t> replay);
    static bool ReadReplay(const ISaveStore* store, int32_t slot, std::vector<uint8_t>& replay);
    static void ForgetReplay(ISaveStore* store, int32_t slot);

    // Puts a record in its place: oldest date first, after any of the same date.
    static void Insert(std::vector<BoardRecord>& records, BoardRecord record);
    // Whether a stored key is one the server takes.
    static bool ValidKey(std::string_view key);
};

}  // namespace Halvane::Core
