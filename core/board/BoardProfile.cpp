/*
 * Moves the board client's settings and its attempt slots between a BoardProfile and the save
 * store. Load passes stored values through a check or a clamp, so one bad value costs that value
 * or its record and not the whole profile. A record's fields and its replay lie under separate
 * keys: StoreRecord writes the first, StoreReplay the second, and ForgetRecord clears both. Slot
 * says where a record lives in the store and stays fixed, while its place in Records follows the
 * date.
 */
#include "core/board/BoardProfile.hpp"

#include <algorithm>

#include "core/board/BoardApi.hpp"
#include "core/board/DisplayName.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/journal/RunJournal.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

std::string KeyOf(std::string_view name) { return Cfg::SaveKey(name); }

std::string SlotKey(int32_t slot, std::string_view field) {
    return Cfg::SaveKey("board_q" + std::to_string(slot) + "_" + std::string(field));
}

// SaveTo, ReadStored and Clear must all be given this same prefix, or a slot's chunks would be
// written in one place and looked for in another.
std::string ReplayPrefix(int32_t slot) { return SlotKey(slot, "replay_"); }

// The states in which Load expects a replay. For Uploaded and Refused a missing one is normal and
// must not count as damage.
bool WaitsToBeSent(UploadState s) {
    return s == UploadState::AwaitingAnswer || s == UploadState::Waiting || s == UploadState::HeldForName;
}

// A stored code: the server's words are [a-z_], short; anything else reads as none.
std::string ReadCode(std::string_view text) {
    // "bad_name" passes, "Bad-Name" reads as none; BoardTexts then shows its general reason.
    if (text.size() > 40) return std::string();
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || c == '_')) return std::string();
    }
    return std::string(text);
}

