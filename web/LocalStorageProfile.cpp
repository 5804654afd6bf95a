#include "web/LocalStorageProfile.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "web/Browser.hpp"
#include "web/ProfileText.hpp"

namespace Halvane::WebLayer {

namespace {

enum class Stored : int32_t { Unavailable = -1, Absent = 0, Present = 1 };

// The storage's text under `key`.
Stored Read(const std::string& key, std::string& text) {
    char* raw = nullptr;
    const int32_t found = halvane_storage_read(key.c_str(), &raw);
    text = raw != nullptr ? std::string(raw) : std::string();
    std::free(raw);
    if (found < 0) return Stored::Unavailable;
    return found > 0 ? Stored::Present : Stored::Absent;
}

Core::StoreOpening InMemory(Core::StoreTrouble why, std::string warning) {
    Core::StoreOpening opened;
    opened.Trouble = why;
    if (!warning.empty()) opened.Warnings.push_back(std::move(warning));
    return opened;
}

}  // namespace

Core::StoreOpening LocalStorageProfile::Open(Core::StoredValues& values) {
    values.clear();
    std::string text;
    const Stored found = Read(std::string(ProfileKey), text);
    if (found == Stored::Unavailable) {
        return InMemory(Core::StoreTrouble::StorageRefused,
                        "the page may not use the browser's storage; the profile lives in memory only");
    }
    // Another tab of the game that opened the profile first keeps it: this one plays what it read and
    // writes nothing, so neither tab's progress overwrites the other's.
    const bool owner = halvane_storage_owner() != 0;
    if (found == Stored::Absent) {
        if (!owner) return InMemory(Core::StoreTrouble::OtherTab, std::string());
        Core::StoreOpening opened;
        opened.Persistent = true;
        return opened;
    }
    switch (ProfileText::Read(text, values)) {
        case ProfileText::Verdict::Ok: {
            if (!owner) {
                return InMemory(Core::StoreTrouble::OtherTab,
                                "another tab of the game holds the profile; this one plays without saving");
            }
            Core::StoreOpening opened;
            opened.Persistent = true;
            return opened;
        }
        case ProfileText::Verdict::Newer:
            return InMemory(Core::StoreTrouble::Newer,
                            "the stored profile comes from a later version; it is left "
                            "alone and this session is not saved");
        case ProfileText::Verdict::Damaged: break;
    }
    const std::string kept = std::to_string(values.size());
    // The tab that holds the profile deals with the damage; this one plays what it could read.
    if (!owner) return InMemory(Core::StoreTrouble::OtherTab, std::string());
    const std::string aside = CopyAside(text);
    if (aside.empty()) {
        return InMemory(Core::StoreTrouble::DamagedNotCopied,
                        "the stored profile is damaged and could not be copied aside; it is left as it is and "
                        "this session plays the " +
                            kept + " keys that could be read, without saving");
    }
    Core::StoreOpening opened;
    opened.Persistent = true;
    opened.Aside = Core::ProfileAside::DamagedCopy;
    opened.AsideName = aside;
    opened.AsidePath = aside;
    opened.Warnings.push_back("the stored profile is damaged; copied it to " + aside + " and kept the " + kept +
                              " keys that could be read");
    // What was read replaces the damaged text at once, so that the next visit does not copy it again.
    halvane_storage_write(std::string(ProfileKey).c_str(), ProfileText::Write(values).c_str());
    return opened;
}

std::string LocalStorageProfile::CopyAside(const std::string& text) {
    for (int32_t n = 1; n <= MaxAside; ++n) {
        const std::string key = std::string(AsidePrefix) + std::to_string(n);
        std::string existing;
        const Stored found = Read(key, existing);
        if (found == Stored::Unavailable) return std::string();
        if (found == Stored::Present) {
            if (existing != text) continue;
            return key;  // copied on an earlier visit that could not replace it
        }
        if (halvane_storage_write(key.c_str(), text.c_str()) != 0) return std::string();
        return key;
    }
    return std::string();
}

void LocalStorageProfile::Commit(Core::StoreBatch batch, const Core::StoredValues& cache) {
    if (_failedBatch != 0 && batch.Carries < _failedBatch) {
        _outcomes.push_back(
            {batch.Id, _failedTrouble, "not tried: it lacks the changes of an earlier save that failed"});
        return;
    }
    // What is stored now may hold another tab's saves: only this batch goes over it.
    std::string text;
    Core::StoredValues merged;
    const Stored found = Read(std::string(ProfileKey), text);
    if (found == Stored::Present && ProfileText::Read(text, merged) != ProfileText::Verdict::Ok) {
        // Damaged or from a later version since start-up: this session's whole profile is all there is.
        merged = cache;
    }
    for (auto& [key, value] : batch.Changes) {
        if (value.Empty()) {
            merged.erase(key);
        } else {
            merged[key] = std::move(value);
        }
    }
    const int32_t result = found == Stored::Unavailable ? 2
                                                        : halvane_storage_write(std::string(ProfileKey).c_str(),
                                                                                ProfileText::Write(merged).c_str());
    if (result == 0) {
        _outcomes.push_back({batch.Id, Core::StoreTrouble::None, std::string()});
        return;
    }
    // Nothing of this batch was stored.
    _failedBatch = batch.Id;
    _failedTrouble = result == 1 ? Core::StoreTrouble::StorageFull : Core::StoreTrouble::StorageRefused;
    _outcomes.push_back(
        {batch.Id, _failedTrouble, result == 1 ? "the storage is full" : "the page may not use the storage"});
}

std::optional<Core::CommitOutcome> LocalStorageProfile::TakeOutcome(bool /*wait*/) {
    if (_outcomes.empty()) return std::nullopt;
    Core::CommitOutcome outcome = std::move(_outcomes.front());
    _outcomes.erase(_outcomes.begin());
    return outcome;
}

void LocalStorageProfile::Log(std::string_view line) {
    std::fprintf(stderr, "[WebSaveStore] %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace Halvane::WebLayer
