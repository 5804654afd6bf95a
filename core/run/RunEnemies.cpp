#include "core/run/RunState.hpp"

namespace Halvane::Core {

void RunState::SpawnEnemies(RoomRuntime&) {}
Vec2 RunState::FindFreeSpawn(Vec2, float) { return {}; }
Vec2 RunState::Offset(int32_t) { return {}; }
EnemyKind RunState::PickEnemyKind() { return EnemyKind::Crawler; }
void RunState::UpdateEnemies(float) {}
void RunState::UpdateEnemyAi(Enemy&, float) {}
void RunState::UpdateCharger(Enemy&, float, Vec2, float) {}
void RunState::UpdateBomber(Enemy&, float, Vec2, float) {}
void RunState::UpdateSplitter(Enemy&, float, Vec2, float) {}
void RunState::UpdateWarden(Enemy&, float, Vec2, float) {}
void RunState::ExplodeBomber(Enemy&) {}
bool RunState::HasLineOfSight(Vec2, Vec2) const { return false; }
void RunState::ShootBullet(Vec2, Vec2, float, float, int32_t) {}

}  // namespace Halvane::Core
