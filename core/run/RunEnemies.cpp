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

constexpr float ContactReach = Cfg::PlayerRadius + 2.0f;  // px beyond the enemy's radius
constexpr float ContactCooldown = 0.9f;                   // s between two contact hits of one enemy
constexpr float KnockThreshold = 1.0f;                    // px/s below which knock-back is ignored
constexpr float KnockDamping = 9.0f;                      // 1/s

constexpr float EnemyBulletLife = 3.2f;     // s
constexpr float EnemyBulletOffset = 10.0f;  // px ahead of the shooter's centre
constexpr float VolleyBulletRadius = 3.0f;
constexpr float EnemyBulletRadius = 2.5f;

constexpr float LineOfSightStep = 8.0f;  // px between two tile samples

// The sprite facing of a direction, the same rule as the hero's: 0 south, 1 north, 2 east, 3 west.
int32_t FacingOf(Vec2 dir) {
    if (std::fabs(dir.X) > std::fabs(dir.Y)) return dir.X < 0.0f ? 3 : 2;
    return dir.Y < 0.0f ? 1 : 0;
}

float CountDown(float t, float dt) { return std::max(0.0f, t - dt); }

// The perpendicular of dir, turned a quarter to the left in screen terms: strafing circles the hero.
Vec2 Perp(Vec2 dir) { return Vec2(-dir.Y, dir.X); }

// Living enemies of the room that are not bosses.
int32_t LivingMinions(const RoomRuntime& room) {
    int32_t n = 0;
    for (const auto& e : room.Enemies) {
        if (e != nullptr && !e->Dead && !e->IsBoss()) ++n;
    }
    return n;
}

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
        e.Pos = FindFreeSpawnIn(layout, pos, e.Radius + 2.0f);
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
            if (Depth >= 2 && Rng.Chance(0.5f)) kind = EnemyKind::Drifter;
            place(kind, spotOf(static_cast<size_t>(i) + 1, i));
        }
    } else {
        const int32_t count = Depth + 2;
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
    if (!std::isfinite(preferred.X) || !std::isfinite(preferred.Y)) return RoomLayout::Center();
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
    for (int32_t row = 2; row <= 8; ++row) {
        for (int32_t col = 2; col <= 17; ++col) {
            const Vec2 p((static_cast<float>(col) + 0.5f) * tile, (static_cast<float>(row) + 0.5f) * tile);
            if (IsSpawnFree(layout, p, r)) return p;
        }
    }
    return RoomLayout::Center();
}

Vec2 RunState::Offset(int32_t i) {
    const float a = 2.1f * static_cast<float>(i);
    return Vec2(std::cos(a) * 44.0f, std::sin(a) * 32.0f);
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
            e.DeathTimer = CountDown(e.DeathTimer, dt);
            if (e.DeathTimer <= 0.0f) {
                const Enemy* gone = &e;
                std::erase(_dashHits, gone);
                room.Enemies.erase(room.Enemies.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }

        e.AnimTime += dt;
        e.HurtFlash = CountDown(e.HurtFlash, dt);
        e.ContactCd = CountDown(e.ContactCd, dt);
        e.OrbitHitCd = CountDown(e.OrbitHitCd, dt);
        e.Bob += dt;

        if (std::fabs(e.KnockX) > KnockThreshold || std::fabs(e.KnockY) > KnockThreshold) {
            e.Pos = MoveEntity(e.Pos, e.KnockX * dt, e.KnockY * dt, e.Radius, false);
            const float k = std::max(0.0f, 1.0f - KnockDamping * dt);
            e.KnockX *= k;
            e.KnockY *= k;
        }

        if (e.StunTime > 0.0f) {
            e.StunTime = CountDown(e.StunTime, dt);
            continue;
        }

        UpdateEnemyAi(e, dt);

        // A bomber that has just blown itself up no longer touches anyone.
        if (e.Dead || Hero.Dead) continue;
        const Vec2 toHero = Hero.Pos - e.Pos;
        if (toHero.Length() < e.Radius + ContactReach && e.ContactCd <= 0.0f) {
            e.ContactCd = ContactCooldown;
            DamagePlayer(e.Damage, toHero.Normalized(), e.Pos);
        }
    }
}

