/*
 * Answers from the run's state alone whether it ends now: a pending boon or open shop blocks any
 * ending, and victory is tested before death.
 */
#include "core/game/RunEnding.hpp"

#include "core/run/RunState.hpp"

namespace Halvane::Core {

JournalOutcome RunEnding::After(const RunState& run) {
    if (run.BoonPending || run.ShopOpen) return JournalOutcome::None;
    if (run.Victory && run.VictoryTimer > VictoryDelay) return JournalOutcome::Victory;
    if (run.Hero.Dead && run.Hero.DeathTimer > DeathDelay) return JournalOutcome::Death;
    return JournalOutcome::None;
}

}  // namespace Halvane::Core
