// The hero's run start, boon levels, derived stats, overdrive and facing; the boon table and offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "core/persist/MetaProgress.hpp"

using namespace Halvane::Core;

namespace {

MetaProgress Profile(int32_t maxHpLevel, int32_t startScrapLevel, int32_t carry) {
    MetaProgress meta;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::MaxHp))] = maxHpLevel;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::StartScrap))] = startScrapLevel;
    meta.CarryScrap = carry;
    return meta;
}

Player WithBoons(std::initializer_list<std::pair<BoonId, int32_t>> levels) {
    Player p;
    p.InitForRun(nullptr);
    for (const auto& [id, n] : levels) {
        for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(p.AddBoon(id));
    }
    return p;
}

constexpr std::array<BoonId, 13> AllIds = {
    BoonId::HeavyHammer,  BoonId::QuickWrench,       BoonId::ArmorPlate,  BoonId::HydraulicBoots, BoonId::MagnetClaw,
    BoonId::SparkPlug,    BoonId::OrbitGear,         BoonId::CoolantLoop, BoonId::ChainLightning, BoonId::ThornsArmor,
    BoonId::OverloadCore, BoonId::ScavengerInstinct, BoonId::Finisher,
};

}  // namespace

TEST(PlayerInit, HitPointsAndScrapComeFromTheProfile) {
    Player fresh;
    fresh.InitForRun(nullptr);
    EXPECT_EQ(fresh.Hp, 6);
    EXPECT_EQ(fresh.MaxHp, 6);
    EXPECT_EQ(fresh.Scrap, 10);

    const MetaProgress meta = Profile(3, 2, 7);
    Player p;
    p.InitForRun(&meta);
    EXPECT_EQ(p.Hp, 9);
    EXPECT_EQ(p.MaxHp, 9);
    EXPECT_EQ(p.Scrap, 57);  // 10 + 2 × 20 + 7

    Player byRef;
    byRef.InitForRun(meta);
    EXPECT_EQ(byRef.Scrap, 57);
    Player byValues;
    byValues.InitForRun(3, 40, 7);
    EXPECT_EQ(byValues.MaxHp, 9);
    EXPECT_EQ(byValues.Scrap, 57);
}

TEST(PlayerInit, EditedProfileNumbersStayInRange) {
    MetaProgress meta;
    meta.Levels = {INT32_MAX, 0, 0, 0, INT32_MAX};
    meta.CarryScrap = INT32_MAX;
    Player p;
    p.InitForRun(&meta);
    EXPECT_EQ(p.MaxHp, 6 + 3);
    EXPECT_EQ(p.Hp, p.MaxHp);
    EXPECT_EQ(p.Scrap, INT32_MAX);  // saturated, never wrapped negative
    meta.CarryScrap = -50;
    p.InitForRun(&meta);
    EXPECT_EQ(p.Scrap, 10 + 40);  // a negative carry takes nothing away
}

