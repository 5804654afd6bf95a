/*
 * Keeps the hero's state for one run and turns the boons taken into numbers for movement and
 * combat. The InitForRun overloads all end in the one taking three integers, which empties Boons.
 * AddBoon then appends to that list, and the stat methods count its entries again on each call.
 * Nothing is cached, so a new boon, a lost hit point or the end of overdrive shows in the next
 * read.
 */
#include "core/actors/Player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/actors/Boons.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/persist/MetaProgress.hpp"

namespace Halvane::Core {

namespace {

// Base swing cooldowns of the combo, s: two quick steps, then the slow finisher.
constexpr float ComboStepCooldown = 0.235f;
constexpr float FinisherStepCooldown = 0.46f;

// Below this share of full health the overload core bites harder.
constexpr float OverloadLowHpShare = 0.55f;

}  // namespace

void Player::InitForRun(const MetaProgress* meta) {
    // Extra start scrap per level of the StartScrap upgrade.
    constexpr int32_t StartScrapPerLevel = 20;
    if (meta == nullptr) {
        InitForRun(0, 0, 0);
        return;
    }
    InitForRun(meta->GetLevel(MetaUpgrade::MaxHp), StartScrapPerLevel * meta->GetLevel(MetaUpgrade::StartScrap),
               meta->CarryScrap);
}

void Player::InitForRun(const MetaProgress& meta) { InitForRun(&meta); }

void Player::InitForRun(int32_t bonusMaxHp, int32_t bonusStartScrap, int32_t carryScrap) {
    // Summed wide and kept in range: the carried scrap comes from the stored profile, which a player
    // can edit, and must not overflow into a negative purse.
    const int64_t maxHp = static_cast<int64_t>(Cfg::PlayerMaxHp) + bonusMaxHp;
    // A negative carry counts as 0, so it cannot eat into the starting scrap. With StartScrap
    // level 2 and 15 carried, the sum is 10 + 40 + 15 = 65.
    const int64_t scrap = static_cast<int64_t>(Cfg::StartingScrap) + bonusStartScrap + std::max(carryScrap, 0);
    // The floor of 1 holds even for a large negative bonus, so Hp starts above zero.
    MaxHp = static_cast<int32_t>(std::clamp<int64_t>(maxHp, 1, INT32_MAX));
    Hp = MaxHp;
    Scrap = static_cast<int32_t>(std::clamp<int64_t>(scrap, 0, INT32_MAX));
    Pos = Vec2(StartX, StartY);
    Face = Vec2(0.0f, 1.0f);
    Dir = 0;
    Invuln = StartInvuln;

    SecondaryCd = 0.0f;
    SecondaryFlash = 0.0f;
    OverdriveCharge = 0.0f;
    OverdriveTime = 0.0f;
    Skill1Cd = 0.0f;
    Skill2Cd = 0.0f;
    Skill3Cd = 0.0f;
    ShieldTime = 0.0f;
    ShieldFlash = 0.0f;
    AttackStep = 0;
    AttackCd = 0.0f;
    AttackTimer = 0.0f;
    AttackDuration = 0.0f;
    ComboWindow = 0.0f;
    AimAngle = 0.0f;
    DashTimer = 0.0f;
    DashCd = 0.0f;
    DeathTimer = 0.0f;
    HurtFlash = 0.0f;
    OrbitAngle = 0.0f;
    KnockX = 0.0f;
    KnockY = 0.0f;
    ComboCount = 0;
    WalkTime = 0.0f;

    AttackFinisher = false;
    AttackAimed = false;
    AimValid = false;
    Dead = false;
    ReviveUsed = false;
    Boons.clear();
}

int32_t Player::BoonCount(BoonId id) const { return static_cast<int32_t>(std::count(Boons.begin(), Boons.end(), id)); }

bool Player::AddBoon(BoonId id) {
    // Get is reached only with a known id, so this test has to come first.
    if (!Halvane::Core::Boons::IsKnown(id)) return false;
    if (BoonCount(id) >= Halvane::Core::Boons::Get(id).MaxLevel()) return false;
    Boons.push_back(id);
    if (id == BoonId::ArmorPlate) {
        // The cap rises before the heal so that the new point can be filled at once: 6 of 6
        // becomes 7 of 7, and 3 of 6 becomes 5 of 7.
        MaxHp += 1;
        Hp = std::min(MaxHp, Hp + 2);
    }
    return true;
}

void Player::Heal(int32_t amount) {
    // Summed in 64 bits so a huge heal cannot overflow past the cap.
    const int64_t healed = static_cast<int64_t>(Hp) + static_cast<int64_t>(amount);
    Hp = static_cast<int32_t>(std::min<int64_t>(MaxHp, healed));
}

void Player::AddOverdrive(float amount) {
    if (amount <= 0.0f || OverdriveActive()) return;
    OverdriveCharge = std::min(Cfg::OverdriveChargeMax, OverdriveCharge + amount);
}

float Player::FacingAngle() const { return std::atan2(Face.Y, Face.X); }

void Player::SetFacingFromMovement(float mx, float my) {
    if (std::fabs(mx) < 0.001f && std::fabs(my) < 0.001f) return;
    Face = Vec2(mx, my).Normalized();
    // Face keeps the exact direction while Dir takes only the stronger axis: (0.8, -0.6) gives 2,
    // and the tie (0.5, -0.5) falls to the else branch and gives 1.
    if (std::fabs(mx) > std::fabs(my)) {
        Dir = mx < 0.0f ? 3 : 2;
    } else {
        Dir = my < 0.0f ? 1 : 0;
    }
}

// The bonuses multiply each other. With one HeavyHammer and one OverloadCore at 3 of 6 hit points,
// the low-health limit is 3.3, so the result is MetaDamage × 1.22 × 1.1 × 1.35, about 1.81 times
// MetaDamage; overdrive lifts that to about 2.45.
float Player::DamageMultiplier() const {
    float mult = MetaDamage * (1.0f + 0.22f * static_cast<float>(BoonCount(BoonId::HeavyHammer)));
    const int32_t overload = BoonCount(BoonId::OverloadCore);
    if (overload > 0) {
        const float n = static_cast<float>(overload);
        mult *= 1.0f + 0.1f * n;
        if (static_cast<float>(Hp) <= OverloadLowHpShare * static_cast<float>(MaxHp)) mult *= 1.0f + 0.35f * n;
    }
    if (OverdriveActive()) mult *= Cfg::OverdriveDamageMult;
    return mult;
}

float Player::AttackCooldown() const {
    return Cfg::AttackCooldown / (1.0f + 0.18f * static_cast<float>(BoonCount(BoonId::QuickWrench)));
}

// Any step other than 2 gets the quick cooldown. QuickWrench divides, so more levels shorten the
// wait without reaching zero. One level in overdrive makes the finisher 0.46 / 1.18 × 0.55, about
// 0.21 s.
float Player::AttackCooldownForStep(int32_t step) const {
    const float base = step == 2 ? FinisherStepCooldown : ComboStepCooldown;
    float cd = base / (1.0f + 0.18f * static_cast<float>(BoonCount(BoonId::QuickWrench)));
    if (OverdriveActive()) cd *= Cfg::OverdriveAttackCdMult;
    return cd;
}

float Player::MoveSpeed() const {
    float speed = MetaMove * (1.0f + 0.12f * static_cast<float>(BoonCount(BoonId::HydraulicBoots))) * Cfg::PlayerSpeed;
    if (OverdriveActive()) speed *= Cfg::OverdriveSpeedMult;
    return speed;
}

float Player::DashCooldown() const {
    // The cut is linear, so the result stays positive only up to six levels of HydraulicBoots (1 -
    // 0.9 = 0.1). Keep the boon's maximum level within that.
    return MetaDashCd * (1.0f - 0.15f * static_cast<float>(BoonCount(BoonId::HydraulicBoots))) * Cfg::DashCooldown;
}

float Player::PickupRadius() const { return 26.0f + 26.0f * static_cast<float>(BoonCount(BoonId::MagnetClaw)); }

float Player::ScrapMultiplier() const {
    return (1.0f + 0.2f * static_cast<float>(BoonCount(BoonId::MagnetClaw))) *
           (1.0f + 0.15f * static_cast<float>(BoonCount(BoonId::ScavengerInstinct)));
}

float Player::CritChance() const { return 0.15f * static_cast<float>(BoonCount(BoonId::ScavengerInstinct)); }

float Player::SparkChance() const { return std::min(0.75f, 0.25f * static_cast<float>(BoonCount(BoonId::SparkPlug))); }

float Player::KillDashReduction() const { return 0.8f * static_cast<float>(BoonCount(BoonId::CoolantLoop)); }

// Still 3 with no level taken, so a zero here cannot stand for "no chain"; HasChain answers that.
float Player::ChainDamage() const { return 3.0f + 1.5f * static_cast<float>(BoonCount(BoonId::ChainLightning)); }

float Player::ThornsDamage() const { return 8.0f * static_cast<float>(BoonCount(BoonId::ThornsArmor)); }

}  // namespace Halvane::Core
