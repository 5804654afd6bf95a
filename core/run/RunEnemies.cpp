#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/BossTable.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/foundation/Palette.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float SpawnClearOfHero = 64.0f;  // px: spawn points nearer the entering hero are skipped
constexpr float SpawnTestMargin = 2.0f;    // px added to the radius a caller asks to keep free
constexpr int32_t SpawnRings = 9;          // rings of 10, 20 … 90 px around the preferred point
constexpr int32_t SpawnRingPoints = 20;
constexpr float SpawnRingStep = 10.0f;
// The last resort before the centre: the tile centres of rows 2 … 8, columns 2 … 17, row by row.
constexpr int32_t SpawnGridTop = 2;
constexpr int32_t SpawnGridBottom = 8;
constexpr int32_t SpawnGridLeft = 2;
constexpr int32_t SpawnGridRight = 17;
constexpr float FallbackStep = 2.1f;      // rad between two fallback offsets around the centre
constexpr float FallbackRadiusX = 44.0f;  // px, half-axes of the ellipse they lie on
constexpr float FallbackRadiusY = 32.0f;

constexpr int32_t CombatRoomExtra = 2;       // a combat room holds depth + this many enemies
constexpr float DrifterEscortChance = 0.5f;  // from depth 2, each escort of an elite is a drifter by this chance

constexpr float ContactReach = Cfg::PlayerRadius + 2.0f;  // px beyond the enemy's radius
constexpr float ContactCooldown = 0.9f;                   // s between two contact hits of one enemy
constexpr float KnockDamping = 9.0f;                      // 1/s: an enemy's knock-back fades by this share per second

constexpr float EnemyBulletLife = 3.2f;     // s
constexpr float EnemyBulletOffset = 10.0f;  // px ahead of the shooter's centre
constexpr float VolleyBulletRadius = 3.0f;
constexpr float EnemyBulletRadius = 2.5f;

constexpr float LineOfSightStep = 8.0f;  // px between two tile samples

// Behaviour numbers of each kind. Ranges are px from the enemy's centre to the hero's, times s,
// speeds px/s, wave frequencies rad/s of the enemy's AnimTime. A charge's numbers go to WindUpCharge
// and RecoverFromCharge: aim tracked while more than AimFreeze s of the wind-up remain, then a charge
// of ChargeTime s at ChargeSpeed, a recovery of RecoverTime s and Cooldown s before the next wind-up.

struct CrawlerTune {
    static constexpr float ChaseRange = 175.0f;  // nearer than this it comes for the hero, else it wanders
    static constexpr float LungeRange = 42.0f;   // nearer than this it runs at LungeFactor × its speed
    static constexpr float LungeFactor = 1.5f;
    static constexpr float WanderFreqX = 1.7f;
    static constexpr float WanderFreqY = 1.3f;
    static constexpr float WanderSpeed = 0.5f * 18.0f;  // half the pace of an 18 px/s stroll
};

struct SentryTune {
    static constexpr float Range = 235.0f;     // starts aiming when nearer and in sight
    static constexpr float AimTime = 0.5f;     // the telegraph before the shot
    static constexpr float AimFreeze = 0.15f;  // the aim holds still for these last s: the cue to step aside
    static constexpr float ShotSpeed = 124.0f;
    static constexpr float ShotCooldown = 1.85f;
};

struct DrifterTune {
    static constexpr float BackOffRange = 88.0f;   // nearer than this it backs away
    static constexpr float CloseInRange = 132.0f;  // further than this it closes in; between the two it strafes
    static constexpr float StrafeFreq = 1.2f;
    static constexpr float StrafeShare = 0.7f;  // of its speed
    static constexpr float Range = 235.0f;      // fires when nearer and in sight
    static constexpr float Spread = 0.22f;      // rad between the three shots of a volley
    static constexpr float ShotSpeed = 94.0f;
    static constexpr float ShotCooldown = 2.3f;
};

// The charge of the brute and the charger: a wind-up, a charge, a recovery, then a cooldown.
struct ChargeTuning {
    float Range;       // winds up when nearer and the cooldown has run out
    float WindUpTime;  // the telegraph
    float AimFreeze;   // the aim holds still for these last s of the wind-up
    float ChargeTime;
    float ChargeSpeed;
    float Shake;  // as the charge starts
    float RecoverTime;
    float Cooldown;  // from the end of the recovery to the next wind-up
};

