// Combat: the melee swing's targets, full and raw hits with their numbers and procs, kills and their
// drops in the run's random order, the splitter's split inside running loops, crates, and the hero
// taking damage with the shield, thorns, the emergency restart and death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Cfg.hpp"
#include "core/foundation/Util.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// The locked combat arena, its hero facing east.
struct Arena : RunArena {
    // The expected positions below put the hero at (160, 88), so an enemy at (190, 88) is 30 px
    // straight ahead.
    Arena() : RunArena(777) { Run.Hero.Face = Vec2(1.0f, 0.0f); }

    // A swing of the given kind already under way along the angle, resolved now.
    void Swing(float angle, bool finisher) {
        // DoMeleeHit takes no arguments and reads the swing from the hero, so the three fields
        // have to be set before the call. A finisher is the third step, index 2.
        Run.Hero.AttackAngle = angle;
        Run.Hero.AttackFinisher = finisher;
        Run.Hero.AttackStep = finisher ? 2 : 0;
        Run.DoMeleeHit();
    }
};

// A seed whose first draw is below (or, with want false, at least) p: lets a test pick the outcome
// of one Chance draw without touching the generator's code.
int32_t SeedWhoseFirstChanceIs(float p, bool want) {
    // Runs without an upper bound, so p must allow the wanted outcome. The caller has to put
    // Rng(seed) into the run after its enemies are created, since creating them draws numbers and
    // would use up the chosen first draw.
    for (int32_t seed = 1;; ++seed) {
        Rng probe(seed);
        if (probe.Chance(p) == want) return seed;
    }
}

// Skips the draws of n particles of a burst (four each).
void SkipBurst(Rng& rng, int32_t n) {
    for (int32_t i = 0; i < 4 * n; ++i) rng.NextFloat();
}

}  // namespace

// ---- numbers and hit effects ----

TEST(RunCombatHit, DamageNumbersRoundHalvesToEvenAndShowAtLeastOne) {
    struct Case {
        float dmg;
        const char* shown;
    };
    // Rounding comes first and the minimum of 1 after it: 0.4 rounds to 0 and shows 1, while 2.5
    // goes down to 2 and 3.5 up to 4, each to the even neighbour.
    const Case cases[] = {{0.4f, "1"}, {2.5f, "2"}, {3.5f, "4"}, {0.0f, "1"}, {7.49f, "7"}, {15.0f, "15"}};
    for (const Case& c : cases) {
        Arena a;
        Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);
        a.Run.HitEnemy(e, c.dmg, false, Vec2(1.0f, 0.0f));
        ASSERT_EQ(a.Run.FloatTexts.size(), 1u);
        EXPECT_EQ(a.Run.FloatTexts[0].Text, c.shown) << c.dmg;
        EXPECT_EQ(a.Run.FloatTexts[0].Color, TextMain);
        EXPECT_EQ(a.Run.FloatTexts[0].Scale, 1);
        EXPECT_EQ(a.Run.FloatTexts[0].Pos, Vec2(200.0f, 78.0f));
    }
}

