#include "core/persist/CachedStore.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

namespace Halvane::Core {

namespace {

// How many of the keys a quitting session could not save are named in the log line.
constexpr size_t NamedLostKeys = 8;

// A line of the developer's log from its pieces: one call where a chain of operator+ would build a
// string at every step (the code of each chain is repeated in every build, the browser's too).
std::string Joined(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    std::string line;
    line.reserve(size);
    for (const std::string_view part : parts) line += part;
    return line;
}

}  // namespace

CachedStore::CachedStore(std::unique_ptr<StoreBackEnd> backEnd) : _backEnd(std::move(backEnd)) {
    if (_backEnd == nullptr) return;
    StoreOpening opened = _backEnd->Open(_values);
    for (std::string& line : opened.Warnings) Warn(std::move(line));
    if (opened.Aside != ProfileAside::None) {
        _movedAside = opened.AsidePath.empty() ? opened.AsideName : opened.AsidePath;
        Tell(ProfileNotices::PutAside(opened.Aside, opened.AsideName));
    }
    _persistent = opened.Persistent;
    _cannotSave = !_persistent && opened.Trouble != StoreTrouble::None;
    if (_cannotSave) Tell(ProfileNotices::PlaysInMemory(opened.Trouble));
    std::erase_if(_values, [](const auto& entry) { return entry.second.Empty(); });
}

CachedStore::CachedStore(const CachedStore& other) : ISaveStore(other), _values(other._values) {}

CachedStore& CachedStore::operator=(const CachedStore& other) {
    if (this != &other && _backEnd == nullptr) _values = other._values;
    return *this;
}

CachedStore::~CachedStore() {
    if (!_finished) Finish(0, Language::Chinese);  // the line it gives is said to nobody
}

StoredValue& CachedStore::Touch(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) it = _values.emplace(std::string(key), StoredValue{}).first;
    // A store that cannot save keeps no list of changes: nothing would ever take it.
    if (_persistent && !_dirty.contains(key)) _dirty.emplace(key);
    return it->second;
}

int32_t CachedStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.HasInt) return defaultValue;
    const int64_t v = it->second.Int;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return defaultValue;
    return static_cast<int32_t>(v);
}

void CachedStore::SetInt(std::string_view key, int32_t value) {
    StoredValue& v = Touch(key);
    v.HasInt = true;
    v.Int = value;
}

float CachedStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.HasFloat) return defaultValue;
    // Beyond float's range a double has no float to become: it reads as the infinity on its side.
    const double f = it->second.Float;
    if (f > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (f < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(f);
}

void CachedStore::SetFloat(std::string_view key, float value) {
    StoredValue& v = Touch(key);
    v.HasFloat = true;
    v.Float = static_cast<double>(value);
}

std::string CachedStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end() || !it->second.HasText) return std::string(defaultValue);
    return it->second.Text;
}

void CachedStore::SetString(std::string_view key, std::string_view value) {
    StoredValue& v = Touch(key);
    v.HasText = true;
    v.Text.assign(value.data(), value.size());
}

bool CachedStore::HasKey(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() && !it->second.Empty();
}

void CachedStore::DeleteKey(std::string_view key) {
    if (!_persistent) {
        if (const auto it = _values.find(key); it != _values.end()) _values.erase(it);
        return;
    }
    // Recorded even for a key never read: the storage may hold it under a name start-up does not read.
    Touch(key) = StoredValue{};
}

bool CachedStore::SavesNothing() const { return _cannotSave || (_persistent && _saveTrouble != StoreTrouble::None); }

void CachedStore::Save() {
    if (!_persistent) return;
    Pump(false);
    if (_dirty.empty()) return;
    while (_inFlight.size() >= MaxInFlight && Pump(true)) {
    }
    Send(0);
}

void CachedStore::Send(int32_t lockWaitMs) {
    StoreBatch batch;
    batch.Id = ++_lastSent;
    batch.Carries = _lastFailure;
    batch.LockWaitMs = lockWaitMs;
    InFlight sent{batch.Id, {}};
    batch.Changes.reserve(_dirty.size());
    sent.Keys.reserve(_dirty.size());
    for (const std::string& key : _dirty) {
        const auto it = _values.find(key);
        batch.Changes.emplace_back(key, it != _values.end() ? it->second : StoredValue{});
        sent.Keys.push_back(key);
    }
    _dirty.clear();
    _inFlight.push_back(std::move(sent));
    _backEnd->Commit(std::move(batch), _values);
    // A back end that writes at once has the outcome now; the player hears of it this frame.
    Pump(false);
}

