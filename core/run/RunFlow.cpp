#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/actors/BossTable.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/foundation/Palette.hpp"
#include "core/foundation/Util.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core {

namespace {

using Palette = SimPalette;

constexpr float RoomFadeRate = 6.0f;    // 1/s: a room fade lasts 1/6 s
constexpr float FloorFadeRate = 3.5f;   // 1/s: a floor fade lasts 2/7 s
constexpr float MaxStep = 0.1f;         // s: longer frames are cut to this
constexpr float RoomEntryLock = 0.2f;   // s the world waits after entering a room
constexpr float FloorEntryLock = 0.3f;  // s the world waits on a new floor
constexpr float FloorInvuln = 0.6f;     // s of grace on a new floor
constexpr float RoomInvuln = 0.45f;     // s of grace after a door
constexpr float ShakeDecay = 4.0f;      // shake strength lost per second
constexpr float ShakeRangeX = 3.0f;     // px of offset per unit of shake
constexpr float ShakeRangeY = 2.0f;
constexpr float HitStopParticleRate = 0.25f;  // effects run slowed while the world is frozen
constexpr float HitStopTextRate = 0.35f;

// Door crossing bands, room px: the hero must be this close to the edge and inside the opening.
constexpr float DoorBand = 14.0f;
// The bands are 56 px wide around x = 160 and 48 px high around y = 96; the end values themselves
// do not count.
constexpr float DoorNsMin = 132.0f;
constexpr float DoorNsMax = 188.0f;
constexpr float DoorWeMin = 72.0f;
constexpr float DoorWeMax = 120.0f;

constexpr int32_t AltarEvery = 3;      // every third cleared room of the run raises an altar
constexpr float AltarOffsetX = 46.0f;  // px right of the centre
constexpr float ChestOffsetY = -4.0f;  // px above the centre

bool IsFiniteStep(float dt) { return std::isfinite(dt); }

// Adds through unsigned so that overflow wraps instead of being undefined: 2147483647 + 1 gives
// -2147483648. Seeds can therefore be any int32_t.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Wraps in the same way: 400000000 * 7 gives -1494967296.
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

// ---- creation and floors ----

RunState::RunState(int32_t seed, int32_t ascension, MetaProgress* meta, GameSettings* settings, bool endless)
    : Seed(seed),
      Ascension(ascension),
      Endless(endless),
      Meta(meta),
      Settings(settings),
      Rng(WrapAdd(WrapMul(seed, 7), 17)) {
    // The hero must be set up and Depth must be 1 before BuildFloor, which generates from Depth
    // and then places the hero.
    ApplyProfile();
    Depth = 1;
    BuildFloor();
}

void RunState::ApplyProfile() {
    // A run without a profile plays as a fresh one: every multiplier 1, no bonus, nothing carried.
    Hero.MetaDamage = Meta != nullptr ? Meta->DamageMultiplier() : 1.0f;
    Hero.MetaMove = Meta != nullptr ? Meta->MoveMultiplier() : 1.0f;
    Hero.MetaDashCd = Meta != nullptr ? Meta->DashCdMultiplier() : 1.0f;
    Hero.InitForRun(Meta);
}

// The room only shakes when there are settings and their switch is on: a run without settings
// (a tool or a test) keeps the room still, while Shake itself decays as usual.
bool RunState::ShakeEnabled() const { return Settings != nullptr && Settings->ShakeOn; }

// True from the moment a boss room becomes current until ClearCurrentRoom marks it cleared.
bool RunState::IsBossFight() const {
    return Current != nullptr && Current->Type() == RoomType::Boss && !Current->Cleared;
}

void RunState::BuildFloor() {
    // Everything that points into the old floor goes before the floor itself does.
    Current = nullptr;
    PromptProp = nullptr;
    PromptText = MsgId::Count;
    ShopRoom = nullptr;
    DashHits.clear();
    Rooms.clear();

    Map = Dungeon::Generate(Depth, WrapAdd(Seed, WrapMul(Depth, 1013)), Depth % 3 == 0);

    Rooms.reserve(Map.Cells.size());
    for (DungeonCell* cell : Map.Cells) {
        auto room = std::make_unique<RoomRuntime>();
        room->Cell = cell;
        room->Cleared = !room->IsCombatRoom();
        Rooms.push_back(std::move(room));
    }

    Stats.DepthReached = std::max(Stats.DepthReached, Depth);

    Current = RoomOf(Map.StartCell);
    if (Current != nullptr) {
        Current->Visited = true;
        Current->Cleared = true;
        InitRoom(*Current);
    }

    PlaceArrivingHero(RoomLayout::Center(), Vec2(0.0f, 1.0f), 0, FloorInvuln, FloorEntryLock);
    AimValid = false;
}

void RunState::PlaceArrivingHero(Vec2 pos, Vec2 face, int32_t dir, float invuln, float lock) {
    Hero.Pos = pos;
    Hero.Face = face;
    Hero.Dir = dir;
    Hero.Invuln = std::max(Hero.Invuln, invuln);

    Bullets.clear();
    Turrets.clear();

    RoomFade = 1.0f;
    TransitionLock = lock;
    PromptProp = nullptr;
    PromptText = MsgId::Count;
}

RoomRuntime* RunState::RoomOf(const DungeonCell* cell) {
    if (cell == nullptr) return nullptr;
    for (auto& room : Rooms) {
        if (room->Cell == cell) return room.get();
    }
    return nullptr;
}

const RoomRuntime* RunState::RoomOf(const DungeonCell* cell) const {
    if (cell == nullptr) return nullptr;
    for (const auto& room : Rooms) {
        if (room->Cell == cell) return room.get();
    }
    return nullptr;
}

void RunState::InitRoom(RoomRuntime& room) {
    // Props are created on the first entry only. Without this guard a return visit would add them
    // again and restock the shop.
    if (room.Initialized || room.Cell == nullptr) return;
    room.Initialized = true;
    for (const PropSpec& placed : room.Layout().Props) {
        room.Props.push_back(std::make_unique<Prop>(Prop::Create(placed.Kind, placed.Pos, placed.Seed)));
    }
    if (room.Type() == RoomType::Shop) GenerateStock(room);
}

// ---- the frame ----

void RunState::Update(const InputFrame& input, float dt) {
    // A NaN or infinite step would poison every timer and position it touched.
    if (!IsFiniteStep(dt) || dt <= 0.0f) return;
    // Time beyond the limit is dropped, not caught up: a 0.25 s frame advances the game by 0.1 s.
    dt = std::min(dt, MaxStep);

    // Fades, shake and messages come before every early return below, so they keep running through
    // hit stop, victory, death and the entry lock.
    RoomFade = Util::CountDown(RoomFade, RoomFadeRate * dt);
    FloorFade = Util::CountDown(FloorFade, FloorFadeRate * dt);
    TransitionLock = Util::CountDown(TransitionLock, dt);

    UpdateShake(dt);
    UpdateMessages(dt);

    // The world is frozen, but effects creep on: a 0.1 s frame moves particles by 0.025 s and
    // texts by 0.035 s. The clear check still runs, so a killing blow that starts a hit stop opens
    // the room at once.
    if (HitStop > 0.0f) {
        HitStop = Util::CountDown(HitStop, dt);
        UpdateParticles(dt * HitStopParticleRate);
        UpdateFloatTexts(dt * HitStopTextRate);
        CheckRoomClear();
        return;
    }

    UpdateParticles(dt);
    UpdateFloatTexts(dt);

    // Victory is tested before death, so if both are set only VictoryTimer advances.
    if (Victory) {
        VictoryTimer += dt;
        return;
    }
    if (Hero.Dead) {
        Hero.DeathTimer += dt;
        return;
    }
    if (TransitionLock > 0.0f) return;

    // Run time counts only frames in which the world moves, leaving out hit stop and entry locks.
    Stats.Time += dt;
    UpdateAim(input);
    UpdatePlayer(input, dt);
    UpdateOrbitGears(dt);
    UpdateEnemies(dt);
    UpdateTurrets(dt);
    UpdateBullets(dt);
    UpdateProps(dt);
    UpdatePickups(dt);
    UpdatePrompt();
    if (input.InteractPressed && PromptProp != nullptr) Interact(PromptProp);
    // Clearing comes before the door test, so a room cleared in this frame can be left in this
    // frame. The door test stays last because it may switch Current, and the steps above must all
    // work on one room.
    CheckRoomClear();
    CheckDoorCrossing();
}

void RunState::UpdateShake(float dt) {
    // With no shake left the offsets are zeroed and Rng is not touched.
    if (Shake <= 0.0f) {
        ShakeX = 0.0f;
        ShakeY = 0.0f;
        return;
    }
    // A shake of 5 lasts 1.25 s. After a 0.1 s frame it is 4.6, which allows up to 13.8 px
    // sideways and 9.2 px vertically.
    Shake = Util::CountDown(Shake, ShakeDecay * dt);
    const float a = ShakeEnabled() ? Shake : 0.0f;
    // Both draws are taken even with shaking switched off, so the switch never changes the run.
    const float rx = Rng.Range(-1.0f, 1.0f);
    ShakeX = a * rx * ShakeRangeX;
    const float ry = Rng.Range(-1.0f, 1.0f);
    ShakeY = a * ry * ShakeRangeY;
}

void RunState::UpdateMessages(float dt) {
    // Walks backwards so that an erase does not shift entries still to be visited. The cap is
    // applied after this loop, not in AddMessage, so the list may exceed it until the next update;
    // the oldest go first.
    for (size_t i = Messages.size(); i-- > 0;) {
        Messages[i].Life -= dt;
        if (Messages[i].Life <= 0.0f) Messages.erase(Messages.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (Messages.size() > static_cast<size_t>(MaxMessages)) Messages.erase(Messages.begin());
}

void RunState::UpdateParticles(float dt) {
    _particleAgeSinceQuiet += dt;
    // Each particle moves on its own, so the order they are visited in changes nothing. Every particle is
    // moved without a branch, the ones whose life has run out too: they are removed right after, so what
    // the move did to them is never seen.
    const float fall = Particle::AdditiveGravity * dt;
    bool anyGone = false;
    Particles.ForEach([dt, fall, &anyGone](Particle& p) {
        p.Life -= dt;
        anyGone = anyGone || p.Life <= 0.0f;
        p.Pos += p.Vel * dt;
        // Multiplying by 1 changes no float, so a particle without drag keeps its velocity exactly.
        const float keep = p.Drag > 0.0f ? std::max(0.0f, 1.0f - p.Drag * dt) : 1.0f;
        p.Vel *= keep;
        p.Vel.Y = p.Additive ? p.Vel.Y + fall : p.Vel.Y;
    });
    if (anyGone) Particles.RemoveIf([](const Particle& p) { return p.Life <= 0.0f; });
}

void RunState::UpdateFloatTexts(float dt) {
    _textAgeSinceQuiet += dt;
    for (size_t i = FloatTexts.size(); i-- > 0;) {
        FloatText& t = FloatTexts[i];
        t.Life -= dt;
        t.Pos.Y += t.Vy * dt;
    }
    std::erase_if(FloatTexts, [](const FloatText& t) { return t.Life <= 0.0f; });
}

// ---- shared services ----

void RunState::Sfx(SfxId sfx) {
    if (IsSfx(sfx)) SfxEvents.push_back(sfx);
}

void RunState::AddMessage(MsgText text, Rgba color) {
    if (text.Id == MsgId::Count && Tr(Language::Chinese, text).empty()) return;
    Message m;
    m.Text = std::move(text);
    m.Life = Message::StartLife;
    m.Color = color;
    Messages.push_back(std::move(m));
}

void RunState::AddMessage(MsgText text) { AddMessage(std::move(text), Palette::MessageText); }

// Shakes do not add up; the stronger one wins. A request for 5 while 7 is active changes nothing,
// and so does a NaN.
void RunState::AddShake(float amount) {
    if (amount > 0.0f && amount > Shake) Shake = amount;
}

void RunState::AddFloatWord(Vec2 pos, MsgId word, Rgba color, int32_t scale) {
    AddFloatText(pos, std::string(), color, scale, word);
}

void RunState::AddFloatText(Vec2 pos, const std::string& text, Rgba color, int32_t scale, MsgId word) {
    if (_quietEffects) {
        _quietText = true;
        return;
    }
    if (FloatTexts.size() > static_cast<size_t>(MaxFloatTexts - 1)) FloatTexts.erase(FloatTexts.begin());
    FloatText t;
    t.Pos = pos;
    t.Text = text;
    t.Word = word;
    t.Color = color;
    t.Life = FloatText::StartLife;
    t.MaxLife = FloatText::StartLife;
    t.Vy = FloatText::RiseSpeed;
    t.Scale = scale;
    FloatTexts.push_back(std::move(t));
}

void RunState::SpawnParticle(Vec2 pos, Vec2 vel, Rgba color, float life, float size, int32_t kind, bool additive,
                             float drag) {
    if (_quietEffects) {
        _quietParticleLife = std::max(_quietParticleLife, life);
        return;
    }
    // At the cap the oldest particle makes room (the ring drops it as it takes the new one).
    Particle p;
    p.Pos = pos;
    p.Vel = vel;
    p.Life = life;
    p.MaxLife = life;
    p.Size = size;
    p.Color = color;
    p.Additive = additive;
    p.Drag = drag;
    p.Kind = kind;
    Particles.push_back(p);
}

void RunState::QuietEffects(bool quiet) {
    if (quiet == _quietEffects) return;
    _quietEffects = quiet;
    if (!quiet) {
        _particleAgeSinceQuiet = 0.0;
        _textAgeSinceQuiet = 0.0;
    }
}

bool RunState::EffectsOfQuietGone() const {
    // Each effect's life counts down by the same steps as these ages (in float, so with a margin). The
    // effects kept meanwhile are the same as in a run that kept them all: both lists drop their oldest
    // first, and every one left out is older than every one kept.
    constexpr double Margin = 0.25;  // s
    const bool particlesGone =
        !(_quietParticleLife > 0.0f) ||
        (!_quietEffects && _particleAgeSinceQuiet > static_cast<double>(_quietParticleLife) + Margin);
    const bool textsGone =
        !_quietText || (!_quietEffects && _textAgeSinceQuiet > static_cast<double>(FloatText::StartLife) + Margin);
    return particlesGone && textsGone;
}

void RunState::SpawnBurst(Vec2 pos, Rgba color, int32_t count, float speed, float life, float size, bool additive) {
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        // Four draws per particle, in this order.
        const float angle = Rng.Range(0.0f, Util::Tau);
        const float s = Rng.Range(speed * 0.25f, speed);
        const float lifeFactor = Rng.Range(0.6f, 1.1f);
        const float sizeFactor = Rng.Range(0.6f, 1.2f);
        if (_quietEffects) {  // kept out: only its life counts (SpawnParticle), not its direction
            SpawnParticle(pos, Vec2(), color, life * lifeFactor, 1.0f, 0, additive, 2.5f);
            continue;
        }
        // The −0.15 × speed lifts bursts slightly upwards.
        const Vec2 vel(std::cos(angle) * s, std::sin(angle) * s - speed * 0.15f);
        SpawnParticle(pos, vel, color, life * lifeFactor, std::max(1.0f, size * sizeFactor), 0, additive, 2.5f);
    }
}

void RunState::LineParticles(Vec2 a, Vec2 b, Rgba color, int32_t count) {
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        // Samples the middle of equal segments: a count of 4 gives 0.125, 0.375, 0.625 and 0.875,
        // so the ends themselves are left out before the scatter.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        Vec2 p = a + (b - a) * t;
        // Separate statements keep the draw order fixed: offset x, offset y, velocity x, velocity y.
        p.X += Rng.Range(-3.0f, 3.0f);
        p.Y += Rng.Range(-3.0f, 3.0f);
        Vec2 vel;
        vel.X = Rng.Range(-20.0f, 20.0f);
        vel.Y = Rng.Range(-20.0f, 20.0f);
        SpawnParticle(p, vel, color, 0.22f, 1.5f, 0, true, 0.0f);
    }
}

// ---- rooms and doors ----

void RunState::CheckRoomClear() {
    // EnemiesSpawned matters because an enemy list not yet filled would look like a beaten room.
    if (Current == nullptr || Current->Cleared || !Current->EnemiesSpawned) return;
    for (const auto& e : Current->Enemies) {
        // Null entries count as dead, and a list that is empty after spawning clears the room.
        if (e != nullptr && !e->Dead) return;
    }
    ClearCurrentRoom();
}

void RunState::ClearCurrentRoom() {
    if (Current == nullptr || Current->Cleared) return;
    RoomRuntime& room = *Current;  // rooms are heap objects: stays valid while the room's lists grow
    room.Cleared = true;
    Stats.RoomsCleared += 1;
    Sfx(SfxId::Door);

    const Vec2 c = RoomLayout::Center();
    DropScrap(c, Depth + Cfg::RoomClearScrap, 3);

    const RoomType type = room.Type();
    if (type == RoomType::Elite) {
        const int32_t seed = Rng.NextInt(9999);
        room.Props.push_back(
            std::make_unique<Prop>(Prop::Create(PropKind::Chest, Vec2(c.X, c.Y + ChestOffsetY), seed)));
        AddMessage(MsgId::RunEliteDown, Palette::MessageGold);
    } else if (type == RoomType::Boss) {
        room.BossDefeated = true;
        Stats.BossKilled = true;
        AddShake(7.0f);
        const MsgId name = BossTable::Name(BossTable::Kind(Depth));
        if (Endless || Depth < Cfg::MaxDepth) {
            room.Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Stairs, c, 0)));
            AddMessage(MsgText(MsgId::RunBossDownStairs, {MsgText::Arg("boss", name)}), Palette::MessageGold);
            Sfx(SfxId::Door);
        } else {
            room.Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Core, c, 0)));
            AddMessage(MsgText(MsgId::RunFinalBossDown, {MsgText::Arg("boss", name)}), Palette::MessageGold);
            Sfx(SfxId::Victory);
        }
    } else {
        AddMessage(MsgId::RunRoomCleared, Palette::MessageGood);
    }

    if (type != RoomType::Boss && type != RoomType::Shop && Stats.RoomsCleared % AltarEvery == 0) {
        bool hasAltar = false;
        for (const auto& prop : room.Props) {
            if (prop != nullptr && prop->Kind == PropKind::Altar) hasAltar = true;
        }
        if (!hasAltar) {
            const int32_t seed = Rng.NextInt(9999);
            room.Props.push_back(
                std::make_unique<Prop>(Prop::Create(PropKind::Altar, Vec2(c.X + AltarOffsetX, c.Y), seed)));
            AddMessage(MsgId::RunAltarAppears, Palette::MessageGold);
            Sfx(SfxId::Shrine);
        }
    }
}