TEST(RunCombatHit, FullHitKnocksFeedsTheMeterAndFreezesBriefly) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);
    const uint32_t before = a.Run.Rng.State();
    // The last argument scales the push: 0.6 * 34 * 2 = 40.8 across and 0.8 * 30 * 2 = 48 down.
    a.Run.HitEnemy(e, 5.0f, false, Vec2(0.6f, 0.8f), 2.0f);
    EXPECT_FLOAT_EQ(e.Hp, 995.0f);
    EXPECT_FLOAT_EQ(e.HurtFlash, 0.14f);
    EXPECT_FLOAT_EQ(e.KnockX, 0.6f * 34.0f * 2.0f);
    EXPECT_FLOAT_EQ(e.KnockY, 0.8f * 30.0f * 2.0f);
    EXPECT_EQ(a.Run.Hero.ComboCount, 1);
    EXPECT_FLOAT_EQ(a.Run.Hero.OverdriveCharge, Cfg::OverdriveGainHit);
    EXPECT_FLOAT_EQ(a.Run.HitStop, 0.025f);
    EXPECT_FLOAT_EQ(a.Run.Shake, 0.8f);
    EXPECT_EQ(a.CountSfx(SfxId::EnemyHit), 1);
    EXPECT_EQ(a.Run.Rng.State(), before);  // no proc chance, no kill: nothing drawn

    a.Run.HitEnemy(e, 5.0f, true, Vec2(1.0f, 0.0f));
    EXPECT_EQ(a.Run.FloatTexts.back().Color, Gold);
    EXPECT_EQ(a.Run.FloatTexts.back().Scale, 2);
    EXPECT_FLOAT_EQ(a.Run.HitStop, 0.045f);
    EXPECT_FLOAT_EQ(a.Run.Shake, 1.6f);

    // Raw damage: no combo, no meter, no sound, no freeze.
    a.Run.HitStop = 0.0f;
    // Raw damage adds its push of 22 to the knock of 48 still there from the first hit: 48 - 22 =
    // 26. HitStop was set to 0 just before so that a freeze from this hit would show.
    a.Run.DealRawDamage(e, 2.5f, Energy, Vec2(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(e.Hp, 990.0f - 2.5f);
    EXPECT_FLOAT_EQ(e.HurtFlash, 0.12f);
    EXPECT_FLOAT_EQ(e.KnockY, 0.8f * 30.0f * 2.0f - 22.0f);
    EXPECT_EQ(a.Run.Hero.ComboCount, 2);
    EXPECT_EQ(a.CountSfx(SfxId::EnemyHit), 2);
    EXPECT_EQ(a.Run.HitStop, 0.0f);
    EXPECT_EQ(a.Run.FloatTexts.back().Text, "2");
    EXPECT_EQ(a.Run.FloatTexts.back().Color, Energy);
}

TEST(RunCombatHit, DeadEnemiesIgnoreEveryHit) {
    Arena a;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(200.0f, 88.0f));
    // Marked dead by hand with its health left, so it is the flag and not the health that must
    // stop all three calls.
    e.Dead = true;
    const float hp = e.Hp;
    a.Run.HitEnemy(e, 50.0f, true, Vec2(1.0f, 0.0f));
    a.Run.DealRawDamage(e, 50.0f, Gold, Vec2(1.0f, 0.0f));
    a.Run.KillEnemy(e);
    EXPECT_EQ(e.Hp, hp);
    EXPECT_EQ(a.Run.Stats.Kills, 0);
    EXPECT_TRUE(a.Run.FloatTexts.empty());
    EXPECT_TRUE(a.Run.SfxEvents.empty());
}

// ---- the swing ----

TEST(RunCombatMelee, CritFinisherAtLevelThreeDeals15) {
    Arena a;
    // Repeated entries raise a boon's level, so this is Finisher and ScavengerInstinct at level 3
    // each. The finisher's 7.5 doubles to 15 on a crit.
    a.Run.Hero.Boons = {BoonId::Finisher,          BoonId::Finisher,          BoonId::Finisher,
                        BoonId::ScavengerInstinct, BoonId::ScavengerInstinct, BoonId::ScavengerInstinct};
    // Stops the test if some other bonus scaled the damage, as the 15 below would then mean
    // nothing.
    ASSERT_FLOAT_EQ(a.Run.Hero.DamageMultiplier(), 1.0f);
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);
    // Set after AddEnemy, which draws from the same generator; the swing's first draw is the crit
    // roll at 0.45.
    a.Run.Rng = Rng(SeedWhoseFirstChanceIs(0.45f, true));
    a.Swing(0.0f, true);
    const FloatText* fifteen = a.FindText("15");
    ASSERT_NE(fifteen, nullptr);
    EXPECT_EQ(fifteen->Color, Gold);
    EXPECT_EQ(fifteen->Scale, 2);
    // The shockwave of level 3 adds 2 + 2·3 raw damage in a radius of 38 + 24.
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 15.0f - 8.0f);
    EXPECT_NE(a.FindText("重击!"), nullptr);
    EXPECT_GE(a.Run.HitStop, 0.05f);
    EXPECT_GE(a.Run.Shake, 4.5f);  // shockwave: level + 1.5
    // Both pushes add up: 34 * 2.6 = 88.4 from the swing and 22 from the shockwave, 110.4 in all.
    EXPECT_FLOAT_EQ(e.KnockX, 34.0f * 2.6f + 22.0f);
}