void RunState::UpdateEnemyAi(Enemy& e, float dt) {
    const Vec2 toHero = Hero.Pos - e.Pos;
    const float dist = toHero.Length();
    const Vec2 dir = dist < 0.001f ? Vec2(0.0f, 1.0f) : toHero / dist;
    e.Facing = FacingOf(dir);

    const auto move = [&](Vec2 v) { e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false); };

    switch (e.Kind) {
        case EnemyKind::Crawler: {
            if (dist < 175.0f) {
                move(dir * (e.Speed * (dist < 42.0f ? 1.5f : 1.0f)));
            } else {
                move(Vec2(std::sin(1.7f * e.AnimTime), std::cos(1.3f * e.AnimTime)) * (0.5f * 18.0f));
            }
            break;
        }
        case EnemyKind::Sentry: {
            const bool clear = HasLineOfSight(e.Pos, Hero.Pos);
            if (e.State == 4) {
                e.StateTimer = CountDown(e.StateTimer, dt);
                // The aim follows the hero until the last 0.15 s, which is the player's cue to step aside.
                if (e.StateTimer > 0.15f) e.AimDir = dir;
                if (e.StateTimer <= 0.0f) {
                    ShootBullet(e.Pos, e.AimDir, 124.0f, static_cast<float>(e.Damage), Bullet::SentryShot);
                    Sfx("shoot");
                    e.State = 0;
                    e.ShootCd = 1.85f;
                }
            } else if (e.State == 0) {
                e.ShootCd = CountDown(e.ShootCd, dt);
                if (e.ShootCd <= 0.0f && dist < 235.0f && clear) {
                    e.State = 4;
                    e.StateTimer = 0.5f;
                    e.AimDir = dir;
                }
            }
            if (!clear) e.State = 0;
            break;
        }
        case EnemyKind::Drifter: {
            if (dist < 88.0f) {
                move(-dir * e.Speed);
            } else if (dist > 132.0f) {
                move(dir * e.Speed);
            } else {
                move(Perp(dir) * (std::sin(1.2f * e.AnimTime) * 0.7f * e.Speed));
            }
            e.ShootCd = CountDown(e.ShootCd, dt);
            if (dist < 235.0f && e.ShootCd <= 0.0f && HasLineOfSight(e.Pos, Hero.Pos)) {
                const float base = dir.Angle();
                const float spread[3] = {-0.22f, 0.0f, 0.22f};
                for (const float s : spread) {
                    ShootBullet(e.Pos, Vec2::FromAngle(base + s), 94.0f, static_cast<float>(e.Damage),
                                Bullet::DrifterShot);
                }
                Sfx("shoot");
                e.ShootCd = 2.3f;
            }
            break;
        }
        case EnemyKind::Brute: {
            e.SpecialTimer = CountDown(e.SpecialTimer, dt);
            if (e.State == 0) {
                move(dir * e.Speed);
                if (dist < 155.0f && e.SpecialTimer <= 0.0f) {
                    e.State = 1;
                    e.StateTimer = 0.72f;
                    e.AimDir = dir;
                }
            } else if (e.State == 1) {
                WindUpCharge(e, dt, dir, 0.25f, 0.42f, 1.5f);
            } else if (e.State == 2) {
                e.StateTimer = CountDown(e.StateTimer, dt);
                move(e.AimDir * 250.0f);
                if (e.StateTimer <= 0.0f) {
                    e.State = 3;
                    e.StateTimer = 0.8f;
                }
            } else {
                RecoverFromCharge(e, dt, 2.0f);
            }
            break;
        }
        case EnemyKind::Charger: UpdateCharger(e, dt, dir, dist); break;
        case EnemyKind::Bomber: UpdateBomber(e, dt, dir, dist); break;
        case EnemyKind::Splitter: UpdateSplitter(e, dt, dir, dist); break;
        case EnemyKind::Warden:
        case EnemyKind::Colossus:
        case EnemyKind::AbyssCore: UpdateWarden(e, dt, dir, dist); break;
    }
}

