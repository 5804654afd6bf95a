/*
 * Picks the music loop from the run's boss state, and changes screens with a sound.
 */
#include "core/game/screens/ScreenCommon.hpp"

#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

EngineLayer::MusicMood ScreenCommon::RunMood(const RunState* run) {
    return run != nullptr && run->IsBossFight() ? EngineLayer::MusicMood::Boss : EngineLayer::MusicMood::Dungeon;
}

EngineLayer::MusicMood ScreenCommon::GameRunMood(const Game& g) { return RunMood(g.Run.get()); }

// Assigns the screen directly, so the target part's Enter is not called here.
void ScreenCommon::GoTo(Game& g, ScreenId screen, SfxId sound) {
    g.Screen = screen;
    g.AddSfx(sound);
}

}  // namespace Halvane::Core
