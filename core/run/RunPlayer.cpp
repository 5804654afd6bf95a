#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Palette.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float DashInvuln = 0.22f;              // s of grace a dash gives
constexpr float DashGhostInterval = 0.035f;      // s between dash after-images
constexpr float FootstepInterval = 0.3f;         // s between footstep sounds
constexpr float FirstFootstep = 0.1f;            // s at most before the first step of a walk sounds
constexpr float HeroKnockDamping = 10.0f;        // 1/s: the hero's knock-back fades by this share per second
constexpr float KnockThreshold = 1.0f;           // px/s: slower knock-back has died out
constexpr float FinisherTime = 0.25f;            // s a finisher swing lasts
constexpr float MeleeHitDelay = 0.045f;          // s into a swing before its hit lands
constexpr float AimMinDistance = 2.0f;           // px: a pointer closer than this to the hero does not aim
constexpr float SkinMargin = 0.01f;              // px left between a pushed-out body and what it hit
constexpr float OverdriveReady = 99.99f;         // the meter counts as full from here
constexpr float OverdriveInvuln = 0.6f;          // s of grace when overdrive starts
constexpr float OverdriveSecondaryShare = 0.7f;  // the fan shot's cooldown during overdrive, of the normal one
constexpr int32_t ComboSteps = 3;                // the last step of the combo is the finisher
constexpr float TurretDropOffset = 14.0f;        // px below the hero
constexpr float TurretFirstShot = 0.25f;         // s before a new turret first fires
constexpr float BossEmpStun = 0.35f;             // s a pulse stuns a boss
constexpr int32_t LowHp = 2;                     // hit points at or below which the warning runs
constexpr float LowHpMessageEvery = 6.0f;        // s
constexpr float LowHpBeatEvery = 2.4f;           // s
constexpr float LowHpFirstMessage = 1.0f;        // s after health first drops low

// Tiles further than this beyond the grid are never looked at: a body that far out is clamped back
// into the room anyway, and the limit keeps the float-to-int conversion of the tile index defined.
constexpr int32_t TileSearchSlack = 64;

// ⌊v / 16⌋ as a tile index, kept within the slack around the grid (NaN reads as just outside).
int32_t TileIndex(float v, int32_t cells) {
    // The bounds are whole numbers, so they can be tested on the quotient itself: ⌊q⌋ ≥ −slack exactly when
    // q ≥ −slack, ⌊q⌋ > cells + slack exactly when q ≥ cells + slack + 1. Inside them the floor is the
    // truncation, one less for a negative fraction (std::floor costs several steps without SSE4.1).
    const float q = v / static_cast<float>(Cfg::Tile);
    if (!(q >= static_cast<float>(-TileSearchSlack))) return -TileSearchSlack;
    if (q >= static_cast<float>(cells + TileSearchSlack + 1)) return cells + TileSearchSlack;
    const int32_t t = static_cast<int32_t>(q);
    return q < static_cast<float>(t) ? t - 1 : t;
}

// Clamp that also turns NaN into the lower bound, so a broken position still ends up in the room.
float ClampInRoom(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }

}  // namespace

// ---- aim ----

void RunState::UpdateAim(const InputFrame& input) {
    AimValid = false;

    if (input.AimDirValid) {
        // The touch attack stick aims directly; the run has no aim point on screen then.
        if (std::isfinite(input.AimDirX) && std::isfinite(input.AimDirY)) {
            Hero.AimValid = true;
            Hero.AimAngle = std::atan2(input.AimDirY, input.AimDirX);
        }
        return;
    }
    if (!input.AimValid) return;

    // Widened before subtracting: a pointer far off the canvas must not overflow the int.
    const float lx = static_cast<float>(static_cast<int64_t>(input.AimX) - Cfg::RoomX) - ShakeX;
    const float ly = static_cast<float>(static_cast<int64_t>(input.AimY) - Cfg::RoomY) - ShakeY;
    if (!(lx >= 1.0f && lx <= static_cast<float>(Cfg::RoomPxW - 1) && ly >= 1.0f &&
          ly <= static_cast<float>(Cfg::RoomPxH - 1))) {
        return;
    }
    const Vec2 v = Vec2(lx, ly) - Hero.Pos;
    if (v.Length() < AimMinDistance) return;

    AimValid = true;
    AimScreenX = input.AimX;
    AimScreenY = input.AimY;
    AimLocalX = lx;
    AimLocalY = ly;
    Hero.AimValid = true;
    Hero.AimAngle = v.Angle();
}