// Decimal digits only, at most 18 of them (every id fits); anything else reads as no entry.
int64_t ReadEntryId(std::string_view text) {
    if (text.empty() || text.size() > 18) return 0;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        // "407" builds up as 4, 40, 407. Eighteen nines stay below the int64_t maximum of about
        // 9.2e18, so this cannot overflow.
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

// Compares with fixed ranges, so the result does not depend on the locale. The client's 64 hex
// digits pass.
bool BoardProfile::ValidKey(std::string_view key) {
    if (key.size() < 32 || key.size() > 128) return false;
    for (const char c : key) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

BoardProfile BoardProfile::Load(const ISaveStore* store) {
    BoardProfile p;
    if (store == nullptr) return p;
    const std::string key = store->GetString(KeyOf("board_key"), "");
    if (ValidKey(key)) p.Key = key;
    // Clamped before the cast so that the enum only holds named values: a stored 7 becomes 2 (No),
    // a −1 becomes 0 (NotAsked).
    p.Consent = static_cast<BoardConsent>(std::clamp(store->GetInt(KeyOf("board_consent"), 0), 0, 2));
    const DisplayName name = DisplayName::Check(store->GetString(KeyOf("board_name"), ""));
    if (name.Ok()) p.Name = name.Name;
    p.Server = BoardApi::NormaliseServerUrl(store->GetString(KeyOf("board_server"), "")).value_or(std::string());
    p.Off = store->GetInt(KeyOf("board_off"), 0) != 0;
    for (int32_t slot = 0; slot < MaxRecords; ++slot) {
        const std::optional<CalendarDate> date = CalendarDate::Parse(store->GetString(SlotKey(slot, "date"), ""));
        // Free slots may lie between used ones, so the search goes on past them.
        if (!date.has_value()) continue;
        // The first attempt of a date stands; a second slot with the same date is left alone.
        if (std::any_of(p.Records.begin(), p.Records.end(), [&](const BoardRecord& r) { return r.Date == *date; })) {
            continue;
        }
        BoardRecord r;
        r.Slot = slot;
        r.Date = *date;
        // A slot with a date but no state reads as Waiting (1).
        r.State = static_cast<UploadState>(std::clamp(store->GetInt(SlotKey(slot, "state"), 1), 0, 4));
        r.Code = ReadCode(store->GetString(SlotKey(slot, "code"), ""));
        r.EntryId = ReadEntryId(store->GetString(SlotKey(slot, "entry"), ""));
        r.Rank = std::max(0, store->GetInt(SlotKey(slot, "rank"), 0));
        if (WaitsToBeSent(r.State)) {
            std::vector<uint8_t> bytes;
            // The replay is read whole to prove that it still can be; only its size is kept in the
            // record.
            if (ReadReplay(store, slot, bytes)) {
                r.ReplayBytes = bytes.size();
            } else {
                // Changed in memory only: the store keeps the old state until the record is stored
                // again.
                r.State = UploadState::Refused;
                r.Code = "damaged";
            }
        }
        Insert(p.Records, std::move(r));
    }
    return p;
}

void BoardProfile::Insert(std::vector<BoardRecord>& records, BoardRecord record) {
    // Month and day stay below 100, so the numbers sort as the dates do: 2025-03-09 becomes
    // 20250309.
    const auto day = [](const CalendarDate& d) { return (d.Year * 100 + d.Month) * 100 + d.Day; };
    auto at = records.begin();
    while (at != records.end() && day(at->Date) <= day(record.Date)) ++at;
    records.insert(at, std::move(record));
}

void BoardProfile::StoreSettings(ISaveStore* store) const {
    if (store == nullptr) return;
    // An empty Key is skipped, so saving the settings never overwrites a stored key with nothing.
    if (!Key.empty()) store->SetString(KeyOf("board_key"), Key);
    store->SetInt(KeyOf("board_consent"), static_cast<int32_t>(Consent));
    store->SetString(KeyOf("board_name"), Name);
    store->SetString(KeyOf("board_server"), Server);
    store->SetInt(KeyOf("board_off"), Off ? 1 : 0);
}

void BoardProfile::StoreRecord(ISaveStore* store, const BoardRecord& record) {
    // A record not yet given a slot has −1 and is not written.
    if (store == nullptr || record.Slot < 0 || record.Slot >= MaxRecords) return;
    store->SetString(SlotKey(record.Slot, "date"), record.Date.Text());
    store->SetInt(SlotKey(record.Slot, "state"), static_cast<int32_t>(record.State));
    store->SetString(SlotKey(record.Slot, "code"), record.Code);
    store->SetString(SlotKey(record.Slot, "entry"), std::to_string(record.EntryId));
    store->SetInt(SlotKey(record.Slot, "rank"), record.Rank);
}

void BoardProfile::ForgetRecord(ISaveStore* store, int32_t slot) {
    if (store == nullptr || slot < 0 || slot >= MaxRecords) return;
    for (const std::string_view field : {"date", "state", "code", "entry", "rank"}) {
        store->DeleteKey(SlotKey(slot, field));
    }
    ForgetReplay(store, slot);
}

bool BoardProfile::StoreReplay(ISaveStore* store, int32_t slot, std::span<const uint8_t> replay) {
    if (store == nullptr || slot < 0 || slot >= MaxRecords) return false;
    RunJournal journal;
    // Resume checks a copy of the bytes before anything is written, so a refused replay leaves the
    // slot's stored chunks as they were.
    if (!journal.Resume(std::vector<uint8_t>(replay.begin(), replay.end())).IsOk()) return false;
    journal.SaveTo(*store, ReplayPrefix(slot));
    return true;
}

bool BoardProfile::ReadReplay(const ISaveStore* store, int32_t slot, std::vector<uint8_t>& replay) {
    if (store == nullptr || slot < 0 || slot >= MaxRecords) return false;
    // An empty replay counts as unreadable, since a ReplayBytes of 0 means that none is kept.
    return RunJournal::ReadStored(*store, ReplayPrefix(slot), replay).IsOk() && !replay.empty();
}

void BoardProfile::ForgetReplay(ISaveStore* store, int32_t slot) {
    if (store == nullptr || slot < 0 || slot >= MaxRecords) return;
    RunJournal::Clear(*store, ReplayPrefix(slot));
}

}  // namespace Halvane::Core