TEST(PlayerInit, ResetsAUsedHeroButKeepsTheMetaMultipliers) {
    Player p;
    p.MetaDamage = 1.24f;
    p.MetaMove = 1.12f;
    p.MetaDashCd = 0.84f;
    p.InitForRun(nullptr);
    ASSERT_TRUE(p.AddBoon(BoonId::OrbitGear));
    p.Pos = Vec2(3, 4);
    p.Face = Vec2(-1, 0);
    p.Dir = 3;
    p.Hp = 1;
    p.Dead = true;
    p.ReviveUsed = true;
    p.OverdriveCharge = 80;
    p.OverdriveTime = 2;
    p.Skill1Cd = p.Skill2Cd = p.Skill3Cd = 5;
    p.ShieldTime = p.ShieldFlash = 1;
    p.AttackStep = 2;
    p.AttackCd = p.AttackTimer = p.AttackDuration = p.ComboWindow = p.AimAngle = 0.3f;
    p.AttackFinisher = p.AttackAimed = p.AimValid = true;
    p.DashTimer = p.DashCd = p.DeathTimer = p.HurtFlash = p.OrbitAngle = p.WalkTime = 0.7f;
    p.KnockX = p.KnockY = 40;
    p.ComboCount = 17;
    p.SecondaryCd = p.SecondaryFlash = 0.2f;

    p.InitForRun(nullptr);
    EXPECT_EQ(p.Pos, Vec2(160, 88));
    EXPECT_EQ(p.Face, Vec2(0, 1));
    EXPECT_EQ(p.Dir, 0);
    EXPECT_EQ(p.Hp, 6);
    EXPECT_EQ(p.Invuln, 0.4f);
    EXPECT_TRUE(p.Boons.empty());
    EXPECT_FALSE(p.Dead || p.ReviveUsed || p.AttackFinisher || p.AttackAimed || p.AimValid);
    for (const float v :
         {p.OverdriveCharge, p.OverdriveTime, p.Skill1Cd,    p.Skill2Cd,       p.Skill3Cd,    p.ShieldTime,
          p.ShieldFlash,     p.AttackCd,      p.AttackTimer, p.AttackDuration, p.ComboWindow, p.AimAngle,
          p.DashTimer,       p.DashCd,        p.DeathTimer,  p.HurtFlash,      p.OrbitAngle,  p.WalkTime,
          p.KnockX,          p.KnockY,        p.SecondaryCd, p.SecondaryFlash}) {
        EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(p.AttackStep, 0);
    EXPECT_EQ(p.ComboCount, 0);
    EXPECT_EQ(p.MetaDamage, 1.24f);
    EXPECT_EQ(p.MetaMove, 1.12f);
    EXPECT_EQ(p.MetaDashCd, 0.84f);
}

TEST(PlayerBoons, ArmorPlateRaisesTheMaximumAndHealsTwo) {
    struct Case {
        int32_t Hp;
        int32_t MaxHp;
        int32_t NewHp;
        int32_t NewMax;
    };
    for (const Case c : {Case{3, 6, 5, 7}, Case{6, 6, 7, 7}, Case{5, 6, 7, 7}, Case{1, 9, 3, 10}}) {
        Player p;
        p.InitForRun(nullptr);
        p.Hp = c.Hp;
        p.MaxHp = c.MaxHp;
        ASSERT_TRUE(p.AddBoon(BoonId::ArmorPlate));
        EXPECT_EQ(p.Hp, c.NewHp);
        EXPECT_EQ(p.MaxHp, c.NewMax);
    }
}

TEST(PlayerBoons, LevelsStopAtTheMaximumWithoutChange) {
    Player p = WithBoons({{BoonId::HeavyHammer, 3}, {BoonId::OrbitGear, 1}, {BoonId::ArmorPlate, 3}});
    const std::vector<BoonId> before = p.Boons;
    const int32_t maxHp = p.MaxHp;
    EXPECT_FALSE(p.AddBoon(BoonId::HeavyHammer));
    EXPECT_FALSE(p.AddBoon(BoonId::OrbitGear));
    EXPECT_FALSE(p.AddBoon(BoonId::ArmorPlate));
    EXPECT_FALSE(p.AddBoon(static_cast<BoonId>(99)));
    EXPECT_EQ(p.Boons, before);
    EXPECT_EQ(p.MaxHp, maxHp);
    EXPECT_EQ(p.BoonCount(BoonId::HeavyHammer), 3);
    EXPECT_TRUE(p.Has(BoonId::OrbitGear));
    EXPECT_FALSE(p.Has(BoonId::Finisher));
}

TEST(PlayerStats, WorkedValues) {
    EXPECT_FLOAT_EQ(WithBoons({{BoonId::SparkPlug, 3}}).SparkChance(), 0.75f);
    EXPECT_FLOAT_EQ(WithBoons({{BoonId::SparkPlug, 1}}).SparkChance(), 0.25f);
    EXPECT_NEAR(WithBoons({{BoonId::HydraulicBoots, 3}}).DashCooldown(), 0.396f, 1e-6f);
    EXPECT_NEAR(WithBoons({{BoonId::HydraulicBoots, 3}}).MoveSpeed(), 92.0f * 1.36f, 1e-4f);

    Player overload = WithBoons({{BoonId::OverloadCore, 1}});
    EXPECT_NEAR(overload.DamageMultiplier(), 1.1f, 1e-6f);  // full health
    overload.Hp = 4;                                        // 4 > 3.3: not low yet
    EXPECT_NEAR(overload.DamageMultiplier(), 1.1f, 1e-6f);
    overload.Hp = 3;  // 3 ≤ 0.55 × 6
    EXPECT_NEAR(overload.DamageMultiplier(), 1.485f, 1e-5f);
    overload.OverdriveTime = 1.0f;
    EXPECT_NEAR(overload.DamageMultiplier(), 1.485f * 1.35f, 1e-5f);

    Player hammer = WithBoons({{BoonId::HeavyHammer, 2}});
    hammer.MetaDamage = 1.16f;
    EXPECT_NEAR(hammer.DamageMultiplier(), 1.16f * 1.44f, 1e-5f);
    hammer.Hp = 1;  // low health means nothing without the overload core
    EXPECT_NEAR(hammer.DamageMultiplier(), 1.16f * 1.44f, 1e-5f);

    Player wrench = WithBoons({{BoonId::QuickWrench, 2}});
    EXPECT_NEAR(wrench.AttackCooldownForStep(0), 0.235f / 1.36f, 1e-6f);
    EXPECT_NEAR(wrench.AttackCooldownForStep(1), 0.235f / 1.36f, 1e-6f);
    EXPECT_NEAR(wrench.AttackCooldownForStep(2), 0.46f / 1.36f, 1e-6f);
    EXPECT_NEAR(wrench.AttackCooldown(), 0.3f / 1.36f, 1e-6f);
    wrench.OverdriveTime = 0.5f;
    EXPECT_NEAR(wrench.AttackCooldownForStep(2), 0.46f / 1.36f * 0.55f, 1e-6f);
    EXPECT_NEAR(wrench.AttackCooldown(), 0.3f / 1.36f, 1e-6f);  // the query ignores overdrive
    EXPECT_NEAR(wrench.MoveSpeed(), 92.0f * 1.2f, 1e-4f);
}

TEST(PlayerStats, EachBoonFeedsItsStat) {
    const Player none = WithBoons({});
    EXPECT_EQ(none.DamageMultiplier(), 1.0f);
    EXPECT_EQ(none.MoveSpeed(), 92.0f);
    EXPECT_EQ(none.DashCooldown(), 0.72f);
    EXPECT_EQ(none.PickupRadius(), 26.0f);
    EXPECT_EQ(none.ScrapMultiplier(), 1.0f);
    EXPECT_EQ(none.CritChance(), 0.0f);
    EXPECT_EQ(none.OrbitCount(), 0);
    EXPECT_FALSE(none.HasChain());
    EXPECT_EQ(none.ChainDamage(), 3.0f);
    EXPECT_EQ(none.ThornsDamage(), 0.0f);
    EXPECT_EQ(none.KillDashReduction(), 0.0f);

    const Player p = WithBoons({{BoonId::MagnetClaw, 2},
                                {BoonId::ScavengerInstinct, 3},
                                {BoonId::OrbitGear, 1},
                                {BoonId::ChainLightning, 1},
                                {BoonId::ThornsArmor, 1},
                                {BoonId::CoolantLoop, 2}});
    EXPECT_EQ(p.PickupRadius(), 78.0f);
    EXPECT_NEAR(p.ScrapMultiplier(), 1.4f * 1.45f, 1e-5f);
    EXPECT_NEAR(p.CritChance(), 0.45f, 1e-6f);
    EXPECT_EQ(p.OrbitCount(), 1);
    EXPECT_TRUE(p.HasChain());
    EXPECT_EQ(p.ChainDamage(), 4.5f);
    EXPECT_EQ(p.ThornsDamage(), 8.0f);
    EXPECT_NEAR(p.KillDashReduction(), 1.6f, 1e-6f);

    Player meta = WithBoons({});
    meta.MetaMove = 1.18f;
    meta.MetaDashCd = 0.76f;
    EXPECT_NEAR(meta.MoveSpeed(), 1.18f * 92.0f, 1e-4f);
    EXPECT_NEAR(meta.DashCooldown(), 0.76f * 0.72f, 1e-6f);
}

TEST(PlayerOverdrive, ChargeStopsAtTheCeilingAndPausesWhileActive) {
    Player p = WithBoons({});
    p.AddOverdrive(-5);
    EXPECT_EQ(p.OverdriveCharge, 0.0f);
    p.AddOverdrive(60);
    p.AddOverdrive(60);
    EXPECT_EQ(p.OverdriveCharge, 100.0f);
    p.OverdriveCharge = 30;
    p.OverdriveTime = 3;
    EXPECT_TRUE(p.OverdriveActive());
    p.AddOverdrive(14);
    EXPECT_EQ(p.OverdriveCharge, 30.0f);
    p.OverdriveTime = 0;
    EXPECT_FALSE(p.OverdriveActive());
    p.AddOverdrive(14);
    EXPECT_EQ(p.OverdriveCharge, 44.0f);
}

TEST(PlayerFacing, MovementPicksTheSpriteDirection) {
    struct Case {
        float Mx;
        float My;
        int32_t Dir;
    };
    const std::array<Case, 8> cases = {{
        {0.5f, -0.5f, 1},  // a tie faces north
        {0.5f, 0.5f, 0},   // a tie faces south
        {1, 0, 2},
        {-1, 0.2f, 3},
        {0, 1, 0},
        {0.1f, -1, 1},
        {-0.7f, -0.69f, 3},
        {0.0005f, 0.002f, 0},
    }};
    for (const Case& c : cases) {
        Player p = WithBoons({});
        p.Dir = 7;
        p.SetFacingFromMovement(c.Mx, c.My);
        EXPECT_EQ(p.Dir, c.Dir) << c.Mx << "," << c.My;
        EXPECT_NEAR(p.Face.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(p.FacingAngle(), std::atan2(c.My, c.Mx), 1e-5f);
    }
    Player still = WithBoons({});
    still.SetFacingFromMovement(0.0009f, -0.0009f);
    EXPECT_EQ(still.Face, Vec2(0, 1));
    EXPECT_EQ(still.Dir, 0);
    EXPECT_NEAR(still.FacingAngle(), Util::Pi / 2.0f, 1e-6f);
}

TEST(PlayerHeal, CapsAtTheMaximum) {
    Player p = WithBoons({});
    p.Hp = 2;
    p.Heal(3);
    EXPECT_EQ(p.Hp, 5);
    p.Heal(2);
    EXPECT_EQ(p.Hp, 6);
    p.Heal(INT32_MAX);
    EXPECT_EQ(p.Hp, 6);
}

TEST(BoonTable, ThirteenBoonsInTableOrder) {
    const auto& all = Boons::All();
    ASSERT_EQ(all.size(), 13u);
    const std::array<const char*, 13> names = {"重锤",     "快速拆卸",   "加固外壳", "液压靴",   "磁力爪",
                                               "火花塞",   "环绕齿轮",   "冷却回路", "连锁电击", "逆伤装甲",
                                               "过载核心", "拾荒者直觉", "终结重击"};
    const std::set<BoonId> rare = {BoonId::OrbitGear, BoonId::ChainLightning, BoonId::ThornsArmor,
                                   BoonId::OverloadCore};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Id, AllIds[i]);
        EXPECT_EQ(Tr(Language::Chinese, all[i].Name), names[i]);
        EXPECT_EQ(all[i].Icon, static_cast<int32_t>(i));
        EXPECT_EQ(all[i].Rare, rare.count(all[i].Id) == 1);
        EXPECT_EQ(all[i].MaxLevel(), all[i].Rare ? 1 : 3);
        EXPECT_EQ(&Boons::Get(all[i].Id), &all[i]);
    }
    EXPECT_EQ(Tr(Language::Chinese, all[3].Desc), "每级移速 +12%，冲刺 -15%");
    EXPECT_EQ(Tr(Language::Chinese, all[5].Desc), "每级 25% 火花爆炸（上限 75%）");
    EXPECT_EQ(&Boons::Get(static_cast<BoonId>(-1)), &all[0]);
}