// ---- the hero's frame ----

// One frame of the hero, in this order; each step sees what the steps before it changed (a dash
// started this frame already moves the hero, a swing started this frame can land its hit at once).
void RunState::UpdatePlayer(const InputFrame& input, float dt) {
    CountDownHeroTimers(dt);
    Hero.Pos = SlideKnockBack(Hero.Pos, Hero.KnockX, Hero.KnockY, Cfg::PlayerRadius, true, HeroKnockDamping, dt);
    const Vec2 move = ReadMovement(input, dt);
    TryStartDash(input, move);
    MoveHero(move, dt);
    UpdateFootsteps(dt);
    TryCastEmp(input);
    TryRaiseShield(input);
    TryDropTurret(input);
    TryStartOverdrive(input);
    TryStartAttack(input);
    AdvanceAttack(dt);
    TryFireSecondary(input);
    UpdateLowHpWarning(dt);
}

// DashTimer and AttackTimer run down with the moves they time, in MoveHero and AdvanceAttack.
void RunState::CountDownHeroTimers(float dt) {
    Player& p = Hero;
    for (float* t :
         {&p.Invuln, &p.DashCd, &p.HurtFlash, &p.AttackCd, &p.SecondaryCd, &p.SecondaryFlash, &p.OverdriveTime,
          &p.Skill1Cd, &p.Skill2Cd, &p.Skill3Cd, &p.ShieldTime, &p.ShieldFlash, &p.ComboWindow}) {
        *t = Util::CountDown(*t, dt);
    }
    if (p.ComboWindow <= 0.0f && p.AttackTimer <= 0.0f) p.AttackStep = 0;
}

// A stick or key pair beyond unit length is not faster on the diagonal.
Vec2 RunState::ReadMovement(const InputFrame& input, float dt) {
    Player& p = Hero;
    float mx = Util::FiniteOrZero(input.MoveX);
    float my = Util::FiniteOrZero(input.MoveY);
    const float len = std::sqrt(mx * mx + my * my);
    if (len > 1.0f) {
        mx /= len;
        my /= len;
    }
    p.Moving = mx * mx + my * my > 0.01f;
    if (p.Moving) {
        p.SetFacingFromMovement(mx, my);
        p.WalkTime += dt;
        p.Dir = DominantDir(mx, my);
    }
    return Vec2(mx, my);
}

void RunState::TryStartDash(const InputFrame& input, Vec2 move) {
    Player& p = Hero;
    const bool ready = input.DashPressed && p.DashCd <= 0.0f && p.DashTimer <= 0.0f && !p.Dead;
    if (!ready) return;
    p.DashTimer = Cfg::DashTime;
    p.DashCd = p.DashCooldown();
    p.DashDir = p.Moving ? move.Normalized() : p.Face.Normalized();
    p.Invuln = std::max(p.Invuln, DashInvuln);
    p.DashGhostClock = 0.0f;
    DashHits.clear();
    Sfx(SfxId::Dash);
    SpawnBurst(p.Pos, Palette::Energy, 8, 55.0f, 0.35f, 2.0f, true);
}

// The dash overrides walking.
void RunState::MoveHero(Vec2 move, float dt) {
    Player& p = Hero;
    if (p.DashTimer > 0.0f) {
        p.DashTimer = Util::CountDown(p.DashTimer, dt);
        p.Pos = MoveEntity(p.Pos, p.DashDir.X * Cfg::DashSpeed * dt, p.DashDir.Y * Cfg::DashSpeed * dt,
                           Cfg::PlayerRadius, true);
        DashStrike();
        p.DashGhostClock -= dt;
        if (p.DashGhostClock <= 0.0f) {
            p.DashGhostClock = DashGhostInterval;
            SpawnParticle(p.Pos, p.DashDir * -12.0f, Palette::Energy, 0.25f, 1.5f, 0, true, 0.0f);
        }
    } else if (p.Moving) {
        const float speed = p.MoveSpeed();
        p.Pos = MoveEntity(p.Pos, move.X * speed * dt, move.Y * speed * dt, Cfg::PlayerRadius, true);
    }
}

// The first step of a walk sounds at most FirstFootstep s after it starts, then every FootstepInterval s.
void RunState::UpdateFootsteps(float dt) {
    if (Hero.Moving && Hero.DashTimer <= 0.0f) {
        FootstepTimer -= dt;
        if (FootstepTimer <= 0.0f) {
            FootstepTimer = FootstepInterval;
            Sfx(SfxId::Step);
        }
    } else {
        FootstepTimer = std::min(FootstepTimer, FirstFootstep);
    }
}