// Range, wind-up, aim freeze, charge time, charge speed, shake, recovery, cooldown.
constexpr ChargeTuning BruteCharge{155.0f, 0.72f, 0.25f, 0.42f, 250.0f, 1.5f, 0.8f, 2.0f};
constexpr ChargeTuning ChargerCharge{150.0f, 0.45f, 0.22f, 0.38f, 300.0f, 1.2f, 0.55f, 1.7f};

struct ChargerTune {
    static constexpr float StalkRange = 170.0f;     // walks at the hero only when nearer
    static constexpr float BlockedProgress = 1.0f;  // px: less progress in a charge frame means a wall stopped it
    static constexpr float BlockedShake = 1.5f;
};

struct BomberTune {
    static constexpr float StopRange = 46.0f;  // walks at the hero while further than this
    static constexpr float FuseRange = 58.0f;  // lights its fuse when nearer
    static constexpr float FuseTime = 0.9f;
    static constexpr float BlastReach = 54.0f;  // px beyond another enemy's radius
    static constexpr float BlastDamage = 2.0f;  // to other enemies
    static constexpr float HeroReach = 60.0f;   // px to the hero's centre
    static constexpr int32_t HeroDamage = 2;
};

struct SplitterTune {
    static constexpr float CloseRange = 62.0f;  // nearer than this it strafes instead of closing in
    static constexpr float StrafeFreq = 1.1f;
    static constexpr float StrafeShare = 0.5f;  // of its speed
};

// What the three bosses share; their own speeds, volleys and minions are in TuningOf.
struct BossPattern {
    static constexpr float Phase2Share = 0.5f;    // of the maximum hit points, below which phase 2 starts
    static constexpr float StrafeRange = 100.0f;  // nearer than this it strafes instead of closing in
    static constexpr float StrafeFreq = 0.9f;
    static constexpr float StrafeShare = 0.7f;   // of its speed
    static constexpr float VolleyWindUp = 0.5f;  // a volley's telegraph; the charge and the summon take WindUpTime
    static constexpr float WindUpTime = 0.65f;
    static constexpr float AimFreeze = 0.25f;  // of a charge's wind-up
    static constexpr float ChargeTime = 0.48f;
    static constexpr float ChargeSpeed = 320.0f;
    static constexpr float VolleySpin = 0.7f;  // rad/s of AnimTime the phase-2 ring turns by
    static constexpr float VolleySpeed = 92.0f;
    static constexpr float VolleySpeed2 = 110.0f;
    static constexpr float VolleyDamage = 1.0f;
    static constexpr int32_t SummonCrowdLimit = 3;  // summons only while at most this many minions live
    static constexpr float SummonOffsetX = 70.0f;   // px either side of the boss
    static constexpr float SummonOffsetY = -20.0f;  // px, above it
    // Cooldowns after each attack, in the first phase and in the second.
    static constexpr float ChargeCooldown = 1.5f;
    static constexpr float ChargeCooldown2 = 1.05f;
    static constexpr float VolleyCooldown = 1.55f;
    static constexpr float VolleyCooldown2 = 1.05f;
    static constexpr float SummonCooldown = 1.7f;
    static constexpr float SummonCooldown2 = 1.15f;
};

struct BossTuning {
    float Speed;
    float Speed2;  // in the second phase
    int32_t Volley;
    int32_t Volley2;
    EnemyKind Minion;
};

BossTuning TuningOf(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Colossus: return {26.0f, 34.0f, 20, 26, EnemyKind::Charger};
        case EnemyKind::AbyssCore: return {32.0f, 42.0f, 24, 32, EnemyKind::Bomber};
        default: return {36.0f, 46.0f, 16, 22, EnemyKind::Crawler};
    }
}

}  // namespace

// ---- spawning ----