TEST(RunCombatMelee, SwingValuesByStepAndFinisherLevel) {
    // reach is in px beyond Cfg::AttackRadius and arc in radians beyond Cfg::AttackHalfAngle, on
    // each side; level is the number of Finisher boons.
    struct Case {
        int32_t level;
        bool finisher;
        float damage;
        float reach;
        float arc;
    };
    // Reach and arc probed with enemies of radius 9 (brutes) placed just inside each limit.
    const Case cases[] = {
        {0, false, 3.0f, 0.0f, 0.0f},  {0, true, 3.75f, 4.0f, 0.0f},  {1, true, 5.7f, 12.0f, 0.18f},
        {2, true, 6.6f, 16.0f, 0.18f}, {3, true, 7.5f, 20.0f, 0.18f},
    };
    for (const Case& c : cases) {
        Arena a;
        a.Run.Hero.Boons.assign(static_cast<size_t>(c.level), BoonId::Finisher);
        // The enemy's radius of 9 counts towards the reach, so a brute is struck while its edge,
        // not its centre, is within range.
        const float reach = c.reach + Cfg::AttackRadius + 9.0f;
        const float arc = c.arc + Cfg::AttackHalfAngle;
        Enemy& inReach = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f + reach - 0.01f, 88.0f), 1000.0f);
        Enemy& beyond =
            a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f) + Vec2::FromAngle(0.3f) * (reach + 0.05f), 1000.0f);
        // At 30 px both arc probes are well within reach, so only the angle decides: 0.001 inside
        // the limit on one side, 0.003 outside on the other.
        Enemy& inArc =
            a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f) + Vec2::FromAngle(arc - 0.001f) * 30.0f, 1000.0f);
        Enemy& outArc =
            a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f) + Vec2::FromAngle(-arc - 0.003f) * 30.0f, 1000.0f);
        a.Swing(0.0f, c.finisher);
        // The shockwave (levels 1+) reaches 38 + 8L + 9 and adds 2 + 2L raw damage.
        const float wave = c.finisher && c.level > 0 ? 2.0f + 2.0f * static_cast<float>(c.level) : 0.0f;
        const float waveReach = 38.0f + 8.0f * static_cast<float>(c.level) + 9.0f;
        // The shockwave goes by distance alone. At level 1 it deals 4 within 55 px, so the enemy
        // outside the arc still drops to 996, and the one inside to 1000 - 5.7 - 4 = 990.3.
        auto waveOn = [&](const Enemy& e) {
            return Vec2::Distance(e.Pos, Vec2(160.0f, 88.0f)) <= waveReach ? wave : 0.0f;
        };
        EXPECT_FLOAT_EQ(inReach.Hp, 1000.0f - c.damage - waveOn(inReach)) << c.level << c.finisher;
        EXPECT_FLOAT_EQ(beyond.Hp, 1000.0f - waveOn(beyond)) << c.level << c.finisher;
        EXPECT_FLOAT_EQ(inArc.Hp, 1000.0f - c.damage - waveOn(inArc)) << c.level << c.finisher;
        EXPECT_FLOAT_EQ(outArc.Hp, 1000.0f - waveOn(outArc)) << c.level << c.finisher;
    }
}

TEST(RunCombatMelee, SwingSwatsEnemyBulletsInItsArcAndHitsCrates) {
    Arena a;
    a.AddPlainBullet(Vec2(190.0f, 88.0f), false);  // 30 px ahead: swatted
    a.AddPlainBullet(Vec2(195.0f, 88.0f), false);  // 35 px: out of reach
    a.AddPlainBullet(Vec2(130.0f, 88.0f), false);  // behind
    a.AddPlainBullet(Vec2(185.0f, 88.0f), true);   // the hero's own
    a.Room.Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Crate, Vec2(196.0f, 88.0f), 3)));
    // The chest stands nearer than the crate, 20 px ahead against 36, so it is its kind and not
    // its distance that keeps it whole.
    a.Room.Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Chest, Vec2(180.0f, 88.0f), 3)));
    Prop& crate = *a.Room.Props[0];
    Prop& chest = *a.Room.Props[1];
    a.Swing(0.0f, false);
    // The swatted bullet is removed and the others keep their order, which the index checks below
    // rely on. The size is asserted first so that no index runs past the end.
    ASSERT_EQ(a.Run.Bullets.size(), 3u);
    EXPECT_EQ(a.Run.Bullets[0].Pos, Vec2(195.0f, 88.0f));
    EXPECT_EQ(a.Run.Bullets[1].Pos, Vec2(130.0f, 88.0f));
    EXPECT_TRUE(a.Run.Bullets[2].FromPlayer);
    EXPECT_EQ(crate.Hp, 1);
    EXPECT_FLOAT_EQ(crate.HitFlash, 0.12f);
    EXPECT_EQ(chest.Hp, chest.MaxHp);
    EXPECT_GE(a.Run.Shake, 0.9f);  // a hit, although no enemy was there
}

TEST(RunCombatMelee, SparksAreDrawnHitOrMissAndAMissedFinisherThrowsMore) {
    struct Case {
        bool finisher;
        int32_t draws;
        size_t particles;
    };
    // Two draws per spark: 7 sparks take 14 and the 17 of a missed finisher take 34.
    const Case cases[] = {{false, 14, 7u}, {true, 34, 17u}};
    for (const Case& c : cases) {
        Arena a;
        Rng expected = a.Run.Rng;
        for (int32_t i = 0; i < c.draws; ++i) expected.NextFloat();
        a.Swing(1.0f, c.finisher);
        EXPECT_EQ(a.Run.Rng.State(), expected.State());
        EXPECT_EQ(a.Run.Particles.size(), c.particles);
        EXPECT_EQ(a.Run.Shake, 0.0f);
        EXPECT_TRUE(a.Run.FloatTexts.empty());
    }
}

