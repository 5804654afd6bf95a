#include <algorithm>
#include <optional>
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/game/Game.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/persist/ISaveStore.hpp"

namespace Halvane::Core {

namespace {
// The depth the suspended run had at its last flush, for the title's continue button only.
std::string DepthKey() { return Cfg::SaveKey("suspended_depth"); }
constexpr int32_t MaxShownDepth = 999;

std::string_view OutcomeWord(JournalOutcome outcome) {
    switch (outcome) {
        case JournalOutcome::Death: return "death";
        case JournalOutcome::Victory: return "victory";
        case JournalOutcome::Abandon: return "abandon";
        case JournalOutcome::None: break;
    }
    return "unfinished";
}

// "d3-death.hvr": short, so that the toast naming the file fits the screen once the host has put the
// time in front of it.
std::string FileNameFor(int32_t depth, JournalOutcome outcome) {
    return "d" + std::to_string(std::clamp(depth, 0, MaxShownDepth)) + "-" + std::string(OutcomeWord(outcome)) +
           std::string(RunJournal::ReplayFileExtension);
}

// What the journal's tag notes about a run, so that a continued run counts toward what it did when it
// began: "normal", "seeded", or "daily"/"practice" and the challenge's date ("daily 2026-12-24").
std::string RunTag(RunMode mode, const CalendarDate& date) {
    switch (mode) {
        case RunMode::Seeded: return "seeded";
        case RunMode::Daily: return "daily " + date.Text();
        case RunMode::DailyPractice: return "practice " + date.Text();
        case RunMode::Normal: break;
    }
    return "normal";
}

// An unknown or damaged tag reads as a normal run.
void ReadRunTag(std::string_view tag, RunMode& mode, CalendarDate& date) {
    mode = RunMode::Normal;
    const auto dated = [&](std::string_view word, RunMode m) {
        if (tag.substr(0, word.size()) != word) return false;
        const std::optional<CalendarDate> d = CalendarDate::Parse(tag.substr(word.size()));
        if (!d.has_value()) return false;
        mode = m;
        date = *d;
        return true;
    };
    if (tag == "seeded") {
        mode = RunMode::Seeded;
    } else if (!dated("daily ", RunMode::Daily)) {
        dated("practice ", RunMode::DailyPractice);
    }
}

// A version text as part of a file name: letters, digits, dots and dashes only.
std::string FileNamePart(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, std::min<size_t>(text.size(), 16))) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
        out += plain ? c : '-';
    }
    return out.empty() ? std::string("unknown") : out;
}
}  // namespace

std::string Game::JournalKey() { return Cfg::SaveKey("journal_"); }

ScreenId Game::RunScreen() const {
    if (Run != nullptr && Run->BoonPending) return ScreenId::BoonChoice;
    if (Run != nullptr && Run->ShopOpen) return ScreenId::Shop;
    return ScreenId::Run;
}

void Game::FindSuspendedRun() {
    Suspended.reset();
    if (Save == nullptr || !RunJournal::HasStored(*Save, JournalKey())) return;
    RunJournal stored;
    JournalError e = stored.LoadFrom(*Save, JournalKey());
    if (e.IsOk()) e = CheckJournalBuild(stored.Header(), GameVersion, Fingerprint);
    if (e.IsOk() && !stored.Ended()) {
        SuspendedRun info;
        info.Endless = stored.Header().Endless;
        info.Depth = std::clamp(Save->GetInt(DepthKey(), 1), 1, MaxShownDepth);
        Suspended = info;
        return;
    }
    // The version a journal needs is readable even when its format is not.
    std::vector<uint8_t> bytes;
    std::string version;
    if (RunJournal::ReadStored(*Save, JournalKey(), bytes).IsOk()) version = JournalReader(bytes).Header().GameVersion;
    const bool otherBuild = e.Status == JournalStatus::OtherBuild || e.Status == JournalStatus::UnsupportedFormat;
    KeepSuspendedAsReplay(otherBuild && !version.empty() ? "未完成的一局来自 " + version + "，无法继续"
                                                         : std::string("未完成的一局已损坏，无法继续"));
}

void Game::KeepSuspendedAsReplay(const std::string& notice) {
    Suspended.reset();
    std::vector<uint8_t> bytes;
    if (Save != nullptr && RunJournal::ReadStored(*Save, JournalKey(), bytes).IsOk()) {
        std::string version = JournalReader(bytes).Header().GameVersion;
        QueueReplay(std::move(bytes), "old-" + FileNamePart(version) + std::string(RunJournal::ReplayFileExtension),
                    ReplaySave::Kind::Refused);
        _refusedNotice = notice;
    }
    // Until the host has kept it, the journal stays in the store: a new run's first flush replaces it.
    ShowToast(notice);
}

bool Game::AskBeforeReplacing(const PendingStart& start) {
    if (!Suspended.has_value()) return false;
    PendingRun = start;
    ConfirmReturn = Screen;
    Screen = ScreenId::ConfirmNewRun;
    AddSfx(SfxId::UiSelect);
    return true;
}

void Game::BeginJournal(int32_t seed, int32_t ascension, const MetaProgress* profile, bool endless, RunMode mode) {
    // A run without a profile reads a fresh one's upgrades and no carried scrap.
    const MetaProgress fresh;
    JournalHeader header = JournalHeader::ForNewRun(GameVersion, Fingerprint, seed, endless, ascension,
                                                    profile != nullptr ? *profile : fresh);
    header.Tag = RunTag(mode, DailyDate);  // set by a daily start before the run is begun
    Journal.Begin(header);
}

