#pragma once
#include <string_view>

#include "core/foundation/Enums.hpp"
#include "core/foundation/SoundIds.hpp"

namespace Halvane::Core {

struct Game;
struct RunState;

// Small rules several screens share.
namespace ScreenCommon {

// The loop of a run on screen: the boss's while it is in a boss fight, else the dungeon's (also with no
// run).
EngineLayer::MusicMood RunMood(const RunState* run);
// The run's screens (the run, its offers, its shop and its pause) play the run's loop.
EngineLayer::MusicMood GameRunMood(const Game& g);
// → `screen`, with `sound`.
void GoTo(Game& g, ScreenId screen, SfxId sound);

}  // namespace ScreenCommon

}  // namespace Halvane::Core
