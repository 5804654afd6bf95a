#pragma once
#include <cstdint>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

// One enemy of a room, boss or not. Positions in room px, times in s, speeds in px/s.
// Behaviour lives in the run's enemy update; this is the record it works on.
struct Enemy {
    // Fade-out time after death, s; the enemy is removed when it runs out.
    static constexpr float DeathFadeTime = 0.55f;

    // Boss attack numbers stored in AttackKind.
    static constexpr int32_t AttackCharge = 0;
    static constexpr int32_t AttackRadialVolley = 1;
    static constexpr int32_t AttackSummon = 2;

    EnemyKind Kind = EnemyKind::Crawler;
    Vec2 Pos;
    float Hp = 0.0f;
    float MaxHp = 0.0f;
    float Radius = 0.0f;
    float Speed = 0.0f;
    int32_t Damage = 0;
    int32_t ScrapMin = 0;
    int32_t ScrapMax = 0;
    int32_t Facing = 0;  // towards the player: 0 south, 1 north, 2 east, 3 west
    float AnimTime = 0.0f;
    float Bob = 0.0f;  // bobbing phase, radians
    float HurtFlash = 0.0f;
    float DeathTimer = 0.0f;
    bool Dead = false;
    float ContactCd = 0.0f;
    float OrbitHitCd = 0.0f;
    float ShootCd = 0.0f;
    float StateTimer = 0.0f;
    int32_t State = 0;  // numbered per kind by the behaviour code
    Vec2 AimDir;
    float KnockX = 0.0f;  // px/s
    float KnockY = 0.0f;
    float SpecialTimer = 0.0f;
    int32_t AttackCycle = 0;  // bosses: attacks started
    int32_t AttackKind = 0;   // bosses: AttackCharge, AttackRadialVolley or AttackSummon
    bool Phase2 = false;
    float StunTime = 0.0f;

    // A living enemy with the table's stats for this depth and ascension. Draws three numbers from
    // rng, in this order: ShootCd in [0.5, 1.4), SpecialTimer in [0.8, 1.6), Bob in [0, 6.28).
    static Enemy Create(EnemyKind kind, Vec2 pos, int32_t depth, int32_t ascension, Rng& rng);

    bool IsBoss() const {
        return Kind == EnemyKind::Warden || Kind == EnemyKind::Colossus || Kind == EnemyKind::AbyssCore;
    }
    std::string BossName() const;
};

}  // namespace Halvane::Core
