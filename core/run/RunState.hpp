#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/BoonDef.hpp"
#include "core/actors/Bullet.hpp"
#include "core/actors/Enemy.hpp"
#include "core/actors/FloatText.hpp"
#include "core/actors/Message.hpp"
#include "core/actors/Particle.hpp"
#include "core/actors/Pickup.hpp"
#include "core/actors/Player.hpp"
#include "core/actors/Prop.hpp"
#include "core/actors/RoomRuntime.hpp"
#include "core/actors/Turret.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/InputFrame.hpp"
#include "core/foundation/Rgba.hpp"
#include "core/foundation/RingBuffer.hpp"
#include "core/foundation/Rng.hpp"
#include "core/foundation/SoundIds.hpp"
#include "core/foundation/Vec2.hpp"
#include "core/persist/RunStats.hpp"
#include "core/world/Dungeon.hpp"

namespace Halvane::Core {

struct MetaProgress;
struct GameSettings;

// One run: the hero, the current floor with the changing state of each of its rooms, every bullet,
// turret, particle, floating text and message, the pending boon offer and shop, and the run's timers.
// Created by the game when a run starts and stepped once per frame while the run screen is shown.
//
// The class is split by topic over core/run/*.cpp: RunFlow (creation, floors, rooms, doors, shared
// services), RunPlayer (aim, movement, dash, skills, collision), RunCombat (hits, kills, drops,
// hurting the hero), RunEnemies (spawning and behaviour), RunProjectiles (bullets, turrets, gears,
// props, pickups) and RunInteract (prompts, chests, altars, boons, the shop).
//
// Coordinates are room pixels (0..320 × 0..176, the room's top-left corner as origin), times are
// seconds, angles radians. Enemies, props and pickups are owned by their room through unique_ptr, so
// an Enemy& or Prop* stays valid while more are appended (a splitter dying in the middle of a loop);
// loops over them walk by index and re-read the size.
struct RunState {
    float LowHpTimer = 0.0f;  // s until the next low-health message
    float LowHpBeat = 0.0f;   // s until the next low-health heartbeat
    Player Hero;
    Dungeon Map;
    RoomRuntime* Current = nullptr;  // the room the hero is in
    int32_t Depth = 1;
    int32_t Seed = 0;
    int32_t Ascension = 0;
    bool Endless = false;
    MetaProgress* Meta = nullptr;      // shared with the game, not owned
    GameSettings* Settings = nullptr;  // shared with the game, not owned (screen-shake switch)
    Halvane::Core::Rng Rng;
    RunStats Stats;
    std::vector<Bullet> Bullets;
    std::vector<Turret> Turrets;
    RingBuffer<Particle, 421> Particles;              // at most MaxParticles, oldest first
    std::vector<FloatText> FloatTexts;                // at most MaxFloatTexts
    std::vector<Message> Messages;                    // at most MaxMessages after each update
    std::vector<SfxId> SfxEvents;                     // sounds queued since the game last took them
    std::vector<std::unique_ptr<RoomRuntime>> Rooms;  // one per room of the floor, in the floor's cell order
    std::vector<BoonDef> BoonChoices;
    bool BoonPending = false;
    bool ShopOpen = false;
    RoomRuntime* ShopRoom = nullptr;  // the shop room last opened
    Prop* PromptProp = nullptr;       // what Interact would use; a prop of the current room
    MsgId PromptText = MsgId::Count;  // MsgId::Count when there is no prompt
    bool Victory = false;
    float VictoryTimer = 0.0f;
    float RoomFade = 0.0f;
    float FloorFade = 0.0f;
    float TransitionLock = 0.0f;
    float Shake = 0.0f;
    float ShakeX = 0.0f;  // px
    float ShakeY = 0.0f;
    float HitStop = 0.0f;
    bool AimValid = false;
    int32_t AimScreenX = 0;  // canvas px
    int32_t AimScreenY = 0;
    float AimLocalX = 0.0f;  // room px, shake removed
    float AimLocalY = 0.0f;
    float FootstepTimer = 0.0f;
    std::vector<const Enemy*> DashHits;  // struck by the current dash
    // EnemyKind of the last enemy that took health from the hero (by contact, blast or shot), −1 before
    // any did: on a lost run, what ended it.
    int32_t LastHitBy = -1;

    static constexpr int32_t MaxParticles = 421;
    static_assert(decltype(Particles)::MaxSize == static_cast<size_t>(MaxParticles), "the ring holds the cap");
    static constexpr int32_t MaxFloatTexts = 49;
    static constexpr int32_t MaxMessages = 4;
    static constexpr float SpawnGap = 2.0f;  // px a new enemy keeps free around its body where it is placed

