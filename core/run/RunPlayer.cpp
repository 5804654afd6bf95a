#include "core/run/RunState.hpp"

namespace Halvane::Core {

void RunState::UpdateAim(const InputFrame&) {}
void RunState::UpdatePlayer(const InputFrame&, float) {}
void RunState::DashStrike() {}
void RunState::CastEmp(Player&) {}
void RunState::ShootPlayerBullet(Vec2, Vec2, float, float) {}
Vec2 RunState::MoveEntity(Vec2, float, float, float, bool) { return {}; }
Vec2 RunState::ResolveAxis(Vec2, float, bool, bool, bool) { return {}; }
bool RunState::IsSolidCell(int32_t, int32_t, bool) const { return false; }
float RunState::PropHalfW(PropKind) { return 0; }
float RunState::PropHalfH(PropKind) { return 0; }
int32_t RunState::DominantDir(float, float) { return 0; }

}  // namespace Halvane::Core