void RunState::CheckDoorCrossing() {
    if (Current == nullptr || Current->Cell == nullptr || Current->Locked()) return;
    const RoomLayout& layout = Current->Layout();
    const float x = Hero.Pos.X;
    const float y = Hero.Pos.Y;
    const float farX = static_cast<float>(Cfg::RoomPxW) - DoorBand;
    const float farY = static_cast<float>(Cfg::RoomPxH) - DoorBand;
    // One crossing at most per frame, since the tests form a single chain. The hero at x = 160, y
    // = 13 goes north and arrives at the next room's south door.
    if (y < DoorBand && layout.HasDoor(DoorSide::North) && x > DoorNsMin && x < DoorNsMax) {
        GoThrough(DoorSide::North, DoorSide::South);
    } else if (y > farY && layout.HasDoor(DoorSide::South) && x > DoorNsMin && x < DoorNsMax) {
        GoThrough(DoorSide::South, DoorSide::North);
    } else if (x < DoorBand && layout.HasDoor(DoorSide::West) && y > DoorWeMin && y < DoorWeMax) {
        GoThrough(DoorSide::West, DoorSide::East);
    } else if (x > farX && layout.HasDoor(DoorSide::East) && y > DoorWeMin && y < DoorWeMax) {
        GoThrough(DoorSide::East, DoorSide::West);
    }
}

