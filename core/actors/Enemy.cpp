#include "core/actors/Enemy.hpp"

#include "core/actors/BossTable.hpp"
#include "core/actors/EnemyTable.hpp"

namespace Halvane::Core {

Enemy Enemy::Create(EnemyKind kind, Vec2 pos, int32_t depth, int32_t ascension, Rng& rng) {
    const EnemyStats stats = EnemyTable::Stats(kind, depth, ascension);
    Enemy e;
    e.Kind = kind;
    e.Pos = pos;
    e.Hp = stats.Hp;
    e.MaxHp = stats.Hp;
    e.Radius = stats.Radius;
    e.Speed = stats.Speed;
    e.Damage = stats.Damage;
    e.ScrapMin = stats.ScrapMin;
    e.ScrapMax = stats.ScrapMax;
    // Staggered first shot and special move so a freshly spawned group does not act in unison.
    // The order of these draws is part of the run's reproducibility.
    e.ShootCd = rng.Range(0.5f, 1.4f);
    e.SpecialTimer = rng.Range(0.8f, 1.6f);
    e.Bob = rng.Range(0.0f, 6.28f);
    return e;
}

MsgId Enemy::BossName() const { return BossTable::Name(Kind); }

}  // namespace Halvane::Core
