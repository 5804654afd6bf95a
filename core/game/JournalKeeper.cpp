#include "core/game/JournalKeeper.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/journal/JournalPlayer.hpp"
#include "core/journal/JournalReader.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/run/RunState.hpp"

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

std::string JournalKeeper::Key() { return Cfg::SaveKey("journal_"); }

JournalKeeper::JournalKeeper(ISaveStore* save) : _save(save) {}

JournalKeeper::~JournalKeeper() = default;

std::string JournalKeeper::FindSuspended(Language language) {
    Suspended.reset();
    _found.reset();
    if (_save == nullptr || !RunJournal::HasStored(*_save, Key())) return std::string();
    RunJournal stored;
    JournalError e = stored.LoadFrom(*_save, Key());
    if (e.IsOk()) e = CheckJournalBuild(stored.Header(), GameVersion, Fingerprint);
    if (e.IsOk() && !stored.Ended()) {
        SuspendedRun info;
        info.Endless = stored.Header().Endless;
        info.Depth = std::clamp(_save->GetInt(DepthKey(), 1), 1, MaxShownDepth);
        Suspended = info;
        _found = std::move(stored);
        return std::string();
    }
    // The version a journal needs is readable even when its format is not.
    std::vector<uint8_t> bytes;
    std::string version;
    if (RunJournal::ReadStored(*_save, Key(), bytes).IsOk()) version = JournalReader(bytes).Header().GameVersion;
    const bool otherBuild = e.Status == JournalStatus::OtherBuild || e.Status == JournalStatus::UnsupportedFormat;
    return KeepSuspendedAsReplay(otherBuild && !version.empty() ? Refusal::OtherBuild : Refusal::Damaged, version,
                                 language);
}

std::string JournalKeeper::KeepSuspendedAsReplay(Refusal why, const std::string& version, Language language) {
    Suspended.reset();
    _found.reset();
    std::vector<uint8_t> bytes;
    if (_save != nullptr && RunJournal::ReadStored(*_save, Key(), bytes).IsOk()) {
        std::string version = JournalReader(bytes).Header().GameVersion;
        Queue(std::move(bytes), "old-" + FileNamePart(version) + std::string(RunJournal::ReplayFileExtension),
              ReplaySave::Kind::Refused);
        _refused = why;
        _refusedVersion = version;
    }
    // Until the host has kept it, the journal stays in the store: a new run's first flush replaces it.
    switch (why) {
        case Refusal::OtherBuild: return Tr(language, MsgId::SuspendedOtherBuild, {{"version", version}});
        case Refusal::Damaged: return std::string(Tr(language, MsgId::SuspendedDamaged));
        case Refusal::Unbuildable:
        case Refusal::None: break;
    }
    return std::string(Tr(language, MsgId::SuspendedUnbuildable));
}

void JournalKeeper::Begin(int32_t seed, int32_t ascension, const MetaProgress* profile, bool endless, RunMode mode,
                          const CalendarDate& date) {
    // A run without a profile reads a fresh one's upgrades and no carried scrap.
    const MetaProgress fresh;
    JournalHeader header = JournalHeader::ForNewRun(GameVersion, Fingerprint, seed, endless, ascension,
                                                    profile != nullptr ? *profile : fresh);
    header.Tag = RunTag(mode, date);
    Journal.Begin(header);
    LastReplay.clear();
}

JournalKeeper::Continued JournalKeeper::Continue(MetaProgress* meta, GameSettings* settings) {
    Continued out;
    if (!Suspended.has_value() || _save == nullptr) return out;
    RunJournal journal;
    JournalError e = JournalError::Ok();
    if (_found.has_value() && _found->StillStored(*_save, Key())) {
        journal = std::move(*_found);
    } else {
        e = journal.LoadFrom(*_save, Key());
    }
    _found.reset();
    ReplayResult rebuilt;
    if (e.IsOk()) {
        rebuilt = Rebuild(journal, meta, settings);
        e = rebuilt.Error;
    }
    if (!e.IsOk()) {
        out.Notice = KeepSuspendedAsReplay(Refusal::Unbuildable, std::string(),
                                           settings != nullptr ? settings->TextLanguage() : Language::Chinese);
        return out;
    }
    // The run was counted and its carried scrap spent when it began: nothing of that is done again.
    Journal = std::move(journal);
    out.Run = std::move(rebuilt.Run);
    ReadRunTag(Journal.Header().Tag, out.Mode, out.DailyDate);
    Suspended.reset();
    PendingRun.reset();
    LastReplay.clear();
    _clock = 0.0f;
    _room = out.Run->Current;
    _depth = out.Run->Depth;
    return out;
}

void JournalKeeper::Store(const RunState* run) {
    if (_save == nullptr || run == nullptr || !Journal.Begun() || Journal.Ended()) return;
    Journal.SaveTo(*_save, Key());
    _save->SetInt(DepthKey(), run->Depth);
    _refused = Refusal::None;  // an older journal under the key, if any, is replaced now
    _clock = 0.0f;
    _room = run->Current;
    _depth = run->Depth;
}

void JournalKeeper::Flush(const RunState* run) {
    if (_save == nullptr || run == nullptr || !Journal.Begun() || Journal.Ended()) return;
    Store(run);
    _save->Save();
}