// Leaves the hero where it is when the map has no neighbour on that side.
void RunState::GoThrough(DoorSide moving, DoorSide entry) {
    if (Current == nullptr) return;
    DungeonCell* next = Map.Neighbor(Current->Cell, moving);
    if (next != nullptr) EnterRoom(next, entry);
}

void RunState::EnterRoom(DungeonCell* cell, DoorSide entry) {
    RoomRuntime* room = RoomOf(cell);
    if (room == nullptr) return;

    Current = room;
    InitRoom(*room);
    room->Visited = true;
    Stats.RoomsVisited += 1;

    // The hero faces into the room, away from the door it came through.
    Vec2 face(-1.0f, 0.0f);
    int32_t dir = 3;
    switch (entry) {
        case DoorSide::North:
            face = Vec2(0.0f, 1.0f);
            dir = 0;
            break;
        case DoorSide::South:
            face = Vec2(0.0f, -1.0f);
            dir = 1;
            break;
        case DoorSide::West:
            face = Vec2(1.0f, 0.0f);
            dir = 2;
            break;
        default: break;
    }
    PlaceArrivingHero(RoomLayout::EntryPoint(entry), face, dir, RoomInvuln, RoomEntryLock);
    Sfx(SfxId::Door);

    if (room->IsCombatRoom()) {
        // A room is populated once; it is locked from now until its enemies are dead.
        if (!room->Cleared && !room->EnemiesSpawned) SpawnEnemies(*room);
    } else {
        room->Cleared = true;
        if (room->Type() != RoomType::Start) AddMessage(RoomTitle(room->Type()), Palette::MessageGood);
    }

    if (room->Type() == RoomType::Boss && !room->Cleared) {
        Sfx(SfxId::BossRoar);
        AddShake(5.0f);
        AddMessage(MsgText(MsgId::RunBossWakes, {MsgText::Arg("boss", BossTable::Name(BossTable::Kind(Depth)))}),
                   Palette::MessageBad);
    }
}