TEST(BoonRoll, OffersOnlyDistinctBoonsTheOwnerCanStillTake) {
    Player p = WithBoons({{BoonId::HeavyHammer, 3}, {BoonId::OrbitGear, 1}, {BoonId::SparkPlug, 2}});
    Rng rng(31337);
    for (int32_t i = 0; i < 500; ++i) {
        const std::vector<BoonDef> offer = Boons::RollChoices(rng, 3, &p);
        ASSERT_EQ(offer.size(), 3u);
        std::set<BoonId> ids;
        for (const BoonDef& b : offer) {
            EXPECT_NE(b.Id, BoonId::HeavyHammer);
            EXPECT_NE(b.Id, BoonId::OrbitGear);
            ids.insert(b.Id);
        }
        EXPECT_EQ(ids.size(), 3u);
    }
    const std::vector<BoonDef> anyone = Boons::RollChoices(rng, 20, nullptr);
    EXPECT_EQ(anyone.size(), 13u);
}

TEST(BoonRoll, DrawsFollowTheDocumentedOrder) {
    // The pool shuffled by one Shuffle, then one Chance per rare boon met on the first pass.
    Player p = WithBoons({{BoonId::QuickWrench, 3}});
    for (int32_t seed = 1; seed <= 300; ++seed) {
        Rng rng(seed);
        Rng replay(seed);
        std::vector<const BoonDef*> pool;
        for (const BoonDef& b : Boons::All()) {
            if (p.BoonCount(b.Id) < b.MaxLevel()) pool.push_back(&b);
        }
        replay.Shuffle(pool);
        std::vector<BoonId> expected;
        for (const BoonDef* b : pool) {
            if (expected.size() >= 3) break;
            if (b->Rare && replay.Chance(0.45f) && pool.size() - expected.size() > 1) continue;
            expected.push_back(b->Id);
        }
        for (const BoonDef* b : pool) {
            if (expected.size() >= 3) break;
            if (std::find(expected.begin(), expected.end(), b->Id) == expected.end()) expected.push_back(b->Id);
        }
        std::vector<BoonId> got;
        for (const BoonDef& b : Boons::RollChoices(rng, 3, &p)) got.push_back(b.Id);
        ASSERT_EQ(got, expected) << "seed " << seed;
        ASSERT_EQ(rng.State(), replay.State()) << "seed " << seed;
    }
}

