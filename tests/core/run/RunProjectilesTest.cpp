/*
 * Steps the orbit gears, turrets, bullets, props and pickups of a run by hand and compares the
 * exact numbers left in the run and its room. Coordinates are laid out around the hero, who stands
 * at (160, 88), and step lengths are chosen so that one call crosses one threshold. Each test
 * builds a fresh arena and only the Update calls it makes move things on, so a broken prop stays
 * listed until UpdateProps runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// The open combat room inside its wall ring.
struct Arena : RunArena {
    Arena() : RunArena(777, RoomType::Combat, 1, ArenaLayout::Open) {}
};

}  // namespace

// ---- orbit gears ----

TEST(RunOrbitGears, NothingWithoutTheBoon) {
    Arena a;
    a.AddBullet(false, Vec2(192.0f, 88.0f), Vec2());
    a.Run.UpdateOrbitGears(0.01f);
    EXPECT_FLOAT_EQ(a.Run.Hero.OrbitAngle, 0.0f);
    EXPECT_EQ(a.Run.Bullets.size(), 1u);
}

// Two boons put two gears on opposite sides of the hero, 32 px out. Shots at 9 and 11 px from a
// gear bracket its reach.
TEST(RunOrbitGears, GearsCircleTheHeroAndEatEnemyBulletsOnly) {
    Arena a;
    a.Run.Hero.AddBoon(BoonId::OrbitGear);
    a.Run.Hero.AddBoon(BoonId::OrbitGear);
    a.Run.Hero.OrbitAngle = -3.2f * 0.1f;  // back to angle 0 after one step of 0.1 s
    // Gears at (192, 88) and (128, 88).
    a.AddBullet(false, Vec2(192.0f, 97.0f), Vec2());  // 9 px from a gear
    a.AddBullet(false, Vec2(128.0f, 99.0f), Vec2());  // 11 px
    a.AddBullet(true, Vec2(128.0f, 88.0f), Vec2());   // the hero's own shot
    a.AddBullet(false, Vec2(160.0f, 60.0f), Vec2());  // far from both
    a.Run.UpdateOrbitGears(0.1f);
    EXPECT_NEAR(a.Run.Hero.OrbitAngle, 0.0f, 1e-6f);
    // Only the shot 9 px from a gear goes. The others keep their order, so the one at 11 px moves
    // up to index 0 and the hero's own shot to index 1.
    ASSERT_EQ(a.Run.Bullets.size(), 3u);
    EXPECT_TRUE(Near(a.Run.Bullets[0].Pos, Vec2(128.0f, 99.0f)));
    EXPECT_TRUE(a.Run.Bullets[1].FromPlayer);
    EXPECT_EQ(a.Run.Particles.size(), 4u);
}

// A hit does 3 times the MetaDamage of 1.3, which is 3.9, and the float text shows it rounded as
// 4.
TEST(RunOrbitGears, AGearHitsATouchedEnemyOncePer038Seconds) {
    Arena a;
    a.Run.Hero.AddBoon(BoonId::OrbitGear);
    a.Run.Hero.MetaDamage = 1.3f;
    // A huge stunned body on the hero: every gear position touches it, and it never acts.
    Enemy& e = a.AddEnemy(EnemyKind::Sentry, Vec2(160.0f, 88.0f));
    e.Radius = 40.0f;
    e.Hp = e.MaxHp = 1000.0f;
    e.StunTime = 100.0f;
    int32_t hits = 0;
    for (int32_t frame = 0; frame < 100; ++frame) {
        const float before = e.Hp;
        a.Run.UpdateOrbitGears(0.01f);
        // Both updates have to run: a hit sets a cooldown of 0.38 and 0.01 is off it by the end of
        // the frame, hence the 0.37 below. A fourth hit would come at about 1.14 s, past the 100
        // frames.
        a.Run.UpdateEnemies(0.01f);
        if (e.Hp < before) {
            ++hits;
            EXPECT_NEAR(before - e.Hp, 3.9f, 1e-3f);
            EXPECT_FLOAT_EQ(e.OrbitHitCd, 0.37f);
        }
    }
    EXPECT_EQ(hits, 3) << "1 s of contact: hits at 0, about 0.38 and about 0.76 s";
    ASSERT_FALSE(a.Run.FloatTexts.empty());
    EXPECT_EQ(a.Run.FloatTexts.front().Text, "4");
    EXPECT_TRUE(a.Heard(SfxId::EnemyHit));
}

// ---- turrets ----

TEST(RunTurrets, HoldsFireUntilAnEnemyIsInRangeThenShootsThatFrame) {
    Arena a;
    Turret t;
    t.Pos = Vec2(30.0f, 88.0f);
    // A timer at zero means ready to fire. Without a target it is not wound up again, which is why
    // the shot comes in the very step the enemy gets in range.
    t.FireTimer = 0.0f;
    a.Run.Turrets.push_back(t);
    Enemy& e = a.AddEnemy(EnemyKind::Sentry, Vec2(295.0f, 88.0f));  // 265 px away
    for (int32_t i = 0; i < 10; ++i) a.Run.UpdateTurrets(0.01f);
    EXPECT_TRUE(a.Run.Bullets.empty());
    EXPECT_LE(a.Run.Turrets[0].FireTimer, 0.0f);

    e.Pos = Vec2(280.0f, 88.0f);  // 250 px
    a.Run.UpdateTurrets(0.01f);
    ASSERT_EQ(a.Run.Bullets.size(), 1u);
    const Bullet& b = a.Run.Bullets[0];
    EXPECT_TRUE(b.FromPlayer);
    EXPECT_FLOAT_EQ(b.Damage, 2.0f);
    EXPECT_TRUE(Near(b.Vel, Vec2(240.0f, 0.0f)));
    EXPECT_TRUE(Near(b.Pos, Vec2(39.0f, 88.0f)));
    EXPECT_FLOAT_EQ(a.Run.Turrets[0].FireTimer, 0.42f);
    EXPECT_NEAR(a.Run.Turrets[0].Angle, 0.0f, 1e-6f);
    EXPECT_TRUE(a.Heard(SfxId::Shoot));
}

TEST(RunTurrets, AimsAtTheNearestLivingEnemyAndExpires) {
    Arena a;
    Turret t;
    t.Pos = Vec2(160.0f, 88.0f);
    t.FireTimer = 0.0f;
    t.Life = 0.05f;
    a.Run.Turrets.push_back(t);
    Enemy& dead = a.AddEnemy(EnemyKind::Crawler, Vec2(160.0f, 60.0f));
    dead.Dead = true;
    a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 88.0f));   // 60 px west
    a.AddEnemy(EnemyKind::Crawler, Vec2(160.0f, 138.0f));  // 50 px south: nearest living
    a.Run.UpdateTurrets(0.01f);
    ASSERT_EQ(a.Run.Bullets.size(), 1u);
    EXPECT_NEAR(a.Run.Turrets[0].Angle, Util::Pi / 2.0f, 1e-5f);
    EXPECT_TRUE(Near(a.Run.Bullets[0].Vel, Vec2(0.0f, 240.0f)));

    a.Run.UpdateTurrets(0.05f);
    EXPECT_TRUE(a.Run.Turrets.empty());
    EXPECT_EQ(a.Run.Bullets.size(), 1u);
}

// ---- bullets ----

TEST(RunBullets, FlyAgeLeaveTrailsAndExpire) {
    Arena a;
    Bullet& b = a.AddBullet(false, Vec2(100.0f, 100.0f), Vec2(50.0f, 0.0f), 1.0f, Bullet::BossVolleyShot);
    // At zero the trail is due in the first step. The timer then restarts at 0.045, so the next
    // step of 0.1 leaves a trail again.
    b.TrailTimer = 0.0f;
    b.Life = 0.15f;
    a.Run.UpdateBullets(0.1f);
    ASSERT_EQ(a.Run.Bullets.size(), 1u);
    EXPECT_TRUE(Near(a.Run.Bullets[0].Pos, Vec2(105.0f, 100.0f)));
    EXPECT_FLOAT_EQ(a.Run.Bullets[0].TrailTimer, 0.045f);
    ASSERT_EQ(a.Run.Particles.size(), 1u);
    EXPECT_TRUE(Near(a.Run.Particles[0].Pos, Vec2(105.0f, 100.0f)));
    EXPECT_TRUE(Near(a.Run.Particles[0].Vel, Vec2(-2.5f, 0.0f)));
    EXPECT_TRUE(a.Run.Particles[0].Additive);
    a.Run.UpdateBullets(0.1f);
    EXPECT_TRUE(a.Run.Bullets.empty());
    EXPECT_EQ(a.Run.Particles.size(), 2u) << "the trail of the last step, no impact burst";
}

TEST(RunBullets, WallsEdgesAndDoorOpeningsStopEveryBullet) {
    Arena a;
    const size_t door = static_cast<size_t>(RoomLayout::Index(9, 0));
    a.Cell.Layout.Tiles[door] = RoomLayout::TileDoor;
    // With the solid flag off, only the door kind of the tile can stop the shot. Tile 9 spans x
    // 144 to 160, which covers the shot's 150.
    a.Cell.Layout.Solid[door] = false;
    a.AddBullet(false, Vec2(150.0f, 20.0f), Vec2(0.0f, -100.0f));  // into the door opening at y < 16
    a.AddBullet(true, Vec2(20.0f, 60.0f), Vec2(-100.0f, 0.0f));    // into the west wall
    a.AddBullet(false, Vec2(100.0f, 60.0f), Vec2(0.0f, 0.0f));     // open floor
    a.Run.UpdateBullets(0.05f);
    ASSERT_EQ(a.Run.Bullets.size(), 1u);
    EXPECT_TRUE(Near(a.Run.Bullets[0].Pos, Vec2(100.0f, 60.0f)));

    // The inner box: x below 2 is out even where there is no wall tile.
    Arena b;
    b.Cell.Layout.Tiles[door] = RoomLayout::TileFloor;
    // With the solid flags cleared, only the box limit is left to stop a shot. The first one goes
    // from 2.5 to 1.5, below 2; the one at 317.5 is still inside.
    b.Cell.Layout.Solid = {};
    b.AddBullet(false, Vec2(2.5f, 60.0f), Vec2(-20.0f, 0.0f));
    b.AddBullet(false, Vec2(317.5f, 60.0f), Vec2(0.0f, 0.0f));
    b.Run.UpdateBullets(0.05f);
    ASSERT_EQ(b.Run.Bullets.size(), 1u);
    EXPECT_FLOAT_EQ(b.Run.Bullets[0].Pos.X, 317.5f);
}

TEST(RunBullets, APlayerShotHitsOnlyTheFirstEnemyInListOrder) {
    Arena a;
    // Both enemies are 2 px from the shot, so distance cannot decide and list order does. The
    // references are read after the list has grown, so enemies must keep their addresses.
    Enemy& first = a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 60.0f));
    Enemy& second = a.AddEnemy(EnemyKind::Crawler, Vec2(104.0f, 60.0f));
    a.AddBullet(true, Vec2(102.0f, 60.0f), Vec2(0.0f, 0.0f), 2.0f);
    a.Run.UpdateBullets(0.01f);
    EXPECT_TRUE(a.Run.Bullets.empty());
    EXPECT_FLOAT_EQ(first.Hp, first.MaxHp - 2.0f);
    EXPECT_FLOAT_EQ(second.Hp, second.MaxHp);
    EXPECT_TRUE(a.Heard(SfxId::EnemyHit));
}

TEST(RunBullets, PlayerShotsBreakCratesAndSkipTheDeadAndTheUnbreakable) {
    Arena a;
    a.AddProp(PropKind::Chest, Vec2(100.0f, 60.0f));
    // The chest comes first in the list and lies right under the shot, so a hit on the crate shows
    // that the search passes over the chest and goes on.
    Prop& crate = a.AddProp(PropKind::Crate, Vec2(106.0f, 60.0f));
    a.AddBullet(true, Vec2(100.0f, 60.0f), Vec2());
    a.Run.UpdateBullets(0.01f);
    EXPECT_TRUE(a.Run.Bullets.empty());
    EXPECT_EQ(crate.Hp, 1);
    a.AddBullet(true, Vec2(100.0f, 60.0f), Vec2());
    a.Run.UpdateBullets(0.01f);
    // The broken crate is still in the room's list, as UpdateProps has not run, so its Dead flag
    // alone lets the third shot through.
    EXPECT_TRUE(crate.Dead);
    EXPECT_FALSE(a.Room.Pickups.empty()) << "a broken crate drops scrap";
    // A third shot finds nothing to break and flies on.
    a.AddBullet(true, Vec2(100.0f, 60.0f), Vec2());
    a.Run.UpdateBullets(0.01f);
    EXPECT_EQ(a.Run.Bullets.size(), 1u);
}

TEST(RunBullets, EnemyShotsPassEnemiesAndPropsAndAreSpentOnTheHero) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(100.0f, 60.0f));
    a.AddProp(PropKind::Crate, Vec2(200.0f, 60.0f));
    a.AddBullet(false, Vec2(100.0f, 60.0f), Vec2());
    a.AddBullet(false, Vec2(200.0f, 60.0f), Vec2());
    a.AddBullet(false, Vec2(168.0f, 88.0f), Vec2(), 1.9f);  // within 2.5 + 6 of the hero
    const int32_t hp = a.Run.Hero.Hp;
    a.Run.UpdateBullets(0.01f);
    EXPECT_EQ(a.Run.Bullets.size(), 2u);
    EXPECT_FLOAT_EQ(e.Hp, e.MaxHp);
    EXPECT_EQ(a.Room.Props[0]->Hp, 2);
    EXPECT_EQ(a.Run.Hero.Hp, hp - 1) << "damage 1.9 truncates to 1";

    // During invulnerability the shot vanishes without harm.
    a.AddBullet(false, Vec2(152.0f, 88.0f), Vec2());
    // This shot is 8 px away, as near as the one that hurt. Two bullets left of three means it was
    // used up all the same.
    a.Run.UpdateBullets(0.01f);
    EXPECT_EQ(a.Run.Bullets.size(), 2u);
    EXPECT_EQ(a.Run.Hero.Hp, hp - 1);
}

TEST(RunBullets, TheEmergencyRestartEmptyingTheListMidWalkIsSafe) {
    Arena a;
    a.Run.Hero.Hp = 1;
    a.AddBullet(false, Vec2(60.0f, 60.0f), Vec2());
    a.AddBullet(false, Vec2(162.0f, 88.0f), Vec2());
    a.AddBullet(false, Vec2(60.0f, 120.0f), Vec2());
    a.AddBullet(false, Vec2(158.0f, 88.0f), Vec2());  // walked first: the lethal one
    // Bullets are walked from the back. The first hit is lethal, and the restart revives the hero
    // with 2 HP and empties the list while three indexes are still to come, so the walk must not
    // read on by its old count.
    a.Run.UpdateBullets(0.01f);
    EXPECT_TRUE(a.Run.Hero.ReviveUsed);
    EXPECT_EQ(a.Run.Hero.Hp, 2);
    EXPECT_FALSE(a.Run.Hero.Dead);
    EXPECT_TRUE(a.Run.Bullets.empty());
}

TEST(RunBullets, APlayerShotThatBreaksASplitterIsSafe) {
    Arena a;
    Enemy& s = a.AddEnemy(EnemyKind::Splitter, Vec2(100.0f, 60.0f));
    s.Hp = 1.0f;
    // Six shots share one spot. The first breaks the splitter, which adds two halves to the enemy
    // list in the middle of the bullet walk. The dead one stays listed, giving three entries, and
    // the five other shots pass it.
    for (int32_t i = 0; i < 6; ++i) a.AddBullet(true, Vec2(100.0f, 60.0f), Vec2());
    a.Run.UpdateBullets(0.01f);
    EXPECT_TRUE(s.Dead);
    EXPECT_EQ(a.Room.Enemies.size(), 3u);
    // The halves appear 16 px away, out of reach of the other shots, which fly on.
    EXPECT_EQ(a.Run.Bullets.size(), 5u);
}

// ---- props ----

TEST(RunProps, FlashFadesBobAdvancesAndBrokenPropsGo) {
    Arena a;
    Prop& crate = a.AddProp(PropKind::Crate, Vec2(100.0f, 60.0f));
    Prop& barrel = a.AddProp(PropKind::Barrel, Vec2(140.0f, 60.0f));
    crate.HitFlash = 0.12f;
    const float bob = crate.Bob;
    barrel.Dead = true;
    // The prompt points at the barrel, which is about to be removed. UpdateProps has to drop that
    // pointer, or the next reader would follow it to an object that is gone.
    a.Run.PromptProp = &barrel;
    a.Run.PromptText = MsgId::PromptChest;
    a.Run.UpdateProps(0.1f);
    ASSERT_EQ(a.Room.Props.size(), 1u);
    EXPECT_EQ(a.Room.Props[0].get(), &crate);
    EXPECT_NEAR(crate.HitFlash, 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(crate.Bob, bob + 0.1f);
    EXPECT_EQ(a.Run.PromptProp, nullptr) << "no pointer to a removed prop is kept";
    a.Run.UpdateProps(0.1f);
    EXPECT_FLOAT_EQ(crate.HitFlash, 0.0f);
}

// ---- pickups ----

TEST(RunPickups, MagnetReachGrowsWithTheClawAndPullsFasterCloser) {
    Arena a;
    a.Run.Hero.AddBoon(BoonId::MagnetClaw);
    a.Run.Hero.AddBoon(BoonId::MagnetClaw);
    // Two claws give a reach of 78 px: this pickup at 78.5 stays put, and the next one at 39 is at
    // half of it.
    Pickup& outside = a.AddPickup(PickupKind::Scrap, Vec2(160.0f + 78.5f, 88.0f), 1);
    Pickup& half = a.AddPickup(PickupKind::Scrap, Vec2(160.0f - 39.0f, 88.0f), 1);
    a.Run.UpdatePickups(0.01f);
    EXPECT_FLOAT_EQ(outside.Pos.X, 238.5f);
    EXPECT_NEAR(half.Pos.X, 121.0f + 1.55f, 1e-4f);  // 155 px/s at half the radius
    EXPECT_NEAR(half.Bob, 0.04f, 1e-6f);
}

TEST(RunPickups, ScatterIsDampedAway) {
    Arena a;
    Pickup& p = a.AddPickup(PickupKind::Scrap, Vec2(40.0f, 40.0f), 1);
    p.VelX = 10.0f;
    p.VelY = -15.0f;
    // The move uses the speed from before the damping: 40 + 10 * 0.1 = 41. Only then does the step
    // cut both speeds to 0.4 of their value, 10 to 4 and -15 to -6.
    a.Run.UpdatePickups(0.1f);
    EXPECT_TRUE(Near(p.Pos, Vec2(41.0f, 38.5f)));
    EXPECT_NEAR(p.VelX, 4.0f, 1e-5f);
    EXPECT_NEAR(p.VelY, -6.0f, 1e-5f);
}

TEST(RunPickups, ScrapIsScaledByTheMultiplierAndRoundedHalfToEven) {
    struct Case {
        int32_t Claws;
        int32_t Value;
        int32_t Gain;
    };
    // One claw leaves a value of 1 at 1 but lifts 3 to 4, because the scaled value is rounded to a
    // whole number. A value of 0 still pays 1.
    for (const Case c : {Case{0, 3, 3}, Case{1, 1, 1}, Case{1, 3, 4}, Case{2, 2, 3}, Case{0, 0, 1}}) {
        Arena a;
        for (int32_t i = 0; i < c.Claws; ++i) a.Run.Hero.AddBoon(BoonId::MagnetClaw);
        const int32_t scrap = a.Run.Hero.Scrap;
        const int32_t earned = a.Run.Stats.ScrapEarned;
        a.AddPickup(PickupKind::Scrap, Vec2(165.0f, 88.0f), c.Value);
        a.Run.UpdatePickups(0.01f);
        EXPECT_TRUE(a.Room.Pickups.empty());
        EXPECT_EQ(a.Run.Hero.Scrap - scrap, c.Gain) << c.Claws << " claws, value " << c.Value;
        EXPECT_EQ(a.Run.Stats.ScrapEarned - earned, c.Gain);
        ASSERT_EQ(a.Run.FloatTexts.size(), 1u);
        EXPECT_EQ(a.Run.FloatTexts[0].Text, "+" + std::to_string(c.Gain));
        EXPECT_TRUE(a.Heard(SfxId::Scrap));
    }
}

TEST(RunPickups, HeartsHealOrRaiseTheMaximumAtFullHealth) {
    Arena a;
    const int32_t maxHp = a.Run.Hero.MaxHp;
    // At full health a heart adds 1 to the maximum and to the current health, so the hero stays
    // full. Below the maximum it heals 1 and leaves the maximum alone.
    a.Run.Hero.Hp = maxHp;
    a.AddPickup(PickupKind::Heart, Vec2(163.0f, 88.0f), 1);
    a.Run.UpdatePickups(0.01f);
    EXPECT_EQ(a.Run.Hero.MaxHp, maxHp + 1);
    EXPECT_EQ(a.Run.Hero.Hp, maxHp + 1);
    ASSERT_EQ(a.Run.FloatTexts.size(), 1u);
    // This label is held as a message id in Word and put into a language only when read, while a
    // plain number such as +1 goes into Text.
    EXPECT_EQ(Tr(Language::Chinese, a.Run.FloatTexts[0].Word), "上限+1");
    EXPECT_TRUE(a.Heard(SfxId::Heal));

    a.Run.Hero.Hp = 2;
    a.AddPickup(PickupKind::Heart, Vec2(157.0f, 88.0f), 1);
    a.Run.UpdatePickups(0.01f);
    EXPECT_EQ(a.Run.Hero.MaxHp, maxHp + 1);
    EXPECT_EQ(a.Run.Hero.Hp, 3);
    EXPECT_EQ(a.Run.FloatTexts.back().Text, "+1");
}

TEST(RunPickups, CollectionUsesTheDistanceBeforeThePull) {
    Arena a;
    // 10.5 px away: the pull brings it within 10 this frame, but it is only collected next frame.
    Pickup& p = a.AddPickup(PickupKind::Scrap, Vec2(170.5f, 88.0f), 1);
    a.Run.UpdatePickups(0.01f);
    ASSERT_EQ(a.Room.Pickups.size(), 1u);
    EXPECT_LT(p.Pos.X, 170.0f);
    a.Run.UpdatePickups(0.01f);
    EXPECT_TRUE(a.Room.Pickups.empty());
}
