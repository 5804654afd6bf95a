// Enemy stats by depth and ascension, the boss order, the factories and the plain run records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "core/Core.hpp"

using namespace Halvane::Core;

TEST(EnemyTable, WorkedValuesOfTheScaling) {
    struct Case {
        EnemyKind Kind;
        int32_t Depth;
        int32_t Ascension;
        float Hp;
        int32_t Damage;
    };
    const std::array<Case, 12> cases = {{
        {EnemyKind::Crawler, 1, 0, 10.0f, 1},
        {EnemyKind::Warden, 3, 0, 276.0f, 3},     // 230 × 1.2, +1 past depth 2, +1 boss bonus
        {EnemyKind::Brute, 9, 2, 100.0f, 4},      // N = 1 + 1.2 + 0.3 = 2.5, D = 3
        {EnemyKind::AbyssCore, 9, 2, 966.0f, 5},  // B = 1 + 0.8 + 0.3 = 2.1
        {EnemyKind::Colossus, 6, 0, 495.0f, 4},   // B = 1.5
        {EnemyKind::Crawler, 2, 1, 13.0f, 1},     // neither threshold passed yet
        {EnemyKind::Crawler, 3, 1, 14.5f, 2},     // depth past 2
        {EnemyKind::Crawler, 1, 2, 13.0f, 2},     // ascension past 1
        {EnemyKind::Sentry, 4, 0, 23.2f, 2},
        {EnemyKind::Drifter, 1, 0, 12.0f, 1},
        {EnemyKind::Splitter, 5, 3, 57.4f, 3},  // N = 1 + 0.6 + 0.45 = 2.05
        {EnemyKind::Charger, 1, 0, 14.0f, 1},
    }};
    for (const Case& c : cases) {
        const EnemyStats s = EnemyTable::Stats(c.Kind, c.Depth, c.Ascension);
        EXPECT_NEAR(s.Hp, c.Hp, 1e-3f) << static_cast<int>(c.Kind) << " d" << c.Depth << " a" << c.Ascension;
        EXPECT_EQ(s.Damage, c.Damage) << static_cast<int>(c.Kind) << " d" << c.Depth << " a" << c.Ascension;
    }
}

TEST(EnemyTable, FixedColumnsPerKind) {
    struct Row {
        EnemyKind Kind;
        float Speed;
        float Radius;
        int32_t ScrapMin;
        int32_t ScrapMax;
        int32_t DamageBonus;
    };
    const std::array<Row, 10> rows = {{
        {EnemyKind::Crawler, 44, 6, 1, 2, 0},
        {EnemyKind::Sentry, 0, 8, 2, 2, 0},
        {EnemyKind::Drifter, 48, 6, 2, 2, 0},
        {EnemyKind::Brute, 30, 9, 4, 6, 1},
        {EnemyKind::Warden, 36, 13, 0, 0, 1},
        {EnemyKind::Charger, 62, 7, 1, 2, 0},
        {EnemyKind::Bomber, 26, 7, 2, 3, 0},
        {EnemyKind::Splitter, 32, 8, 2, 4, 0},
        {EnemyKind::Colossus, 28, 15, 0, 0, 2},
        {EnemyKind::AbyssCore, 24, 16, 0, 0, 2},
    }};
    for (const Row& r : rows) {
        for (const int32_t depth : {1, 5, 20}) {
            const EnemyStats s = EnemyTable::Stats(r.Kind, depth, 4);
            EXPECT_EQ(s.Speed, r.Speed);
            EXPECT_EQ(s.Radius, r.Radius);
            EXPECT_EQ(s.ScrapMin, r.ScrapMin);
            EXPECT_EQ(s.ScrapMax, r.ScrapMax);
            EXPECT_EQ(s.Damage, EnemyTable::DamageScale(depth, 4) + r.DamageBonus);
        }
    }
    const EnemyStats none = EnemyTable::Stats(static_cast<EnemyKind>(42), 3, 1);
    EXPECT_EQ(none.Hp, 0.0f);
    EXPECT_EQ(none.Speed, 0.0f);
    EXPECT_EQ(none.Damage, 0);
    EXPECT_EQ(none.Radius, 0.0f);
    EXPECT_EQ(none.ScrapMax, 0);
}