// Skill 1: the pulse.
void RunState::TryCastEmp(const InputFrame& input) {
    if (!(input.Skill1Pressed && Hero.Skill1Cd <= 0.0f && !Hero.Dead)) return;
    Hero.Skill1Cd = Cfg::EmpCooldown;
    CastEmp(Hero);
}

// Skill 2: absorbs the next hit while it lasts.
void RunState::TryRaiseShield(const InputFrame& input) {
    Player& p = Hero;
    if (!(input.Skill2Pressed && p.Skill2Cd <= 0.0f && !p.Dead)) return;
    p.Skill2Cd = Cfg::ShieldCooldown;
    p.ShieldTime = Cfg::ShieldDuration;
    p.ShieldFlash = 0.35f;
    Sfx(SfxId::Heal);
    SpawnBurst(p.Pos, Palette::Energy, 18, 60.0f, 0.45f, 1.8f, true);
    AddFloatWord(p.Pos + Vec2(0.0f, -18.0f), MsgId::FloatShield, Palette::Energy, 1);
}

// Skill 3: a turret dropped just below the hero, wherever that is.
void RunState::TryDropTurret(const InputFrame& input) {
    Player& p = Hero;
    if (!(input.Skill3Pressed && p.Skill3Cd <= 0.0f && !p.Dead)) return;
    p.Skill3Cd = Cfg::TurretCooldown;
    Turret t;
    t.Pos = p.Pos + Vec2(0.0f, TurretDropOffset);
    t.Life = Cfg::TurretLife;
    t.FireTimer = TurretFirstShot;
    t.Angle = p.FacingAngle();
    t.Level = 0;
    Turrets.push_back(t);
    Sfx(SfxId::UiSelect);
    SpawnBurst(t.Pos, Palette::Gold, 12, 45.0f, 0.4f, 1.8f, true);
    AddFloatWord(t.Pos + Vec2(0.0f, -14.0f), MsgId::FloatTurret, Palette::Gold, 1);
}

// Once the meter is full.
void RunState::TryStartOverdrive(const InputFrame& input) {
    Player& p = Hero;
    const bool ready = input.OverdrivePressed && p.OverdriveCharge >= OverdriveReady && !p.OverdriveActive() && !p.Dead;
    if (!ready) return;
    p.OverdriveCharge = 0.0f;
    p.OverdriveTime = Cfg::OverdriveDuration;
    p.Invuln = std::max(p.Invuln, OverdriveInvuln);
    Sfx(SfxId::Shrine);
    AddShake(4.5f);
    SpawnBurst(p.Pos, Palette::Energy, 30, 95.0f, 0.7f, 2.6f, true);
    AddFloatWord(p.Pos + Vec2(0.0f, -22.0f), MsgId::FloatOverdrive, Palette::Energy, 2);
    AddMessage(MsgId::RunOverdrive, Palette::MessageGood);
}

// The next step of the combo while its window is open, else a fresh first step. A press that does
// not meet the conditions is dropped, not kept for later.
void RunState::TryStartAttack(const InputFrame& input) {
    Player& p = Hero;
    const bool ready = input.AttackPressed && p.AttackCd <= 0.0f && p.DashTimer <= 0.0f && !p.Dead;
    if (!ready) return;
    const int32_t step = p.ComboWindow > 0.0f ? (p.AttackStep + 1) % ComboSteps : 0;
    p.AttackStep = step;
    p.AttackFinisher = step == ComboSteps - 1;
    p.AttackDuration = p.AttackFinisher ? FinisherTime : Cfg::AttackTime;
    p.AttackTimer = p.AttackDuration;
    p.AttackCd = p.AttackCooldownForStep(step);
    p.AttackDidHit = false;
    p.AttackAimed = input.AttackAimed && p.AimValid;
    if (p.AttackAimed) {
        p.AttackAngle = p.AimAngle;
    } else {
        p.AttackAngle = p.FacingAngle();
        if (const Enemy* target = FindMeleeAssist(p)) p.AttackAngle = (target->Pos - p.Pos).Angle();
    }
    if (p.AttackFinisher) {
        p.ComboWindow = 0.0f;  // the finisher ends the combo
        AddShake(1.6f);
        SpawnBurst(p.Pos + Vec2::FromAngle(p.AttackAngle) * 24.0f, Palette::Gold, 10, 70.0f, 0.3f, 2.0f, true);
    } else {
        p.ComboWindow = Cfg::ComboWindow;
    }
    Sfx(SfxId::Swing);
}