void RunState::UpdateCharger(Enemy& e, float dt, Vec2 dir, float dist) {
    if (e.State == 0) {
        if (dist < 170.0f) e.Pos = MoveEntity(e.Pos, dir.X * e.Speed * dt, dir.Y * e.Speed * dt, e.Radius, false);
        e.SpecialTimer = CountDown(e.SpecialTimer, dt);
        if (dist < 150.0f && e.SpecialTimer <= 0.0f) {
            e.State = 1;
            e.StateTimer = 0.45f;
            e.AimDir = dir;
            Sfx("dash");
        }
    } else if (e.State == 1) {
        WindUpCharge(e, dt, dir, 0.22f, 0.38f, 1.2f);
    } else if (e.State == 2) {
        e.StateTimer = CountDown(e.StateTimer, dt);
        const Vec2 before = e.Pos;
        e.Pos = MoveEntity(e.Pos, e.AimDir.X * 300.0f * dt, e.AimDir.Y * 300.0f * dt, e.Radius, false);
        // Less than a pixel of progress at charge speed means a wall stopped it.
        const bool blocked = Vec2::Distance(before, e.Pos) < 1.0f;
        if (blocked || e.StateTimer <= 0.0f) {
            e.State = 3;
            e.StateTimer = 0.55f;
            if (blocked) AddShake(1.5f);
        }
    } else {
        RecoverFromCharge(e, dt, 1.7f);
    }
}

void RunState::WindUpCharge(Enemy& e, float dt, Vec2 dir, float trackAbove, float chargeTime, float shake) {
    e.StateTimer = CountDown(e.StateTimer, dt);
    if (e.StateTimer > trackAbove) e.AimDir = dir;
    if (e.StateTimer <= 0.0f) {
        e.State = 2;
        e.StateTimer = chargeTime;
        Sfx("dash");
        AddShake(shake);
    }
}

void RunState::RecoverFromCharge(Enemy& e, float dt, float cooldown) {
    e.StateTimer = CountDown(e.StateTimer, dt);
    if (e.StateTimer <= 0.0f) {
        e.State = 0;
        e.SpecialTimer = cooldown;
    }
}

void RunState::UpdateBomber(Enemy& e, float dt, Vec2 dir, float dist) {
    if (e.State == 0) {
        if (dist > 46.0f) e.Pos = MoveEntity(e.Pos, dir.X * e.Speed * dt, dir.Y * e.Speed * dt, e.Radius, false);
        if (dist < 58.0f) {
            e.State = 1;
            e.StateTimer = 0.9f;
            Sfx("deny");
        }
    } else {
        // A lit fuse burns down whatever happens; the bomber stands still meanwhile.
        e.StateTimer = CountDown(e.StateTimer, dt);
        if (e.StateTimer <= 0.0f) ExplodeBomber(e);
    }
}

void RunState::ExplodeBomber(Enemy& e) {
    if (e.Dead || Current == nullptr) return;
    const Vec2 at = e.Pos;
    Sfx("hit");
    AddShake(3.5f);
    SpawnBurst(at, Palette::Orange, 30, 90.0f, 0.55f, 3.0f, true);

    RoomRuntime& room = *Current;
    // By index with the size re-read: a splitter killed by the blast appends its halves, which the
    // blast then reaches as well.
    for (size_t i = 0; i < room.Enemies.size(); ++i) {
        Enemy& other = *room.Enemies[i];
        if (&other == &e || other.Dead) continue;
        const Vec2 d = other.Pos - at;
        if (d.Length() <= other.Radius + 54.0f) DealRawDamage(other, 2.0f, Palette::Orange, d.Normalized());
    }

    if (!Hero.Dead) {
        const Vec2 d = Hero.Pos - at;
        if (d.Length() <= 60.0f) DamagePlayer(2, d.Normalized(), at);
    }
    KillEnemy(e);
}

void RunState::UpdateSplitter(Enemy& e, float dt, Vec2 dir, float dist) {
    Vec2 v;
    if (dist > 62.0f) {
        v = dir * e.Speed;
    } else {
        v = Perp(dir) * (std::sin(1.1f * e.AnimTime) * e.Speed * 0.5f);
    }
    e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false);
}