void RunState::SpawnEnemies(RoomRuntime& room) {
    room.EnemiesSpawned = true;
    const RoomLayout& layout = static_cast<const RoomRuntime&>(room).Layout();
    const Vec2 centre = RoomLayout::Center();

    const auto place = [&](EnemyKind kind, Vec2 pos) {
        Enemy e = Enemy::Create(kind, pos, Depth, Ascension, Rng);
        e.Pos = FindFreeSpawnIn(layout, pos, e.Radius + SpawnGap);
        room.Enemies.push_back(std::make_unique<Enemy>(e));
        return room.Enemies.back().get();
    };

    if (room.Type() == RoomType::Boss) {
        const Enemy* boss = place(BossTable::Kind(Depth), centre);
        SpawnBurst(boss->Pos, Palette::Purple, 26, 70.0f, 0.8f, 3.0f, true);
        return;
    }

    std::vector<Vec2> candidates;
    candidates.reserve(layout.SpawnPoints.size());
    for (const Vec2& p : layout.SpawnPoints) {
        if (Vec2::Distance(p, Hero.Pos) >= SpawnClearOfHero) candidates.push_back(p);
    }
    Rng.Shuffle(candidates);

    const auto spotOf = [&](size_t index, int32_t fallback) {
        return index < candidates.size() ? candidates[index] : centre + Offset(fallback);
    };

    if (room.Type() == RoomType::Elite) {
        place(EnemyKind::Brute, candidates.empty() ? centre : candidates[0]);
        const int32_t escorts = Depth >= 2 ? 2 : 1;
        for (int32_t i = 0; i < escorts; ++i) {
            EnemyKind kind = EnemyKind::Crawler;
            if (Depth >= 2 && Rng.Chance(DrifterEscortChance)) kind = EnemyKind::Drifter;
            place(kind, spotOf(static_cast<size_t>(i) + 1, i));
        }
    } else {
        const int32_t count = Depth + CombatRoomExtra;
        for (int32_t i = 0; i < count; ++i) {
            const EnemyKind kind = PickEnemyKind();
            place(kind, spotOf(static_cast<size_t>(i), i));
        }
    }

    for (size_t i = 0; i < room.Enemies.size(); ++i) {
        SpawnBurst(room.Enemies[i]->Pos, Palette::Rust, 6, 35.0f, 0.4f, 1.5f, false);
    }
}

Vec2 RunState::FindFreeSpawn(Vec2 preferred, float radius) {
    if (Current == nullptr) return preferred;
    return FindFreeSpawnIn(static_cast<const RoomRuntime*>(Current)->Layout(), preferred, radius);
}

bool RunState::IsSpawnFree(const RoomLayout& layout, Vec2 p, float r) const {
    if (!layout.IsCircleFree(p, r)) return false;
    // The layout counts doorways as open floor, but a doorway stops enemies, and so does a crate or a
    // barrel: a body placed overlapping either is pushed out through it by the next move and ends up
    // inside the wall.
    const float tile = static_cast<float>(Cfg::Tile);
    const int32_t tx0 = std::max(0, static_cast<int32_t>((p.X - r) / tile));
    const int32_t tx1 = std::min(RoomLayout::W - 1, static_cast<int32_t>((p.X + r) / tile));
    const int32_t ty0 = std::max(0, static_cast<int32_t>((p.Y - r) / tile));
    const int32_t ty1 = std::min(RoomLayout::H - 1, static_cast<int32_t>((p.Y + r) / tile));
    for (int32_t ty = ty0; ty <= ty1; ++ty) {
        for (int32_t tx = tx0; tx <= tx1; ++tx) {
            if (layout.Tiles[static_cast<size_t>(RoomLayout::Index(tx, ty))] != RoomLayout::TileDoor) continue;
            const float left = static_cast<float>(tx) * tile;
            const float top = static_cast<float>(ty) * tile;
            if (Util::CircleOverlapsRect(p.X, p.Y, r, left, top, tile, tile)) return false;
        }
    }
    if (Current == nullptr || &static_cast<const RoomRuntime*>(Current)->Layout() != &layout) return true;
    for (size_t i = 0; i < Current->Props.size(); ++i) {
        const Prop* prop = Current->Props[i].get();
        if (prop == nullptr || !prop->Solid || prop->Dead) continue;
        const float hw = PropHalfW(prop->Kind);
        const float hh = PropHalfH(prop->Kind);
        if (Util::CircleOverlapsRect(p.X, p.Y, r, prop->Pos.X - hw, prop->Pos.Y - hh, 2.0f * hw, 2.0f * hh))
            return false;
    }
    return true;
}