    // ---- creation, floors and rooms (RunFlow.cpp) ----
    RunState(int32_t seed, int32_t ascension, MetaProgress* meta, GameSettings* settings, bool endless = false);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    bool IsBossFight() const;
    void BuildFloor();
    RoomRuntime* RoomOf(const DungeonCell* cell);
    const RoomRuntime* RoomOf(const DungeonCell* cell) const;
    void InitRoom(RoomRuntime& room);

    void Update(const InputFrame& input, float dt);
    void UpdateShake(float dt);
    void UpdateMessages(float dt);
    void UpdateParticles(float dt);
    void UpdateFloatTexts(float dt);

    void Sfx(SfxId sfx);
    void AddMessage(MsgText text, Rgba color);
    void AddMessage(MsgText text);
    void AddMessage(MsgId id, Rgba color) { AddMessage(MsgText(id), color); }
    void AddShake(float amount);
    void AddFloatText(Vec2 pos, const std::string& text, Rgba color, int32_t scale, MsgId word = MsgId::Count);
    // A word of the catalogue rising from pos ("格挡"), drawn in the frame's language.
    void AddFloatWord(Vec2 pos, MsgId word, Rgba color, int32_t scale);
    void SpawnParticle(Vec2 pos, Vec2 vel, Rgba color, float life, float size, int32_t kind, bool additive, float drag);
    // Particles and floating numbers are only seen, never read by the run. While quiet, new ones are not
    // kept (whatever decides them, the random draws included, still happens): rebuilding a run from its
    // journal, where nobody looks, leaves them quiet until shortly before the end. Made loud again, the run
    // counts how long its effects have aged since, so that EffectsOfQuietGone() tells whether every effect
    // left out would have died by now, which makes the run the same as one that kept them all along.
    void QuietEffects(bool quiet);
    bool EffectsOfQuietGone() const;
    void SpawnBurst(Vec2 pos, Rgba color, int32_t count, float speed, float life, float size, bool additive);
    void LineParticles(Vec2 a, Vec2 b, Rgba color, int32_t count);

    void CheckRoomClear();
    void ClearCurrentRoom();
    void CheckDoorCrossing();
    void GoThrough(DoorSide moving, DoorSide entry);
    void EnterRoom(DungeonCell* cell, DoorSide entry);
    // Puts the hero down on arrival (a new floor or a door): grace of at least invuln s, no shots or
    // turrets left in the air, the view faded in and the world held for lock s.
    void PlaceArrivingHero(Vec2 pos, Vec2 face, int32_t dir, float invuln, float lock);
    void Descend();
    // Copies the profile's multipliers into the hero and starts it for the run; a run without a
    // profile plays as a fresh one.
    void ApplyProfile();
    // The settings' screen-shake switch; off when the run has no settings.
    bool ShakeEnabled() const;

    static MsgText DepthTitle(int32_t depth);
    static MsgId RoomTitle(RoomType type);

    // ---- player control and collision (RunPlayer.cpp) ----
    void UpdateAim(const InputFrame& input);
    void UpdatePlayer(const InputFrame& input, float dt);
    void DashStrike();
    void CastEmp(Player& p);
    void ShootPlayerBullet(Vec2 pos, Vec2 dir, float speed, float damage);
    Vec2 MoveEntity(Vec2 pos, float dx, float dy, float radius, bool forPlayer);
    // `start` is the body's coordinate on this axis before the move (NaN: unknown); a body that began
    // the move already deep in an obstacle leaves it on the near side.
    Vec2 ResolveAxis(Vec2 pos, float radius, bool horizontal, bool positive, bool forPlayer,
                     float start = std::numeric_limits<float>::quiet_NaN());
    bool IsSolidCell(int32_t tx, int32_t ty, bool forPlayer) const;
    static float PropHalfW(PropKind kind);
    static float PropHalfH(PropKind kind);
    static int32_t DominantDir(float mx, float my);

    // ---- combat (RunCombat.cpp) ----
    Enemy* FindMeleeAssist(const Player& p);
    void DoMeleeHit();
    void FinisherShockwave(const Player& p, int32_t level);
    void HitEnemy(Enemy& e, float dmg, bool crit, Vec2 dir, float knockMult = 1.0f);
    void DealRawDamage(Enemy& e, float dmg, Rgba color, Vec2 dir);
    void KillEnemy(Enemy& e);
    void SplitEnemy(Enemy& e);
    void ChainBurst(Enemy& source);
    void SparkBurst(Vec2 pos);
    void DropScrap(Vec2 pos, int32_t total, int32_t count);
    void AddScrapPickup(Vec2 pos, int32_t value);
    void AddHeartPickup(Vec2 pos);
    void DamageProp(Prop& prop);
    void DamagePlayer(int32_t dmg, Vec2 fromDir, Vec2 sourcePos);
    // DamagePlayer for a hit by an enemy of kind `by`; when the hit takes health, `by` becomes LastHitBy.
    void DamagePlayerBy(EnemyKind by, int32_t dmg, Vec2 fromDir, Vec2 sourcePos);
    void ThornsBurst(Vec2 sourcePos);
    void Die();

