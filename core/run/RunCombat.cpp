/*
 * Resolves the fighting of a run: the hero's swing, the boon effects it sets off, enemy deaths,
 * drops and damage to the hero. DoMeleeHit sends each struck enemy through HitEnemy, which may set
 * off chain lightning and sparks. Those, the finisher's shockwave and the thorns use
 * DealRawDamage, which sets off neither. Both damage paths end in KillEnemy, where the Dead flag
 * makes a death count once. Dead enemies stay in the room's list here, so pointers and indices
 * hold during a hit. Crits, drops and sparks draw from one Rng, so the order of steps shapes the
 * outcome.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Palette.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float AssistRange = 74.0f;    // px of edge distance a bare swing turns towards
constexpr float AssistMaxTurn = 1.55f;  // rad off the facing
constexpr float PropReach = 38.0f;      // px a swing reaches crates and barrels
constexpr float PropArc = 1.25f;        // rad half-arc against props
constexpr float BulletReach = 32.0f;    // px a swing reaches enemy bullets
constexpr float BulletArc = 1.4f;       // rad half-arc against bullets
constexpr float FinisherKnock = 2.6f;   // knock-back factor of the third swing
constexpr float ChainRange = 150.0f;    // px chain lightning jumps
constexpr int32_t ChainTargets = 2;
constexpr float SparkRadius = 40.0f;  // px
constexpr float SparkDamage = 2.0f;
constexpr float HeartDropChance = 0.09f;  // per ordinary kill
constexpr float PropHeartChance = 0.12f;  // per broken crate or barrel
constexpr int32_t SplitCrowdLimit = 9;    // a splitter splits only while at most this many others live
constexpr float ThornsRadius = 56.0f;     // px around the hero
constexpr float ReviveRadius = 96.0f;     // px the emergency restart pushes enemies away
constexpr float ReviveKnock = 140.0f;     // px/s
constexpr int32_t ReviveHp = 2;

// The number shown for an amount of damage: the nearest integer, halves to even, at least 1.
std::string DamageNumber(float amount) { return std::to_string(std::max(1, Util::RoundToInt(amount))); }

// One swing's numbers; the finisher's depend on the Finisher boon level.
struct SwingValues {
    float BaseDamage;
    float ReachBonus;  // px
    float ArcBonus;    // rad
};

// Without the boon a finisher still gets 1.25 times the base and 4 px. With it the reach bonus is
// 12 px at level 1, 16 at 2 and 20 at 3; above level 3 the damage stays at 2.5 times while the
// reach keeps growing.
SwingValues SwingFor(bool finisher, int32_t level) {
    const float base = static_cast<float>(Cfg::BaseDamage);
    if (!finisher) return {base, 0.0f, 0.0f};
    if (level <= 0) return {base * 1.25f, 4.0f, 0.0f};
    const float reach = 8.0f + 4.0f * static_cast<float>(level);
    if (level == 1) return {base * Cfg::FinisherDamageMult, reach, 0.18f};
    if (level == 2) return {base * 2.2f, reach, 0.18f};
    return {base * 2.5f, reach, 0.18f};
}

}  // namespace

// ---- the melee swing ----

Enemy* RunState::FindMeleeAssist(const Player& p) {
    if (Current == nullptr) return nullptr;
    Enemy* best = nullptr;
    // Starting at the range limit lets one comparison both reject enemies too far off and keep the
    // nearest. An enemy overlapping the hero has a negative edge distance and so beats one that
    // merely stands close.
    float bestEdge = AssistRange;
    const float facing = p.FacingAngle();
    for (size_t i = 0; i < Current->Enemies.size(); ++i) {
        Enemy* e = Current->Enemies[i].get();
        if (e == nullptr || e->Dead) continue;
        const Vec2 to = e->Pos - p.Pos;
        const float edge = to.Length() - e->Radius;
        if (edge > bestEdge) continue;
        if (std::fabs(Util::AngleDiff(facing, to.Angle())) > AssistMaxTurn) continue;
        bestEdge = edge;  // a later enemy at the same edge distance wins
        best = e;
    }
    return best;
}

void RunState::DoMeleeHit() {
    Player& p = Hero;
    const float angle = p.AttackAngle;
    const bool finisher = p.AttackFinisher;
    const int32_t level = p.BoonCount(BoonId::Finisher);
    const SwingValues swing = SwingFor(finisher, level);
    bool hitAny = false;

    // Crates and barrels.
    if (Current != nullptr) {
        for (size_t i = 0; i < Current->Props.size(); ++i) {
            Prop* prop = Current->Props[i].get();
            if (prop == nullptr || prop->Dead) continue;
            if (prop->Kind != PropKind::Crate && prop->Kind != PropKind::Barrel) continue;
            const Vec2 to = prop->Pos - p.Pos;
            // Measured to the prop's centre; only enemies get their radius added. A level 1
            // finisher reaches props at 38 + 12 = 50 px.
            if (to.Length() > swing.ReachBonus + PropReach) continue;
            if (std::fabs(Util::AngleDiff(angle, to.Angle())) > swing.ArcBonus + PropArc) continue;
            DamageProp(*prop);
            hitAny = true;
        }
    }

    // Enemy bullets are swatted out of the air, newest first.
    for (size_t i = Bullets.size(); i-- > 0;) {
        const Bullet& b = Bullets[i];
        if (b.FromPlayer) continue;
        const Vec2 to = b.Pos - p.Pos;
        if (to.Length() > swing.ReachBonus + BulletReach) continue;
        if (std::fabs(Util::AngleDiff(angle, to.Angle())) > swing.ArcBonus + BulletArc) continue;
        // The burst must come before the erase, which ends the reference b. Walking backwards, the
        // erase shifts only bullets already tested, so none is skipped.
        SpawnBurst(b.Pos, Palette::Gold, 6, 40.0f, 0.3f, 1.5f, true);
        Bullets.erase(Bullets.begin() + static_cast<std::ptrdiff_t>(i));
        hitAny = true;
    }

    // Enemies: one crit draw per enemy struck, even without any crit chance. By index, re-reading the
    // size, because a kill may split a splitter into new enemies.
    if (Current != nullptr) {
        for (size_t i = 0; i < Current->Enemies.size(); ++i) {
            Enemy* e = Current->Enemies[i].get();
            // Checked when its turn comes, since a chain or spark from an earlier hit of this
            // swing may have killed it.
            if (e == nullptr || e->Dead) continue;
            const Vec2 to = e->Pos - p.Pos;
            if (to.Length() > swing.ReachBonus + Cfg::AttackRadius + e->Radius) continue;
            if (std::fabs(Util::AngleDiff(angle, to.Angle())) > swing.ArcBonus + Cfg::AttackHalfAngle) continue;
            // The factors multiply: a level 2 finisher that crits deals 2.2 × 2 = 4.4 times the
            // base, times the hero's own multiplier.
            float damage = swing.BaseDamage * p.DamageMultiplier();
            const bool crit = Rng.Chance(p.CritChance());
            if (crit) damage *= 2.0f;
            HitEnemy(*e, damage, crit, to.Normalized(), finisher ? FinisherKnock : 1.0f);
            hitAny = true;
        }
    }

    // Comes after the swing's own hits, so an enemy struck by both takes both. It leaves hitAny
    // alone: a wave that hits where the swing missed still gets the miss effects below.
    if (level > 0 && finisher) FinisherShockwave(p, level);

    // Sparks along the arc, hit or miss.
    const auto sparks = [&](int32_t count, float spread, float nearDist, float farDist, float speed, float life) {
        for (int32_t i = 0; i < count; ++i) {
            // Each spark takes its angle and distance from the Rng that also rolls crits and
            // drops, so changing a spark count shifts the rolls that follow.
            const float offset = Rng.Range(-spread, spread);
            const float dist = Rng.Range(nearDist, farDist);
            const Vec2 dir = Vec2::FromAngle(angle + offset);
            SpawnParticle(p.Pos + dir * dist, dir * speed, Palette::Gold, life, 1.5f, 0, true, 0.0f);
        }
    };
    sparks(7, Cfg::AttackHalfAngle, 16.0f, 40.0f, 40.0f, 0.18f);

    if (hitAny) {
        AddShake(finisher ? 3.2f : 0.9f);
        if (finisher) {
            HitStop = std::max(HitStop, 0.05f);
            AddFloatWord(p.Pos + Vec2(0.0f, -20.0f), MsgId::FloatHeavyStrike, Palette::Gold, 2);
        }
    } else if (finisher) {
        sparks(10, 1.2f, 24.0f, 42.0f, 60.0f, 0.2f);
    }
}

// Level 1 gives a 46 px radius and 4 damage, level 3 gives 62 px and 8. The damage is flat:
// neither the hero's multiplier nor a crit applies.
void RunState::FinisherShockwave(const Player& p, int32_t level) {
    const float radius = 38.0f + 8.0f * static_cast<float>(level);
    const float damage = 2.0f + 2.0f * static_cast<float>(level);
    if (Current != nullptr) {
        for (size_t i = 0; i < Current->Enemies.size(); ++i) {
            Enemy* e = Current->Enemies[i].get();
            if (e == nullptr || e->Dead) continue;
            const Vec2 to = e->Pos - p.Pos;
            if (to.Length() > radius + e->Radius) continue;
            DealRawDamage(*e, damage, Palette::Gold, to.Normalized());
        }
    }
    constexpr int32_t RingCount = 24;
    for (int32_t i = 0; i < RingCount; ++i) {
        const Vec2 dir = Vec2::FromAngle(static_cast<float>(i) / static_cast<float>(RingCount) * Util::Tau);
        SpawnParticle(p.Pos + dir * radius * 0.8f, dir * 55.0f, Palette::Gold, 0.3f, 2.0f, 0, true, 0.0f);
    }
    AddShake(static_cast<float>(level) + 1.5f);
}

// ---- damage to enemies ----

void RunState::HitEnemy(Enemy& e, float dmg, bool crit, Vec2 dir, float knockMult) {
    if (e.Dead) return;
    e.Hp -= dmg;
    e.HurtFlash = 0.14f;
    e.KnockX += dir.X * 34.0f * knockMult;
    e.KnockY += dir.Y * 30.0f * knockMult;

    if (crit) {
        AddFloatText(e.Pos + Vec2(0.0f, -10.0f), DamageNumber(dmg), Palette::Gold, 2);
    } else {
        AddFloatText(e.Pos + Vec2(0.0f, -10.0f), DamageNumber(dmg), Palette::TextMain, 1);
    }
    Sfx(SfxId::EnemyHit);
    // The longer pause wins instead of adding up, so three plain hits in one swing stop the game
    // for 0.025 s, not 0.075 s.
    HitStop = std::max(HitStop, crit ? 0.045f : 0.025f);
    AddShake(crit ? 1.6f : 0.8f);

    Hero.ComboCount += 1;
    Hero.AddOverdrive(Cfg::OverdriveGainHit);
    // The count rises per enemy struck, not per swing, so a swing through three enemies sets off
    // exactly one chain.
    if (Hero.HasChain() && Hero.ComboCount % 3 == 0) ChainBurst(e);
    const float spark = Hero.SparkChance();
    // Without the boon's chance no draw is taken, unlike the crit roll.
    if (spark > 0.0f && Rng.Chance(spark)) SparkBurst(e.Pos);

    // The procs above may already have killed it; KillEnemy runs once either way.
    if (e.Hp <= 0.0f) KillEnemy(e);
}

// Damage from effects rather than from the swing itself. It leaves out the combo count, the
// overdrive for a hit and the chain and spark rolls; with them, one effect could set off the next
// without end. A kill still pays out in full through KillEnemy.
void RunState::DealRawDamage(Enemy& e, float dmg, Rgba color, Vec2 dir) {
    if (e.Dead) return;
    e.HurtFlash = 0.12f;
    e.Hp -= dmg;
    e.KnockX += dir.X * 22.0f;
    e.KnockY += dir.Y * 22.0f;
    AddFloatText(e.Pos + Vec2(0.0f, -10.0f), DamageNumber(dmg), color, 1);
    if (e.Hp <= 0.0f) KillEnemy(e);
}

void RunState::KillEnemy(Enemy& e) {
    if (e.Dead) return;
    e.Dead = true;
    e.DeathTimer = Enemy::DeathFadeTime;
    Stats.Kills += 1;
    const auto kind = static_cast<size_t>(e.Kind);
    // A kind outside the table still counts in Kills, but has no slot of its own.
    if (kind < Stats.KillsBy.size()) Stats.KillsBy[kind] += 1;
    Hero.AddOverdrive(Cfg::OverdriveGainKill);

    const bool boss = e.IsBoss();
    HitStop = std::max(HitStop, boss ? 0.12f : 0.055f);
    Sfx(SfxId::EnemyDie);
    SpawnBurst(e.Pos, Palette::EnemyBlood, 16, 55.0f, 0.6f, 2.0f, false);
    AddShake(boss ? 6.0f : 1.2f);

    if (!boss) {
        const int32_t scrap = Rng.Range(e.ScrapMin, e.ScrapMax);
        // At most two pickups, and never more than there is scrap, so none is worth 0: 5 scrap
        // falls as 3 and 2, 1 scrap as a single pickup.
        if (scrap > 0) DropScrap(e.Pos, scrap, std::min(2, scrap));
        if (Rng.Chance(HeartDropChance)) AddHeartPickup(e.Pos);
        Hero.DashCd = Util::CountDown(Hero.DashCd, Hero.KillDashReduction());
    }

    if (e.Kind == EnemyKind::Splitter) SplitEnemy(e);

    if (boss) {
        Sfx(SfxId::BossRoar);
        AddMessage(MsgText(MsgId::RunBossDown, {MsgText::Arg("boss", e.BossName())}), Palette::MessageGold);
        SpawnBurst(e.Pos, Palette::Gold, 40, 80.0f, 1.0f, 3.0f, true);
    }
}

void RunState::SplitEnemy(Enemy& e) {
    if (Current == nullptr) return;
    RoomRuntime& room = *Current;
    // At 9 living minions the splitter still adds two crawlers; at 10 it adds none.
    if (room.LivingMinions() > SplitCrowdLimit) return;

    // Copied now: e stays valid (enemies live on the heap) but nothing below needs to read it again.
    const Vec2 origin = e.Pos;
    const Vec2 offsets[2] = {Vec2(-14.0f, -8.0f), Vec2(14.0f, 8.0f)};
    for (const Vec2 offset : offsets) {
        auto child = std::make_unique<Enemy>(Enemy::Create(EnemyKind::Crawler, origin + offset, Depth, Ascension, Rng));
        // The child is created first because the search for a free spot needs its radius.
        child->Pos = FindFreeSpawn(child->Pos, child->Radius + SpawnGap);
        const Vec2 at = child->Pos;
        // This may move the list's storage while a caller is looping over it, which is why the
        // loops that deal damage go by index. The crawlers land at the end, so such a loop reaches
        // them too, and the blow that split their parent may strike them.
        room.Enemies.push_back(std::move(child));
        SpawnBurst(at, Palette::Rust, 8, 40.0f, 0.4f, 2.0f, false);
    }
    AddMessage(MsgId::RunSplitterSplits, Palette::MessageBad);
}

void RunState::ChainBurst(Enemy& source) {
    if (Current == nullptr) return;
    const Vec2 from = source.Pos;

    // Pointers are safe to hold here: enemies live on the heap and nothing is removed during a hit.
    std::vector<Enemy*> candidates;
    for (size_t i = 0; i < Current->Enemies.size(); ++i) {
        Enemy* e = Current->Enemies[i].get();
        if (e == nullptr || e->Dead || e == &source) continue;
        if (Vec2::Distance(e->Pos, from) < ChainRange) candidates.push_back(e);
    }
    // Nearest first; the stable sort keeps list order between equal distances, so the same fight
    // picks the same targets.
    std::stable_sort(candidates.begin(), candidates.end(), [from](const Enemy* a, const Enemy* b) {
        return Vec2::DistanceSq(a->Pos, from) < Vec2::DistanceSq(b->Pos, from);
    });

    const float damage = Hero.ChainDamage();
    if (candidates.empty()) {
        // Nobody to jump to: the struck enemy takes the lightning itself.
        if (!source.Dead) {
            SpawnBurst(from, Palette::Energy, 10, 55.0f, 0.35f, 2.0f, true);
            // A zero direction deals the damage without a push.
            DealRawDamage(source, damage, Palette::Energy, Vec2(0.0f, 0.0f));
        }
        return;
    }
    // The targets were picked before any damage, so crawlers split off from the first one are not
    // struck by this burst.
    const size_t count = std::min(candidates.size(), static_cast<size_t>(ChainTargets));
    for (size_t i = 0; i < count; ++i) {
        Enemy& target = *candidates[i];
        LineParticles(from, target.Pos, Palette::Energy, 10);
        DealRawDamage(target, damage, Palette::Energy, (target.Pos - from).Normalized());
    }
}

// The centre is the struck enemy's own position, so that enemy takes the spark damage as well, on
// top of the hit.
void RunState::SparkBurst(Vec2 pos) {
    SpawnBurst(pos, Palette::Orange, 18, 65.0f, 0.45f, 2.0f, true);
    AddShake(1.4f);
    if (Current == nullptr) return;
    for (size_t i = 0; i < Current->Enemies.size(); ++i) {
        Enemy* e = Current->Enemies[i].get();
        if (e == nullptr || e->Dead) continue;
        if (Vec2::Distance(e->Pos, pos) > SparkRadius) continue;
        DealRawDamage(*e, SparkDamage, Palette::Orange, (e->Pos - pos).Normalized());
    }
}

// ---- drops ----

void RunState::DropScrap(Vec2 pos, int32_t total, int32_t count) {
    // Raising the count to at least 1 also keeps the division below from dividing by zero. The
    // remainder goes to the first pickups: 7 in 3 falls as 3, 2, 2.
    if (count < 2) count = 1;
    if (total <= 0) return;
    const int32_t share = total / count;
    const int32_t remainder = total % count;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 offset;
        // Separate statements fix that X is drawn before Y; as arguments of one call their order
        // would be left to the compiler.
        offset.X = Rng.Range(-10.0f, 10.0f);
        offset.Y = Rng.Range(-10.0f, 10.0f);
        AddScrapPickup(pos + offset, share + (i < remainder ? 1 : 0));
    }
}

void RunState::AddScrapPickup(Vec2 pos, int32_t value) {
    auto pickup = std::make_unique<Pickup>();
    pickup->Kind = PickupKind::Scrap;
    pickup->Pos = pos;
    pickup->Value = value;
    pickup->Bob = Rng.Range(0.0f, 6.28f);
    pickup->VelX = Rng.Range(-14.0f, 14.0f);
    pickup->VelY = Rng.Range(-18.0f, -4.0f);
    // Without a room the pickup is discarded, but its draws have been taken, so the random
    // sequence is the same either way.
    if (Current != nullptr) Current->Pickups.push_back(std::move(pickup));
}

void RunState::AddHeartPickup(Vec2 pos) {
    auto pickup = std::make_unique<Pickup>();
    pickup->Kind = PickupKind::Heart;
    pickup->Pos = pos;
    pickup->Value = 1;
    pickup->Bob = Rng.Range(0.0f, 6.28f);
    if (Current != nullptr) Current->Pickups.push_back(std::move(pickup));
}

void RunState::DamageProp(Prop& prop) {
    if (prop.Dead) return;
    // One point per strike, whatever the strength of the swing.
    prop.Hp -= 1;
    prop.HitFlash = 0.12f;
    Sfx(SfxId::Hit);
    SpawnBurst(prop.Pos, Palette::Rust, 6, 40.0f, 0.3f, 1.5f, false);
    if (prop.Hp > 0) return;
    prop.Dead = true;
    SpawnBurst(prop.Pos, Palette::Metal, 10, 55.0f, 0.5f, 2.0f, false);
    DropScrap(prop.Pos, Rng.Range(1, 3), 1);
    if (Rng.Chance(PropHeartChance)) AddHeartPickup(prop.Pos);
    Sfx(SfxId::EnemyDie);
}

// ---- damage to the hero ----

void RunState::DamagePlayer(int32_t dmg, Vec2 fromDir, Vec2 sourcePos) {
    Player& p = Hero;
    if (p.Dead || p.Invuln > 0.0f) return;

    // The shield takes one whole hit of any size and ends at once, leaving 0.55 s of grace.
    // Returning before Stats.DamageTaken changes is what tells DamagePlayerBy that the hit did not
    // land.
    if (p.ShieldTime > 0.0f) {
        p.ShieldTime = 0.0f;
        p.ShieldFlash = 0.4f;
        p.Invuln = 0.55f;
        Sfx(SfxId::Deny);
        AddShake(2.2f);
        SpawnBurst(p.Pos, Palette::Energy, 20, 70.0f, 0.5f, 2.0f, true);
        AddFloatWord(p.Pos + Vec2(0.0f, -16.0f), MsgId::FloatBlocked, Palette::Energy, 2);
        return;
    }

    // A negative amount would heal past the maximum and lower the damage-taken record.
    dmg = std::max(0, dmg);
    p.Hp -= dmg;
    Stats.DamageTaken += dmg;
    p.Invuln = Cfg::InvulnTime;
    p.HurtFlash = 0.3f;
    p.KnockX += fromDir.X * 150.0f;
    p.KnockY += fromDir.Y * 120.0f;
    Sfx(SfxId::Hurt);
    HitStop = std::max(HitStop, 0.035f);
    AddShake(3.0f);
    AddFloatText(p.Pos + Vec2(0.0f, -14.0f), "-" + std::to_string(dmg), Palette::Danger, 1);
    SpawnBurst(p.Pos, Palette::Danger, 10, 50.0f, 0.4f, 2.0f, false);

    // Thorns answer before the death check, so even a fatal hit strikes back, and they lengthen
    // the grace just set.
    if (p.ThornsDamage() > 0.0f) {
        p.Invuln += 0.25f;
        ThornsBurst(sourcePos);
    }

    if (p.Hp > 0) return;
    if (p.ReviveUsed) {
        p.Hp = 0;
        Die();
        return;
    }

    // Emergency restart, once per run.
    p.ReviveUsed = true;
    // A hero whose maximum is 1 comes back with 1, not 2.
    p.Hp = std::min(p.MaxHp, ReviveHp);
    p.Invuln = 1.6f;
    p.HurtFlash = 0.25f;
    // This empties the whole list, the hero's own bullets included, so a loop over Bullets that
    // calls DamagePlayer can't rely on its index or references afterwards.
    Bullets.clear();
    if (Current != nullptr) {
        for (size_t i = 0; i < Current->Enemies.size(); ++i) {
            Enemy* e = Current->Enemies[i].get();
            if (e == nullptr || e->Dead) continue;
            const Vec2 to = e->Pos - p.Pos;
            const float dist = to.Length();
            if (dist > ReviveRadius) continue;
            // An enemy right on top of the hero has no direction to be pushed in and would divide
            // by almost zero, so it goes to the right.
            const Vec2 push = dist < 0.01f ? Vec2(1.0f, 0.0f) : to / dist;
            e->KnockX += push.X * ReviveKnock;
            e->KnockY += push.Y * ReviveKnock;
        }
    }
    Sfx(SfxId::Shrine);
    AddShake(4.0f);
    SpawnBurst(p.Pos, Palette::Energy, 24, 80.0f, 0.6f, 2.5f, true);
    AddFloatWord(p.Pos + Vec2(0.0f, -16.0f), MsgId::FloatReboot, Palette::Energy, 1);
    AddMessage(MsgId::RunReboot, Palette::MessageGood);
}

void RunState::DamagePlayerBy(EnemyKind by, int32_t dmg, Vec2 fromDir, Vec2 sourcePos) {
    // A hit that a shield, grace or death swallowed names no one.
    const int32_t before = Stats.DamageTaken;
    DamagePlayer(dmg, fromDir, sourcePos);
    // A hit of 0 leaves the total unchanged and names no one either. The name is set after
    // DamagePlayer returns, so while Die runs LastHitBy still holds the attacker before this one.
    if (Stats.DamageTaken != before) LastHitBy = static_cast<int32_t>(by);
}

void RunState::ThornsBurst(Vec2 sourcePos) {
    SpawnBurst(sourcePos, Palette::Purple, 14, 55.0f, 0.4f, 2.0f, true);
    if (Current == nullptr) return;
    const float damage = Hero.ThornsDamage();
    // The ring is around the hero, not the attacker.
    for (size_t i = 0; i < Current->Enemies.size(); ++i) {
        Enemy* e = Current->Enemies[i].get();
        if (e == nullptr || e->Dead) continue;
        const Vec2 to = e->Pos - Hero.Pos;
        // Measured to the enemy's centre without its radius, so an attacker striking from more
        // than 56 px away shows the burst but takes no damage.
        if (to.Length() > ThornsRadius) continue;
        DealRawDamage(*e, damage, Palette::Purple, to.Normalized());
    }
}

// The flag is set first and checked on entry, so the death plays once; from then on DamagePlayer
// turns every hit away.
void RunState::Die() {
    if (Hero.Dead) return;
    Hero.Dead = true;
    Hero.DeathTimer = 0.0f;
    Sfx(SfxId::Death);
    AddShake(6.0f);
    SpawnBurst(Hero.Pos, Palette::PlayerSuit, 26, 65.0f, 0.9f, 2.0f, false);
    AddMessage(MsgId::RunYouFell, Palette::MessageBad);
}

}  // namespace Halvane::Core