void RunState::Descend() {
    if (!Endless && Depth >= Cfg::MaxDepth) return;
    Depth += 1;
    Sfx(SfxId::Stairs);
    Bullets.clear();
    BoonPending = false;
    ShopOpen = false;
    BuildFloor();
    FloorFade = 1.0f;
    Hero.Heal(2);
    AddMessage(MsgText(MsgId::RunDepthEntered, {MsgText::Arg("depth", Depth)}), Palette::MessageGood);
}

// ---- names ----

MsgText RunState::DepthTitle(int32_t depth) {
    if (depth >= 10) return MsgText(MsgId::DepthEndless, {MsgText::Arg("depth", depth)});
    switch (depth) {
        case 1: return MsgText(MsgId::Depth1);
        case 2: return MsgText(MsgId::Depth2);
        case 3: return MsgText(MsgId::Depth3);
        case 4: return MsgText(MsgId::Depth4);
        case 5: return MsgText(MsgId::Depth5);
        case 6: return MsgText(MsgId::Depth6);
        case 7: return MsgText(MsgId::Depth7);
        case 8: return MsgText(MsgId::Depth8);
        case 9: return MsgText(MsgId::Depth9);
        default: return MsgText(MsgId::DepthOther);
    }
}

MsgId RunState::RoomTitle(RoomType type) {
    switch (type) {
        case RoomType::Start: return MsgId::RoomStart;
        case RoomType::Combat: return MsgId::RoomCombat;
        case RoomType::Elite: return MsgId::RoomElite;
        case RoomType::Treasure: return MsgId::RoomTreasure;
        case RoomType::Shop: return MsgId::RoomShop;
        case RoomType::Shrine: return MsgId::RoomShrine;
        case RoomType::Stairs: return MsgId::RoomStairs;
        default: return MsgId::RoomBoss;
    }
}

}  // namespace Halvane::Core