// The hit lands on the first frame that begins MeleeHitDelay into the swing.
void RunState::AdvanceAttack(float dt) {
    Player& p = Hero;
    if (!(p.AttackTimer > 0.0f)) {
        p.AttackAnimTime = 0.0f;
        return;
    }
    const float t0 = p.AttackTimer;
    p.AttackTimer = Util::CountDown(t0, dt);
    p.AttackAnimTime = p.AttackDuration <= 0.001f ? 0.0f : 1.0f - p.AttackTimer / p.AttackDuration;
    if (p.AttackDuration - t0 >= MeleeHitDelay && !p.AttackDidHit) {
        p.AttackDidHit = true;
        DoMeleeHit();
    }
}

// A fan along the aim, or the facing before the hero has ever aimed.
void RunState::TryFireSecondary(const InputFrame& input) {
    Player& p = Hero;
    const bool ready = input.SecondaryPressed && p.SecondaryCd <= 0.0f && p.DashTimer <= 0.0f && !p.Dead;
    if (!ready) return;
    p.SecondaryCd = p.OverdriveActive() ? OverdriveSecondaryShare * Cfg::SecondaryCooldown : Cfg::SecondaryCooldown;
    p.SecondaryFlash = 0.2f;
    const float theta = p.AimValid ? p.AimAngle : p.FacingAngle();
    const float lastIndex = static_cast<float>(Cfg::SecondaryBullets - 1);
    for (int32_t i = 0; i < Cfg::SecondaryBullets; ++i) {
        const float offset = (static_cast<float>(i) / lastIndex - 0.5f) * Cfg::SecondarySpread;
        ShootPlayerBullet(p.Pos, Vec2::FromAngle(theta + offset), Cfg::SecondarySpeed,
                          static_cast<float>(Cfg::SecondaryDamage));
    }
    Sfx(SfxId::Shoot);
    AddShake(1.1f);
    SpawnBurst(p.Pos + Vec2::FromAngle(theta) * 12.0f, Palette::Gold, 8, 55.0f, 0.3f, 1.6f, true);
}

// A heartbeat at once and then every LowHpBeatEvery s, a message after LowHpFirstMessage s and then
// every LowHpMessageEvery s, while the hero is alive, hurt and down to LowHp or less.
void RunState::UpdateLowHpWarning(float dt) {
    const Player& p = Hero;
    if (p.Hp > LowHp || p.Dead || p.Hp >= p.MaxHp) {
        LowHpTimer = LowHpFirstMessage;
        LowHpBeat = 0.0f;
        return;
    }
    LowHpTimer -= dt;
    LowHpBeat -= dt;
    if (LowHpTimer <= 0.0f) {
        AddMessage(MsgId::RunLowHealth, Palette::MessageBad);
        LowHpTimer = LowHpMessageEvery;
    }
    if (LowHpBeat <= 0.0f) {
        Sfx(SfxId::LowHp);
        LowHpBeat = LowHpBeatEvery;
    }
}

// ---- dash strike and pulse ----

void RunState::DashStrike() {
    if (Current == nullptr) return;
    // By index, re-reading the size: a kill may split a splitter and append to the list.
    for (size_t i = 0; i < Current->Enemies.size(); ++i) {
        Enemy* e = Current->Enemies[i].get();
        if (e == nullptr || e->Dead) continue;
        if (std::find(DashHits.begin(), DashHits.end(), e) != DashHits.end()) continue;
        if (Vec2::Distance(e->Pos, Hero.Pos) > e->Radius + Cfg::PlayerRadius + 3.0f) continue;
        DashHits.push_back(e);
        const Vec2 d = Hero.DashDir.Length() > 0.01f ? Hero.DashDir.Normalized() : Hero.Face.Normalized();
        HitEnemy(*e, 2.0f * Hero.DamageMultiplier(), false, d, 1.4f);
        SpawnBurst(e->Pos, Palette::Energy, 10, 60.0f, 0.35f, 2.0f, true);
        AddShake(1.4f);
    }
}