void JournalKeeper::AfterRunFrame(const RunState* run, float dt) {
    if (run == nullptr || !Journal.Recording()) return;
    _clock += dt;
    if (_clock >= FlushInterval || run->Current != _room || run->Depth != _depth) Flush(run);
}

void JournalKeeper::End(JournalOutcome outcome, const RunState* run, int32_t runId) {
    if (!Journal.Begun()) return;  // this game has not written a journal: the store's is not ours to end
    if (!Journal.Ended()) {
        Journal.End(outcome);
        LastReplay = Journal.Bytes();
        _lastReplayName = FileNameFor(run != nullptr ? run->Depth : 0, outcome);
        _lastRunId = runId;
        Queue(LastReplay, _lastReplayName, ReplaySave::Kind::Automatic, runId);
    }
    ForgetStored();
}

ReplayResult JournalKeeper::Rebuild(RunJournal& journal, MetaProgress* meta, GameSettings* settings) const {
    ReplayResult rebuilt;
    rebuilt.Error = CheckJournalBuild(journal.Header(), GameVersion, Fingerprint);
    if (!rebuilt.Error.IsOk()) return rebuilt;
    return ReplayJournal(journal, ReplayOptions{GameVersion, Fingerprint, meta, settings});
}

JournalKeeper::Continued JournalKeeper::AbandonSuspended() {
    Continued given;
    if (_save == nullptr) return given;
    RunJournal stored;
    if (stored.LoadFrom(*_save, Key()).IsOk() && !stored.Ended()) {
        // What it counts toward and what it reached, before its journal is sealed.
        ReadRunTag(stored.Header().Tag, given.Mode, given.DailyDate);
        given.Run = Rebuild(stored, nullptr, nullptr).Run;
        if (given.Run == nullptr) {
            // A journal that no longer rebuilds still was a run the player began: it counts as one that
            // reached nothing.
            const JournalHeader& h = stored.Header();
            given.Run = std::make_unique<RunState>(h.Seed, h.Ascension, nullptr, nullptr, h.Endless);
        }
        if (stored.End(JournalOutcome::Abandon)) {
            const int32_t depth = Suspended.has_value() ? Suspended->Depth : 0;
            Queue(stored.Bytes(), FileNameFor(depth, JournalOutcome::Abandon), ReplaySave::Kind::Automatic);
        }
    }
    ForgetStored();
    Suspended.reset();
    _found.reset();
    return given;
}

void JournalKeeper::SetAside(const RunState* run) {
    if (run == nullptr || !Journal.Begun() || Journal.Ended()) return;
    Flush(run);
    Journal = RunJournal{};
    FindSuspended(Language::Chinese);  // it is this very journal, which this build continues: no notice
}

bool JournalKeeper::KeepLastReplay() {
    if (LastReplay.empty()) return false;
    Queue(LastReplay, _lastReplayName, ReplaySave::Kind::Own, _lastRunId);
    return true;
}

void JournalKeeper::ForgetStored() {
    if (_save == nullptr) return;
    RunJournal::Clear(*_save, Key());
    _save->DeleteKey(DepthKey());
}

void JournalKeeper::Queue(std::vector<uint8_t> bytes, std::string fileName, ReplaySave::Kind kind, int32_t runId) {
    ReplaySave r;
    r.Bytes = std::move(bytes);
    r.FileName = std::move(fileName);
    r.What = kind;
    r.RunId = runId;
    ReplaySaves.push_back(std::move(r));
    if (ReplaySaves.size() > MaxPendingReplays) ReplaySaves.erase(ReplaySaves.begin());
}

std::string JournalKeeper::Kept(ReplaySave::Kind kind, bool ok, std::string_view where, Language language) {
    switch (kind) {
        case ReplaySave::Kind::Own:
            return ok ? Tr(language, MsgId::ReplayKept, {{"where", where}})
                      : std::string(Tr(language, MsgId::ReplayNotKept));
        case ReplaySave::Kind::Automatic: break;  // kept quietly; a failure costs only the spare copy
        case ReplaySave::Kind::Refused: {
            // Only while the store still holds that journal: a run begun since has replaced it.
            if (_refused == Refusal::None) break;
            const bool kept = ok && _save != nullptr;
            if (kept) {
                ForgetStored();
                _save->Save();
            }
            const TextArg version("version", _refusedVersion);
            const TextArg place("where", where);
            std::string notice;
            switch (_refused) {
                case Refusal::OtherBuild:
                    notice = kept ? Tr(language, MsgId::SuspendedOtherBuildKept, {version, place})
                                  : Tr(language, MsgId::SuspendedOtherBuildStays, {version});
                    break;
                case Refusal::Damaged:
                    notice = Tr(language, kept ? MsgId::SuspendedDamagedKept : MsgId::SuspendedDamagedStays, {place});
                    break;
                case Refusal::Unbuildable:
                case Refusal::None:
                    notice = Tr(language, kept ? MsgId::SuspendedUnbuildableKept : MsgId::SuspendedUnbuildableStays,
                                {place});
                    break;
            }
            _refused = Refusal::None;
            return notice;
        }
    }
    return std::string();
}

}  // namespace Halvane::Core