TEST(RunCombatMelee, CritIsDrawnOncePerEnemyEvenWithoutCritChance) {
    Arena a;
    a.AddEnemy(EnemyKind::Brute, Vec2(190.0f, 80.0f), 1000.0f);
    a.AddEnemy(EnemyKind::Brute, Vec2(190.0f, 96.0f), 1000.0f);
    Rng expected = a.Run.Rng;
    // One crit draw for each of the two enemies and 14 for the sparks. Leaving out the crit draw
    // at zero chance would shift every later random result of the run.
    for (int32_t i = 0; i < 2 + 14; ++i) expected.NextFloat();
    a.Swing(0.0f, false);
    EXPECT_EQ(a.Run.Rng.State(), expected.State());
}

// ---- procs ----

TEST(RunCombatProcs, LoneEnemyTakesTheChainOnEveryThirdHit) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::ChainLightning};
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);
    // At 151 px the crawler is too far, so the chain has nowhere to jump and falls back on the
    // struck enemy.
    a.AddEnemy(EnemyKind::Crawler, Vec2(200.0f + 151.0f, 88.0f));  // out of jumping range
    std::vector<float> hp;
    for (int i = 0; i < 6; ++i) {
        a.Run.HitEnemy(e, 1.0f, false, Vec2(1.0f, 0.0f));
        hp.push_back(e.Hp);
    }
    // Hits 3 and 6 each add 4.5: 997 - 4.5 = 992.5, then 994 - 9 = 985. These values are whole or
    // halves, which a float holds exactly, so comparing the vectors with == works.
    EXPECT_EQ(hp, (std::vector<float>{999.0f, 998.0f, 997.0f - 4.5f, 996.0f - 4.5f, 995.0f - 4.5f, 994.0f - 9.0f}));
}

TEST(RunCombatProcs, ChainJumpsToTheTwoNearestOthers) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::ChainLightning};
    a.Run.Hero.ComboCount = 2;
    Enemy& source = a.AddEnemy(EnemyKind::Brute, Vec2(100.0f, 88.0f), 1000.0f);
    // The others stand 140, 30 and 48 px from the source; the chain takes 30 and 48, although the
    // 140 px one comes first in the list.
    Enemy& far = a.AddEnemy(EnemyKind::Brute, Vec2(100.0f, 88.0f + 140.0f), 1000.0f);
    Enemy& nearest = a.AddEnemy(EnemyKind::Brute, Vec2(130.0f, 88.0f), 1000.0f);
    Enemy& second = a.AddEnemy(EnemyKind::Brute, Vec2(100.0f, 40.0f), 1000.0f);
    a.Run.HitEnemy(source, 1.0f, false, Vec2(1.0f, 0.0f));
    // With others to jump to, the source loses only the hit itself and none of the 4.5.
    EXPECT_FLOAT_EQ(source.Hp, 999.0f);
    EXPECT_FLOAT_EQ(nearest.Hp, 1000.0f - 4.5f);
    EXPECT_FLOAT_EQ(second.Hp, 1000.0f - 4.5f);
    EXPECT_FLOAT_EQ(far.Hp, 1000.0f);
    EXPECT_EQ(a.Run.Particles.size(), 20u);  // two lines of ten
}

