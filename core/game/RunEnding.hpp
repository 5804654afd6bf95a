#pragma once
#include "core/journal/JournalFormat.hpp"

namespace Halvane::Core {

struct RunState;

// When the game ends a run. After each run update on the run screen the game leaves the run for the
// death or victory summary once the hero has been dead for DeathDelay s, or the core has been taken for
// VictoryDelay s, unless a boon offer or the shop has just opened (those screens come first and the run
// waits behind them). A replay checked without a Game (the daily board's server) asks the same question
// after every replayed frame, so a journal that goes on past the end, or stops before it, is found out.
struct RunEnding {
    static constexpr float DeathDelay = 1.0f;    // s after the killing blow
    static constexpr float VictoryDelay = 0.7f;  // s after the core is taken

    // Death or Victory when the game would end the run after this update; None while it goes on.
    static JournalOutcome After(const RunState& run);
};

}  // namespace Halvane::Core