Vec2 RunState::FindFreeSpawnIn(const RoomLayout& layout, Vec2 preferred, float radius) const {
    const float r = radius + SpawnTestMargin;
    if (!preferred.IsFinite()) return RoomLayout::Center();
    if (IsSpawnFree(layout, preferred, r)) return preferred;

    for (int32_t k = 1; k <= SpawnRings; ++k) {
        const float dist = SpawnRingStep * static_cast<float>(k);
        for (int32_t j = 0; j < SpawnRingPoints; ++j) {
            const float a = static_cast<float>(j) * Util::Tau / static_cast<float>(SpawnRingPoints);
            const Vec2 p = preferred + Vec2(std::cos(a), std::sin(a)) * dist;
            if (IsSpawnFree(layout, p, r)) return p;
        }
    }

    const float tile = static_cast<float>(Cfg::Tile);
    for (int32_t row = SpawnGridTop; row <= SpawnGridBottom; ++row) {
        for (int32_t col = SpawnGridLeft; col <= SpawnGridRight; ++col) {
            const Vec2 p((static_cast<float>(col) + 0.5f) * tile, (static_cast<float>(row) + 0.5f) * tile);
            if (IsSpawnFree(layout, p, r)) return p;
        }
    }
    return RoomLayout::Center();
}

Vec2 RunState::Offset(int32_t i) {
    const float a = FallbackStep * static_cast<float>(i);
    return Vec2(std::cos(a) * FallbackRadiusX, std::sin(a) * FallbackRadiusY);
}

EnemyKind RunState::PickEnemyKind() {
    const float u = Rng.NextFloat();
    // Upper bounds of Crawler, Sentry, Drifter, Charger and Bomber; the rest is the next kind in line.
    struct Row {
        int32_t Kinds;  // how many of the six ordinary kinds this depth uses
        float Bounds[5];
    };
    static constexpr EnemyKind Order[6] = {EnemyKind::Crawler, EnemyKind::Sentry, EnemyKind::Drifter,
                                           EnemyKind::Charger, EnemyKind::Bomber, EnemyKind::Splitter};
    static constexpr Row Rows[6] = {
        {2, {0.72f, 0.0f, 0.0f, 0.0f, 0.0f}},     // depth 1
        {3, {0.5f, 0.8f, 0.0f, 0.0f, 0.0f}},      // depth 2
        {4, {0.34f, 0.58f, 0.78f, 0.0f, 0.0f}},   // depth 3
        {5, {0.26f, 0.46f, 0.64f, 0.82f, 0.0f}},  // depths 4 and 5
        {6, {0.2f, 0.38f, 0.54f, 0.7f, 0.87f}},   // depths 6 and 7
        {6, {0.16f, 0.32f, 0.46f, 0.6f, 0.76f}},  // depth 8 and deeper
    };
    int32_t rowIndex = 0;
    if (Depth >= 8)
        rowIndex = 5;
    else if (Depth >= 6)
        rowIndex = 4;
    else if (Depth >= 4)
        rowIndex = 3;
    else if (Depth == 3)
        rowIndex = 2;
    else if (Depth == 2)
        rowIndex = 1;
    const Row& row = Rows[rowIndex];
    for (int32_t k = 0; k < row.Kinds - 1; ++k) {
        if (u < row.Bounds[k]) return Order[k];
    }
    return Order[row.Kinds - 1];
}

// ---- the per-frame step ----