TEST(RunCombatProcs, SparkBurstHitsEveryoneNearTheStruckEnemy) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::SparkPlug, BoonId::SparkPlug, BoonId::SparkPlug};
    a.Run.Rng = Rng(SeedWhoseFirstChanceIs(0.75f, true));
    Enemy& e = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);  // draws three numbers
    Enemy& near = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 128.0f), 1000.0f);
    // 41.5 px from the struck enemy, against 40 for the one above: the burst's limit lies between
    // the two.
    Enemy& away = a.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 128.5f + 1.0f), 1000.0f);
    // The seed was picked for the first draw; put the generator back there after the creations.
    a.Run.Rng = Rng(SeedWhoseFirstChanceIs(0.75f, true));
    a.Run.HitEnemy(e, 1.0f, false, Vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(e.Hp, 1000.0f - 1.0f - 2.0f);
    EXPECT_FLOAT_EQ(near.Hp, 1000.0f - 2.0f);
    EXPECT_FLOAT_EQ(away.Hp, 1000.0f);
    EXPECT_GE(a.Run.Shake, 1.4f);

    Arena b;
    b.Run.Hero.Boons = {BoonId::SparkPlug};
    Enemy& lone = b.AddEnemy(EnemyKind::Brute, Vec2(200.0f, 88.0f), 1000.0f);
    // A first draw of at least 0.25 means the burst of a single SparkPlug fails; the draw must be
    // used up all the same.
    b.Run.Rng = Rng(SeedWhoseFirstChanceIs(0.25f, false));
    Rng expected = b.Run.Rng;
    expected.NextFloat();
    b.Run.HitEnemy(lone, 1.0f, false, Vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(lone.Hp, 999.0f);
    EXPECT_EQ(b.Run.Rng.State(), expected.State());  // exactly the one proc draw
}

// ---- kills and drops ----

TEST(RunCombatKill, DropsFollowTheRunsRandomOrder) {
    struct Case {
        EnemyKind kind;
        int32_t minTotal, maxTotal;
    };
    const Case cases[] = {
        {EnemyKind::Crawler, 1, 1},
        {EnemyKind::Brute, 4, 5},
        {EnemyKind::Sentry, 2, 2},
        {EnemyKind::Splitter, 2, 3},
    };
    for (const Case& c : cases) {
        for (int32_t seed = 1; seed <= 40; ++seed) {
            Arena a;
            Enemy& e = a.AddEnemy(c.kind, Vec2(200.0f, 88.0f));
            a.Run.Rng = Rng(seed);
            // The same sequence, worked out by hand.
            Rng mirror(seed);
            SkipBurst(mirror, 16);
            const int32_t total = mirror.Range(e.ScrapMin, e.ScrapMax);
            // At most two piles, and one when there is a single scrap: a total of 5 gives 3 and 2,
            // a total of 1 one pile of 1.
            const int32_t count = std::min(2, total);
            std::vector<Pickup> expected;
            for (int32_t i = 0; i < count; ++i) {
                Pickup p;
                // Each draw is its own statement because C++ leaves the order of evaluation
                // between function arguments open, and drawing both inside the Vec2 call could
                // swap them.
                const float ox = mirror.Range(-10.0f, 10.0f);
                const float oy = mirror.Range(-10.0f, 10.0f);
                p.Pos = Vec2(200.0f + ox, 88.0f + oy);
                p.Value = total / count + (i < total % count ? 1 : 0);
                p.Bob = mirror.Range(0.0f, 6.28f);
                p.VelX = mirror.Range(-14.0f, 14.0f);
                p.VelY = mirror.Range(-18.0f, -4.0f);
                expected.push_back(p);
            }
            // The heart is rolled after all the scrap, and its phase is drawn only if it drops;
            // either out of place would make the final states differ.
            const bool heart = mirror.Chance(0.09f);
            if (heart) mirror.Range(0.0f, 6.28f);  // the heart's bobbing phase

            a.Run.KillEnemy(e);
            if (c.kind == EnemyKind::Splitter) {
                // The split follows the drops; its crawlers live on, so only compare the drops.
                EXPECT_TRUE(a.HasMessage("裂解体分裂了。"));
            } else {
                EXPECT_EQ(a.Run.Rng.State(), mirror.State()) << seed;
            }
            ASSERT_EQ(a.Room.Pickups.size(), expected.size() + (heart ? 1u : 0u)) << seed;
            int32_t sum = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                const Pickup& got = *a.Room.Pickups[i];
                EXPECT_EQ(got.Kind, PickupKind::Scrap);
                EXPECT_EQ(got.Pos, expected[i].Pos);
                EXPECT_EQ(got.Value, expected[i].Value);
                EXPECT_EQ(got.Bob, expected[i].Bob);
                EXPECT_EQ(got.VelX, expected[i].VelX);
                EXPECT_EQ(got.VelY, expected[i].VelY);
                sum += got.Value;
            }
            EXPECT_GE(sum, c.minTotal);
            EXPECT_LE(sum, c.maxTotal);
            if (c.kind == EnemyKind::Brute) {
                EXPECT_EQ(expected.size(), 2u);
            }
            if (c.kind == EnemyKind::Crawler) {
                EXPECT_EQ(a.Room.Pickups[0]->Value, 1);
            }
            if (heart) {
                EXPECT_EQ(a.Room.Pickups.back()->Kind, PickupKind::Heart);
                EXPECT_EQ(a.Room.Pickups.back()->Value, 1);
            }
        }
    }
}

TEST(RunCombatKill, KillCountsOnceAndRewardsTheHero) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::CoolantLoop};
    a.Run.Hero.DashCd = 0.5f;
    Enemy& e = a.AddEnemy(EnemyKind::Crawler, Vec2(200.0f, 88.0f));
    // The first call kills; the two after it must find the enemy dead and change nothing, so the
    // kill, its sound and its charge are counted once.
    a.Run.HitEnemy(e, 100.0f, false, Vec2(1.0f, 0.0f));
    a.Run.KillEnemy(e);
    a.Run.DealRawDamage(e, 5.0f, Gold, Vec2());
    EXPECT_TRUE(e.Dead);
    EXPECT_FLOAT_EQ(e.DeathTimer, 0.55f);
    EXPECT_EQ(a.Run.Stats.Kills, 1);
    EXPECT_EQ(a.CountSfx(SfxId::EnemyDie), 1);
    EXPECT_FLOAT_EQ(a.Run.Hero.OverdriveCharge, Cfg::OverdriveGainHit + Cfg::OverdriveGainKill);
    EXPECT_EQ(a.Run.Hero.DashCd, 0.0f);
    // The kill's 0.055 replaces the hit's 0.025 instead of adding to it, which would give 0.08.
    EXPECT_FLOAT_EQ(a.Run.HitStop, 0.055f);
}