TEST(BoonRoll, MaxedOwnerGetsNothingAndTheLastTwoAlwaysCome) {
    Player maxed = WithBoons({});
    for (const BoonDef& b : Boons::All()) {
        while (maxed.AddBoon(b.Id)) {
        }
    }
    Rng rng(5);
    EXPECT_TRUE(Boons::RollChoices(rng, 3, &maxed).empty());
    EXPECT_FALSE(Boons::RandomAvailable(rng, &maxed).has_value());

    // Two rare boons left: whatever the rare draws say, both are offered.
    Player twoLeft = WithBoons({});
    for (const BoonDef& b : Boons::All()) {
        if (b.Id == BoonId::ThornsArmor || b.Id == BoonId::ChainLightning) continue;
        while (twoLeft.AddBoon(b.Id)) {
        }
    }
    for (int32_t seed = 0; seed < 200; ++seed) {
        Rng r(seed);
        const std::vector<BoonDef> offer = Boons::RollChoices(r, 3, &twoLeft);
        ASSERT_EQ(offer.size(), 2u);
        EXPECT_NE(offer[0].Id, offer[1].Id);
        Rng one(seed);
        const auto pick = Boons::RandomAvailable(one, &twoLeft);
        ASSERT_TRUE(pick.has_value());
        EXPECT_TRUE(pick->Id == BoonId::ThornsArmor || pick->Id == BoonId::ChainLightning);
    }
}

TEST(BoonRoll, RaresAreOfferedLessOftenThanTheirShare) {
    int32_t rareSeen = 0;
    int32_t commonSeen = 0;
    Rng rng(77);
    for (int32_t i = 0; i < 4000; ++i) {
        for (const BoonDef& b : Boons::RollChoices(rng, 3, nullptr)) (b.Rare ? rareSeen : commonSeen) += 1;
    }
    // Nine commons and four rares: unbiased, rares would take 4/13 of the offers.
    EXPECT_LT(static_cast<float>(rareSeen) / static_cast<float>(rareSeen + commonSeen), 4.0f / 13.0f * 0.8f);
}