void RunState::UpdateEnemies(float dt) {
    if (Current == nullptr) return;
    RoomRuntime& room = *Current;
    // Last to first; enemies appended during the walk (splits, summons) wait for the next frame.
    for (size_t i = room.Enemies.size(); i-- > 0;) {
        if (i >= room.Enemies.size()) continue;
        Enemy& e = *room.Enemies[i];

        if (e.Dead) {
            e.DeathTimer = Util::CountDown(e.DeathTimer, dt);
            if (e.DeathTimer <= 0.0f) {
                const Enemy* gone = &e;
                std::erase(DashHits, gone);
                room.Enemies.erase(room.Enemies.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }

        e.AnimTime += dt;
        e.HurtFlash = Util::CountDown(e.HurtFlash, dt);
        e.ContactCd = Util::CountDown(e.ContactCd, dt);
        e.OrbitHitCd = Util::CountDown(e.OrbitHitCd, dt);
        e.Bob += dt;

        e.Pos = SlideKnockBack(e.Pos, e.KnockX, e.KnockY, e.Radius, false, KnockDamping, dt);

        if (e.StunTime > 0.0f) {
            e.StunTime = Util::CountDown(e.StunTime, dt);
            continue;
        }

        UpdateEnemyAi(e, dt);

        // A bomber that has just blown itself up no longer touches anyone.
        if (e.Dead || Hero.Dead) continue;
        const Vec2 toHero = Hero.Pos - e.Pos;
        if (toHero.Length() < e.Radius + ContactReach && e.ContactCd <= 0.0f) {
            e.ContactCd = ContactCooldown;
            DamagePlayerBy(e.Kind, e.Damage, toHero.Normalized(), e.Pos);
        }
    }
}

void RunState::UpdateEnemyAi(Enemy& e, float dt) {
    const Vec2 toHero = Hero.Pos - e.Pos;
    const float dist = toHero.Length();
    // Right on top of the hero there is no direction to speak of: south, as the sprites face by default.
    const Vec2 dir = dist < 0.001f ? Vec2(0.0f, 1.0f) : toHero / dist;
    e.Facing = DominantDir(dir.X, dir.Y);

    const auto move = [&](Vec2 v) { e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false); };

    switch (e.Kind) {
        case EnemyKind::Crawler: {
            using T = CrawlerTune;
            if (dist < T::ChaseRange) {
                move(dir * (e.Speed * (dist < T::LungeRange ? T::LungeFactor : 1.0f)));
            } else {
                move(Vec2(std::sin(T::WanderFreqX * e.AnimTime), std::cos(T::WanderFreqY * e.AnimTime)) *
                     T::WanderSpeed);
            }
            break;
        }
        case EnemyKind::Sentry: {
            using T = SentryTune;
            const bool clear = HasLineOfSight(e.Pos, Hero.Pos);
            if (e.State == Enemy::StateAim) {
                e.StateTimer = Util::CountDown(e.StateTimer, dt);
                if (e.StateTimer > T::AimFreeze) e.AimDir = dir;
                if (e.StateTimer <= 0.0f) {
                    ShootBullet(e.Pos, e.AimDir, T::ShotSpeed, static_cast<float>(e.Damage), Bullet::SentryShot,
                                e.Kind);
                    Sfx(SfxId::Shoot);
                    e.State = Enemy::StateMove;
                    e.ShootCd = T::ShotCooldown;
                }
            } else if (e.State == Enemy::StateMove) {
                e.ShootCd = Util::CountDown(e.ShootCd, dt);
                if (e.ShootCd <= 0.0f && dist < T::Range && clear) {
                    e.State = Enemy::StateAim;
                    e.StateTimer = T::AimTime;
                    e.AimDir = dir;
                }
            }
            if (!clear) e.State = Enemy::StateMove;
            break;
        }
        case EnemyKind::Drifter: {
            using T = DrifterTune;
            if (dist < T::BackOffRange) {
                move(-dir * e.Speed);
            } else if (dist > T::CloseInRange) {
                move(dir * e.Speed);
            } else {
                move(dir.Perp() * (std::sin(T::StrafeFreq * e.AnimTime) * T::StrafeShare * e.Speed));
            }
            e.ShootCd = Util::CountDown(e.ShootCd, dt);
            if (dist < T::Range && e.ShootCd <= 0.0f && HasLineOfSight(e.Pos, Hero.Pos)) {
                const float base = dir.Angle();
                const float spread[3] = {-T::Spread, 0.0f, T::Spread};
                for (const float s : spread) {
                    ShootBullet(e.Pos, Vec2::FromAngle(base + s), T::ShotSpeed, static_cast<float>(e.Damage),
                                Bullet::DrifterShot, e.Kind);
                }
                Sfx(SfxId::Shoot);
                e.ShootCd = T::ShotCooldown;
            }
            break;
        }
        case EnemyKind::Brute: {
            const ChargeTuning& c = BruteCharge;
            e.SpecialTimer = Util::CountDown(e.SpecialTimer, dt);
            if (e.State == Enemy::StateMove) {
                move(dir * e.Speed);
                if (dist < c.Range && e.SpecialTimer <= 0.0f) {
                    e.State = Enemy::StateWindUp;
                    e.StateTimer = c.WindUpTime;
                    e.AimDir = dir;
                }
            } else if (e.State == Enemy::StateWindUp) {
                WindUpCharge(e, dt, dir, c.AimFreeze, c.ChargeTime, c.Shake);
            } else if (e.State == Enemy::StateCharge) {
                e.StateTimer = Util::CountDown(e.StateTimer, dt);
                move(e.AimDir * c.ChargeSpeed);
                if (e.StateTimer <= 0.0f) {
                    e.State = Enemy::StateRecover;
                    e.StateTimer = c.RecoverTime;
                }
            } else {
                RecoverFromCharge(e, dt, c.Cooldown);
            }
            break;
        }
        case EnemyKind::Charger: UpdateCharger(e, dt, dir, dist); break;
        case EnemyKind::Bomber: UpdateBomber(e, dt, dir, dist); break;
        case EnemyKind::Splitter: UpdateSplitter(e, dt, dir, dist); break;
        case EnemyKind::Warden:
        case EnemyKind::Colossus:
        case EnemyKind::AbyssCore: UpdateWarden(e, dt, dir, dist); break;
        case EnemyKind::Count: break;  // not a kind
    }
}

void RunState::UpdateCharger(Enemy& e, float dt, Vec2 dir, float dist) {
    using T = ChargerTune;
    const ChargeTuning& c = ChargerCharge;
    if (e.State == Enemy::StateMove) {
        if (dist < T::StalkRange) {
            e.Pos = MoveEntity(e.Pos, dir.X * e.Speed * dt, dir.Y * e.Speed * dt, e.Radius, false);
        }
        e.SpecialTimer = Util::CountDown(e.SpecialTimer, dt);
        if (dist < c.Range && e.SpecialTimer <= 0.0f) {
            e.State = Enemy::StateWindUp;
            e.StateTimer = c.WindUpTime;
            e.AimDir = dir;
            Sfx(SfxId::Dash);
        }
    } else if (e.State == Enemy::StateWindUp) {
        WindUpCharge(e, dt, dir, c.AimFreeze, c.ChargeTime, c.Shake);
    } else if (e.State == Enemy::StateCharge) {
        e.StateTimer = Util::CountDown(e.StateTimer, dt);
        const Vec2 before = e.Pos;
        e.Pos = MoveEntity(e.Pos, e.AimDir.X * c.ChargeSpeed * dt, e.AimDir.Y * c.ChargeSpeed * dt, e.Radius, false);
        const bool blocked = Vec2::Distance(before, e.Pos) < T::BlockedProgress;
        if (blocked || e.StateTimer <= 0.0f) {
            e.State = Enemy::StateRecover;
            e.StateTimer = c.RecoverTime;
            if (blocked) AddShake(T::BlockedShake);
        }
    } else {
        RecoverFromCharge(e, dt, c.Cooldown);
    }
}

void RunState::WindUpCharge(Enemy& e, float dt, Vec2 dir, float trackAbove, float chargeTime, float shake) {
    e.StateTimer = Util::CountDown(e.StateTimer, dt);
    if (e.StateTimer > trackAbove) e.AimDir = dir;
    if (e.StateTimer <= 0.0f) {
        e.State = Enemy::StateCharge;
        e.StateTimer = chargeTime;
        Sfx(SfxId::Dash);
        AddShake(shake);
    }
}

void RunState::RecoverFromCharge(Enemy& e, float dt, float cooldown) {
    e.StateTimer = Util::CountDown(e.StateTimer, dt);
    if (e.StateTimer <= 0.0f) {
        e.State = Enemy::StateMove;
        e.SpecialTimer = cooldown;
    }
}

void RunState::UpdateBomber(Enemy& e, float dt, Vec2 dir, float dist) {
    using T = BomberTune;
    if (e.State == Enemy::StateMove) {
        if (dist > T::StopRange) {
            e.Pos = MoveEntity(e.Pos, dir.X * e.Speed * dt, dir.Y * e.Speed * dt, e.Radius, false);
        }
        if (dist < T::FuseRange) {
            e.State = Enemy::StateWindUp;
            e.StateTimer = T::FuseTime;
            Sfx(SfxId::Deny);
        }
    } else {
        // A lit fuse burns down whatever happens; the bomber stands still meanwhile.
        e.StateTimer = Util::CountDown(e.StateTimer, dt);
        if (e.StateTimer <= 0.0f) ExplodeBomber(e);
    }
}

void RunState::ExplodeBomber(Enemy& e) {
    using T = BomberTune;
    if (e.Dead || Current == nullptr) return;
    const Vec2 at = e.Pos;
    Sfx(SfxId::Hit);
    AddShake(3.5f);
    SpawnBurst(at, Palette::Orange, 30, 90.0f, 0.55f, 3.0f, true);

    RoomRuntime& room = *Current;
    // By index with the size re-read: a splitter killed by the blast appends its halves, which the
    // blast then reaches as well.
    for (size_t i = 0; i < room.Enemies.size(); ++i) {
        Enemy& other = *room.Enemies[i];
        if (&other == &e || other.Dead) continue;
        const Vec2 d = other.Pos - at;
        if (d.Length() <= other.Radius + T::BlastReach)
            DealRawDamage(other, T::BlastDamage, Palette::Orange, d.Normalized());
    }

    if (!Hero.Dead) {
        const Vec2 d = Hero.Pos - at;
        if (d.Length() <= T::HeroReach) DamagePlayerBy(e.Kind, T::HeroDamage, d.Normalized(), at);
    }
    KillEnemy(e);
}

void RunState::UpdateSplitter(Enemy& e, float dt, Vec2 dir, float dist) {
    using T = SplitterTune;
    Vec2 v;
    if (dist > T::CloseRange) {
        v = dir * e.Speed;
    } else {
        v = dir.Perp() * (std::sin(T::StrafeFreq * e.AnimTime) * e.Speed * T::StrafeShare);
    }
    e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false);
}

