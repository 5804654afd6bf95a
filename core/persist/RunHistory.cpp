#include "core/persist/RunHistory.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Util.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {

constexpr char Separator = ';';
constexpr char ListSeparator = ',';
constexpr std::string_view FormatTag = "h1";
constexpr std::string_view OriginRun = "run";
constexpr std::string_view OriginBoard = "board";
constexpr size_t FieldCount = 14;
constexpr size_t MaxDateBytes = 10;  // "2026-01-01"

constexpr struct {
    HistoryEntry::Kind Kind;
    std::string_view Code;
} KindCodes[] = {
    {HistoryEntry::Kind::Normal, "N"},         {HistoryEntry::Kind::Endless, "E"}, {HistoryEntry::Kind::Seeded, "S"},
    {HistoryEntry::Kind::SeededEndless, "SE"}, {HistoryEntry::Kind::Daily, "D"},   {HistoryEntry::Kind::Practice, "P"},
};

// A stored number: not a number reads as 0, one outside [min, max] as the bound it passed.
int32_t NumberIn(std::string_view text, int32_t min, int32_t max) {
    return std::clamp(Util::ParseInt(text).value_or(0), min, max);
}

// Only digits and hyphens, as the game writes dates; anything else reads as no date.
std::string CleanDate(std::string_view date) {
    if (date.size() > MaxDateBytes) return std::string();
    for (const char c : date) {
        if (!((c >= '0' && c <= '9') || c == '-')) return std::string();
    }
    return std::string(date);
}

std::string EndingText(const HistoryEntry& e) {
    switch (e.End) {
        case HistoryEntry::Ending::Won: return "W";
        case HistoryEntry::Ending::Abandoned: return "A";
        case HistoryEntry::Ending::Lost: break;
    }
    return e.Killer >= 0 ? "L" + std::to_string(e.Killer) : std::string("L");
}

void ReadEnding(std::string_view text, HistoryEntry& e) {
    e.Killer = -1;
    if (text == "W") {
        e.End = HistoryEntry::Ending::Won;
    } else if (text == "A") {
        e.End = HistoryEntry::Ending::Abandoned;
    } else {
        // "L", "L3", or anything damaged: a lost run, by what if that still reads.
        e.End = HistoryEntry::Ending::Lost;
        if (text.size() > 1 && text[0] == 'L') {
            const std::optional<int32_t> k = Util::ParseInt(text.substr(1));
            if (k.has_value() && *k >= 0 && *k < HistoryEntry::EnemyKinds) e.Killer = *k;
        }
    }
}

std::vector<std::string_view> Split(std::string_view text, char separator, size_t most) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (pieces.size() < most) {
        const size_t sep = text.find(separator, start);
        if (sep == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    return pieces;
}

}  // namespace

std::string_view HistoryEntry::KindCode(Kind kind) {
    for (const auto& k : KindCodes) {
        if (k.Kind == kind) return k.Code;
    }
    return "N";
}

HistoryEntry::Kind HistoryEntry::KindOf(std::string_view code) {
    for (const auto& k : KindCodes) {
        if (k.Code == code) return k.Kind;
    }
    return Kind::Normal;
}

HistoryEntry::Kind HistoryEntry::KindOfRecord(const RunRecord& record) {
    const std::string_view mode = RunRecord::KnownMode(record.Mode);
    if (mode == RunRecord::EndlessMode) return Kind::Endless;
    if (mode == RunRecord::Daily) return Kind::Daily;
    if (mode == RunRecord::Seeded) return Kind::Seeded;
    if (mode == RunRecord::SeededEndless) return Kind::SeededEndless;
    return Kind::Normal;
}

std::string HistoryEntry::CleanFileName(std::string_view name) {
    if (name.size() > MaxFileName || name == "." || name == "..") return std::string();
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain) return std::string();
    }
    return std::string(name);
}

std::string HistoryEntry::Serialize() const {
    std::string boons;
    for (size_t i = 0; i < Boons.size() && i < static_cast<size_t>(MaxBoons); ++i) {
        if (i > 0) boons += ListSeparator;
        boons += std::to_string(Boons[i]);
    }
    const std::array<std::string, FieldCount> fields = {
        std::string(FormatTag),
        std::to_string(Id),
        CleanDate(Date),
        std::string(KindCode(Mode)),
        Seed.has_value() ? std::to_string(*Seed) : std::string(),
        std::to_string(Depth),
        std::to_string(Kills),
        std::to_string(Seconds),
        std::to_string(Ascension),
        EndingText(*this),
        boons,
        CleanFileName(AutoFile),
        CleanFileName(OwnFile),
        std::string(FromRecords ? OriginBoard : OriginRun),
    };
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += Separator;
        out += fields[i];
    }
    return out;
}

std::optional<HistoryEntry> HistoryEntry::Parse(std::string_view text) {
    const std::vector<std::string_view> f = Split(text, Separator, FieldCount);
    if (f.size() < FieldCount || f[0] != FormatTag) return std::nullopt;
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    HistoryEntry e;
    e.Id = NumberIn(f[1], 0, Most);
    e.Date = CleanDate(f[2]);
    e.Mode = KindOf(f[3]);
    if (!f[4].empty()) {
        // A seed is any 32-bit value; one that no longer reads as a number is no seed.
        e.Seed = Util::ParseInt(f[4]);
    }
    e.Depth = NumberIn(f[5], 0, MaxDepth);
    e.Kills = NumberIn(f[6], 0, Most);
    e.Seconds = NumberIn(f[7], 0, Most);
    e.Ascension = NumberIn(f[8], 0, Most);
    ReadEnding(f[9], e);
    if (!f[10].empty()) {
        for (const std::string_view piece : Split(f[10], ListSeparator, static_cast<size_t>(MaxBoons))) {
            const std::optional<int32_t> b = Util::ParseInt(piece);
            if (b.has_value() && *b >= 0 && *b < BoonKinds) e.Boons.push_back(*b);
        }
    }
    e.AutoFile = CleanFileName(f[11]);
    e.OwnFile = CleanFileName(f[12]);
    e.FromRecords = f[13] == OriginBoard;
    if (e.FromRecords) {
        // A record held no seed, boons or replay; a damaged one claiming them does not get them.
        e.Seed.reset();
        e.Boons.clear();
        e.AutoFile.clear();
        e.OwnFile.clear();
    }
    return e;
}

