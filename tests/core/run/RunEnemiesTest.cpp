/*
 * Checks how a run spawns its enemies, steps them frame by frame and lets them shoot, using
 * GoogleTest cases on a small arena. Spawn tests copy the run's random generator into a probe and
 * replay the expected draws there, so a change in the number or order of draws fails even when the
 * room looks right. Behaviour tests place enemies by hand, preset their timers, states or attack
 * counters to bring one event close, step fixed frames and compare positions, timers, bullets,
 * sounds and messages. Expected values are written out as numbers, so tuning an enemy means
 * changing them here too. The last test runs whole frames with scripted input twice and compares
 * the traces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/BossTable.hpp"
#include "core/actors/EnemyTable.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// An open room inside its wall ring, of the given kind and depth.
struct Arena : RunArena {
    // The first argument is the same for each arena, so two arenas of equal type and depth start
    // with equal random state; the tests that play a room twice depend on this.
    explicit Arena(RoomType type = RoomType::Combat, int32_t depth = 1)
        : RunArena(4242, type, depth, ArenaLayout::Open) {}

    // Runs just the enemy part of a frame, not Run.Update. That is why a test can find a fresh
    // bullet still at its starting point and can move the hero by plain assignment between steps.
    void Step(float dt, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) Run.UpdateEnemies(dt);
    }
};

// Steps until pred holds, at most max frames; returns the frames stepped.
template <typename Pred>
int32_t StepUntil(Arena& a, Pred pred, float dt, int32_t max = 400) {
    // The predicate is tested before each step, so one that already holds returns 0. Reaching the
    // cap is not reported as a failure: the result is then simply max, and the caller has to
    // assert the state it waited for.
    int32_t n = 0;
    while (n < max && !pred()) {
        a.Step(dt);
        ++n;
    }
    return n;
}

// The kind table of ordinary combat rooms, restated: upper bounds of Crawler, Sentry, Drifter, Charger,
// Bomber, the last kind taking the rest.
EnemyKind ExpectedKind(int32_t depth, float u) {
    // The order must match the bounds below, since a bound's index picks the kind. Depth 1 has one
    // bound, so u = 0.5 gives Crawler and u = 0.8 falls past it to order[1], Sentry.
    static const EnemyKind order[6] = {EnemyKind::Crawler, EnemyKind::Sentry, EnemyKind::Drifter,
                                       EnemyKind::Charger, EnemyKind::Bomber, EnemyKind::Splitter};
    std::vector<float> bounds;
    if (depth <= 1)
        bounds = {0.72f};
    else if (depth == 2)
        bounds = {0.5f, 0.8f};
    else if (depth == 3)
        bounds = {0.34f, 0.58f, 0.78f};
    else if (depth <= 5)
        bounds = {0.26f, 0.46f, 0.64f, 0.82f};
    else if (depth <= 7)
        bounds = {0.2f, 0.38f, 0.54f, 0.7f, 0.87f};
    else
        bounds = {0.16f, 0.32f, 0.46f, 0.6f, 0.76f};
    // The comparison is strict, so a draw equal to a bound belongs to the next kind. At depth 3, u
    // = 0.58 is not below the second bound but is below 0.78, which gives Drifter.
    for (size_t k = 0; k < bounds.size(); ++k) {
        if (u < bounds[k]) return order[k];
    }
    // The number of bounds doubles as the index of the remaining kind. With at most five bounds
    // the index stays inside the six entries; a sixth bound would need a seventh kind.
    return order[bounds.size()];
}

}  // namespace

// ---- spawning ----

TEST(RunEnemiesSpawn, OffsetFansAroundTheCentre) {
    // Successive indices turn by 2.1 radians, about a third of a circle, on an ellipse 44 px wide
    // and 32 px high to each side, so the first three spots lie well apart.
    EXPECT_TRUE(Near(RunState::Offset(0), Vec2(44.0f, 0.0f)));
    EXPECT_TRUE(Near(RunState::Offset(1), Vec2(std::cos(2.1f) * 44.0f, std::sin(2.1f) * 32.0f)));
    EXPECT_TRUE(Near(RunState::Offset(2), Vec2(std::cos(4.2f) * 44.0f, std::sin(4.2f) * 32.0f)));
}

TEST(RunEnemiesSpawn, PickEnemyKindFollowsTheDepthTableWithOneDraw) {
    // These depths touch each row of the table, with both ends of the rows 4 to 5 and 6 to 7; 8, 9
    // and 15 share the open-ended row.
    for (const int32_t depth : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15}) {
        Arena a(RoomType::Combat, depth);
        bool sawLast = false;
        for (int32_t i = 0; i < 400; ++i) {
            // The probe is a fresh copy of the generator on each pass, so its next float is the
            // very number PickEnemyKind is about to draw.
            Rng probe = a.Run.Rng;
            const float u = probe.NextFloat();
            const EnemyKind kind = a.Run.PickEnemyKind();
            ASSERT_EQ(kind, ExpectedKind(depth, u)) << "depth " << depth << " u " << u;
            ASSERT_EQ(a.Run.Rng.State(), probe.State()) << "exactly one draw";
            // 0.999 lies above every bound, so it names the kind that takes the rest. Its smallest
            // share is 0.13, at depths 6 and 7, so 400 draws all but surely reach it; without this
            // check the tail of the table could go untested.
            sawLast = sawLast || kind == ExpectedKind(depth, 0.999f);
        }
        EXPECT_TRUE(sawLast) << "depth " << depth;
    }
}

TEST(RunEnemiesSpawn, CombatRoomCountsGrowWithDepth) {
    struct Case {
        int32_t Depth;
        size_t Count;
    };
    // The expected counts are the depth plus two: 3, 6 and 11.
    for (const Case c : {Case{1, 3}, Case{4, 6}, Case{9, 11}}) {
        Arena a(RoomType::Combat, c.Depth);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Combat, c.Depth, RoomLayout::DoorN | RoomLayout::DoorE, 77);
        a.Room.EnemiesSpawned = false;
        a.Run.SpawnEnemies(a.Room);
        EXPECT_TRUE(a.Room.EnemiesSpawned);
        ASSERT_EQ(a.Room.Enemies.size(), c.Count) << "depth " << c.Depth;
        for (const auto& e : a.Room.Enemies) {
            EXPECT_FALSE(e->IsBoss());
            EXPECT_NE(e->Kind, EnemyKind::Brute);
            // The circle tested is 4 px larger than the body, so a spawned enemy must have some
            // clearance and not merely avoid overlapping a wall.
            EXPECT_TRUE(a.Cell.Layout.IsCircleFree(e->Pos, e->Radius + 4.0f)) << e->Pos.X << "," << e->Pos.Y;
        }
        // One six-particle arrival burst per enemy.
        EXPECT_EQ(a.Run.Particles.size(), c.Count * 6);
    }
}

// Fixes the whole sequence of draws for one room. Adding, dropping or moving a draw in the spawn
// code changes what a given seed produces, and this test is where that shows up.
TEST(RunEnemiesSpawn, CombatRoomDrawOrderIsShuffleThenKindAndCreatePerEnemyThenBursts) {
    Arena a(RoomType::Combat, 5);
    a.Cell.Layout = RoomLayout::Generate(RoomType::Combat, 5, RoomLayout::DoorS | RoomLayout::DoorW, 1234);
    // The hero's position has to be set before the candidates are filtered, because it decides
    // which spawn points survive and so what the shuffle works on.
    a.Run.Hero.Pos = Vec2(160.0f, 150.0f);

    Rng probe = a.Run.Rng;
    std::vector<Vec2> candidates;
    for (const Vec2& p : a.Cell.Layout.SpawnPoints) {
        // The filter keeps points at exactly 64 px and runs before the shuffle. Shuffling first
        // would work on a different list and shift each later draw. The checks below index
        // candidates up to 6, so this layout must leave at least seven points.
        if (Vec2::Distance(p, a.Run.Hero.Pos) >= 64.0f) candidates.push_back(p);
    }
    probe.Shuffle(candidates);
    std::vector<EnemyKind> kinds;
    std::vector<float> shootCds;
    // Seven enemies, the depth of 5 plus two. Kind and creation draws alternate per enemy; drawing
    // the seven kinds first would give different rooms.
    for (int32_t i = 0; i < 7; ++i) {
        kinds.push_back(ExpectedKind(5, probe.NextFloat()));
        shootCds.push_back(probe.Range(0.5f, 1.4f));
        // The values of these two draws are not compared, but they must still be taken, or the
        // kind of the next enemy would be read from the wrong place in the sequence.
        probe.Range(0.8f, 1.6f);
        probe.Range(0.0f, 6.28f);
    }
    // 7 enemies with 6 particles of 4 draws each make 168 draws. They come after the last enemy is
    // created; a burst between two enemies would change the second one's kind.
    for (int32_t i = 0; i < 7 * 6 * 4; ++i) probe.NextUInt();  // the bursts: four draws per particle

    a.Room.EnemiesSpawned = false;
    a.Run.SpawnEnemies(a.Room);
    ASSERT_EQ(a.Room.Enemies.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(a.Room.Enemies[i]->Kind, kinds[i]) << i;
        EXPECT_FLOAT_EQ(a.Room.Enemies[i]->ShootCd, shootCds[i]) << i;
        // Each enemy starts on its shuffled candidate, nudged only if its body would touch a wall.
        EXPECT_LE(Vec2::Distance(a.Room.Enemies[i]->Pos, candidates[i]), 90.0f) << i;
    }
    // Equal end states also catch a surplus or missing draw after the last enemy, which the
    // per-enemy checks cannot see.
    EXPECT_EQ(a.Run.Rng.State(), probe.State());
}

TEST(RunEnemiesSpawn, SameSeedSpawnsTheSameRoom) {
    // Builds a new arena on each call, so nothing carries over from the first room to the second.
    // The results are compared with ==, without the tolerance used elsewhere for positions.
    auto spawn = [] {
        Arena a(RoomType::Combat, 7);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Combat, 7, 15, 99);
        a.Run.SpawnEnemies(a.Room);
        std::vector<std::pair<EnemyKind, Vec2>> out;
        for (const auto& e : a.Room.Enemies) out.emplace_back(e->Kind, e->Pos);
        return out;
    };
    EXPECT_EQ(spawn(), spawn());
}

// The Brute comes first in the list. Depth 1 adds a single Crawler; the deeper rooms tested add
// two escorts, each a Crawler or a Drifter.
TEST(RunEnemiesSpawn, EliteRoomHoldsABruteAndItsEscorts) {
    {
        Arena a(RoomType::Elite, 1);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Elite, 1, RoomLayout::DoorN, 5);
        a.Run.SpawnEnemies(a.Room);
        ASSERT_EQ(a.Room.Enemies.size(), 2u);
        EXPECT_EQ(a.Room.Enemies[0]->Kind, EnemyKind::Brute);
        EXPECT_EQ(a.Room.Enemies[1]->Kind, EnemyKind::Crawler);
    }
    for (const int32_t depth : {2, 5, 8}) {
        Arena a(RoomType::Elite, depth);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Elite, depth, RoomLayout::DoorN, 6);
        a.Run.SpawnEnemies(a.Room);
        ASSERT_EQ(a.Room.Enemies.size(), 3u);
        EXPECT_EQ(a.Room.Enemies[0]->Kind, EnemyKind::Brute);
        for (size_t i = 1; i < 3; ++i) {
            const EnemyKind k = a.Room.Enemies[i]->Kind;
            EXPECT_TRUE(k == EnemyKind::Crawler || k == EnemyKind::Drifter);
        }
    }
}

TEST(RunEnemiesSpawn, BossRoomHoldsOnlyTheDepthsBossNearTheCentre) {
    for (const int32_t depth : {3, 6, 9}) {
        Arena a(RoomType::Boss, depth);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Boss, depth, RoomLayout::DoorW, 8);
        Rng probe = a.Run.Rng;
        // 3 creation draws plus 26 particles of 4 draws make 107. The kind costs no draw here
        // because it follows from the depth, unlike in a combat room.
        for (int32_t i = 0; i < 3 + 26 * 4; ++i) probe.NextUInt();  // creation, then the arrival burst
        a.Run.SpawnEnemies(a.Room);
        ASSERT_EQ(a.Room.Enemies.size(), 1u);
        const Enemy& boss = *a.Room.Enemies[0];
        EXPECT_EQ(boss.Kind, BossTable::Kind(depth));
        EXPECT_TRUE(Near(boss.Pos, RoomLayout::Center())) << "the centre of a boss room is open floor";
        EXPECT_EQ(a.Run.Particles.size(), 26u);
        EXPECT_EQ(a.Run.Rng.State(), probe.State()) << "no shuffle in a boss room";
    }
}

TEST(RunEnemiesSpawn, SpawnPointsTooCloseToTheHeroFallBackToCentreOffsets) {
    Arena a(RoomType::Combat, 2);
    a.Run.Hero.Pos = Vec2(40.0f, 40.0f);
    // The points are 16 and 32 px from the hero, so the 64 px filter leaves no candidates and each
    // enemy takes the room centre plus the offset of its index; enemy 0 starts 44 px east of the
    // centre.
    a.Cell.Layout.SpawnPoints = {Vec2(40.0f, 56.0f), Vec2(72.0f, 40.0f)};  // both within 64 of the hero
    a.Run.SpawnEnemies(a.Room);
    ASSERT_EQ(a.Room.Enemies.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 expected = RoomLayout::Center() + RunState::Offset(static_cast<int32_t>(i));
        EXPECT_TRUE(Near(a.Room.Enemies[i]->Pos, expected)) << i;
    }
}

TEST(RunEnemiesSpawn, FindFreeSpawnKeepsBodiesInOpenFloor) {
    Arena a;
    // A free point is kept.
    EXPECT_TRUE(Near(a.Run.FindFreeSpawn(Vec2(100.0f, 60.0f), 8.0f), Vec2(100.0f, 60.0f)));
    // Inside the west wall: the first ring point (18, 88) still touches the wall with a test radius
    // of 8, the second ring's first point (28, 88) does not.
    EXPECT_TRUE(Near(a.Run.FindFreeSpawn(Vec2(8.0f, 88.0f), 6.0f), Vec2(28.0f, 88.0f)));

    // Everything solid but one tile far from the preferred point: the grid scan finds that tile.
    for (int32_t ty = 0; ty < RoomLayout::H; ++ty) {
        // Turns the whole grid solid, including the wall ring and the tile under the preferred
        // point, so neither that point nor the rings around it can succeed.
        for (int32_t tx = 0; tx < RoomLayout::W; ++tx) a.SetTile(tx, ty, RoomLayout::TileWall);
    }
    // Tiles are 16 px wide, so the centre of tile (17, 8) is (17 × 16 + 8, 8 × 16 + 8) = (280,
    // 136), the spot expected next.
    a.SetTile(17, 8, RoomLayout::TileFloor);
    EXPECT_TRUE(Near(a.Run.FindFreeSpawn(Vec2(24.0f, 24.0f), 5.0f), Vec2(280.0f, 136.0f)));
    // Nothing free at all: the room centre.
    a.SetTile(17, 8, RoomLayout::TileWall);
    // The centre is itself solid here. The fallback is returned without being free, so a caller
    // cannot read the result as proof of open floor.
    EXPECT_TRUE(Near(a.Run.FindFreeSpawn(Vec2(24.0f, 24.0f), 5.0f), RoomLayout::Center()));
}

// Doorways and crates stop enemies, so a body placed on one would be pushed out through it into the
// wall behind; spawn spots keep clear of both.
TEST(RunEnemiesSpawn, FindFreeSpawnAvoidsDoorwaysAndSolidProps) {
    Arena a;
    a.SetTile(0, 5, RoomLayout::TileDoor);  // a west doorway at (0..16, 80..96)
    const Vec2 atDoor = a.Run.FindFreeSpawn(Vec2(20.0f, 88.0f), 6.0f);
    // The body radius of 6 is tested with 2 px to spare, so the left edge of an 8 px circle must
    // not reach into the doorway, which ends at x = 16.
    EXPECT_GE(atDoor.X - 8.0f, 16.0f) << atDoor.X << "," << atDoor.Y;
    a.AddProp(PropKind::Crate, Vec2(100.0f, 60.0f));
    const Vec2 atCrate = a.Run.FindFreeSpawn(Vec2(100.0f, 60.0f), 6.0f);
    // The crate reaches 7 px sideways and 6 px up and down from its middle. A body overlaps it
    // when it is too close on both axes at once, so being clear on one axis is enough.
    EXPECT_FALSE(std::fabs(atCrate.X - 100.0f) < 7.0f + 8.0f && std::fabs(atCrate.Y - 60.0f) < 6.0f + 8.0f)
        << atCrate.X << "," << atCrate.Y;
    // A NaN coordinate gives the room centre, so the bad value is not handed on as an enemy
    // position.
    EXPECT_TRUE(Near(a.Run.FindFreeSpawn(Vec2(NAN, 60.0f), 6.0f), RoomLayout::Center()));
}

// A body that starts a move deep inside an obstacle leaves it on the near side instead of being
// pushed through it; one that runs into it from outside still stops in front, however fast.
TEST(RunEnemiesSpawn, BodiesLeaveObstaclesOnTheNearSide) {
    Arena a;
    a.AddProp(PropKind::Crate, Vec2(100.0f, 60.0f));  // spans x 93..107
    // The body starts at 104, right of the crate's middle at 100, so the exit is on the right at
    // 107 + 6 = 113 although the step goes left. The starting point decides the side, and the half
    // pixel allows for contact tolerance.
    const Vec2 stuck = a.Run.MoveEntity(Vec2(104.0f, 60.0f), -1.0f, 0.0f, 6.0f, false);
    EXPECT_GT(stuck.X, 107.0f + 6.0f - 0.5f);  // moving left but already past the middle: out to the right
    // The step would end at 110, beyond the crate's middle. Choosing the side from the end point
    // would throw the body out on the far side; from the start point it stops near 93 - 6 = 87.
    const Vec2 fast = a.Run.MoveEntity(Vec2(80.0f, 60.0f), 30.0f, 0.0f, 6.0f, false);
    EXPECT_LT(fast.X, 93.0f - 6.0f + 0.5f);  // a 30 px step does not tunnel through
    // Right on the middle (a chest appearing under the hero): out the way the body moves.
    EXPECT_GT(a.Run.MoveEntity(Vec2(100.0f, 60.0f), 1.0f, 0.0f, 6.0f, true).X, 107.0f + 6.0f - 0.5f);
    EXPECT_LT(a.Run.MoveEntity(Vec2(100.0f, 60.0f), -1.0f, 0.0f, 6.0f, true).X, 93.0f - 6.0f + 0.5f);
}

// ---- the per-frame step ----

TEST(RunEnemiesUpdate, DeadEnemiesFadeAndAreRemoved) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(60.0f, 60.0f));
    a.AddEnemy(EnemyKind::Sentry, Vec2(250.0f, 60.0f));
    e.Dead = true;
    e.DeathTimer = Enemy::DeathFadeTime;
    // DashHits holds plain pointers to enemies. An entry left behind after the enemy is removed
    // from the room would be followed by later code, so removal has to clear it here as well.
    a.Run.DashHits.push_back(&e);
    // After 0.5 s the dead enemy is still listed and after 0.6 s it is gone. Nothing is read
    // through e past that point, because the list has dropped the enemy.
    a.Step(0.1f, 5);
    EXPECT_EQ(a.Room.Enemies.size(), 2u);
    a.Step(0.1f, 1);
    ASSERT_EQ(a.Room.Enemies.size(), 1u);
    EXPECT_EQ(a.Room.Enemies[0]->Kind, EnemyKind::Sentry);
    EXPECT_TRUE(a.Run.DashHits.empty()) << "no pointer to a removed enemy is kept";
}

TEST(RunEnemiesUpdate, StunnedEnemiesOnlyDriftAndCountDown) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 88.0f));
    e.StunTime = 0.5f;
    e.HurtFlash = 0.3f;
    // The hero stands to the east at x = 160, so a Crawler in control of itself would move right.
    // Knock-back to the left makes the two easy to tell apart.
    e.KnockX = -100.0f;
    a.Step(0.1f);
    EXPECT_LT(e.Pos.X, 100.0f) << "knock-back still moves a stunned enemy";
    EXPECT_FLOAT_EQ(e.Pos.Y, 88.0f);
    EXPECT_NEAR(e.StunTime, 0.4f, 1e-5f);
    EXPECT_NEAR(e.HurtFlash, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(e.AnimTime, 0.1f);

    // Touching the hero while stunned does no harm.
    Arena b;
    // Only 5 px from the hero, so the bodies overlap. A Crawler that was not stunned would hurt
    // the hero here.
    Enemy& t = b.AddEnemy(EnemyKind::Crawler, Vec2(165.0f, 88.0f));
    t.StunTime = 1.0f;
    const int32_t hp = b.Run.Hero.Hp;
    b.Step(0.05f);
    EXPECT_EQ(b.Run.Hero.Hp, hp);
    EXPECT_FLOAT_EQ(t.Pos.X, 165.0f);
}

TEST(RunEnemiesUpdate, ContactHurtsTheHeroOncePerCooldown) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(170.0f, 88.0f));
    const int32_t hp = a.Run.Hero.Hp;
    a.Step(0.02f);
    EXPECT_EQ(a.Run.Hero.Hp, hp - e.Damage);
    // The cooldown reads its full 0.9 after the step that dealt the damage, so that step does not
    // already count it down.
    EXPECT_FLOAT_EQ(e.ContactCd, 0.9f);
    // Clears the hero's own protection after the first hit. Otherwise the second step could pass
    // because the hero cannot be hurt, and would say nothing about the enemy's cooldown.
    a.Run.Hero.Invuln = 0.0f;
    a.Step(0.02f);
    EXPECT_EQ(a.Run.Hero.Hp, hp - e.Damage) << "contact cooldown still running";
}

// ---- ordinary kinds ----

TEST(RunEnemiesBehaviour, CrawlerChasesFasterWhenCloseAndWandersWhenFar) {
    struct Case {
        float StartX;
        float Expected;  // px moved east in 0.1 s
    };
    // The hero is at x = 160. From 60 px away the Crawler walks 44 px/s, which is 4.4 px in 0.1 s;
    // from 30 px it walks 66 px/s, half as fast again.
    for (const Case c : {Case{100.0f, 4.4f}, Case{130.0f, 6.6f}}) {
        Arena a;
        Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(c.StartX, 88.0f));
        a.Step(0.1f);
        EXPECT_NEAR(e.Pos.X - c.StartX, c.Expected, 1e-3f) << c.StartX;
        EXPECT_EQ(e.Facing, 2);
    }
    Arena far;
    far.Run.Hero.Pos = Vec2(300.0f, 150.0f);
    Enemy& e = far.AddEnemy(EnemyKind::Crawler, Vec2(40.0f, 40.0f));
    far.Step(0.1f);
    // AnimTime is 0.1 when the wander is evaluated: (sin 0.17, cos 0.13) × 9 px/s.
    EXPECT_NEAR(e.Pos.X, 40.0f + std::sin(0.17f) * 0.9f, 1e-3f);
    EXPECT_NEAR(e.Pos.Y, 40.0f + std::cos(0.13f) * 0.9f, 1e-3f);
}

TEST(RunEnemiesBehaviour, SentryAimsFreezesAndFires) {
    Arena a;
    a.Run.Hero.Pos = Vec2(200.0f, 88.0f);
    Enemy& s = a.AddEnemy(EnemyKind::Sentry, Vec2(60.0f, 88.0f));
    s.ShootCd = 0.0f;
    a.Step(0.05f);
    ASSERT_EQ(s.State, 4);
    // The timer still holds the full 0.5 s, so the step that begins the aim does not use up any of
    // it.
    EXPECT_FLOAT_EQ(s.StateTimer, 0.5f);
    EXPECT_TRUE(Near(s.AimDir, Vec2(1.0f, 0.0f)));

    a.Step(0.05f, 7);  // 0.15 left
    // Moves the hero after 0.35 s of the aim. The next step brings the remaining time down to 0.1
    // s, where the direction is frozen, so the shot goes to where the hero was. An aim that still
    // followed would tilt upward and fail the check.
    a.Run.Hero.Pos = Vec2(200.0f, 60.0f);
    a.Step(0.05f, 2);  // the last 0.1 s: the aim no longer follows
    EXPECT_TRUE(Near(s.AimDir, Vec2(1.0f, 0.0f)));
    EXPECT_TRUE(a.Run.Bullets.empty());
    // Nine steps of 0.05 s leave one more to go. The cap of three gives room for rounding in the
    // repeated subtraction.
    StepUntil(
        a, [&] { return !a.Run.Bullets.empty(); }, 0.05f, 3);
    ASSERT_EQ(a.Run.Bullets.size(), 1u);
    const Bullet& b = a.Run.Bullets[0];
    EXPECT_FALSE(b.FromPlayer);
    EXPECT_EQ(b.Kind, Bullet::SentryShot);
    // The bullet starts 10 px ahead of the sentry at x = 60 and flies at 124 px/s along the frozen
    // aim.
    EXPECT_TRUE(Near(b.Pos, Vec2(70.0f, 88.0f)));
    EXPECT_TRUE(Near(b.Vel, Vec2(124.0f, 0.0f)));
    EXPECT_FLOAT_EQ(b.Damage, static_cast<float>(s.Damage));
    EXPECT_EQ(s.State, 0);
    EXPECT_FLOAT_EQ(s.ShootCd, 1.85f);
    EXPECT_TRUE(a.Heard(SfxId::Shoot));
    EXPECT_FLOAT_EQ(s.Pos.X, 60.0f) << "sentries never walk";
}

TEST(RunEnemiesBehaviour, SentryDropsItsAimWhenTheLineIsBrokenAndAimsAgainWhenClear) {
    Arena a;
    a.Run.Hero.Pos = Vec2(200.0f, 88.0f);
    Enemy& s = a.AddEnemy(EnemyKind::Sentry, Vec2(60.0f, 88.0f));
    s.ShootCd = 0.0f;
    a.Step(0.05f, 3);
    ASSERT_EQ(s.State, 4);
    // The pillar goes up while the sentry is aiming, so this covers losing sight in the middle of
    // an aim and not just before it.
    a.SetTile(8, 5, RoomLayout::TilePillar);  // x 128..144 on the line y = 88
    a.Step(0.05f);
    EXPECT_EQ(s.State, 0);
    a.Step(0.05f, 20);
    EXPECT_EQ(s.State, 0);
    EXPECT_TRUE(a.Run.Bullets.empty());
    a.SetTile(8, 5, RoomLayout::TileFloor);
    // The broken aim did not restart the shot cooldown, so a clear line is enough to aim at once.
    // The aim itself starts over with a full 0.5 s; the time already spent on it is lost.
    a.Step(0.05f);
    EXPECT_EQ(s.State, 4) << "the cool-down ran out long ago";
    EXPECT_FLOAT_EQ(s.StateTimer, 0.5f);
}

TEST(RunEnemiesBehaviour, DrifterKeepsItsDistanceAndFiresAFan) {
    struct Case {
        float StartX;
        float Sign;  // direction of travel along x
    };
    // At x = 100 the hero is 60 px away and the Drifter backs off to the west; at x = 24 the hero
    // is 136 px away and it comes closer. Both go at 48 px/s, or 4.8 px in 0.1 s.
    for (const Case c : {Case{100.0f, -1.0f}, Case{24.0f, 1.0f}}) {
        Arena a;
        Enemy& d = a.AddEnemy(EnemyKind::Drifter, Vec2(c.StartX, 88.0f));
        d.ShootCd = 5.0f;
        a.Step(0.1f);
        EXPECT_NEAR((d.Pos.X - c.StartX) * c.Sign, 4.8f, 1e-3f) << c.StartX;
    }

    Arena a;
    Enemy& d = a.AddEnemy(EnemyKind::Drifter, Vec2(60.0f, 88.0f));
    // The cooldown runs out within this one 0.02 s step and the fan is fired in the same step,
    // with no aiming state as the Sentry has.
    d.ShootCd = 0.01f;
    a.Step(0.02f);
    ASSERT_EQ(a.Run.Bullets.size(), 3u);
    // The hero is straight to the east, so the aim has angle 0 and the side shots lie 0.22 radians
    // to either side of it.
    const float angles[3] = {-0.22f, 0.0f, 0.22f};
    for (size_t i = 0; i < 3; ++i) {
        const Bullet& b = a.Run.Bullets[i];
        EXPECT_EQ(b.Kind, Bullet::DrifterShot);
        EXPECT_NEAR(b.Vel.Length(), 94.0f, 1e-3f);
        EXPECT_NEAR(b.Vel.Angle(), angles[i], 1e-4f);
        EXPECT_FLOAT_EQ(b.Radius, 2.5f);
    }
    EXPECT_FLOAT_EQ(d.ShootCd, 2.3f);
}

TEST(RunEnemiesBehaviour, DrifterHoldsFireWithoutLineOfSight) {
    Arena a;
    Enemy& d = a.AddEnemy(EnemyKind::Drifter, Vec2(40.0f, 88.0f));
    d.ShootCd = 0.0f;
    // A pillar column at x 80..96 through rows 1 to 9 closes the room between Drifter and hero, so
    // drifting up or down cannot open a line of sight.
    for (int32_t ty = 1; ty <= 9; ++ty) a.SetTile(5, ty, RoomLayout::TilePillar);
    a.Step(0.02f, 10);
    EXPECT_TRUE(a.Run.Bullets.empty());
}

TEST(RunEnemiesBehaviour, BruteWindsUpChargesAndRecovers) {
    Arena a;
    a.Run.Hero.Pos = Vec2(220.0f, 88.0f);
    Enemy& b = a.AddEnemy(EnemyKind::Brute, Vec2(100.0f, 88.0f));
    b.SpecialTimer = 0.0f;
    a.Step(0.01f);
    ASSERT_EQ(b.State, 1);
    EXPECT_FLOAT_EQ(b.StateTimer, 0.72f);
    // Taken after the step that starts the wind-up, so a walk in that step would not count. The
    // later check, made once the state is already 2, shows that the switching frame does not move
    // the Brute either.
    const float windX = b.Pos.X;
    // 0.72 s in steps of 0.01 s is 72 frames; one frame either way is allowed because the repeated
    // subtraction rounds.
    EXPECT_NEAR(StepUntil(
                    a, [&] { return b.State != 1; }, 0.01f),
                72, 1);
    ASSERT_EQ(b.State, 2);
    EXPECT_FLOAT_EQ(b.Pos.X, windX) << "no walking during the wind-up";
    EXPECT_TRUE(a.Heard(SfxId::Dash));
    EXPECT_GE(a.Run.Shake, 1.5f);
    const float chargeX = b.Pos.X;
    a.Step(0.01f, 10);
    EXPECT_NEAR(b.Pos.X - chargeX, 25.0f, 1e-2f);  // 250 px/s
    StepUntil(
        a, [&] { return b.State != 2; }, 0.01f);
    ASSERT_EQ(b.State, 3);
    EXPECT_NEAR(StepUntil(
                    a, [&] { return b.State != 3; }, 0.01f),
                80, 1);
    EXPECT_EQ(b.State, 0);
    // The timer is still at its full 2.0 when recovery ends, so the wait for the next charge
    // begins after the recovery and does not overlap it.
    EXPECT_FLOAT_EQ(b.SpecialTimer, 2.0f);
}

TEST(RunEnemiesBehaviour, ChargerChargesAtThreeHundredAndStopsAtWalls) {
    Arena a;
    a.Run.Hero.Pos = Vec2(200.0f, 88.0f);
    Enemy& c = a.AddEnemy(EnemyKind::Charger, Vec2(80.0f, 88.0f));
    c.SpecialTimer = 0.0f;
    a.Step(0.01f);
    ASSERT_EQ(c.State, 1);
    EXPECT_FLOAT_EQ(c.StateTimer, 0.45f);
    EXPECT_TRUE(a.Heard(SfxId::Dash));
    EXPECT_NEAR(StepUntil(
                    a, [&] { return c.State != 1; }, 0.01f),
                45, 1);
    ASSERT_EQ(c.State, 2);
    EXPECT_GE(a.Run.Shake, 1.2f);
    // The upper limit keeps the shake at the start of a charge apart from the stronger 1.5 of
    // hitting a wall, checked below.
    EXPECT_LT(a.Run.Shake, 1.5f);
    const float x0 = c.Pos.X;
    a.Step(0.01f, 5);
    EXPECT_NEAR(c.Pos.X - x0, 15.0f, 1e-2f);

    // Pressed against the west wall and charging into it: stops on the first charge frame.
    Arena w;
    // The centre is 7.5 px from the wall face at x = 16, while one 0.016 s frame at 300 px/s asks
    // for 4.8 px, so the move is cut short by the wall at once.
    Enemy& d = w.AddEnemy(EnemyKind::Charger, Vec2(23.5f, 88.0f));
    // Enters the charge directly. State, timer and direction have to be set together, since
    // skipping the wind-up also skips the choice of a direction.
    d.State = 2;
    d.StateTimer = 0.38f;
    d.AimDir = Vec2(-1.0f, 0.0f);
    w.Step(0.016f);
    EXPECT_EQ(d.State, 3);
    EXPECT_FLOAT_EQ(d.StateTimer, 0.55f);
    EXPECT_FLOAT_EQ(w.Run.Shake, 1.5f);
    StepUntil(
        w, [&] { return d.State != 3; }, 0.01f);
    EXPECT_EQ(d.State, 0);
    EXPECT_FLOAT_EQ(d.SpecialTimer, 1.7f);
}

TEST(RunEnemiesBehaviour, BomberFuseBurnsEvenWhenTheHeroWalksAway) {
    Arena a;
    Enemy& b = a.AddEnemy(EnemyKind::Bomber, Vec2(110.0f, 88.0f));  // 50 px from the hero
    a.Step(0.01f);
    ASSERT_EQ(b.State, 1);
    EXPECT_FLOAT_EQ(b.StateTimer, 0.9f);
    EXPECT_TRUE(a.Heard(SfxId::Deny));
    const Vec2 lit = b.Pos;
    a.Run.Hero.Pos = Vec2(290.0f, 88.0f);
    // 89 steps burn 0.89 s of the 0.9 s fuse, so the bomber must still be alive. The two steps
    // that follow cover the last hundredth and any rounding.
    a.Step(0.01f, 89);
    EXPECT_FALSE(b.Dead);
    EXPECT_TRUE(Near(b.Pos, lit)) << "a burning bomber stands still";
    a.Step(0.01f, 2);
    EXPECT_TRUE(b.Dead);
    EXPECT_TRUE(a.Heard(SfxId::Hit));
    EXPECT_GE(a.Run.Shake, 3.5f);
}

TEST(RunEnemiesBehaviour, BomberBlastReachesEnemiesWithinTheirRadiusPlus54AndTheHeroWithin60) {
    Arena a;
    Enemy& b = a.AddEnemy(EnemyKind::Bomber, Vec2(100.0f, 88.0f));
    // Enemies are hit up to 54 px plus their own radius, so a Crawler at 59 px is inside and one
    // at 61 px is not. The hero is measured against a flat 60 px.
    Enemy& inReach = a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 88.0f - 59.0f));  // radius 6: reach 60
    Enemy& outReach = a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 88.0f + 61.0f));
    a.Run.Hero.Pos = Vec2(159.0f, 88.0f);  // 59 px
    const int32_t hp = a.Run.Hero.Hp;
    a.Run.ExplodeBomber(b);
    EXPECT_TRUE(b.Dead);
    EXPECT_FLOAT_EQ(inReach.Hp, inReach.MaxHp - 2.0f);
    EXPECT_FLOAT_EQ(outReach.Hp, outReach.MaxHp);
    EXPECT_EQ(a.Run.Hero.Hp, hp - 2);

    // The hero at 61 px is spared; a second explosion of a dead bomber does nothing.
    Arena c;
    Enemy& d = c.AddEnemy(EnemyKind::Bomber, Vec2(99.0f, 88.0f));
    const int32_t hp2 = c.Run.Hero.Hp;
    c.Run.ExplodeBomber(d);
    EXPECT_EQ(c.Run.Hero.Hp, hp2);
    // The number of sound events stands in for any effect of the second call: had the blast run
    // again, it would have queued its sound again.
    const size_t sfx = c.Run.SfxEvents.size();
    c.Run.ExplodeBomber(d);
    EXPECT_EQ(c.Run.SfxEvents.size(), sfx);
}

// The splitter dies from the blast and its two halves are added to the list while the blast is
// still going through it. That loop has to read the list's size afresh and cannot keep iterators
// across the growth. The references held here stay usable because the list stores pointers, so
// growing it does not move the enemies.
TEST(RunEnemiesBehaviour, BomberBlastThatBreaksASplitterAlsoReachesItsHalves) {
    Arena a;
    a.Run.Hero.Pos = Vec2(280.0f, 150.0f);
    Enemy& b = a.AddEnemy(EnemyKind::Bomber, Vec2(100.0f, 88.0f));
    Enemy& s = a.AddEnemy(EnemyKind::Splitter, Vec2(120.0f, 88.0f));
    s.Hp = 1.0f;
    a.Run.ExplodeBomber(b);
    EXPECT_TRUE(s.Dead);
    // The bomber and the splitter are dead but still listed while they fade, which makes four with
    // the two halves at indices 2 and 3.
    ASSERT_EQ(a.Room.Enemies.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        const Enemy& half = *a.Room.Enemies[i];
        EXPECT_EQ(half.Kind, EnemyKind::Crawler);
        EXPECT_FLOAT_EQ(half.Hp, half.MaxHp - 2.0f) << "appended during the blast and caught by it";
    }
}

TEST(RunEnemiesBehaviour, SplitterClosesInThenCircles) {
    Arena a;
    Enemy& s = a.AddEnemy(EnemyKind::Splitter, Vec2(60.0f, 88.0f));
    a.Step(0.1f);
    EXPECT_NEAR(s.Pos.X, 63.2f, 1e-3f);  // 32 px/s
    Arena b;
    Enemy& t = b.AddEnemy(EnemyKind::Splitter, Vec2(110.0f, 88.0f));  // 50 px: strafes along y
    b.Step(0.1f);
    EXPECT_NEAR(t.Pos.X, 110.0f, 1e-4f);
    // One step brings AnimTime to 0.1, and the sideways speed is the sine of 1.1 times that,
    // scaled by 16 px/s.
    EXPECT_NEAR(t.Pos.Y, 88.0f + std::sin(0.11f) * 16.0f * 0.1f, 1e-3f);
}

// ---- bosses ----

namespace {

struct BossCase {
    EnemyKind Kind;
    // Walking speeds in px/s before and after the second phase begins; Volley and Volley2 split
    // the same way, as bullets per ring.
    float Speed;
    float Speed2;
    size_t Volley;
    size_t Volley2;
    EnemyKind Minion;
    // The name as it appears in the Chinese text of the boss's messages. The tests glue it to the
    // rest of the sentence, so it has to match the translation exactly.
    const char* Name;
};

const BossCase kBosses[] = {
    {EnemyKind::Warden, 36.0f, 46.0f, 16, 22, EnemyKind::Crawler, "典狱长"},
    {EnemyKind::Colossus, 26.0f, 34.0f, 20, 26, EnemyKind::Charger, "熔炉巨像"},
    {EnemyKind::AbyssCore, 32.0f, 42.0f, 24, 32, EnemyKind::Bomber, "深渊核心"},
};

// Steps until the boss leaves its current state, at most max frames.
void StepUntilStateChanges(Arena& a, const Enemy& e, float dt, int32_t max = 400) {
    // Remembers the state at entry and stops on the first step that ends in another. If the cap is
    // reached nothing is reported, so the caller checks the state afterwards.
    const int32_t s = e.State;
    for (int32_t i = 0; i < max && e.State == s; ++i) a.Step(dt);
}

}  // namespace

TEST(RunEnemiesBosses, AttacksRotateChargeVolleySummonStartingWithTheCharge) {
    for (const BossCase& c : kBosses) {
        Arena a(RoomType::Boss, 3);
        a.Run.Hero.Pos = Vec2(40.0f, 88.0f);
        a.Run.Hero.Invuln = 1.0e6f;
        Enemy& e = a.AddEnemy(c.Kind, Vec2(200.0f, 88.0f));
        // MaxHp is raised together with Hp because the second phase depends on their ratio.
        e.Hp = e.MaxHp = 1.0e6f;
        std::vector<int32_t> kinds;
        for (int32_t attack = 0; attack < 4; ++attack) {
            StepUntilStateChanges(a, e, 0.01f);  // move → wind-up
            ASSERT_EQ(e.State, 1) << c.Name;
            kinds.push_back(e.AttackKind);
            StepUntilStateChanges(a, e, 0.01f);
            // State 2 is the rush and belongs to the charge alone. Volley and summon go straight
            // from the wind-up back to 0, so an unconditional wait here would run into the next
            // attack.
            if (e.State == 2) StepUntilStateChanges(a, e, 0.01f);
            ASSERT_EQ(e.State, 0);
            // Puts the hero on the other half of the room, so the boss has distance to cover
            // before each attack.
            a.Run.Hero.Pos = Vec2(e.Pos.X > 160.0f ? 40.0f : 280.0f, 88.0f);
        }
        EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 0})) << c.Name;
        // The counter is not wrapped after a full round: the fourth attack is a charge again while
        // the counter reads 4.
        EXPECT_EQ(e.AttackCycle, 4);
    }
}

TEST(RunEnemiesBosses, MoveSpeedsOfBothPhases) {
    for (const BossCase& c : kBosses) {
        for (const bool phase2 : {false, true}) {
            Arena a(RoomType::Boss, 3);
            a.Run.Hero.Pos = Vec2(40.0f, 88.0f);
            Enemy& e = a.AddEnemy(c.Kind, Vec2(220.0f, 88.0f));
            // Ten seconds until the next attack leaves the whole step to walking. Setting Phase2
            // by hand at full health works because the phase is not worked out anew from Hp in
            // each step.
            e.SpecialTimer = 10.0f;
            e.Phase2 = phase2;
            a.Step(0.1f);
            EXPECT_NEAR(220.0f - e.Pos.X, (phase2 ? c.Speed2 : c.Speed) * 0.1f, 1e-3f) << c.Name;
        }
    }
}

TEST(RunEnemiesBosses, ChargeLocksItsAimLateAndRushesAt320) {
    Arena a(RoomType::Boss, 3);
    a.Run.Hero.Pos = Vec2(60.0f, 88.0f);
    Enemy& e = a.AddEnemy(EnemyKind::Warden, Vec2(200.0f, 88.0f));
    // Less than one frame is left, so the first step starts the attack.
    e.SpecialTimer = 0.005f;
    a.Step(0.01f);
    ASSERT_EQ(e.State, 1);
    EXPECT_EQ(e.AttackKind, Enemy::AttackCharge);
    EXPECT_FLOAT_EQ(e.StateTimer, 0.65f);
    EXPECT_TRUE(a.Heard(SfxId::BossRoar));
    // 41 steps take 0.41 s off the 0.65 s wind-up. Moving the hero upward afterwards must not bend
    // the rush, which still goes due west.
    a.Step(0.01f, 41);  // 0.24 left: the aim is locked from here on
    a.Run.Hero.Pos = Vec2(60.0f, 30.0f);
    StepUntilStateChanges(a, e, 0.01f);
    ASSERT_EQ(e.State, 2);
    EXPECT_TRUE(Near(e.AimDir, Vec2(-1.0f, 0.0f)));
    EXPECT_GE(a.Run.Shake, 2.5f);
    const float x0 = e.Pos.X;
    a.Step(0.01f, 10);
    EXPECT_NEAR(x0 - e.Pos.X, 32.0f, 1e-2f);
    StepUntilStateChanges(a, e, 0.01f);
    EXPECT_EQ(e.State, 0);
    EXPECT_FLOAT_EQ(e.SpecialTimer, 1.5f);
}

TEST(RunEnemiesBosses, VolleyRingsOfBothPhases) {
    for (const BossCase& c : kBosses) {
        for (const bool phase2 : {false, true}) {
            Arena a(RoomType::Boss, 3);
            a.Run.Hero.Pos = Vec2(40.0f, 88.0f);
            Enemy& e = a.AddEnemy(c.Kind, Vec2(200.0f, 88.0f));
            e.Phase2 = phase2;
            // A counter of 1 makes the volley the next attack; 0 gives the charge and 2 the
            // summon.
            e.AttackCycle = 1;
            e.SpecialTimer = 0.005f;
            a.Step(0.01f);
            ASSERT_EQ(e.AttackKind, Enemy::AttackRadialVolley);
            EXPECT_FLOAT_EQ(e.StateTimer, 0.5f);
            StepUntilStateChanges(a, e, 0.01f);
            ASSERT_EQ(a.Run.Bullets.size(), phase2 ? c.Volley2 : c.Volley) << c.Name;
            // In the second phase the ring is turned by 0.7 times the boss's AnimTime. The
            // stepping stops on the frame that fires, so the value read here is the one the shots
            // used.
            const float offset = phase2 ? 0.7f * e.AnimTime : 0.0f;
            const float step = Util::Tau / static_cast<float>(a.Run.Bullets.size());
            for (size_t i = 0; i < a.Run.Bullets.size(); ++i) {
                const Bullet& b = a.Run.Bullets[i];
                EXPECT_EQ(b.Kind, Bullet::BossVolleyShot);
                EXPECT_FLOAT_EQ(b.Radius, 3.0f);
                EXPECT_FLOAT_EQ(b.Damage, 1.0f);
                EXPECT_NEAR(b.Vel.Length(), phase2 ? 110.0f : 92.0f, 1e-3f);
                // Angles are compared through AngleDiff because the expected value grows up to a
                // full turn while the bullet's own angle may come back wrapped.
                EXPECT_NEAR(Util::AngleDiff(offset + step * static_cast<float>(i), b.Vel.Angle()), 0.0f, 1e-4f);
                EXPECT_NEAR(Vec2::Distance(b.Pos, e.Pos), 10.0f, 1e-3f);
            }
            EXPECT_EQ(e.State, 0);
            EXPECT_FLOAT_EQ(e.SpecialTimer, phase2 ? 1.05f : 1.55f);
            EXPECT_GE(a.Run.Shake, 2.0f);
        }
    }
}

TEST(RunEnemiesBosses, SummonBringsTwoMinionsOfTheBossesKind) {
    for (const BossCase& c : kBosses) {
        for (const bool phase2 : {false, true}) {
            Arena a(RoomType::Boss, 6);
            a.Run.Hero.Pos = Vec2(160.0f, 150.0f);
            Enemy& e = a.AddEnemy(c.Kind, Vec2(160.0f, 88.0f));
            e.Phase2 = phase2;
            e.AttackCycle = 2;
            e.SpecialTimer = 0.005f;
            a.Step(0.01f);
            ASSERT_EQ(e.AttackKind, Enemy::AttackSummon);
            EXPECT_FLOAT_EQ(e.StateTimer, 0.65f);
            a.Run.Messages.clear();
            StepUntilStateChanges(a, e, 0.01f);
            ASSERT_EQ(a.Room.Enemies.size(), 3u) << c.Name;
            EXPECT_EQ(a.CountKind(c.Minion), 2) << c.Name;
            const Vec2 bossAt = e.Pos;
            // The minions stand 70 px to either side of the boss and 20 px above it, here (90, 68)
            // and (230, 68) if the boss has not moved. Both spots are open floor, so no search
            // shifts them.
            EXPECT_LE(Vec2::Distance(a.Room.Enemies[1]->Pos, bossAt + Vec2(-70.0f, -20.0f)), 1e-3f);
            EXPECT_LE(Vec2::Distance(a.Room.Enemies[2]->Pos, bossAt + Vec2(70.0f, -20.0f)), 1e-3f);
            // The minions get the strength of the room's depth, 6 in this arena.
            EXPECT_FLOAT_EQ(a.Room.Enemies[1]->MaxHp, EnemyTable::Stats(c.Minion, 6, 0).Hp);
            ASSERT_FALSE(a.Run.Messages.empty());
            EXPECT_EQ(Tr(Language::Chinese, a.Run.Messages.back().Text), std::string(c.Name) + "召来了增援。");
            EXPECT_FLOAT_EQ(e.SpecialTimer, phase2 ? 1.15f : 1.7f);
        }
    }
}

TEST(RunEnemiesBosses, SummonWithFourOthersAliveBringsNobodyButKeepsTheRhythm) {
    Arena a(RoomType::Boss, 3);
    a.Run.Hero.Pos = Vec2(160.0f, 160.0f);
    Enemy& e = a.AddEnemy(EnemyKind::Warden, Vec2(160.0f, 60.0f));
    for (int32_t i = 0; i < 4; ++i) {
        Enemy& m = a.AddEnemy(EnemyKind::Sentry, Vec2(40.0f + 70.0f * static_cast<float>(i), 140.0f));
        // Keeps the sentries from shooting for the length of the test, so they serve purely as
        // living enemies to be counted.
        m.ShootCd = 100.0f;
    }
    a.AddEnemy(EnemyKind::Crawler, Vec2(40.0f, 40.0f)).Dead = true;  // the dead do not count
    // The long fade keeps the dead Crawler in the list, so the test shows that it is skipped in
    // the count and not merely gone. Boss, four sentries and Crawler make the six expected below.
    a.Room.Enemies.back()->DeathTimer = 100.0f;
    e.AttackCycle = 2;
    e.SpecialTimer = 0.005f;
    a.Step(0.01f);
    a.Run.Messages.clear();
    StepUntilStateChanges(a, e, 0.01f);
    EXPECT_EQ(a.Room.Enemies.size(), 6u);
    EXPECT_TRUE(a.Run.Messages.empty());
    EXPECT_EQ(e.State, 0);
    // The attack counts as done even though nobody came: the normal pause follows and the cycle
    // moves on, so a full room does not leave the boss stuck on the summon.
    EXPECT_FLOAT_EQ(e.SpecialTimer, 1.7f);
    EXPECT_EQ(e.AttackCycle, 3);

    // With three others alive it does summon.
    a.Room.Enemies[1]->Dead = true;
    // Index 1 is the first sentry, as the boss holds index 0. With three others alive the summon
    // goes ahead and the list grows from six to eight.
    a.Room.Enemies[1]->DeathTimer = 100.0f;
    e.AttackCycle = 2;
    e.SpecialTimer = 0.005f;
    a.Step(0.01f);
    StepUntilStateChanges(a, e, 0.01f);
    EXPECT_EQ(a.Room.Enemies.size(), 8u);
}

TEST(RunEnemiesBosses, PhaseTwoStartsOnTheStepAfterFallingBelowHalf) {
    for (const BossCase& c : kBosses) {
        Arena a(RoomType::Boss, 3);
        a.Run.Hero.Pos = Vec2(40.0f, 88.0f);
        Enemy& e = a.AddEnemy(c.Kind, Vec2(220.0f, 88.0f));
        e.SpecialTimer = 10.0f;
        e.Hp = 0.5f * e.MaxHp;
        a.Step(0.01f);
        EXPECT_FALSE(e.Phase2) << "exactly half is not below half";
        e.Hp -= 0.01f;
        const float x0 = e.Pos.X;
        // One step both notices the lost health and walks at the new speed, so the phase check has
        // to come before the movement.
        a.Step(0.1f);
        EXPECT_TRUE(e.Phase2);
        EXPECT_NEAR(x0 - e.Pos.X, c.Speed2 * 0.1f, 1e-3f) << "the faster walk already applies";
        EXPECT_TRUE(a.Heard(SfxId::BossRoar));
        EXPECT_GE(a.Run.Shake, 5.0f);
        ASSERT_FALSE(a.Run.Messages.empty());
        EXPECT_EQ(Tr(Language::Chinese, a.Run.Messages.back().Text), std::string(c.Name) + "进入第二阶段！");
        const size_t messages = a.Run.Messages.size();
        a.Step(0.01f);
        EXPECT_EQ(a.Run.Messages.size(), messages) << "the phase change happens once";
    }
}

// ---- sight and shots ----

TEST(RunEnemiesSight, LineOfSightIsBlockedBySolidTilesOnly) {
    Arena a;
    EXPECT_TRUE(a.Run.HasLineOfSight(Vec2(30.0f, 30.0f), Vec2(290.0f, 150.0f)));
    // Points this close count as seeing each other before any tile is looked at; otherwise the
    // wall tile around them would block the line.
    EXPECT_TRUE(a.Run.HasLineOfSight(Vec2(5.0f, 5.0f), Vec2(5.0f, 5.0005f))) << "coincident points, even in a wall";
    // The pillar covers x 160..176 and y 80..96, so it cuts the line at y = 88 and leaves the one
    // at y = 40 open.
    a.SetTile(10, 5, RoomLayout::TilePillar);
    EXPECT_FALSE(a.Run.HasLineOfSight(Vec2(30.0f, 88.0f), Vec2(290.0f, 88.0f)));
    EXPECT_TRUE(a.Run.HasLineOfSight(Vec2(30.0f, 40.0f), Vec2(290.0f, 40.0f)));
    // A door opening does not block.
    a.SetTile(10, 5, RoomLayout::TileDoor);
    EXPECT_TRUE(a.Run.HasLineOfSight(Vec2(30.0f, 88.0f), Vec2(290.0f, 88.0f)));
    // The end point itself is sampled.
    a.SetTile(15, 5, RoomLayout::TileWall);
    EXPECT_FALSE(a.Run.HasLineOfSight(Vec2(200.0f, 88.0f), Vec2(245.0f, 88.0f)));
    EXPECT_TRUE(a.Run.HasLineOfSight(Vec2(200.0f, 88.0f), Vec2(239.0f, 88.0f)));
}

TEST(RunEnemiesShots, ShootBulletStartsAheadOfTheShooter) {
    Arena a;
    // The direction need not have length 1. (0, -5) is scaled to (0, -1), which puts the start 10
    // px above the shooter and makes the velocity exactly the 80 px/s asked for.
    a.Run.ShootBullet(Vec2(100.0f, 100.0f), Vec2(0.0f, -5.0f), 80.0f, 2.0f, Bullet::SentryShot, EnemyKind::Sentry);
    a.Run.ShootBullet(Vec2(100.0f, 100.0f), Vec2(3.0f, 4.0f), 50.0f, 1.0f, Bullet::BossVolleyShot,
                      EnemyKind::AbyssCore);
    ASSERT_EQ(a.Run.Bullets.size(), 2u);
    const Bullet& s = a.Run.Bullets[0];
    EXPECT_FALSE(s.FromPlayer);
    EXPECT_TRUE(Near(s.Pos, Vec2(100.0f, 90.0f)));
    EXPECT_TRUE(Near(s.Vel, Vec2(0.0f, -80.0f)));
    EXPECT_FLOAT_EQ(s.Radius, 2.5f);
    EXPECT_FLOAT_EQ(s.Life, 3.2f);
    EXPECT_FLOAT_EQ(s.Damage, 2.0f);
    EXPECT_FLOAT_EQ(s.TrailTimer, 0.0f);
    const Bullet& v = a.Run.Bullets[1];
    // (3, 4) has length 5 and becomes (0.6, 0.8): 10 px ahead is (106, 108), and 50 px/s gives
    // (30, 40).
    EXPECT_TRUE(Near(v.Pos, Vec2(106.0f, 108.0f)));
    EXPECT_TRUE(Near(v.Vel, Vec2(30.0f, 40.0f)));
    EXPECT_FLOAT_EQ(v.Radius, 3.0f);
    EXPECT_EQ(v.Kind, Bullet::BossVolleyShot);
}

// ---- reproducibility ----

TEST(RunEnemiesDeterminism, ABusyRoomPlaysOutTheSameTwice) {
    const auto play = [] {
        Arena a(RoomType::Combat, 8);
        a.Cell.Layout = RoomLayout::Generate(RoomType::Combat, 8, 0, 4321);
        a.Room.EnemiesSpawned = false;
        a.Run.SpawnEnemies(a.Room);
        a.AddEnemy(EnemyKind::AbyssCore, Vec2(160.0f, 40.0f));
        a.AddEnemy(EnemyKind::Splitter, Vec2(60.0f, 130.0f));
        a.Run.Hero.AddBoon(BoonId::OrbitGear);
        // The large health pool helps the hero last through the 15 simulated seconds, so that the
        // fight keeps going for the later samples.
        a.Run.Hero.MaxHp = a.Run.Hero.Hp = 200;
        a.Run.TransitionLock = 0.0f;
        std::vector<float> trace;
        for (int32_t f = 0; f < 900; ++f) {
            // Movement and button presses depend on the frame number alone, so both runs receive
            // the same input.
            InputFrame in;
            in.MoveX = std::sin(static_cast<float>(f) * 0.02f);
            in.MoveY = std::cos(static_cast<float>(f) * 0.013f);
            in.AttackPressed = f % 15 == 0;
            in.SecondaryPressed = f % 70 == 0;
            in.DashPressed = f % 110 == 0;
            in.Skill1Pressed = f == 300;
            in.Skill3Pressed = f == 60;
            a.Run.Update(in, 1.0f / 60.0f);
            if (f % 30 == 0) {
                // A float holds whole numbers exactly up to 2^24. The low 16 bits of the state
                // therefore survive the conversion, while a larger value could be rounded and hide
                // a difference.
                trace.push_back(static_cast<float>(a.Run.Rng.State() & 0xFFFFu));
                trace.push_back(static_cast<float>(a.Room.Enemies.size()));
                trace.push_back(static_cast<float>(a.Run.Bullets.size()));
                // Each enemy adds three values, so a differing number of enemies also changes the
                // length of the trace.
                for (const auto& e : a.Room.Enemies) {
                    trace.push_back(e->Pos.X);
                    trace.push_back(e->Pos.Y);
                    trace.push_back(e->Hp);
                }
            }
        }
        trace.push_back(static_cast<float>(a.Run.Hero.Hp));
        return trace;
    };
    const std::vector<float> first = play();
    // Compares without tolerance, since equal steps must give equal floats. A NaN in the trace
    // would fail here too, as it is not equal to itself.
    EXPECT_EQ(first, play());
}