void RunState::UpdateWarden(Enemy& e, float dt, Vec2 dir, float dist) {
    using T = BossPattern;
    if (!e.Phase2 && e.Hp < T::Phase2Share * e.MaxHp) {
        e.Phase2 = true;
        Sfx(SfxId::BossRoar);
        AddShake(5.0f);
        AddMessage(MsgText(MsgId::RunBossPhaseTwo, {MsgText::Arg("boss", e.BossName())}), Palette::MessageBad);
        SpawnBurst(e.Pos, Palette::Purple, 24, 75.0f, 0.7f, 3.0f, true);
    }

    const BossTuning tune = TuningOf(e.Kind);
    const float speed = e.Phase2 ? tune.Speed2 : tune.Speed;
    const auto move = [&](Vec2 v) { e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false); };

    if (e.State == Enemy::StateMove) {
        if (dist > T::StrafeRange) {
            move(dir * speed);
        } else {
            move(dir.Perp() * (std::sin(T::StrafeFreq * e.AnimTime) * speed * T::StrafeShare));
        }
        e.SpecialTimer = Util::CountDown(e.SpecialTimer, dt);
        if (e.SpecialTimer <= 0.0f) {
            // Charge, volley, summon, charge, …
            e.AttackKind = e.AttackCycle % Enemy::AttackKinds;
            e.AttackCycle += 1;
            e.State = Enemy::StateWindUp;
            e.StateTimer = e.AttackKind == Enemy::AttackRadialVolley ? T::VolleyWindUp : T::WindUpTime;
            e.AimDir = dir;
            if (e.AttackKind == Enemy::AttackCharge) Sfx(SfxId::BossRoar);
        }
    } else if (e.State == Enemy::StateWindUp) {
        e.StateTimer = Util::CountDown(e.StateTimer, dt);
        if (e.AttackKind == Enemy::AttackCharge && e.StateTimer > T::AimFreeze) e.AimDir = dir;
        if (e.StateTimer > 0.0f) return;

        if (e.AttackKind == Enemy::AttackCharge) {
            e.State = Enemy::StateCharge;
            e.StateTimer = T::ChargeTime;
            Sfx(SfxId::Dash);
            AddShake(2.5f);
        } else if (e.AttackKind == Enemy::AttackRadialVolley) {
            const int32_t n = e.Phase2 ? tune.Volley2 : tune.Volley;
            // In the second phase the ring turns between volleys, so the gaps are never in the same place.
            const float offset = e.Phase2 ? T::VolleySpin * e.AnimTime : 0.0f;
            const float shotSpeed = e.Phase2 ? T::VolleySpeed2 : T::VolleySpeed;
            const Vec2 at = e.Pos;
            for (int32_t i = 0; i < n; ++i) {
                const float a = offset + static_cast<float>(i) * Util::Tau / static_cast<float>(n);
                ShootBullet(at, Vec2::FromAngle(a), shotSpeed, T::VolleyDamage, Bullet::BossVolleyShot, e.Kind);
            }
            Sfx(SfxId::Shoot);
            AddShake(2.0f);
            e.State = Enemy::StateMove;
            e.SpecialTimer = e.Phase2 ? T::VolleyCooldown2 : T::VolleyCooldown;
        } else {
            if (Current != nullptr && Current->LivingMinions() <= T::SummonCrowdLimit) {
                RoomRuntime& room = *Current;
                const Vec2 at = e.Pos;
                const Vec2 spots[2] = {at + Vec2(-T::SummonOffsetX, T::SummonOffsetY),
                                       at + Vec2(T::SummonOffsetX, T::SummonOffsetY)};
                for (const Vec2& spot : spots) {
                    Enemy minion = Enemy::Create(tune.Minion, spot, Depth, Ascension, Rng);
                    minion.Pos = FindFreeSpawn(spot, minion.Radius + SpawnGap);
                    room.Enemies.push_back(std::make_unique<Enemy>(minion));
                    SpawnBurst(minion.Pos, Palette::Rust, 8, 40.0f, 0.4f, 2.0f, false);
                }
                AddMessage(MsgText(MsgId::RunBossCallsHelp, {MsgText::Arg("boss", e.BossName())}), Palette::MessageBad);
            }
            e.State = Enemy::StateMove;
            e.SpecialTimer = e.Phase2 ? T::SummonCooldown2 : T::SummonCooldown;
        }
    } else {
        e.StateTimer = Util::CountDown(e.StateTimer, dt);
        move(e.AimDir * T::ChargeSpeed);
        if (e.StateTimer <= 0.0f) {
            e.State = Enemy::StateMove;
            e.SpecialTimer = e.Phase2 ? T::ChargeCooldown2 : T::ChargeCooldown;
        }
    }
}

