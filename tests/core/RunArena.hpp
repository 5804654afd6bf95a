// Test support for the run-simulation tests: a run whose current room is a hand-made one the test
// controls, the tile helpers that build such rooms, the message colours the run uses, and the usual
// questions about sounds, messages and floating texts.
//
// The arena's run is built with the seed the test names, before anything else touches its generator,
// so each test keeps its own random sequence.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"

namespace Halvane::Core::RunTest {

// The colours the run gives its floating texts and messages.
constexpr Rgba Gold{255, 207, 92, 255};
constexpr Rgba Energy{111, 227, 214, 255};
constexpr Rgba TextMain{232, 226, 205, 255};
constexpr Rgba Danger{232, 105, 90, 255};
constexpr Rgba MessageText{204, 198, 180, 255};
constexpr Rgba MessageGood{143, 227, 168, 255};
constexpr Rgba MessageBad = Danger;
constexpr Rgba MessageGold = Gold;

// A room of bare floor inside the one-tile wall ring, with no doors, props or spawn points.
inline RoomLayout OpenLayout(RoomType type = RoomType::Combat) {
    RoomLayout l;
    l.Type = type;
    for (int32_t ty = 0; ty < RoomLayout::H; ++ty) {
        for (int32_t tx = 0; tx < RoomLayout::W; ++tx) {
            const bool ring = tx == 0 || ty == 0 || tx == RoomLayout::W - 1 || ty == RoomLayout::H - 1;
            const size_t i = static_cast<size_t>(RoomLayout::Index(tx, ty));
            l.Tiles[i] = ring ? RoomLayout::TileWall : RoomLayout::TileFloor;
            l.Solid[i] = ring;
        }
    }
    return l;
}

// Puts one tile into a layout; walls and pillars block.
inline void SetTile(RoomLayout& l, int32_t tx, int32_t ty, uint8_t code) {
    const size_t i = static_cast<size_t>(RoomLayout::Index(tx, ty));
    l.Tiles[i] = code;
    l.Solid[i] = code == RoomLayout::TileWall || code == RoomLayout::TilePillar;
}

inline bool Near(Vec2 a, Vec2 b, float eps = 1e-3f) {
    return std::fabs(a.X - b.X) <= eps && std::fabs(a.Y - b.Y) <= eps;
}

inline int CountSfx(const RunState& run, SfxId sfx) {
    return static_cast<int>(std::count(run.SfxEvents.begin(), run.SfxEvents.end(), sfx));
}

inline bool HasMessage(const RunState& run, const std::string& text) {
    return std::any_of(run.Messages.begin(), run.Messages.end(),
                       [&](const Message& m) { return Tr(Language::Chinese, m.Text) == text; });
}

inline const FloatText* FindText(const RunState& run, const std::string& text) {
    for (const FloatText& t : run.FloatTexts) {
        if (t.Text == text || (t.Word != MsgId::Count && Tr(Language::Chinese, t.Word) == text)) return &t;
    }
    return nullptr;
}

// Which layout the arena's room starts with: the cell's default one (no walls unless the test builds
// them) or the open room inside its wall ring.
enum class ArenaLayout { Default, Open };

// A run whose hero stands at the centre of a hand-made room: entered, its spawn done, holding only
// what the test adds, with no grace time and nothing left over from the run's own first room. A
// combat room is uncleared (so locked); any other kind is clear.
struct RunArena {
    DungeonCell Cell;
    RoomRuntime Room;
    RunState Run;