TEST(EnemyTable, HitPointScaleIsSummedInFloatDepthTermFirst) {
    // Bit-exact: 1 + 0.15 × (depth − 1) first, then + 0.15 × ascension, all in float.
    for (int32_t depth = 1; depth <= 30; ++depth) {
        for (int32_t asc = 0; asc <= 6; ++asc) {
            float n = 1.0f + 0.15f * static_cast<float>(depth - 1);
            n += 0.15f * static_cast<float>(asc);
            float b = 1.0f + 0.1f * static_cast<float>(depth - 1);
            b += 0.15f * static_cast<float>(asc);
            EXPECT_EQ(EnemyTable::Stats(EnemyKind::Brute, depth, asc).Hp, 40.0f * n);
            EXPECT_EQ(EnemyTable::Stats(EnemyKind::Warden, depth, asc).Hp, 230.0f * b);
        }
    }
}

TEST(BossTable, OrderRepeatsEveryNineDepths) {
    struct Case {
        int32_t Depth;
        EnemyKind Kind;
    };
    const std::array<Case, 12> cases = {{
        {1, EnemyKind::Warden},
        {2, EnemyKind::Warden},
        {3, EnemyKind::Warden},
        {4, EnemyKind::Warden},
        {6, EnemyKind::Colossus},
        {8, EnemyKind::Colossus},
        {9, EnemyKind::AbyssCore},
        {12, EnemyKind::Warden},
        {15, EnemyKind::Colossus},
        {18, EnemyKind::AbyssCore},
        {21, EnemyKind::Warden},
        {27, EnemyKind::AbyssCore},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(BossTable::Kind(c.Depth), c.Kind) << c.Depth;
        EXPECT_TRUE(Enemy::IsBossKind(c.Kind)) << c.Depth;
    }
    EXPECT_EQ(BossTable::Name(EnemyKind::Warden), MsgId::BossWarden);
    EXPECT_EQ(BossTable::Name(EnemyKind::Colossus), MsgId::BossColossus);
    EXPECT_EQ(BossTable::Name(EnemyKind::AbyssCore), MsgId::BossAbyssCore);
    EXPECT_EQ(BossTable::Name(EnemyKind::Crawler), MsgId::BossWarden);
}

TEST(EnemyCreate, TakesTheTableStatsAndDrawsThreeNumbersInOrder) {
    Rng rng(2024);
    Rng replay = rng;
    const Enemy a = Enemy::Create(EnemyKind::Brute, Vec2(40, 50), 9, 2, rng);
    const Enemy b = Enemy::Create(EnemyKind::Warden, Vec2(160, 88), 3, 0, rng);
    for (const Enemy* e : {&a, &b}) {
        EXPECT_EQ(e->ShootCd, replay.Range(0.5f, 1.4f));
        EXPECT_EQ(e->SpecialTimer, replay.Range(0.8f, 1.6f));
        EXPECT_EQ(e->Bob, replay.Range(0.0f, 6.28f));
    }
    EXPECT_EQ(rng.State(), replay.State());  // six draws in all

    EXPECT_EQ(a.Kind, EnemyKind::Brute);
    EXPECT_EQ(a.Pos, Vec2(40, 50));
    EXPECT_NEAR(a.Hp, 100.0f, 1e-3f);
    EXPECT_EQ(a.MaxHp, a.Hp);
    EXPECT_EQ(a.Damage, 4);
    EXPECT_EQ(a.Radius, 9.0f);
    EXPECT_EQ(a.Speed, 30.0f);
    EXPECT_EQ(a.ScrapMin, 4);
    EXPECT_EQ(a.ScrapMax, 6);
    EXPECT_FALSE(a.Dead);
    EXPECT_EQ(a.State, 0);
    EXPECT_EQ(a.Facing, 0);
    EXPECT_EQ(a.AimDir, Vec2(0, 0));
    EXPECT_EQ(a.StunTime, 0.0f);
    EXPECT_EQ(a.DeathTimer, 0.0f);
    EXPECT_FALSE(a.Phase2);
    EXPECT_FALSE(a.IsBoss());
    EXPECT_TRUE(b.IsBoss());
    EXPECT_EQ(b.BossName(), MsgId::BossWarden);
    EXPECT_NEAR(b.Hp, 276.0f, 1e-3f);
}

TEST(EnemyCreate, StaggeredTimersStayInTheirRanges) {
    Rng rng(-9);
    for (int32_t i = 0; i < 2000; ++i) {
        const Enemy e = Enemy::Create(EnemyKind::Sentry, Vec2(), 1, 0, rng);
        ASSERT_GE(e.ShootCd, 0.5f);
        ASSERT_LT(e.ShootCd, 1.4f);
        ASSERT_GE(e.SpecialTimer, 0.8f);
        ASSERT_LT(e.SpecialTimer, 1.6f);
        ASSERT_GE(e.Bob, 0.0f);
        ASSERT_LT(e.Bob, 6.28f);
    }
}

TEST(PropCreate, SolidityAndHitPointsByKind) {
    struct Case {
        PropKind Kind;
        bool Solid;
        int32_t Hp;
    };
    const std::array<Case, 7> cases = {{
        {PropKind::Crate, true, 2},
        {PropKind::Barrel, true, 2},
        {PropKind::Chest, true, 1},
        {PropKind::Altar, false, 1},
        {PropKind::Pedestal, false, 1},
        {PropKind::Stairs, false, 1},
        {PropKind::Core, false, 1},
    }};
    for (const Case& c : cases) {
        const Prop p = Prop::Create(c.Kind, Vec2(152, 72), 1200);
        EXPECT_EQ(p.Kind, c.Kind);
        EXPECT_EQ(p.Solid, c.Solid) << static_cast<int>(c.Kind);
        EXPECT_EQ(p.Hp, c.Hp) << static_cast<int>(c.Kind);
        EXPECT_EQ(p.MaxHp, c.Hp);
        EXPECT_EQ(p.Pos, Vec2(152, 72));
        EXPECT_EQ(p.Seed, 1200);
        EXPECT_EQ(p.Bob, 1200.0f * 0.01f);
        EXPECT_FALSE(p.Dead);
        EXPECT_FALSE(p.Used);
    }
}

TEST(RoomRuntime, OnlyVisitedUnclearedCombatRoomsLock) {
    struct Case {
        RoomType Type;
        bool Combat;
    };
    const std::array<Case, 8> cases = {{
        {RoomType::Start, false},
        {RoomType::Combat, true},
        {RoomType::Elite, true},
        {RoomType::Treasure, false},
        {RoomType::Shop, false},
        {RoomType::Shrine, false},
        {RoomType::Stairs, false},
        {RoomType::Boss, true},
    }};
    for (const Case& c : cases) {
        DungeonCell cell;
        cell.Exists = true;
        cell.Type = c.Type;
        RoomRuntime room;
        room.Cell = &cell;
        EXPECT_EQ(room.Type(), c.Type);
        EXPECT_EQ(room.IsCombatRoom(), c.Combat);
        for (const bool visited : {false, true}) {
            for (const bool cleared : {false, true}) {
                room.Visited = visited;
                room.Cleared = cleared;
                EXPECT_EQ(room.Locked(), c.Combat && visited && !cleared) << static_cast<int>(c.Type);
            }
        }
        EXPECT_EQ(&room.Layout(), &cell.Layout);
    }
    const RoomRuntime orphan;
    EXPECT_EQ(orphan.Type(), RoomType::Start);
    EXPECT_FALSE(orphan.Locked());
    EXPECT_EQ(orphan.Layout().DoorMask, 0);
}

TEST(RunRecords, StartValues) {
    const ShopItem item(ShopItemKind::MaxHp, 45);
    EXPECT_EQ(item.Kind, ShopItemKind::MaxHp);
    EXPECT_EQ(item.Price, 45);
    EXPECT_FALSE(item.Sold);
    EXPECT_EQ(Turret{}.Life, Cfg::TurretLife);
    EXPECT_EQ(Turret{}.Level, 0);
    const FloatText t;
    EXPECT_EQ(t.Life, 0.75f);
    EXPECT_EQ(t.MaxLife, 0.75f);
    EXPECT_EQ(t.Vy, -26.0f);
    EXPECT_EQ(Message{}.Life, 2.8f);
    EXPECT_EQ(Enemy::DeathFadeTime, 0.55f);
    EXPECT_EQ(Pickup{}.Kind, PickupKind::Scrap);
}