    // ---- enemies (RunEnemies.cpp) ----
    void SpawnEnemies(RoomRuntime& room);
    Vec2 FindFreeSpawn(Vec2 preferred, float radius);
    // FindFreeSpawn against a given room's tiles (SpawnEnemies fills a room by reference).
    Vec2 FindFreeSpawnIn(const RoomLayout& layout, Vec2 preferred, float radius) const;
    // Free for an enemy body: open floor of the layout, clear of doorways and of the current room's
    // solid props when the layout is the current room's.
    bool IsSpawnFree(const RoomLayout& layout, Vec2 p, float r) const;
    static Vec2 Offset(int32_t i);
    EnemyKind PickEnemyKind();
    void UpdateEnemies(float dt);
    void UpdateEnemyAi(Enemy& e, float dt);
    void UpdateCharger(Enemy& e, float dt, Vec2 dir, float dist);
    // The charge shared by the brute and the charger. The wind-up (State 1) aims at the hero while
    // more than trackAbove s remain, then starts a charge (State 2) of chargeTime s; the recovery
    // (State 3) ends in the walk (State 0) with the next charge cooldown s away.
    void WindUpCharge(Enemy& e, float dt, Vec2 dir, float trackAbove, float chargeTime, float shake);
    void RecoverFromCharge(Enemy& e, float dt, float cooldown);
    void UpdateBomber(Enemy& e, float dt, Vec2 dir, float dist);
    void UpdateSplitter(Enemy& e, float dt, Vec2 dir, float dist);
    void UpdateWarden(Enemy& e, float dt, Vec2 dir, float dist);
    void ExplodeBomber(Enemy& e);
    bool HasLineOfSight(Vec2 a, Vec2 b) const;
    void ShootBullet(Vec2 pos, Vec2 dir, float speed, float damage, int32_t kind, EnemyKind shooter);

    // ---- projectiles, turrets, orbit gears, props and pickups (RunProjectiles.cpp) ----
    void UpdateOrbitGears(float dt);
    void UpdateTurrets(float dt);
    void UpdateBullets(float dt);
    void UpdateProps(float dt);
    void UpdatePickups(float dt);
    void CollectPickup(Pickup& p);

    // ---- interactions, boon offers and the shop (RunInteract.cpp) ----
    static bool IsInteractable(PropKind kind);
    static MsgId PromptFor(PropKind kind);
    void UpdatePrompt();
    void CheckInteraction(const InputFrame& input);
    void Interact(Prop* prop);
    void OfferBoon(MsgId message);
    void ApplyBoon(BoonId id);
    void SkipBoon();
    void AddSfxDeny();
    void OpenShop();
    void CloseShop();
    void GenerateStock(RoomRuntime& room);
    void BuyShopItem(int32_t index);

private:
    // ---- the steps of UpdatePlayer, in their order (RunPlayer.cpp) ----
    void CountDownHeroTimers(float dt);
    // The frame's movement input, at most unit length; sets Moving, the facing and the walk clock.
    Vec2 ReadMovement(const InputFrame& input, float dt);
    void TryStartDash(const InputFrame& input, Vec2 move);
    void MoveHero(Vec2 move, float dt);
    void UpdateFootsteps(float dt);
    void TryCastEmp(const InputFrame& input);
    void TryRaiseShield(const InputFrame& input);
    void TryDropTurret(const InputFrame& input);
    void TryStartOverdrive(const InputFrame& input);
    void TryStartAttack(const InputFrame& input);
    void AdvanceAttack(float dt);
    void TryFireSecondary(const InputFrame& input);
    void UpdateLowHpWarning(float dt);

    // Knock-back of the hero or an enemy: the body at pos slides by the knock velocity (px/s) for dt s
    // and the knock fades at damping (1/s). Returns the new position.
    Vec2 SlideKnockBack(Vec2 pos, float& knockX, float& knockY, float radius, bool forPlayer, float damping, float dt);

    // QuietEffects: whether effects are left out, the longest life (s) of a particle left out, whether a
    // floating number was, and how long (s) particles and floating numbers have aged since the last quiet.
    bool _quietEffects = false;
    float _quietParticleLife = 0.0f;
    bool _quietText = false;
    double _particleAgeSinceQuiet = 0.0;
    double _textAgeSinceQuiet = 0.0;
};

}  // namespace Halvane::Core
