#pragma once
#include <cstdint>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/Vec2.hpp"

namespace Halvane::Core {

struct MetaProgress;

// The hero of one run. Positions in room px, times in s (every timer counts down to 0), angles in
// radians. Every boon's effect is folded into one of the derived stats below, so movement and
// combat read only those.
struct Player {
    static constexpr float StartInvuln = 0.4f;  // grace at the start of a run, s
    static constexpr float StartX = 160.0f;     // room centre, px
    static constexpr float StartY = 88.0f;

    Vec2 Pos;
    Vec2 Face{0.0f, 1.0f};  // unit facing, south on creation
    int32_t Dir = 0;        // sprite facing: 0 south, 1 north, 2 east, 3 west
    int32_t Hp = 0;
    int32_t MaxHp = 0;
    int32_t Scrap = 0;
    float Invuln = 0.0f;
    float DashTimer = 0.0f;
    float DashCd = 0.0f;
    float AttackTimer = 0.0f;
    float AttackDuration = 0.0f;
    float AttackCd = 0.0f;
    float AttackAngle = 0.0f;
    bool AttackDidHit = false;
    int32_t AttackStep = 0;  // combo step of the current swing, 0 to 2
    bool AttackFinisher = false;
    bool AttackAimed = false;
    float ComboWindow = 0.0f;
    float AimAngle = 0.0f;
    bool AimValid = false;
    float SecondaryCd = 0.0f;
    float SecondaryFlash = 0.0f;
    float OverdriveCharge = 0.0f;  // 0 to Cfg::OverdriveChargeMax
    float OverdriveTime = 0.0f;
    float Skill1Cd = 0.0f;  // pulse
    float Skill2Cd = 0.0f;  // shield
    float Skill3Cd = 0.0f;  // turret
    float ShieldTime = 0.0f;
    float ShieldFlash = 0.0f;
    Vec2 DashDir;
    float WalkTime = 0.0f;
    bool Moving = false;
    float HurtFlash = 0.0f;
    float DashGhostClock = 0.0f;
    float KnockX = 0.0f;  // px/s
    float KnockY = 0.0f;
    bool Dead = false;
    bool ReviveUsed = false;
    float DeathTimer = 0.0f;
    float AttackAnimTime = 0.0f;  // 0 to 1
    float OrbitAngle = 0.0f;
    int32_t ComboCount = 0;     // hits landed this run
    std::vector<BoonId> Boons;  // one entry per level, in the order taken
    // Copied from the profile's permanent upgrades by the run before InitForRun.
    float MetaDamage = 1.0f;
    float MetaMove = 1.0f;
    float MetaDashCd = 1.0f;

    // Fresh start of a run: hit points and scrap from the profile (its MaxHp and StartScrap levels
    // and the carried scrap; null is a fresh profile), the room centre, no boons. The three meta
    // multipliers are not touched: the run copies them in before calling this.
    void InitForRun(const MetaProgress* meta);
    void InitForRun(const MetaProgress& meta);
    // The same from the three profile values it reads.
    void InitForRun(int32_t bonusMaxHp, int32_t bonusStartScrap, int32_t carryScrap);

    int32_t BoonCount(BoonId id) const;
    bool Has(BoonId id) const { return BoonCount(id) > 0; }
    // One more level; false and no change at the boon's maximum level (or for an unknown id).
    bool AddBoon(BoonId id);
    void Heal(int32_t amount);

    bool OverdriveActive() const { return OverdriveTime > 0.0f; }
    // Ignored for amount ≤ 0 and while overdrive runs; the meter stops at its maximum.
    void AddOverdrive(float amount);

    float FacingAngle() const;
    // Ignored for a near-zero input; ties between the axes face north or south.
    void SetFacingFromMovement(float mx, float my);

    // Derived stats, all in float.
    float DamageMultiplier() const;
    float AttackCooldown() const;
    float AttackCooldownForStep(int32_t step) const;
    float MoveSpeed() const;
    float DashCooldown() const;
    float PickupRadius() const;
    float ScrapMultiplier() const;
    float CritChance() const;
    float SparkChance() const;
    int32_t OrbitCount() const { return BoonCount(BoonId::OrbitGear); }
    float KillDashReduction() const;
    bool HasChain() const { return BoonCount(BoonId::ChainLightning) > 0; }
    float ChainDamage() const;
    float ThornsDamage() const;
};

}  // namespace Halvane::Core
