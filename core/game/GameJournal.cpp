#include <string>

#include "core/game/Game.hpp"
#include "core/journal/JournalPlayer.hpp"

// The game's side of the run journal: continuing a suspended run, the question before a new run
// replaces it, the run's steps taken from menus and the replay files' answers. The journal itself is
// the JournalKeeper's.
namespace Halvane::Core {

ScreenId Game::RunScreen() const {
    if (Run != nullptr && Run->BoonPending) return ScreenId::BoonChoice;
    if (Run != nullptr && Run->ShopOpen) return ScreenId::Shop;
    return ScreenId::Run;
}

bool Game::AskBeforeReplacing(const PendingStart& start) {
    if (!Keeper.Suspended.has_value()) return false;
    Keeper.PendingRun = start;
    Ask(QuestionKind::ReplaceSuspended);
    return true;
}

void Game::SaveAndQuit() {
    if (Run == nullptr || _runEnded) return;
    // Flushed and committed: it is the suspended run the title offers to continue, counted as nothing
    // yet (it was counted as begun when it began).
    Keeper.SetAside(Run.get());
    Run.reset();
    Screen = ScreenId::Title;
    ShowToast(Tr(Settings.TextLanguage(), MsgId::PauseSavedToast));
    AddSfx(SfxId::UiMove);
}

void Game::GiveUpSuspended() {
    const JournalKeeper::Continued given = Keeper.AbandonSuspended();
    // Counted as a run abandoned from the pause menu is: the statistics, and a scored daily attempt's
    // result for its day.
    if (given.Run != nullptr) Lifetime.CountRunEnd(*given.Run, given.Mode, given.DailyDate, false, true);
}

bool Game::ContinueRun() {
    if (!Keeper.Suspended.has_value() || Save == nullptr) return false;
    JournalKeeper::Continued continued = Keeper.Continue(&Meta, &Settings);
    if (continued.Run == nullptr) {
        ShowToast(continued.Notice);
        AddSfx(SfxId::Deny);
        return false;
    }
    Run = std::move(continued.Run);
    Mode = continued.Mode;
    DailyDate = continued.DailyDate;
    if (IsDaily(Mode)) Run->Meta = nullptr;  // as it began: without the profile
    _runEnded = false;
    LastSeed = Run->Seed;
    LastKiller = -1;
    LastEndless = Run->Endless;
    LastStats.reset();
    LastShards = 0;
    LastCarryScrap = 0;
    Screen = ScreenId::Pause;
    AddSfx(SfxId::UiSelect);
    return true;
}

bool Game::ApplyRunEvent(JournalEvent kind, int32_t arg) {
    if (Run == nullptr || !ApplyJournalEvent(*Run, kind, arg)) return false;
    Keeper.Journal.RecordEvent(kind, arg);
    return true;
}

void Game::SaveLastReplay() { AddSfx(Keeper.KeepLastReplay() ? SfxId::UiSelect : SfxId::Deny); }

}  // namespace Halvane::Core
