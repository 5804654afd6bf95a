#include <string>

#include "core/foundation/Util.hpp"
#include "core/game/Game.hpp"
#include "core/persist/ISaveStore.hpp"
#include "core/persist/SeedCode.hpp"

// Seeded runs and the daily challenge: how they start and what their end counts toward (RunMode).
namespace Halvane::Core {

CalendarDate Game::CalendarToday() const { return Calendar ? Calendar() : CalendarDate::Local(); }

void Game::StartSeededRun(int32_t seed, bool endless) {
    if (AskBeforeReplacing(PendingStart{RunMode::Seeded, seed, endless})) return;
    // The profile's upgrades and ascension, but not the scrap a lost run carried: that waits for the
    // next normal run, untouched.
    const int32_t carried = Meta.CarryScrap;
    Meta.CarryScrap = 0;
    BeginRun(seed, Meta.Ascension, &Meta, endless, RunMode::Seeded);
    Meta.CarryScrap = carried;
    Keeper.Flush(Run.get());  // nothing else of the start is saved
    ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastSeededRun, {{"seed", SeedCode::Format(seed)}}));
}

void Game::StartDailyRun() {
    if (AskBeforeReplacing(PendingStart{RunMode::Daily, 0, false})) return;
    const CalendarDate date = CalendarToday();
    if (!date.Valid()) {
        // A clock that gives no date has no daily challenge.
        ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastNoDate));
        AddSfx(SfxId::Deny);
        return;
    }
    const bool scored = !Lifetime.DailyAttempted(date);
    DailyDate = date;
    // No profile: a fresh profile's upgrades, nothing carried.
    BeginRun(DailyRun::Seed(date), 0, nullptr, false, scored ? RunMode::Daily : RunMode::DailyPractice);
    if (!scored) {
        Keeper.Flush(Run.get());  // nothing else of the start is saved
        ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastDailyPractice));
        return;
    }
    // The attempt is taken now, in the store, so that quitting or a crash gives no second scored try.
    Lifetime.TakeDailyAttempt(date);
    CountRunStarted();
    Meta.Save(Save);
    ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastDailyScored, {{"date", date.Text()}}));
}

void Game::CopySeed() {
    if (Run == nullptr) return;
    Clipboard = SeedCode::Format(Run->Seed);
    ShowToast(Tr(Settings.TextLanguage(), MsgId::ToastSeedCopied));
    AddSfx(SfxId::UiSelect);
}

std::string Game::RecordMode() const {
    const bool endless = Run != nullptr && Run->Endless;
    switch (Mode) {
        case RunMode::Seeded: return std::string(endless ? RunRecord::SeededEndless : RunRecord::Seeded);
        case RunMode::Daily:
        case RunMode::DailyPractice: return std::string(RunRecord::Daily);
        case RunMode::Normal: break;
    }
    return std::string(endless ? RunRecord::EndlessMode : RunRecord::Standard);
}

void Game::HandOverScoredDaily() {
    if (Mode == RunMode::Daily) Board.ScoredDailyEnded(Keeper.LastReplay, DailyDate);
}

void Game::RecordRunEnd(bool won, bool abandoned) {
    _runEnded = true;
    if (Run == nullptr) return;
    // An abandoned run has no record and no shards, as ever; the statistics count it as lost (to no
    // enemy), and a scored daily attempt ends there with what it reached.
    if (!abandoned && KeepsRecord(Mode)) Meta.AddRecord(NewRecord(won));
    Lifetime.CountRunEnd(*Run, Mode, DailyDate, won, abandoned);
    // Every run that ends is in the history, whatever it counts toward.
    _historyId = History.Add(Save, HistoryEntryOf(won, abandoned));
}

}  // namespace Halvane::Core
