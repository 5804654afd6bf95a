#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Palette.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float OrbitSpin = 3.2f;          // rad/s
constexpr float OrbitDistance = 32.0f;     // px from the hero's centre
constexpr float OrbitBulletReach = 10.0f;  // px: enemy bullets this close to a gear are destroyed
constexpr float OrbitEnemyReach = 8.0f;    // px beyond an enemy's radius
constexpr float OrbitHitCooldown = 0.38f;  // s between two gear hits on one enemy
constexpr float OrbitDamage = 3.0f;        // before the hero's damage multiplier

constexpr float TurretRange = 260.0f;      // px
constexpr float TurretShotSpeed = 240.0f;  // px/s
constexpr float TurretMuzzle = 9.0f;       // px from the turret's centre

constexpr float TrailInterval = 0.045f;  // s between two trail particles of a bullet
constexpr float BulletMargin = 2.0f;     // px: bullets leaving the room's inner box are spent
constexpr float PlayerShotKnock = 0.6f;
constexpr float PropShotReach = 10.0f;  // px from a crate's or barrel's centre
constexpr float HeroHitReach = 6.0f;    // px beyond an enemy bullet's radius

constexpr float PickupScatterDamping = 6.0f;  // 1/s
constexpr float MagnetBaseSpeed = 90.0f;      // px/s at the edge of the pickup radius
constexpr float MagnetExtraSpeed = 130.0f;    // px/s more at the hero
constexpr float CollectRadius = 10.0f;        // px

bool IsBreakable(PropKind kind) { return kind == PropKind::Crate || kind == PropKind::Barrel; }

}  // namespace

// ---- orbit gears ----

void RunState::UpdateOrbitGears(float dt) {
    const int32_t count = Hero.OrbitCount();
    if (count <= 0 || Hero.Dead || Current == nullptr) return;
    Hero.OrbitAngle += OrbitSpin * dt;
    const float m = Hero.DamageMultiplier();
    RoomRuntime& room = *Current;

    for (int32_t g = 0; g < count; ++g) {
        const float a = static_cast<float>(g) * Util::Tau / static_cast<float>(count) + Hero.OrbitAngle;
        const Vec2 gear = Hero.Pos + Vec2(std::cos(a), std::sin(a)) * OrbitDistance;

        for (size_t i = Bullets.size(); i-- > 0;) {
            if (Bullets[i].FromPlayer) continue;
            const Vec2 at = Bullets[i].Pos;
            if (Vec2::Distance(at, gear) > OrbitBulletReach) continue;
            SpawnBurst(at, Palette::Gold, 4, 35.0f, 0.25f, 1.5f, true);
            Bullets.erase(Bullets.begin() + static_cast<std::ptrdiff_t>(i));
        }

        // By index with the size re-read: a splitter broken by a gear appends its halves.
        for (size_t i = 0; i < room.Enemies.size(); ++i) {
            Enemy& e = *room.Enemies[i];
            if (e.Dead || e.OrbitHitCd > 0.0f) continue;
            const Vec2 d = e.Pos - gear;
            if (d.Length() > e.Radius + OrbitEnemyReach) continue;
            e.OrbitHitCd = OrbitHitCooldown;
            Sfx(SfxId::EnemyHit);
            DealRawDamage(e, OrbitDamage * m, Palette::Energy, d.Normalized());
        }
    }
}

// ---- turrets ----