void RunState::UpdateWarden(Enemy& e, float dt, Vec2 dir, float dist) {
    if (!e.Phase2 && e.Hp < 0.5f * e.MaxHp) {
        e.Phase2 = true;
        Sfx("bossRoar");
        AddShake(5.0f);
        AddMessage(e.BossName() + "进入第二阶段！", Palette::MessageBad);
        SpawnBurst(e.Pos, Palette::Purple, 24, 75.0f, 0.7f, 3.0f, true);
    }

    const BossTuning tune = TuningOf(e.Kind);
    const float speed = e.Phase2 ? tune.Speed2 : tune.Speed;
    const auto move = [&](Vec2 v) { e.Pos = MoveEntity(e.Pos, v.X * dt, v.Y * dt, e.Radius, false); };

    if (e.State == 0) {
        if (dist > 100.0f) {
            move(dir * speed);
        } else {
            move(Perp(dir) * (std::sin(0.9f * e.AnimTime) * speed * 0.7f));
        }
        e.SpecialTimer = CountDown(e.SpecialTimer, dt);
        if (e.SpecialTimer <= 0.0f) {
            // Charge, volley, summon, charge, …
            e.AttackKind = e.AttackCycle % 3;
            e.AttackCycle += 1;
            e.State = 1;
            e.StateTimer = e.AttackKind == Enemy::AttackRadialVolley ? 0.5f : 0.65f;
            e.AimDir = dir;
            if (e.AttackKind == Enemy::AttackCharge) Sfx("bossRoar");
        }
    } else if (e.State == 1) {
        e.StateTimer = CountDown(e.StateTimer, dt);
        if (e.AttackKind == Enemy::AttackCharge && e.StateTimer > 0.25f) e.AimDir = dir;
        if (e.StateTimer > 0.0f) return;

        if (e.AttackKind == Enemy::AttackCharge) {
            e.State = 2;
            e.StateTimer = 0.48f;
            Sfx("dash");
            AddShake(2.5f);
        } else if (e.AttackKind == Enemy::AttackRadialVolley) {
            const int32_t n = e.Phase2 ? tune.Volley2 : tune.Volley;
            // In the second phase the ring turns between volleys, so the gaps are never in the same place.
            const float offset = e.Phase2 ? 0.7f * e.AnimTime : 0.0f;
            const float shotSpeed = e.Phase2 ? 110.0f : 92.0f;
            const Vec2 at = e.Pos;
            for (int32_t i = 0; i < n; ++i) {
                const float a = offset + static_cast<float>(i) * Util::Tau / static_cast<float>(n);
                ShootBullet(at, Vec2::FromAngle(a), shotSpeed, 1.0f, Bullet::BossVolleyShot);
            }
            Sfx("shoot");
            AddShake(2.0f);
            e.State = 0;
            e.SpecialTimer = e.Phase2 ? 1.05f : 1.55f;
        } else {
            if (Current != nullptr && LivingMinions(*Current) <= 3) {
                RoomRuntime& room = *Current;
                const Vec2 at = e.Pos;
                const Vec2 spots[2] = {at + Vec2(-70.0f, -20.0f), at + Vec2(70.0f, -20.0f)};
                for (const Vec2& spot : spots) {
                    Enemy minion = Enemy::Create(tune.Minion, spot, Depth, Ascension, Rng);
                    minion.Pos = FindFreeSpawn(spot, minion.Radius + 2.0f);
                    room.Enemies.push_back(std::make_unique<Enemy>(minion));
                    SpawnBurst(minion.Pos, Palette::Rust, 8, 40.0f, 0.4f, 2.0f, false);
                }
                AddMessage(e.BossName() + "召来了增援。", Palette::MessageBad);
            }
            e.State = 0;
            e.SpecialTimer = e.Phase2 ? 1.15f : 1.7f;
        }
    } else {
        e.StateTimer = CountDown(e.StateTimer, dt);
        move(e.AimDir * 320.0f);
        if (e.StateTimer <= 0.0f) {
            e.State = 0;
            e.SpecialTimer = e.Phase2 ? 1.05f : 1.5f;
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

void RunState::ShootBullet(Vec2 pos, Vec2 dir, float speed, float damage, int32_t kind) {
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
    Bullets.push_back(b);
}

}  // namespace Halvane::Core