void RunState::CastEmp(Player& p) {
    const Vec2 c = p.Pos;
    Sfx(SfxId::Shrine);
    AddShake(4.5f);
    SpawnBurst(c, Palette::Energy, 34, 115.0f, 0.65f, 2.6f, true);
    AddFloatText(c + Vec2(0.0f, -22.0f), "EMP", Palette::Energy, 2);

    // Enemy bullets in range are wiped out, newest first.
    for (size_t i = Bullets.size(); i-- > 0;) {
        if (Bullets[i].FromPlayer) continue;
        if (Vec2::Distance(Bullets[i].Pos, c) > Cfg::EmpRadius) continue;
        SpawnBurst(Bullets[i].Pos, Palette::Energy, 4, 35.0f, 0.25f, 1.2f, true);
        Bullets.erase(Bullets.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Enemies touched by the pulse are stunned and take fixed damage.
    if (Current != nullptr) {
        for (size_t i = 0; i < Current->Enemies.size(); ++i) {
            Enemy* e = Current->Enemies[i].get();
            if (e == nullptr || e->Dead) continue;
            if (Vec2::Distance(e->Pos, c) > e->Radius + Cfg::EmpRadius) continue;
            e->StunTime = e->IsBoss() ? BossEmpStun : Cfg::EmpStun;
            DealRawDamage(*e, static_cast<float>(Cfg::EmpDamage), Palette::Energy, (e->Pos - c).Normalized());
        }
    }

    // The visible ring.
    constexpr int32_t RingCount = 28;
    for (int32_t i = 0; i < RingCount; ++i) {
        const Vec2 u = Vec2::FromAngle(static_cast<float>(i) / static_cast<float>(RingCount) * Util::Tau);
        const float r = Rng.Range(30.0f, Cfg::EmpRadius);
        SpawnParticle(c + u * r, u * 95.0f, Palette::Energy, 0.4f, 2.0f, 0, true, 0.0f);
    }
}

void RunState::ShootPlayerBullet(Vec2 pos, Vec2 dir, float speed, float damage) {
    const Vec2 n = dir.Normalized();
    Bullet b;
    b.FromPlayer = true;
    b.Pos = pos + n * 9.0f;
    b.Vel = n * speed;
    b.Damage = damage;
    b.Radius = 2.5f;
    b.Life = Cfg::SecondaryLife;
    b.Kind = Bullet::PlayerShot;
    b.TrailTimer = 0.0f;
    Bullets.push_back(b);
}

// ---- collision ----

Vec2 RunState::MoveEntity(Vec2 pos, float dx, float dy, float radius, bool forPlayer) {
    // A non-finite step (a broken velocity) is dropped rather than carried into the position.
    if (dx != 0.0f && std::isfinite(dx)) {
        pos = ResolveAxis(Vec2(pos.X + dx, pos.Y), radius, true, dx > 0.0f, forPlayer, pos.X);
    }
    if (dy != 0.0f && std::isfinite(dy)) {
        pos = ResolveAxis(Vec2(pos.X, pos.Y + dy), radius, false, dy > 0.0f, forPlayer, pos.Y);
    }
    const float m = radius + 1.0f;
    return Vec2(ClampInRoom(pos.X, m, static_cast<float>(Cfg::RoomPxW) - m),
                ClampInRoom(pos.Y, m, static_cast<float>(Cfg::RoomPxH) - m));
}

Vec2 RunState::SlideKnockBack(Vec2 pos, float& knockX, float& knockY, float radius, bool forPlayer, float damping,
                              float dt) {
    if (!(std::fabs(knockX) > KnockThreshold || std::fabs(knockY) > KnockThreshold)) return pos;
    pos = MoveEntity(pos, knockX * dt, knockY * dt, radius, forPlayer);
    const float keep = Util::DampFactor(damping, dt);
    knockX *= keep;
    knockY *= keep;
    return pos;
}

namespace {

// Where a body of radius r moving along one axis stops against an obstacle spanning [lo, lo + size]:
// before it when moving in the positive direction, after it otherwise. A body that started this move
// with its centre already at or past the obstacle's middle (placed overlapping it, or knocked into it)
// leaves on that side instead of being pushed through the obstacle into the next wall; one right on the
// middle (a chest that appeared under the hero) leaves the way it moves. `start` is NaN
// when the starting point is not known.
float PushOut(float start, bool positive, float lo, float size, float r) {
    const float mid = lo + 0.5f * size;
    if (positive && start >= mid)
        positive = false;
    else if (!positive && start <= mid)
        positive = true;
    return positive ? lo - r - SkinMargin : lo + size + r + SkinMargin;
}

}  // namespace

Vec2 RunState::ResolveAxis(Vec2 pos, float radius, bool horizontal, bool positive, bool forPlayer, float start) {
    const float r = radius;
    const float tile = static_cast<float>(Cfg::Tile);
    // IsSolidCell with the room looked up once for the whole move.
    const RoomLayout* layout = Current != nullptr ? &static_cast<const RoomRuntime*>(Current)->Layout() : nullptr;
    const bool doorsStop = !forPlayer || (Current != nullptr && Current->Locked());
    const auto solid = [&](int32_t tx, int32_t ty) {
        if (!RoomLayout::InBounds(tx, ty)) return true;
        if (layout == nullptr) return false;
        const size_t index = static_cast<size_t>(RoomLayout::Index(tx, ty));
        return layout->Solid[index] || (doorsStop && layout->Tiles[index] == RoomLayout::TileDoor);
    };
    for (int32_t pass = 0; pass < 2; ++pass) {
        bool pushed = false;
        // The tile range comes from the position at the start of the pass.
        const int32_t ty0 = TileIndex(pos.Y - r, RoomLayout::H);
        const int32_t ty1 = TileIndex(pos.Y + r, RoomLayout::H);
        const int32_t tx0 = TileIndex(pos.X - r, RoomLayout::W);
        const int32_t tx1 = TileIndex(pos.X + r, RoomLayout::W);
        for (int32_t ty = ty0; ty <= ty1; ++ty) {
            for (int32_t tx = tx0; tx <= tx1; ++tx) {
                if (!solid(tx, ty)) continue;
                const float left = static_cast<float>(tx) * tile;
                const float top = static_cast<float>(ty) * tile;
                if (!Util::CircleOverlapsRect(pos.X, pos.Y, r, left, top, tile, tile)) continue;
                pushed = true;
                if (horizontal) {
                    pos.X = PushOut(start, positive, left, tile, r);
                } else {
                    pos.Y = PushOut(start, positive, top, tile, r);
                }
            }
        }

        if (Current != nullptr) {
            for (size_t i = 0; i < Current->Props.size(); ++i) {
                const Prop* prop = Current->Props[i].get();
                if (prop == nullptr || !prop->Solid || prop->Dead) continue;
                const float hw = PropHalfW(prop->Kind);
                const float hh = PropHalfH(prop->Kind);
                // A prop more than a pixel beyond the body's reach on either axis cannot overlap it.
                if (std::fabs(pos.X - prop->Pos.X) > hw + r + 1.0f || std::fabs(pos.Y - prop->Pos.Y) > hh + r + 1.0f)
                    continue;
                if (!Util::CircleOverlapsRect(pos.X, pos.Y, r, prop->Pos.X - hw, prop->Pos.Y - hh, 2.0f * hw,
                                              2.0f * hh)) {
                    continue;
                }
                pushed = true;
                if (horizontal) {
                    pos.X = PushOut(start, positive, prop->Pos.X - hw, 2.0f * hw, r);
                } else {
                    pos.Y = PushOut(start, positive, prop->Pos.Y - hh, 2.0f * hh, r);
                }
            }
        }
        // A pass that pushed nothing leaves the position as it found it, so a second one would find the same.
        if (!pushed) break;
    }
    return pos;
}

bool RunState::IsSolidCell(int32_t tx, int32_t ty, bool forPlayer) const {
    if (!RoomLayout::InBounds(tx, ty)) return true;
    if (Current == nullptr) return false;
    const RoomLayout& layout = static_cast<const RoomRuntime*>(Current)->Layout();
    const size_t index = static_cast<size_t>(RoomLayout::Index(tx, ty));
    if (layout.Solid[index]) return true;
    if (layout.Tiles[index] == RoomLayout::TileDoor) {
        // Doors always stop enemies; they stop the hero only while the room is locked.
        return !forPlayer || Current->Locked();
    }
    return false;
}

float RunState::PropHalfW(PropKind kind) {
    switch (kind) {
        case PropKind::Chest: return 8.0f;
        case PropKind::Barrel: return 6.0f;
        default: return 7.0f;
    }
}

float RunState::PropHalfH(PropKind kind) {
    switch (kind) {
        case PropKind::Chest: return 6.0f;
        case PropKind::Barrel: return 7.0f;
        default: return 6.0f;
    }
}

int32_t RunState::DominantDir(float mx, float my) {
    if (std::fabs(mx) > std::fabs(my)) return mx < 0.0f ? 3 : 2;
    return my < 0.0f ? 1 : 0;
}

}  // namespace Halvane::Core
