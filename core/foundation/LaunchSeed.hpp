#pragma once
#include <cstdint>

namespace Halvane::Core {

// What the game's own generator (the one that draws the seeds of new runs) starts from when the game
// is launched. A tick count alone repeats: the game now starts so quickly and evenly that the
// milliseconds since the window system (or the page) started are nearly the same at every launch, and
// so were the first runs' seeds. The wall clock differs between launches, the tick count between two
// launches in the same millisecond of two machines; both are mixed so that every bit of either
// reaches every bit of the result. Game applies its own mask (Game::SeedMask) on top.
struct LaunchSeed {
    // wallMs: ms since 1970 (the system clock); tickMs: any millisecond tick count (the steady clock,
    // SDL_GetTicks, performance.now). Pure, so tests give it clocks of their choosing.
    static uint32_t Mix(uint64_t wallMs, uint64_t tickMs);
    // Mix of the system clock and the steady clock, now.
    static uint32_t Now();
};

}  // namespace Halvane::Core