bool CachedStore::Pump(bool wait) {
    if (_backEnd == nullptr) return false;
    bool took = false;
    while (std::optional<CommitOutcome> outcome = _backEnd->TakeOutcome(wait)) {
        Apply(*outcome);
        took = true;
        wait = false;  // one outcome waited for is enough; the rest only when they are ready
    }
    return took;
}

void CachedStore::Apply(const CommitOutcome& outcome) {
    size_t at = 0;
    while (at < _inFlight.size() && _inFlight[at].Id != outcome.Id) ++at;
    // A batch given up on with an earlier failure: its changes were taken back already.
    if (at == _inFlight.size()) return;
    if (outcome.Trouble == StoreTrouble::None) {
        const std::vector<std::string> keys = std::move(_inFlight[at].Keys);
        _inFlight.erase(_inFlight.begin() + static_cast<std::ptrdiff_t>(at));
        for (const std::string& key : keys) Forget(key);
        if (_saveTrouble != StoreTrouble::None) {
            Warn("saving the profile works again; the kept changes are written");
            Tell(ProfileNotices::SavedAgain());
        }
        _saveTrouble = StoreTrouble::None;
        _troubleDetail.clear();
        return;
    }
    // Nothing of this batch reached the storage, and the back end tries none that followed it: all of
    // their changes go with the next Save, which says it carries them (a key gone from memory since is
    // a delete still to be written).
    for (size_t i = at; i < _inFlight.size(); ++i) {
        for (const std::string& key : _inFlight[i].Keys) Touch(key);
    }
    _inFlight.resize(at);
    _lastFailure = _lastSent;
    if (outcome.Trouble != _saveTrouble) {
        const size_t n = _dirty.size();
        Warn(Joined({"saving the profile failed: ", outcome.Detail, "; the changes are kept for the next save (",
                     std::to_string(n), n == 1 ? " key)" : " keys)"}));
        Tell(ProfileNotices::SaveFailed(outcome.Trouble));
    }
    _saveTrouble = outcome.Trouble;
    _troubleDetail = outcome.Detail;
}

void CachedStore::Forget(const std::string& key) {
    if (_dirty.contains(key)) return;
    const auto it = _values.find(key);
    if (it != _values.end() && it->second.Empty()) _values.erase(it);
}

std::string CachedStore::TakeNotice(Language language) {
    Pump(false);
    return Tr(language, _notices.Take());
}

size_t CachedStore::UnsavedCount() const {
    // Each key once: those changed since, then those only on their way (in their first batch).
    size_t n = _dirty.size();
    for (size_t b = 0; b < _inFlight.size(); ++b) {
        for (const std::string& key : _inFlight[b].Keys) {
            if (_dirty.contains(key)) continue;
            bool earlier = false;
            for (size_t e = 0; e < b && !earlier; ++e) {
                earlier = std::find(_inFlight[e].Keys.begin(), _inFlight[e].Keys.end(), key) != _inFlight[e].Keys.end();
            }
            n += earlier ? 0 : 1;
        }
    }
    return n;
}

size_t CachedStore::KeyCount() const {
    return static_cast<size_t>(
        std::count_if(_values.begin(), _values.end(), [](const auto& entry) { return !entry.second.Empty(); }));
}

void CachedStore::Settle() {
    // A back end that has nothing more to report while batches wait breaks its contract; better an
    // unsettled store than a game that hangs.
    while (!_inFlight.empty() && Pump(true)) {
    }
}

std::string CachedStore::Finish(int32_t lockWaitMs, Language language) {
    _finished = true;
    if (!_persistent) return std::string();
    Settle();
    // As at any Save, only a failure makes the changes that were never saved go too.
    if (_saveTrouble == StoreTrouble::None || _dirty.empty()) return std::string();
    Send(lockWaitMs);
    Settle();
    if (_saveTrouble == StoreTrouble::None) return std::string();
    std::string lost;
    size_t named = 0;
    for (const std::string& key : _dirty) {
        if (named == NamedLostKeys) break;
        if (named++ > 0) lost += ", ";
        lost += key;
    }
    const size_t n = _dirty.size();
    const std::string more = n > named ? Joined({" and ", std::to_string(n - named), " more"}) : std::string();
    Warn(Joined({"quitting while the profile cannot be saved (", _troubleDetail, "); not saved: ", std::to_string(n),
                 n == 1 ? " key (" : " keys (", lost, more, ")"}));
    return Tr(language, ProfileNotices::NotSavedAtQuit(_saveTrouble));
}

void CachedStore::Tell(MsgText notice) { _notices.Tell(std::move(notice)); }

void CachedStore::Warn(std::string line) {
    _lastWarning = std::move(line);
    _backEnd->Log(_lastWarning);
}

}  // namespace Halvane::Core