void RunState::UpdateTurrets(float dt) {
    for (size_t i = Turrets.size(); i-- > 0;) {
        if (i >= Turrets.size()) continue;
        Turrets[i].Life -= dt;
        Turrets[i].FireTimer -= dt;
        const Vec2 at = Turrets[i].Pos;

        if (Turrets[i].Life <= 0.0f) {
            SpawnBurst(at, Palette::Metal, 8, 35.0f, 0.3f, 1.4f, false);
            Turrets.erase(Turrets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Without a target the timer stays run out, so the turret fires the moment an enemy comes in range.
        if (Turrets[i].FireTimer > 0.0f || Current == nullptr) continue;

        const Enemy* target = nullptr;
        float best = TurretRange;
        for (const auto& e : Current->Enemies) {
            if (e->Dead) continue;
            const float d = Vec2::Distance(e->Pos, at);
            if (d < best) {
                best = d;
                target = e.get();
            }
        }
        if (target == nullptr) continue;

        const Vec2 dir = (target->Pos - at).Normalized();
        Turrets[i].FireTimer = Cfg::TurretFireRate;
        Turrets[i].Angle = dir.Angle();
        ShootPlayerBullet(at, dir, TurretShotSpeed, static_cast<float>(Cfg::TurretDamage));
        SpawnBurst(at + dir * TurretMuzzle, Palette::Gold, 4, 40.0f, 0.2f, 1.2f, true);
        Sfx(SfxId::Shoot);
    }
}

// ---- bullets ----

void RunState::UpdateBullets(float dt) {
    // Indices only: hits can run long chains of effects, and the hero's emergency restart empties
    // the whole list from inside DamagePlayer.
    const auto removeAt = [this](size_t i) {
        if (i < Bullets.size()) Bullets.erase(Bullets.begin() + static_cast<std::ptrdiff_t>(i));
    };

    for (size_t i = Bullets.size(); i-- > 0;) {
        if (i >= Bullets.size()) continue;
        {
            Bullet& b = Bullets[i];
            b.Life -= dt;
            b.Pos += b.Vel * dt;
            b.TrailTimer -= dt;
        }
        if (Bullets[i].TrailTimer <= 0.0f) {
            Bullets[i].TrailTimer = TrailInterval;
            const Bullet b = Bullets[i];
            const Rgba colour = b.FromPlayer                       ? Palette::Gold
                                : b.Kind == Bullet::BossVolleyShot ? Palette::Purple
                                                                   : Palette::Orange;
            SpawnParticle(b.Pos, b.Vel * -0.05f, colour, 0.2f, 1.2f, 0, true, 0.0f);
        }

        const Bullet b = Bullets[i];
        if (b.Life <= 0.0f) {
            removeAt(i);
            continue;
        }

        bool wall = b.Pos.X < BulletMargin || b.Pos.X > static_cast<float>(Cfg::RoomPxW) - BulletMargin ||
                    b.Pos.Y < BulletMargin || b.Pos.Y > static_cast<float>(Cfg::RoomPxH) - BulletMargin ||
                    !b.Pos.IsFinite();
        if (!wall && Current != nullptr) {
            const RoomLayout& layout = static_cast<const RoomRuntime*>(Current)->Layout();
            const int32_t tx = static_cast<int32_t>(b.Pos.X / static_cast<float>(Cfg::Tile));
            const int32_t ty = static_cast<int32_t>(b.Pos.Y / static_cast<float>(Cfg::Tile));
            // Door openings stop shots even though bodies walk through them.
            wall = layout.IsSolid(tx, ty) || layout.IsDoor(tx, ty);
        }
        if (wall) {
            SpawnBurst(b.Pos, Palette::Metal, 3, 25.0f, 0.2f, 1.0f, false);
            removeAt(i);
            continue;
        }

        if (b.FromPlayer) {
            if (Current == nullptr) continue;
            RoomRuntime& room = *Current;
            bool hit = false;
            for (size_t k = 0; k < room.Enemies.size(); ++k) {
                Enemy& e = *room.Enemies[k];
                if (e.Dead) continue;
                if (Vec2::Distance(e.Pos, b.Pos) < e.Radius + b.Radius + 1.0f) {
                    HitEnemy(e, b.Damage, false, b.Vel.Normalized(), PlayerShotKnock);
                    hit = true;
                    break;
                }
            }
            if (!hit) {
                for (size_t k = 0; k < room.Props.size(); ++k) {
                    Prop& prop = *room.Props[k];
                    if (prop.Dead || !IsBreakable(prop.Kind)) continue;
                    if (Vec2::Distance(prop.Pos, b.Pos) <= PropShotReach) {
                        DamageProp(prop);
                        hit = true;
                        break;
                    }
                }
            }
            if (hit) {
                SpawnBurst(b.Pos, Palette::Gold, 4, 40.0f, 0.25f, 1.4f, true);
                removeAt(i);
            }
            continue;
        }

        // An enemy shot: spent on the hero even when the hit is absorbed by invulnerability or the shield.
        const Vec2 toHero = Hero.Pos - b.Pos;
        if (toHero.Length() <= b.Radius + HeroHitReach) {
            const size_t before = Bullets.size();
            if (b.Shooter >= 0) {
                DamagePlayerBy(static_cast<EnemyKind>(b.Shooter), static_cast<int32_t>(b.Damage), toHero.Normalized(),
                               b.Pos);
            } else {
                DamagePlayer(static_cast<int32_t>(b.Damage), toHero.Normalized(), b.Pos);
            }
            if (Bullets.size() == before) removeAt(i);
        }
    }
}

// ---- props and pickups ----

void RunState::UpdateProps(float dt) {
    if (Current == nullptr) return;
    auto& props = Current->Props;
    for (size_t i = props.size(); i-- > 0;) {
        Prop& p = *props[i];
        p.HitFlash = Util::CountDown(p.HitFlash, dt);
        p.Bob += dt;
        if (!p.Dead) continue;
        if (PromptProp == &p) {
            PromptProp = nullptr;
            PromptText = MsgId::Count;
        }
        props.erase(props.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void RunState::UpdatePickups(float dt) {
    if (Current == nullptr) return;
    auto& pickups = Current->Pickups;
    const float k = Util::DampFactor(PickupScatterDamping, dt);
    const float radius = Hero.PickupRadius();
    for (size_t i = pickups.size(); i-- > 0;) {
        if (i >= pickups.size()) continue;
        Pickup& p = *pickups[i];
        p.Bob += 4.0f * dt;
        p.Pos += Vec2(p.VelX, p.VelY) * dt;
        p.VelX *= k;
        p.VelY *= k;

        const Vec2 toHero = Hero.Pos - p.Pos;
        const float d = toHero.Length();
        if (d < radius) {
            // 90 px/s at the edge of the radius, up to 220 px/s at the hero.
            const float speed = (1.0f - d / radius) * MagnetExtraSpeed + MagnetBaseSpeed;
            p.Pos += toHero.Normalized() * (speed * dt);
        }
        if (d < CollectRadius) {
            CollectPickup(p);
            if (i < pickups.size() && pickups[i].get() == &p) {
                pickups.erase(pickups.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

void RunState::CollectPickup(Pickup& p) {
    if (p.Kind == PickupKind::Heart) {
        // "+1", or the container's word when the heart raised the maximum.
        MsgId word = MsgId::Count;
        if (Hero.Hp >= Hero.MaxHp) {
            Hero.MaxHp += 1;
            word = MsgId::FloatMaxHealthUp;
        }
        Hero.Heal(1);
        Sfx(SfxId::Heal);
        AddFloatText(p.Pos + Vec2(0.0f, -8.0f), word == MsgId::Count ? "+1" : "", Palette::HeartCol, 1, word);
        SpawnBurst(p.Pos, Palette::HeartCol, 6, 35.0f, 0.3f, 1.0f, false);
    } else if (p.Kind == PickupKind::Scrap) {
        const int32_t amount = std::max(1, Util::RoundToInt(static_cast<float>(p.Value) * Hero.ScrapMultiplier()));
        Hero.Scrap += amount;
        Stats.ScrapEarned += amount;
        Sfx(SfxId::Scrap);
        AddFloatText(p.Pos + Vec2(0.0f, -8.0f), "+" + std::to_string(amount), Palette::ScrapCol, 1);
        SpawnBurst(p.Pos, Palette::ScrapCol, 4, 30.0f, 0.25f, 1.0f, false);
    }
}

}  // namespace Halvane::Core
