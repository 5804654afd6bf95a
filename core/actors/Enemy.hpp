#pragma once
#include <cstdint>
#include <string>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/Vec2.hpp"
#include "core/text/MsgId.hpp"

namespace Halvane::Core {

// One enemy of a room, boss or not. Positions in room px, times in s, speeds in px/s.
// Behaviour lives in the run's enemy update; this is the record it works on.
struct Enemy {
    // Fade-out time after death, s; the enemy is removed when it runs out.
    static constexpr float DeathFadeTime = 0.55f;

    // Behaviour states stored in State. Each kind uses the ones it needs: the walk (or idle, stalk,
    // approach) and a wind-up (or a lit fuse) for most, a charge and its recovery for the brute, the
    // charger and a boss's charge, the aim for the sentry.
    static constexpr int32_t StateMove = 0;
    static constexpr int32_t StateWindUp = 1;
    static constexpr int32_t StateCharge = 2;
    static constexpr int32_t StateRecover = 3;
    static constexpr int32_t StateAim = 4;

    // Boss attack numbers stored in AttackKind, taken in turn.
    static constexpr int32_t AttackCharge = 0;
    static constexpr int32_t AttackRadialVolley = 1;
    static constexpr int32_t AttackSummon = 2;
    static constexpr int32_t AttackKinds = 3;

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
    int32_t State = StateMove;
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

    static constexpr bool IsBossKind(EnemyKind kind) {
        return kind == EnemyKind::Warden || kind == EnemyKind::Colossus || kind == EnemyKind::AbyssCore;
    }
    bool IsBoss() const { return IsBossKind(Kind); }
    MsgId BossName() const;
};

}  // namespace Halvane::Core
