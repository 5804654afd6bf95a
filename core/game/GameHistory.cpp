#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/game/Game.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/text/Catalogue.hpp"

// The game's side of the history of finished runs: an entry for every run that ends, the replay files
// the host keeps of them, and what the history page's buttons do. The page itself is
// screens/HistoryScreen.cpp.
namespace Halvane::Core {

namespace {

HistoryEntry::Kind KindOf(RunMode mode, bool endless) {
    switch (mode) {
        case RunMode::Seeded: return endless ? HistoryEntry::Kind::SeededEndless : HistoryEntry::Kind::Seeded;
        case RunMode::Daily: return HistoryEntry::Kind::Daily;
        case RunMode::DailyPractice: return HistoryEntry::Kind::Practice;
        case RunMode::Normal: break;
    }
    return endless ? HistoryEntry::Kind::Endless : HistoryEntry::Kind::Normal;
}

// Whole seconds of play: a broken time reads as none, a huge one as the most a count holds.
int32_t WholeSeconds(float t) {
    if (!(t > 0.0f)) return 0;
    if (t >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::nearbyint(t));
}

}  // namespace

HistoryEntry Game::HistoryEntryOf(bool won, bool abandoned) const {
    HistoryEntry e;
    const CalendarDate today = CalendarToday();
    if (today.Valid()) e.Date = today.Text();
    e.Mode = KindOf(Mode, Run->Endless);
    e.Seed = Run->Seed;
    e.Depth = Run->Depth;
    e.Kills = Run->Stats.Kills;
    e.Seconds = WholeSeconds(Run->Stats.Time);
    e.Ascension = Run->Ascension;
    e.End =
        won ? HistoryEntry::Ending::Won : (abandoned ? HistoryEntry::Ending::Abandoned : HistoryEntry::Ending::Lost);
    if (e.End == HistoryEntry::Ending::Lost && Run->LastHitBy >= 0 && Run->LastHitBy < HistoryEntry::EnemyKinds) {
        e.Killer = Run->LastHitBy;
    }
    for (const BoonId b : Run->Hero.Boons) e.Boons.push_back(static_cast<int32_t>(b));
    return e;
}

std::string Game::KeptReplayOf(const HistoryEntry& entry) const {
    if (!HostReplayFiles.has_value()) return std::string();
    const auto kept = [&](const std::string& file) {
        return !file.empty() &&
               std::find(HostReplayFiles->begin(), HostReplayFiles->end(), file) != HostReplayFiles->end();
    };
    if (kept(entry.OwnFile)) return entry.OwnFile;
    if (kept(entry.AutoFile)) return entry.AutoFile;
    return std::string();
}

void Game::WatchFromHistory(int32_t id) {
    const HistoryEntry* e = History.Find(id);
    const std::string file = e != nullptr ? KeptReplayOf(*e) : std::string();
    if (file.empty()) {
        AddSfx(SfxId::Deny);
        return;
    }
    _replayAwaited = file;
    _replayAsked = true;
    AddSfx(SfxId::UiSelect);
}

void Game::PlaySeedAgain(int32_t id) {
    const HistoryEntry* e = History.Find(id);
    if (e == nullptr || !e->Seed.has_value()) {
        AddSfx(SfxId::Deny);
        return;
    }
    // A daily challenge's seed too plays as a seeded run: its day's attempt is not taken again.
    StartSeededRun(*e->Seed, e->IsEndless());
}

void Game::CopyHistorySeed(int32_t id) {
    const HistoryEntry* e = History.Find(id);
    if (e == nullptr || !e->Seed.has_value()) {
        AddSfx(SfxId::Deny);
        return;
    }
    Clipboard = SeedCode::Format(*e->Seed);
    ShowToast(Tr(Settings.TextLanguage(), MsgId::HistorySeedCopied, {{"seed", Clipboard}}));
    AddSfx(SfxId::UiSelect);
}

void Game::HearReplayFiles(const HostEvents& events) {
    bool named = false;
    for (const ReplayKept& kept : events.ReplaysKept) {
        // A host may keep a file it could not offer (the browser's store, when the download failed).
        if (kept.RunId <= 0 || kept.File.empty() || kept.What == ReplaySave::Kind::Refused) continue;
        named |= History.SetReplay(Save, kept.RunId, kept.What == ReplaySave::Kind::Own, kept.File);
    }
    if (named && Save != nullptr) Save->Save();
    if (events.ReplayFiles.has_value()) HostReplayFiles = events.ReplayFiles;
    if (events.StorageTrouble == ReplayStorage::Full) {
        ShowToast(Tr(Settings.TextLanguage(), MsgId::ReplayStoreFull));
    } else if (events.StorageTrouble == ReplayStorage::Unavailable && !_storageTroubleSaid) {
        // Every run's end would say it again: once is enough.
        _storageTroubleSaid = true;
        ShowToast(Tr(Settings.TextLanguage(), MsgId::ReplayStoreUnavailable));
    }
    if (events.ReplayRead.has_value()) HearReplayRead(*events.ReplayRead);
}

void Game::HearReplayRead(const ReplayBytes& read) {
    if (_replayAwaited.empty() || read.File != _replayAwaited) return;
    _replayAwaited.clear();
    // The player has gone on to something else while the host read it.
    if (Screen != ScreenId::History) return;
    if (!read.Ok) {
        ShowToast(Tr(Settings.TextLanguage(), MsgId::HistoryReplayGone));
        AddSfx(SfxId::Deny);
        AskForReplayList();
        return;
    }
    if (const std::string error = OpenReplay(read.Bytes); !error.empty()) {
        ShowToast(error);
        AddSfx(SfxId::Deny);
        return;
    }
    ReplayReturn = ScreenId::History;
}

}  // namespace Halvane::Core