// ---- sight and shots ----

bool RunState::HasLineOfSight(Vec2 a, Vec2 b) const {
    const Vec2 delta = b - a;
    const float length = delta.Length();
    if (length < 0.001f) return true;
    if (Current == nullptr) return true;
    const RoomLayout& layout = static_cast<const RoomRuntime*>(Current)->Layout();
    const int32_t steps = std::max(1, static_cast<int32_t>(length / LineOfSightStep));
    const Vec2 step = delta / static_cast<float>(steps);
    const float tile = static_cast<float>(Cfg::Tile);
    Vec2 p = a;
    for (int32_t k = 1; k <= steps; ++k) {
        p = k == steps ? b : p + step;
        // Truncation, as for every tile look-up; door openings are not solid and do not block.
        const int32_t tx = static_cast<int32_t>(p.X / tile);
        const int32_t ty = static_cast<int32_t>(p.Y / tile);
        if (layout.IsSolid(tx, ty)) return false;
    }
    return true;
}

void RunState::ShootBullet(Vec2 pos, Vec2 dir, float speed, float damage, int32_t kind, EnemyKind shooter) {
    const Vec2 u = dir.Normalized();
    Bullet b;
    b.FromPlayer = false;
    b.Pos = pos + u * EnemyBulletOffset;
    b.Vel = u * speed;
    b.Life = EnemyBulletLife;
    b.Radius = kind == Bullet::BossVolleyShot ? VolleyBulletRadius : EnemyBulletRadius;
    b.Damage = damage;
    b.Kind = kind;
    b.TrailTimer = 0.0f;
    b.Shooter = static_cast<int32_t>(shooter);
    Bullets.push_back(b);
}

}  // namespace Halvane::Core