    explicit RunArena(int32_t seed, RoomType type = RoomType::Combat, int32_t depth = 1,
                      ArenaLayout layout = ArenaLayout::Default)
        : Run(seed, 0, nullptr, nullptr) {
        Cell.Exists = true;
        Cell.Type = type;
        if (layout == ArenaLayout::Open) Cell.Layout = OpenLayout(type);
        Room.Cell = &Cell;
        Room.Visited = true;
        Room.Cleared = !Room.IsCombatRoom();
        Room.EnemiesSpawned = true;
        Room.Initialized = true;
        Run.Current = &Room;
        Run.Depth = depth;
        Run.Bullets.clear();
        Run.Turrets.clear();
        Run.Particles.clear();
        Run.FloatTexts.clear();
        Run.Messages.clear();
        Run.SfxEvents.clear();
        Run.Shake = 0.0f;
        Run.HitStop = 0.0f;
        Run.Hero.Pos = Vec2(160.0f, 88.0f);
        Run.Hero.Invuln = 0.0f;
    }

    RunArena(const RunArena&) = delete;
    RunArena& operator=(const RunArena&) = delete;

    // An enemy of the run's depth and ascension (hit points overridden when hp is positive); its
    // creation draws from the run's generator like any spawn.
    Enemy& AddEnemy(EnemyKind kind, Vec2 pos, float hp = -1.0f) {
        Room.Enemies.push_back(std::make_unique<Enemy>(Enemy::Create(kind, pos, Run.Depth, Run.Ascension, Run.Rng)));
        Enemy& e = *Room.Enemies.back();
        if (hp > 0.0f) e.Hp = hp;
        return e;
    }

    Prop& AddProp(PropKind kind, Vec2 pos) {
        Room.Props.push_back(std::make_unique<Prop>(Prop::Create(kind, pos, 1)));
        return *Room.Props.back();
    }

    Pickup& AddPickup(PickupKind kind, Vec2 pos, int32_t value) {
        auto p = std::make_unique<Pickup>();
        p->Kind = kind;
        p->Pos = pos;
        p->Value = value;
        Room.Pickups.push_back(std::move(p));
        return *Room.Pickups.back();
    }

    // A bullet in flight: the hero's own shot, or an enemy shot of the given kind.
    Bullet& AddBullet(bool fromPlayer, Vec2 pos, Vec2 vel, float damage = 1.0f, int32_t kind = Bullet::SentryShot) {
        Bullet b;
        b.FromPlayer = fromPlayer;
        b.Pos = pos;
        b.Vel = vel;
        b.Radius = 2.5f;
        b.Damage = damage;
        b.Life = 3.0f;
        b.Kind = fromPlayer ? Bullet::PlayerShot : kind;
        b.TrailTimer = 1.0f;
        Run.Bullets.push_back(b);
        return Run.Bullets.back();
    }

    // A bullet with nothing but its place and side set: the fields any bullet starts with.
    Bullet& AddPlainBullet(Vec2 pos, bool fromPlayer) {
        Bullet b;
        b.Pos = pos;
        b.FromPlayer = fromPlayer;
        Run.Bullets.push_back(b);
        return Run.Bullets.back();
    }

    void SetTile(int32_t tx, int32_t ty, uint8_t code) { RunTest::SetTile(Cell.Layout, tx, ty, code); }

    int CountSfx(SfxId sfx) const { return RunTest::CountSfx(Run, sfx); }
    bool Heard(SfxId sfx) const { return CountSfx(sfx) > 0; }
    bool HasMessage(const std::string& text) const { return RunTest::HasMessage(Run, text); }
    const FloatText* FindText(const std::string& text) const { return RunTest::FindText(Run, text); }
    bool HasText(const std::string& text) const { return FindText(text) != nullptr; }

    int32_t Living() const {
        return static_cast<int32_t>(std::count_if(Room.Enemies.begin(), Room.Enemies.end(),
                                                  [](const std::unique_ptr<Enemy>& e) { return !e->Dead; }));
    }
    int32_t CountKind(EnemyKind kind) const {
        return static_cast<int32_t>(std::count_if(Room.Enemies.begin(), Room.Enemies.end(),
                                                  [&](const std::unique_ptr<Enemy>& e) { return e->Kind == kind; }));
    }
};

}  // namespace Halvane::Core::RunTest