TEST(RunCombatKill, BossDropsNothingAndIsAnnounced) {
    Arena a;
    Enemy& boss = a.AddEnemy(EnemyKind::Warden, Vec2(200.0f, 88.0f));
    a.Run.HitEnemy(boss, 10000.0f, false, Vec2(1.0f, 0.0f));
    EXPECT_TRUE(boss.Dead);
    EXPECT_TRUE(a.Room.Pickups.empty());
    EXPECT_EQ(a.CountSfx(SfxId::BossRoar), 1);
    EXPECT_TRUE(a.HasMessage("典狱长倒下了。"));
    EXPECT_FLOAT_EQ(a.Run.HitStop, 0.12f);
    EXPECT_FLOAT_EQ(a.Run.Shake, 6.0f);
}

TEST(RunCombatKill, CrateBreaksOnTheSecondHitIntoOneSmallDrop) {
    Arena a;
    a.Room.Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Barrel, Vec2(120.0f, 60.0f), 9)));
    Prop& barrel = *a.Room.Props.back();
    a.Run.DamageProp(barrel);
    EXPECT_FALSE(barrel.Dead);
    EXPECT_TRUE(a.Room.Pickups.empty());
    a.Run.DamageProp(barrel);
    EXPECT_TRUE(barrel.Dead);
    ASSERT_GE(a.Room.Pickups.size(), 1u);
    EXPECT_EQ(a.Room.Pickups[0]->Kind, PickupKind::Scrap);
    EXPECT_GE(a.Room.Pickups[0]->Value, 1);
    EXPECT_LE(a.Room.Pickups[0]->Value, 2);
    EXPECT_EQ(a.CountSfx(SfxId::Hit), 2);
    EXPECT_EQ(a.CountSfx(SfxId::EnemyDie), 1);
    const size_t drops = a.Room.Pickups.size();
    a.Run.DamageProp(barrel);  // already broken
    EXPECT_EQ(a.Room.Pickups.size(), drops);
    EXPECT_EQ(a.CountSfx(SfxId::Hit), 2);
}

TEST(RunCombatKill, ScrapIsSplitWithTheRemainderFirst) {
    struct Case {
        int32_t total, count;
        std::vector<int32_t> values;
    };
    // 7 in 3 piles is 7 / 3 = 2 each with 1 left over, which goes to the first: 3, 2, 2. A count
    // of 0 or less is treated as one pile, which also avoids a division by zero, and a total of 0
    // or less drops nothing.
    const Case cases[] = {
        {7, 3, {3, 2, 2}}, {8, 3, {3, 3, 2}}, {5, 1, {5}}, {5, 0, {5}}, {4, -2, {4}}, {0, 3, {}}, {-4, 2, {}},
    };
    for (const Case& c : cases) {
        Arena a;
        a.Run.DropScrap(Vec2(100.0f, 100.0f), c.total, c.count);
        std::vector<int32_t> values;
        for (const auto& p : a.Room.Pickups) {
            values.push_back(p->Value);
            EXPECT_LT(std::fabs(p->Pos.X - 100.0f), 10.0001f);
            EXPECT_LT(std::fabs(p->Pos.Y - 100.0f), 10.0001f);
            EXPECT_GE(p->VelY, -18.0f);
            EXPECT_LT(p->VelY, -4.0f);
        }
        EXPECT_EQ(values, c.values) << c.total << "/" << c.count;
    }
}

// ---- the splitter ----

TEST(RunCombatSplit, SplitsOnlyWhileTheRoomIsNotCrowded) {
    struct Case {
        int32_t others;
        bool splits;
    };
    // Nine other enemies still allow the split and ten do not. The Warden is added every time and
    // would tip the first case over the limit if it were counted.
    const Case cases[] = {{9, true}, {10, false}, {0, true}};
    for (const Case& c : cases) {
        Arena a;
        for (int32_t i = 0; i < c.others; ++i)
            a.AddEnemy(EnemyKind::Crawler, Vec2(30.0f + 20.0f * static_cast<float>(i), 30.0f));
        a.AddEnemy(EnemyKind::Warden, Vec2(300.0f, 150.0f));  // bosses are not counted
        Enemy& s = a.AddEnemy(EnemyKind::Splitter, Vec2(160.0f, 120.0f));
        const size_t before = a.Room.Enemies.size();
        a.Run.KillEnemy(s);
        EXPECT_EQ(a.Room.Enemies.size(), before + (c.splits ? 2u : 0u)) << c.others;
        EXPECT_EQ(a.HasMessage("裂解体分裂了。"), c.splits);
        if (c.splits) {
            for (size_t i = before; i < a.Room.Enemies.size(); ++i) {
                EXPECT_EQ(a.Room.Enemies[i]->Kind, EnemyKind::Crawler);
                EXPECT_FALSE(a.Room.Enemies[i]->Dead);
            }
        }
    }
}

