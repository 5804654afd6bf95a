#include "core/run/RunState.hpp"

namespace Halvane::Core {

Enemy* RunState::FindMeleeAssist(const Player&) { return nullptr; }
void RunState::DoMeleeHit() {}
void RunState::FinisherShockwave(const Player&, int32_t) {}
void RunState::HitEnemy(Enemy&, float, bool, Vec2, float) {}
void RunState::DealRawDamage(Enemy&, float, Rgba, Vec2) {}
void RunState::KillEnemy(Enemy&) {}
void RunState::SplitEnemy(Enemy&) {}
void RunState::ChainBurst(Enemy&) {}
void RunState::SparkBurst(Vec2) {}
void RunState::DropScrap(Vec2, int32_t, int32_t) {}
void RunState::AddScrapPickup(Vec2, int32_t) {}
void RunState::AddHeartPickup(Vec2) {}
void RunState::DamageProp(Prop&) {}
void RunState::DamagePlayer(int32_t, Vec2, Vec2) {}
void RunState::ThornsBurst(Vec2) {}
void RunState::Die() {}

}  // namespace Halvane::Core