std::string RunHistory::CountKey() { return Cfg::SaveKey("history.count"); }

std::string RunHistory::SlotKey(int32_t id) {
    // Ids count from 1; slot 0 holds ids 1, 51, 101 …
    const int64_t slot = (static_cast<int64_t>(id) - 1) % MaxEntries;
    return Cfg::SaveKey("history." + std::to_string(slot < 0 ? slot + MaxEntries : slot));
}

void RunHistory::Load(const ISaveStore* store, const std::vector<RunRecord>& records) {
    Entries.clear();
    _count = 0;
    _recordsUnsaved = false;
    if (store != nullptr && store->HasKey(CountKey())) {
        // Every slot is read, so a damaged count can neither hide the runs kept nor let the next run
        // overwrite one of the newest: the count is at least the newest id found.
        _count = std::max(0, store->GetInt(CountKey(), 0));
        std::vector<HistoryEntry> found;
        found.reserve(MaxEntries);
        for (int32_t slot = 1; slot <= MaxEntries; ++slot) {
            std::optional<HistoryEntry> e = HistoryEntry::Parse(store->GetString(SlotKey(slot), ""));
            // An entry in a slot that is not its own was never written there.
            if (!e.has_value() || e->Id <= 0 || SlotKey(e->Id) != SlotKey(slot)) continue;
            _count = std::max(_count, e->Id);
            found.push_back(std::move(*e));
        }
        // Newest first. The slots' ids differ by less than MaxEntries once those older than the newest
        // fifty (slots not written since the count passed them) are left out, so each has its own place:
        // the count less its id. The entries are placed, not sorted, which keeps this small in code.
        std::array<int32_t, MaxEntries> at;
        at.fill(-1);
        for (size_t i = 0; i < found.size(); ++i) {
            const int64_t place = static_cast<int64_t>(_count) - found[i].Id;
            if (place >= 0 && place < MaxEntries) at[static_cast<size_t>(place)] = static_cast<int32_t>(i);
        }
        Entries.reserve(found.size());
        for (const int32_t i : at) {
            if (i >= 0) Entries.push_back(std::move(found[static_cast<size_t>(i)]));
        }
        return;
    }
    // A profile from before the history: the runs its record board holds, in the board's order.
    for (const RunRecord& r : records) {
        if (static_cast<int32_t>(Entries.size()) >= MaxEntries) break;
        HistoryEntry e;
        e.FromRecords = true;
        e.Date = CleanDate(r.Date);
        e.Mode = HistoryEntry::KindOfRecord(r);
        e.Depth = std::clamp(r.Depth, 0, HistoryEntry::MaxDepth);
        e.Kills = std::max(0, r.Kills);
        e.Seconds = std::max(0, Util::RoundToInt(r.Time));
        e.Ascension = std::max(0, r.Ascension);
        e.End = r.Won ? HistoryEntry::Ending::Won : HistoryEntry::Ending::Lost;
        Entries.push_back(std::move(e));
    }
    // The board's last is given the first id, so the order stays as shown when they are written.
    const auto n = static_cast<int32_t>(Entries.size());
    for (int32_t i = 0; i < n; ++i) Entries[static_cast<size_t>(i)].Id = n - i;
    _count = n;
    _recordsUnsaved = n > 0;
}

int32_t RunHistory::Add(ISaveStore* store, HistoryEntry entry) {
    if (_recordsUnsaved && store != nullptr) {
        for (const HistoryEntry& e : Entries) Write(store, e);
    }
    _recordsUnsaved = false;
    if (_count < std::numeric_limits<int32_t>::max()) _count += 1;
    entry.Id = _count;
    entry.AutoFile = HistoryEntry::CleanFileName(entry.AutoFile);
    entry.OwnFile = HistoryEntry::CleanFileName(entry.OwnFile);
    if (static_cast<int32_t>(entry.Boons.size()) > HistoryEntry::MaxBoons) entry.Boons.resize(HistoryEntry::MaxBoons);
    Entries.insert(Entries.begin(), std::move(entry));
    while (static_cast<int32_t>(Entries.size()) > MaxEntries) Entries.pop_back();
    if (store != nullptr) {
        Write(store, Entries.front());
        store->SetInt(CountKey(), _count);
    }
    return _count;
}

bool RunHistory::SetReplay(ISaveStore* store, int32_t id, bool own, std::string_view file) {
    const std::string name = HistoryEntry::CleanFileName(file);
    if (name.empty()) return false;
    for (HistoryEntry& e : Entries) {
        if (e.Id != id || e.FromRecords) continue;
        (own ? e.OwnFile : e.AutoFile) = name;
        if (store != nullptr) Write(store, e);
        return true;
    }
    return false;
}

const HistoryEntry* RunHistory::Find(int32_t id) const {
    for (const HistoryEntry& e : Entries) {
        if (e.Id == id) return &e;
    }
    return nullptr;
}

void RunHistory::Write(ISaveStore* store, const HistoryEntry& e) const {
    store->SetString(SlotKey(e.Id), e.Serialize());
}

}  // namespace Halvane::Core