TEST(RunCombatSplit, SplittersDyingInsideAMeleeSwingAreSafe) {
    // Many splitters in the arc, each killed by the same swing: every kill appends two crawlers and
    // the enemy list reallocates while the swing walks it.
    Arena a;
    // A small capacity makes the list grow, and so move its storage, as crawlers are appended; a
    // loop holding iterators or references into that storage would then read freed memory.
    a.Room.Enemies.reserve(1);
    for (int32_t i = 0; i < 4; ++i) {
        a.AddEnemy(EnemyKind::Splitter, Vec2(185.0f, 70.0f + 12.0f * static_cast<float>(i)), 1.0f);
    }
    a.Run.Hero.Boons = {BoonId::ChainLightning, BoonId::SparkPlug, BoonId::SparkPlug, BoonId::SparkPlug};
    // The first enemy struck completes a combo of three, so the chain and the spark bursts can
    // kill splitters the swing has not yet reached.
    a.Run.Hero.ComboCount = 2;
    a.Swing(0.0f, false);
    int32_t splitters = 0;
    for (const auto& e : a.Room.Enemies) {
        if (e->Kind == EnemyKind::Splitter) {
            ++splitters;
            EXPECT_TRUE(e->Dead);
        }
    }
    EXPECT_EQ(splitters, 4);
    // Two crawlers for each splitter, however it died; a splitter killed twice would leave more
    // than twelve entries.
    EXPECT_EQ(a.Room.Enemies.size(), 4u + 8u);
    // The bracket counts the crawlers that died: all entries less the four splitters and the
    // living. With all eight alive it is 12 - 4 - 8 = 0, so four kills.
    EXPECT_EQ(a.Run.Stats.Kills, 4 + (static_cast<int32_t>(a.Room.Enemies.size()) - 4 - a.Living()));
}

TEST(RunCombatSplit, SplitterKilledByThornsSplits) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::ThornsArmor};
    a.Room.Enemies.reserve(1);
    Enemy& s = a.AddEnemy(EnemyKind::Splitter, Vec2(180.0f, 88.0f), 5.0f);
    // Thorns deal 8, more than the splitter's 5, and the split then lengthens the enemy list in
    // the middle of the thorns' pass over it.
    a.Run.DamagePlayer(1, Vec2(-1.0f, 0.0f), s.Pos);
    EXPECT_TRUE(s.Dead);
    EXPECT_EQ(a.Room.Enemies.size(), 3u);
}

// ---- the hero takes damage ----

TEST(RunCombatPlayer, HitHurtsKnocksAndGrantsInvulnerability) {
    Arena a;
    a.Run.DamagePlayer(2, Vec2(0.0f, 1.0f), Vec2(160.0f, 70.0f));
    const Player& h = a.Run.Hero;
    EXPECT_EQ(h.Hp, 4);
    EXPECT_EQ(a.Run.Stats.DamageTaken, 2);
    EXPECT_FLOAT_EQ(h.Invuln, Cfg::InvulnTime);
    EXPECT_FLOAT_EQ(h.HurtFlash, 0.3f);
    EXPECT_FLOAT_EQ(h.KnockY, 120.0f);
    EXPECT_EQ(a.CountSfx(SfxId::Hurt), 1);
    ASSERT_NE(a.FindText("-2"), nullptr);
    EXPECT_EQ(a.FindText("-2")->Color, Danger);
    EXPECT_FLOAT_EQ(a.Run.HitStop, 0.035f);
    // While invulnerable nothing happens.
    a.Run.DamagePlayer(2, Vec2(0.0f, 1.0f), Vec2(160.0f, 70.0f));
    EXPECT_EQ(h.Hp, 4);
    EXPECT_EQ(a.CountSfx(SfxId::Hurt), 1);
}

