#include "core/run/RunState.hpp"

namespace Halvane::Core {

void RunState::UpdateOrbitGears(float) {}
void RunState::UpdateTurrets(float) {}
void RunState::UpdateBullets(float) {}
void RunState::UpdateProps(float) {}
void RunState::UpdatePickups(float) {}
void RunState::CollectPickup(Pickup&) {}

}  // namespace Halvane::Core