bool Game::ContinueRun() {
    if (!Suspended.has_value() || Save == nullptr) return false;
    RunJournal journal;
    JournalError e = journal.LoadFrom(*Save, JournalKey());
    if (e.IsOk()) e = CheckJournalBuild(journal.Header(), GameVersion, Fingerprint);
    ReplayResult rebuilt;
    if (e.IsOk()) {
        rebuilt = ReplayJournal(journal.Bytes(), ReplayOptions{GameVersion, Fingerprint, &Meta, &Settings});
        e = rebuilt.Error;
    }
    if (!e.IsOk()) {
        KeepSuspendedAsReplay("未完成的一局无法继续");
        AddSfx(SfxId::Deny);
        return false;
    }
    // The run was counted and its carried scrap spent when it began: nothing of that is done again.
    Journal = std::move(journal);
    Run = std::move(rebuilt.Run);
    ReadRunTag(Journal.Header().Tag, Mode, DailyDate);
    if (IsDaily(Mode)) Run->Meta = nullptr;  // as it began: without the profile
    Suspended.reset();
    PendingRun.reset();
    _runEnded = false;
    LastSeed = Run->Seed;
    LastKiller = -1;
    LastEndless = Run->Endless;
    LastStats.reset();
    LastShards = 0;
    LastCarryScrap = 0;
    LastReplay.clear();
    _journalClock = 0.0f;
    _journalRoom = Run->Current;
    _journalDepth = Run->Depth;
    Screen = ScreenId::Pause;
    AddSfx(SfxId::UiSelect);
    return true;
}

bool Game::ApplyRunEvent(JournalEvent kind, int32_t arg) {
    if (Run == nullptr || !ApplyJournalEvent(*Run, kind, arg)) return false;
    Journal.RecordEvent(kind, arg);
    return true;
}

void Game::StoreJournal() {
    if (Save == nullptr || Run == nullptr || !Journal.Begun() || Journal.Ended()) return;
    Journal.SaveTo(*Save, JournalKey());
    Save->SetInt(DepthKey(), Run->Depth);
    _refusedNotice.clear();  // an older journal under the key, if any, is replaced now
    _journalClock = 0.0f;
    _journalRoom = Run->Current;
    _journalDepth = Run->Depth;
}

void Game::FlushJournal() {
    if (Save == nullptr || Run == nullptr || !Journal.Begun() || Journal.Ended()) return;
    StoreJournal();
    Save->Save();
}

void Game::AfterRunUpdate(float dt) {
    if (Run == nullptr || !Journal.Recording()) return;
    _journalClock += dt;
    if (_journalClock >= JournalFlushInterval || Run->Current != _journalRoom || Run->Depth != _journalDepth) {
        FlushJournal();
    }
}

void Game::EndJournal(JournalOutcome outcome) {
    if (!Journal.Begun()) return;  // this game has not written a journal: the store's is not ours to end
    if (!Journal.Ended()) {
        Journal.End(outcome);
        LastReplay = Journal.Bytes();
        _lastReplayName = FileNameFor(Run != nullptr ? Run->Depth : 0, outcome);
        QueueReplay(LastReplay, _lastReplayName, ReplaySave::Kind::Automatic);
    }
    if (Save != nullptr) {
        RunJournal::Clear(*Save, JournalKey());
        Save->DeleteKey(DepthKey());
    }
}

void Game::AbandonSuspended() {
    if (Save == nullptr) return;
    RunJournal stored;
    if (stored.LoadFrom(*Save, JournalKey()).IsOk() && !stored.Ended() && stored.End(JournalOutcome::Abandon)) {
        const int32_t depth = Suspended.has_value() ? Suspended->Depth : 0;
        QueueReplay(stored.Bytes(), FileNameFor(depth, JournalOutcome::Abandon), ReplaySave::Kind::Automatic);
    }
    RunJournal::Clear(*Save, JournalKey());
    Save->DeleteKey(DepthKey());
    Suspended.reset();
}

void Game::QueueReplay(std::vector<uint8_t> bytes, std::string fileName, ReplaySave::Kind kind) {
    ReplaySave r;
    r.Bytes = std::move(bytes);
    r.FileName = std::move(fileName);
    r.What = kind;
    ReplaySaves.push_back(std::move(r));
    if (ReplaySaves.size() > MaxPendingReplays) ReplaySaves.erase(ReplaySaves.begin());
}

void Game::ReplayKept(ReplaySave::Kind kind, bool ok, std::string_view where) {
    switch (kind) {
        case ReplaySave::Kind::Own:
            ShowToast(ok ? "回放已保存：" + std::string(where) : std::string("回放没能保存。"));
            break;
        case ReplaySave::Kind::Automatic: break;  // kept quietly; a failure costs only the spare copy
        case ReplaySave::Kind::Refused:
            // Only while the store still holds that journal: a run begun since has replaced it.
            if (_refusedNotice.empty()) break;
            if (ok && Save != nullptr) {
                RunJournal::Clear(*Save, JournalKey());
                Save->DeleteKey(DepthKey());
                Save->Save();
                ShowToast(_refusedNotice + "，已存为回放：" + std::string(where));
            } else {
                ShowToast(_refusedNotice + "；它留在存档里，直到开始新的一局。");
            }
            _refusedNotice.clear();
            break;
    }
}

void Game::SaveLastReplay() {
    if (LastReplay.empty()) {
        AddSfx(SfxId::Deny);
        return;
    }
    QueueReplay(LastReplay, _lastReplayName, ReplaySave::Kind::Own);
    AddSfx(SfxId::UiSelect);
}

}  // namespace Halvane::Core