TEST(RunCombatPlayer, ShieldAbsorbsOneHit) {
    Arena a;
    a.Run.Hero.ShieldTime = 2.0f;
    // The whole hit of 3 is absorbed and the shield's remaining 2 seconds are spent on it; a short
    // invulnerability of 0.55 s follows from the block.
    a.Run.DamagePlayer(3, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    const Player& h = a.Run.Hero;
    EXPECT_EQ(h.Hp, 6);
    EXPECT_EQ(h.ShieldTime, 0.0f);
    EXPECT_FLOAT_EQ(h.ShieldFlash, 0.4f);
    EXPECT_FLOAT_EQ(h.Invuln, 0.55f);
    EXPECT_EQ(a.CountSfx(SfxId::Deny), 1);
    EXPECT_NE(a.FindText("格挡"), nullptr);
    EXPECT_EQ(a.Run.Stats.DamageTaken, 0);
}

TEST(RunCombatPlayer, ThornsLengthenInvulnerabilityAndHurtEnemiesNearTheHero) {
    Arena a;
    a.Run.Hero.Boons = {BoonId::ThornsArmor};
    // 56 px is inside the ring and 57 px outside. The far enemy is only 11 px from the attacker's
    // position, so a ring drawn around the attacker would hit it.
    Enemy& near = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f + 56.0f), 1000.0f);
    Enemy& far = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f - 57.0f), 1000.0f);
    // The attacker stands far away; the thorns ring is around the hero, not around it.
    a.Run.DamagePlayer(1, Vec2(0.0f, 1.0f), Vec2(160.0f, 20.0f));
    EXPECT_FLOAT_EQ(a.Run.Hero.Invuln, 1.25f);
    EXPECT_FLOAT_EQ(near.Hp, 1000.0f - 8.0f);
    EXPECT_FLOAT_EQ(near.KnockY, 22.0f);
    EXPECT_FLOAT_EQ(far.Hp, 1000.0f);
}

TEST(RunCombatPlayer, FirstLethalHitRestartsTheSecondKills) {
    Arena a;
    a.Run.Hero.Hp = 1;
    for (int i = 0; i < 5; ++i) {
        Bullet b;
        b.Pos = Vec2(10.0f * static_cast<float>(i), 10.0f);
        a.Run.Bullets.push_back(b);
    }
    Enemy& close = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f + 50.0f));
    // Exactly on the hero there is no direction to push along, and normalising a zero vector would
    // divide by zero; the enemy is still pushed 140, along X.
    Enemy& onTop = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f, 88.0f));
    Enemy& away = a.AddEnemy(EnemyKind::Brute, Vec2(160.0f + 97.0f, 88.0f));
    a.Run.DamagePlayer(3, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    Player& h = a.Run.Hero;
    EXPECT_FALSE(h.Dead);
    EXPECT_TRUE(h.ReviveUsed);
    EXPECT_EQ(h.Hp, 2);
    EXPECT_FLOAT_EQ(h.Invuln, 1.6f);
    EXPECT_FLOAT_EQ(h.HurtFlash, 0.25f);
    EXPECT_TRUE(a.Run.Bullets.empty());
    EXPECT_FLOAT_EQ(close.KnockY, 140.0f);
    EXPECT_FLOAT_EQ(onTop.KnockX, 140.0f);
    EXPECT_EQ(away.KnockX, 0.0f);
    EXPECT_TRUE(a.HasMessage("应急电容触发！震退周围敌人并回复 2 血。"));
    EXPECT_NE(a.FindText("应急重启!"), nullptr);
    // The whole hit counts as damage taken, not just the 1 health that was left; the 5 below
    // brings it to 8.
    EXPECT_EQ(a.Run.Stats.DamageTaken, 3);

    // The restart's 1.6 s of invulnerability would swallow the next hit.
    h.Invuln = 0.0f;
    a.Run.DamagePlayer(5, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    EXPECT_TRUE(h.Dead);
    EXPECT_EQ(h.Hp, 0);
    EXPECT_EQ(a.CountSfx(SfxId::Death), 1);
    EXPECT_TRUE(a.HasMessage("你倒在了回廊里。"));
    // Dead: further hits and deaths change nothing.
    a.Run.DamagePlayer(5, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    a.Run.Die();
    EXPECT_EQ(a.CountSfx(SfxId::Death), 1);
    EXPECT_EQ(a.Run.Stats.DamageTaken, 8);
}

TEST(RunCombatPlayer, RestartLeavesAtMostTheMaximum) {
    Arena a;
    a.Run.Hero.MaxHp = 1;
    a.Run.Hero.Hp = 1;
    // The restart gives 2 health, which the maximum of 1 has to cap.
    a.Run.DamagePlayer(1, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    EXPECT_EQ(a.Run.Hero.Hp, 1);
    EXPECT_FALSE(a.Run.Hero.Dead);
}

TEST(RunCombatPlayer, NegativeDamageDoesNotHeal) {
    Arena a;
    a.Run.Hero.Hp = 3;
    // Subtracting -5 would raise health from 3 to 8, so a negative amount has to be stopped before
    // it reaches the health or the statistics.
    a.Run.DamagePlayer(-5, Vec2(1.0f, 0.0f), Vec2(150.0f, 88.0f));
    EXPECT_EQ(a.Run.Hero.Hp, 3);
    EXPECT_EQ(a.Run.Stats.DamageTaken, 0);
}
