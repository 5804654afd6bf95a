/*
 * Drives a whole RunState through gtest cases and pins down what it does at creation, in the frame
 * step, in screen shake, in its particle and message services, and in rooms, doors, floors and
 * titles. A typical case builds a run from a fixed seed, writes its public fields by hand to reach
 * a situation, calls one method or Update, and reads the fields back. The run's random generator
 * is shared state, so several cases copy it before a call and replay the draws, which makes the
 * number and order of draws part of the contract. The last section plays a scripted run twice and
 * compares a state hash taken after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/BossTable.hpp"
#include "core/foundation/Bits.hpp"
#include "core/foundation/Cfg.hpp"
#include "core/foundation/Util.hpp"
#include "core/persist/GameSettings.hpp"
#include "core/persist/MetaProgress.hpp"
#include "core/run/RunState.hpp"
#include "core/world/RoomLayout.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// Props are held by unique_ptr, so the predicate looks through the pointer. The cast narrows
// count_if's signed difference type to the int that the expectations compare with.
int CountProps(const RoomRuntime& room, PropKind kind) {
    return static_cast<int>(std::count_if(room.Props.begin(), room.Props.end(),
                                          [&](const std::unique_ptr<Prop>& p) { return p->Kind == kind; }));
}

// Returns the first match in list order, or null when the room has none. The pointer is borrowed:
// the room still owns the prop, so it must not be kept past a change to Props or a new floor.
const Prop* FindProp(const RoomRuntime& room, PropKind kind) {
    for (const auto& p : room.Props) {
        if (p->Kind == kind) return p.get();
    }
    return nullptr;
}

// Searches in the order of Map.Cells, so the result is fixed for a given seed. A floor may lack
// the type, and callers have to handle the null.
DungeonCell* FirstCellOfType(RunState& run, RoomType type) {
    for (DungeonCell* c : run.Map.Cells) {
        if (c->Type == type) return c;
    }
    return nullptr;
}

// Turns the room the hero stands in into an uncleared room of the given type, with its spawn done
// and nothing alive, so a clear can be provoked without running a fight.
void MakeCurrentFightable(RunState& run, RoomType type) {
    // The type is written to the map cell, which the room shares with run.Map, so the floor map
    // changes along with the room.
    run.Current->Cell->Type = type;
    run.Current->Cleared = false;
    run.Current->Visited = true;
    // An empty enemy list counts as a won fight just when the spawn is marked done; with this flag
    // false CheckRoomClear would leave the room uncleared.
    run.Current->EnemiesSpawned = true;
    run.Current->Enemies.clear();
}

// Lets the post-entry wait run out so the next update is a full step.
void PassTransition(RunState& run) {
    // The steps add up to 0.35 s against a starting lock of at most 0.3 s. They stay at or below
    // 0.1 because Update cuts longer ones, and the last step also takes up any rounding left by
    // the first three. World time can advance here, so tests read Stats.Time after this call.
    const InputFrame none;
    run.Update(none, 0.1f);
    run.Update(none, 0.1f);
    run.Update(none, 0.1f);
    run.Update(none, 0.05f);
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_EQ(run.TransitionLock, 0.0f);
}

}  // namespace

// ---- creation ----

TEST(RunFlowCreation, StartsOnDepthOneInTheStartRoom) {
    // The arguments are seed, ascension, profile and settings; a fifth, left out here, turns on
    // endless mode. A null profile yields the fresh values checked below.
    RunState run(4242, 0, nullptr, nullptr);
    EXPECT_EQ(run.Depth, 1);
    EXPECT_EQ(run.Seed, 4242);
    EXPECT_FALSE(run.Endless);
    ASSERT_NE(run.Current, nullptr);
    EXPECT_EQ(run.Current, run.RoomOf(run.Map.StartCell));
    EXPECT_EQ(run.Current->Type(), RoomType::Start);
    EXPECT_TRUE(run.Current->Visited);
    EXPECT_TRUE(run.Current->Cleared);
    EXPECT_TRUE(run.Current->Initialized);
    EXPECT_EQ(run.Stats.DepthReached, 1);
    // The start room is marked visited yet does not count here; the counter first rises with
    // EnterRoom.
    EXPECT_EQ(run.Stats.RoomsVisited, 0);

    // Fresh profile: 6 hit points, 10 scrap, at the centre facing down, with the floor's 0.6 s grace.
    EXPECT_EQ(run.Hero.Hp, 6);
    EXPECT_EQ(run.Hero.MaxHp, 6);
    EXPECT_EQ(run.Hero.Scrap, 10);
    EXPECT_EQ(run.Hero.Pos, Vec2(160.0f, 88.0f));
    EXPECT_EQ(run.Hero.Face, Vec2(0.0f, 1.0f));
    EXPECT_EQ(run.Hero.Dir, 0);
    EXPECT_FLOAT_EQ(run.Hero.Invuln, 0.6f);
    EXPECT_EQ(run.Hero.MetaDamage, 1.0f);

    EXPECT_EQ(run.RoomFade, 1.0f);
    EXPECT_EQ(run.FloorFade, 0.0f);
    EXPECT_FLOAT_EQ(run.TransitionLock, 0.3f);
    EXPECT_FALSE(run.AimValid);
    EXPECT_EQ(run.PromptProp, nullptr);
    // MsgId::Count serves as the "no prompt" value and goes together with a null PromptProp.
    EXPECT_EQ(run.PromptText, MsgId::Count);
    EXPECT_FALSE(run.IsBossFight());
    EXPECT_FALSE(run.Victory);
}

TEST(RunFlowCreation, HeroStartsFromTheProfile) {
    // Declared before the run because the run keeps a pointer to it, as the Meta check shows; the
    // profile has to outlive the run.
    MetaProgress meta;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::MaxHp))] = 3;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::StartScrap))] = 2;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::Damage))] = 2;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::MoveSpeed))] = 3;
    meta.Levels[static_cast<size_t>(MetaUpgrades::Index(MetaUpgrade::DashCooldown))] = 3;
    meta.CarryScrap = 7;
    RunState run(1, 2, &meta, nullptr);
    EXPECT_EQ(run.Meta, &meta);
    EXPECT_EQ(run.Ascension, 2);
    // The 6 hit points of a fresh profile plus 3 levels of MaxHp make 9, and the hero starts at
    // full health.
    EXPECT_EQ(run.Hero.MaxHp, 9);
    EXPECT_EQ(run.Hero.Hp, 9);
    EXPECT_EQ(run.Hero.Scrap, 57);  // 10 + 2 × 20 + 7
    // The exact comparison shows that the hero takes the profile's multiplier unchanged; the next
    // one fixes its value at level 2, with tolerance for rounding.
    EXPECT_EQ(run.Hero.MetaDamage, meta.DamageMultiplier());
    EXPECT_FLOAT_EQ(run.Hero.MetaDamage, 1.16f);
    EXPECT_FLOAT_EQ(run.Hero.MetaMove, 1.18f);
    EXPECT_FLOAT_EQ(run.Hero.MetaDashCd, 0.76f);
}

TEST(RunFlowCreation, SeedsGeneratorAndFloorFromTheRunSeed) {
    // Includes seeds whose arithmetic wraps past 32 bits.
    for (int32_t seed : {0, 1, 12345, -77, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(seed);
        RunState run(seed, 0, nullptr, nullptr);
        // The sum is done in unsigned arithmetic because signed overflow is undefined in C++. Seed
        // 1 gives 24, while 2147483647 wraps to 2147483658, which as a signed seed is -2147483638.
        const uint32_t expectSeed = static_cast<uint32_t>(seed) * 7u + 17u;
        const Rng expected(static_cast<int32_t>(expectSeed));
        // Building the first floor takes no draw from the run's generator.
        EXPECT_EQ(run.Rng.State(), expected.State());
        // The floor seed is the run seed plus 1013 times the depth, here depth 1: 12345 gives
        // 13358. The descent test checks the same rule at depth 2.
        const int32_t floorSeed = static_cast<int32_t>(static_cast<uint32_t>(seed) + 1013u);
        EXPECT_EQ(run.Map.Seed, floorSeed);
        EXPECT_EQ(run.Map.Depth, 1);

        // A floor generated on its own from the same depth and seed must match cell by cell, which
        // shows that the run adds nothing of its own to the layout. Matching by index also fixes
        // the order of the cells.
        const Dungeon ref = Dungeon::Generate(1, floorSeed, false);
        ASSERT_EQ(run.Map.Cells.size(), ref.Cells.size());
        for (size_t i = 0; i < ref.Cells.size(); ++i) {
            EXPECT_EQ(run.Map.Cells[i]->Type, ref.Cells[i]->Type);
            EXPECT_EQ(run.Map.Cells[i]->Seed, ref.Cells[i]->Seed);
        }
    }
}

TEST(RunFlowCreation, OneRoomStatePerRoomCombatRoomsStartUncleared) {
    RunState run(99, 0, nullptr, nullptr);
    // Rooms and Map.Cells run in parallel: entry i of one belongs to entry i of the other. The
    // size check comes first so that the loop cannot index past the end.
    ASSERT_EQ(run.Rooms.size(), run.Map.Cells.size());
    for (size_t i = 0; i < run.Map.Cells.size(); ++i) {
        const RoomRuntime* room = run.Rooms[i].get();
        EXPECT_EQ(room->Cell, run.Map.Cells[i]);
        EXPECT_EQ(run.RoomOf(run.Map.Cells[i]), room);
        EXPECT_EQ(room->Cleared, !room->IsCombatRoom());
        // Being uncleared is not enough to lock a room. No combat room has been entered yet, and
        // it is entering that locks it.
        EXPECT_FALSE(room->Locked());
    }
    EXPECT_EQ(run.RoomOf(nullptr), nullptr);
    EXPECT_EQ(run.RoomOf(run.Map.At(0, 0)), nullptr);  // a slot without a room
}

TEST(RunFlowCreation, StartRoomPropsComeFromItsLayout) {
    RunState run(7, 0, nullptr, nullptr);
    const auto& placed = run.Current->Layout().Props;
    ASSERT_EQ(run.Current->Props.size(), placed.size());
    // Props are compared by index, so the room has to keep the order of the layout as well as its
    // contents.
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(run.Current->Props[i]->Kind, placed[i].Kind);
        EXPECT_EQ(run.Current->Props[i]->Pos, placed[i].Pos);
        EXPECT_EQ(run.Current->Props[i]->Seed, placed[i].Seed);
    }
    // Initialising twice creates nothing more.
    run.InitRoom(*run.Current);
    EXPECT_EQ(run.Current->Props.size(), placed.size());
}

// ---- the frame step ----

TEST(RunFlowUpdate, BadTimeStepsChangeNothing) {
    // NaN compares false with every number, so a plain check for dt <= 0 would let it through, and
    // infinity is greater than zero. Both need rejecting in their own right, or they would spread
    // into timers and positions.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float dt : {0.0f, -0.0f, -0.016f, -5.0f, nan, inf, -inf}) {
        SCOPED_TRACE(dt);
        // A fresh run per value keeps one bad step from hiding or causing a failure in the next.
        RunState run(5, 0, nullptr, nullptr);
        // The fields set here give each timer and list something to lose, so that a step wrongly
        // taken would show up in at least one of the checks.
        run.Shake = 3.0f;
        run.HitStop = 0.0f;
        run.AddMessage(MsgText::Plain("一"));
        run.SpawnParticle(Vec2(10, 10), Vec2(5, 5), MessageGood, 1.0f, 2.0f, 0, false, 0.0f);
        run.AddFloatText(Vec2(20, 20), "3", MessageGood, 1);
        // Read after the set-up, so draws made while preparing the scene do not count against
        // Update.
        const uint32_t rng = run.Rng.State();

        run.Update(InputFrame{}, dt);

        EXPECT_EQ(run.Rng.State(), rng);
        EXPECT_EQ(run.RoomFade, 1.0f);
        EXPECT_FLOAT_EQ(run.TransitionLock, 0.3f);
        EXPECT_EQ(run.Shake, 3.0f);
        EXPECT_EQ(run.ShakeX, 0.0f);
        // at() throws if the list is empty, which gtest reports as a failure; the particle check
        // uses plain indexing and therefore needs the size assertion before it.
        EXPECT_EQ(run.Messages.at(0).Life, Message::StartLife);
        ASSERT_EQ(run.Particles.size(), 1u);
        EXPECT_EQ(run.Particles[0].Pos, Vec2(10, 10));
        EXPECT_EQ(run.Particles[0].Life, 1.0f);
        EXPECT_EQ(run.FloatTexts.at(0).Pos, Vec2(20, 20));
        EXPECT_EQ(run.Stats.Time, 0.0f);
        EXPECT_FALSE(std::isnan(run.Hero.Pos.X));
    }
}

TEST(RunFlowUpdate, LongStepsAreCutToATenth) {
    // Counted in full, five seconds would finish both the fade and the lock in one call; the
    // values left over show that a tenth was used.
    RunState run(5, 0, nullptr, nullptr);
    run.Update(InputFrame{}, 5.0f);
    EXPECT_FLOAT_EQ(run.RoomFade, 0.4f);        // 1 − 6 × 0.1
    EXPECT_FLOAT_EQ(run.TransitionLock, 0.2f);  // 0.3 − 0.1
}

TEST(RunFlowUpdate, WorldWaitsForTheTransitionLockWhileEffectsRun) {
    RunState run(5, 0, nullptr, nullptr);
    // Without drag, 100 px/s over the cut step of 0.1 s moves the particle from x 10 to 20. Its
    // life of 5 s outlasts the test.
    run.SpawnParticle(Vec2(10, 10), Vec2(100, 0), MessageGood, 5.0f, 2.0f, 0, false, 0.0f);
    run.Update(InputFrame{}, 0.25f);  // cut to 0.1: the lock falls to 0.2
    EXPECT_EQ(run.Stats.Time, 0.0f);
    EXPECT_FLOAT_EQ(run.Particles[0].Pos.X, 20.0f);  // particles keep moving
    // The lock goes from 0.2 to 0.1 and then to 0.05, so these two steps still leave the world
    // clock at zero.
    run.Update(InputFrame{}, 0.1f);
    run.Update(InputFrame{}, 0.05f);
    EXPECT_EQ(run.Stats.Time, 0.0f);
    EXPECT_GT(run.TransitionLock, 0.0f);
    run.Update(InputFrame{}, 0.1f);  // the lock runs out in this step, which is then a full step
    EXPECT_EQ(run.TransitionLock, 0.0f);
    // The whole 0.1 s is counted, not just the 0.05 s that remained after the lock ended.
    EXPECT_FLOAT_EQ(run.Stats.Time, 0.1f);
}

TEST(RunFlowUpdate, FadesFallAndStopAtZero) {
    RunState run(5, 0, nullptr, nullptr);
    run.FloorFade = 1.0f;
    // The floor fade loses 3.5 per second, so 1 becomes 0.65 and then 0.3, more slowly than the
    // room fade's 6 per second.
    run.Update(InputFrame{}, 0.1f);
    EXPECT_FLOAT_EQ(run.RoomFade, 0.4f);
    EXPECT_FLOAT_EQ(run.FloorFade, 0.65f);
    run.Update(InputFrame{}, 0.1f);
    // A second step would take 0.4 down to -0.2. The value is held at zero, which is why this
    // check can be exact.
    EXPECT_EQ(run.RoomFade, 0.0f);
    EXPECT_FLOAT_EQ(run.FloorFade, 0.3f);
}

TEST(RunFlowUpdate, HitStopFreezesTheWorldAndSlowsEffects) {
    RunState run(5, 0, nullptr, nullptr);
    PassTransition(run);
    // Taken after the transition because its last step already moved the clock.
    const float time = run.Stats.Time;
    run.HitStop = 0.5f;
    run.SpawnParticle(Vec2(0, 0), Vec2(100, 0), MessageGood, 5.0f, 2.0f, 0, false, 0.0f);
    run.AddFloatText(Vec2(0, 100), "9", MessageGood, 1);
    run.Update(InputFrame{}, 0.1f);
    // The freeze itself runs down by the full step; just the effects are slowed.
    EXPECT_FLOAT_EQ(run.HitStop, 0.4f);
    EXPECT_EQ(run.Stats.Time, time);
    EXPECT_FLOAT_EQ(run.Particles.back().Pos.X, 2.5f);  // 100 px/s × 0.1 × 0.25
    // Float texts rise 26 px/s and are slowed to 0.35 instead of the particles' 0.25: 26 × 0.1 ×
    // 0.35 = 0.91 px upwards, y growing downwards.
    EXPECT_FLOAT_EQ(run.FloatTexts.back().Pos.Y, 100.0f - 26.0f * 0.035f);
}

TEST(RunFlowUpdate, VictoryAndDeathOnlyCountTheirTimers) {
    {
        RunState run(5, 0, nullptr, nullptr);
        PassTransition(run);
        const float time = run.Stats.Time;
        // Setting the flag directly skips the boss fight. From then on the two steps of 0.05 go to
        // VictoryTimer while Stats.Time stands still, so the ending is not part of the run's time.
        run.Victory = true;
        run.Update(InputFrame{}, 0.05f);
        run.Update(InputFrame{}, 0.05f);
        EXPECT_FLOAT_EQ(run.VictoryTimer, 0.1f);
        EXPECT_EQ(run.Stats.Time, time);
    }
    {
        // A second run, because a victory flag left over from the first would make it unclear
        // which branch held the world back.
        RunState run(5, 0, nullptr, nullptr);
        PassTransition(run);
        const float time = run.Stats.Time;
        run.Hero.Dead = true;
        run.Update(InputFrame{}, 0.05f);
        EXPECT_FLOAT_EQ(run.Hero.DeathTimer, 0.05f);
        EXPECT_EQ(run.Stats.Time, time);
    }
}

// ---- screen shake ----

TEST(RunFlowShake, DecaysAndDrawsTwoNumbersPerFrame) {
    GameSettings settings;  // shaking on
    RunState run(31, 0, nullptr, &settings);
    run.Shake = 2.0f;
    // A copy of the generator replays the coming draws without advancing the run's own.
    Rng ref = run.Rng;
    run.UpdateShake(0.1f);
    // Shake falls linearly by 4 per second, so 2 loses 0.4 in a tenth of a second. The switch
    // tests below confirm the rate: 4 drops to 2 over five such frames.
    EXPECT_FLOAT_EQ(run.Shake, 1.6f);
    // The x draw comes before the y draw, and both scale the value after decay: with 1.6 left, x
    // stays within 4.8 and y within 3.2. The comparisons are exact because the same float
    // operations run on the same draws.
    const float rx = ref.Range(-1.0f, 1.0f);
    const float ry = ref.Range(-1.0f, 1.0f);
    EXPECT_EQ(run.ShakeX, run.Shake * rx * 3.0f);
    EXPECT_EQ(run.ShakeY, run.Shake * ry * 2.0f);
    EXPECT_EQ(run.Rng.State(), ref.State());

    // Spent shake: offsets back to 0 and no more draws.
    run.Shake = 0.0f;
    // With no shake left the generator must stand still, so the random stream depends on how long
    // a shake lasts.
    const uint32_t state = run.Rng.State();
    run.UpdateShake(0.1f);
    EXPECT_EQ(run.ShakeX, 0.0f);
    EXPECT_EQ(run.ShakeY, 0.0f);
    EXPECT_EQ(run.Rng.State(), state);
}

TEST(RunFlowShake, SwitchedOffGivesNoOffsetButKeepsTheDraws) {
    GameSettings settings;
    settings.ShakeOn = false;
    // Both runs share a seed and differ just in the switch. If switching it off also skipped the
    // draws, a display setting would shift later random results and the same seed would play out
    // differently.
    RunState off(31, 0, nullptr, &settings);
    GameSettings shaking;
    ASSERT_TRUE(shaking.ShakeOn);
    RunState on(31, 0, nullptr, &shaking);
    off.AddShake(4.0f);
    on.AddShake(4.0f);
    for (int i = 0; i < 5; ++i) {
        off.Update(InputFrame{}, 0.1f);
        on.Update(InputFrame{}, 0.1f);
        EXPECT_EQ(off.ShakeX, 0.0f);
        EXPECT_EQ(off.ShakeY, 0.0f);
        EXPECT_EQ(off.Shake, on.Shake);
        EXPECT_EQ(off.Rng.State(), on.Rng.State());
    }
    // Shake remains above zero through the five frames, so the draws of both runs were compared
    // while it was active.
    EXPECT_FLOAT_EQ(off.Shake, 2.0f);
    // Guards against both runs standing still, in which case the comparison would prove nothing
    // about the switch.
    EXPECT_NE(on.ShakeX, 0.0f);
}

// The offset needs settings that exist and have the switch on; without settings the room stays
// still, yet the shake decays and the two draws per frame are taken all the same.
TEST(RunFlowShake, NoSettingsMeansNoOffset) {
    // Null settings must behave like a switch turned off. Equal generator states after each frame
    // show that the two runs took the same draws.
    RunState none(31, 0, nullptr, nullptr);
    GameSettings settings;
    settings.ShakeOn = false;
    RunState off(31, 0, nullptr, &settings);
    none.AddShake(4.0f);
    off.AddShake(4.0f);
    for (int i = 0; i < 5; ++i) {
        none.Update(InputFrame{}, 0.1f);
        off.Update(InputFrame{}, 0.1f);
        EXPECT_EQ(none.ShakeX, 0.0f);
        EXPECT_EQ(none.ShakeY, 0.0f);
        EXPECT_EQ(none.Shake, off.Shake);
        EXPECT_EQ(none.Rng.State(), off.Rng.State());
    }
    EXPECT_FLOAT_EQ(none.Shake, 2.0f);
}

TEST(RunFlowShake, OnlyEverRaisedToANewValue) {
    RunState run(31, 0, nullptr, nullptr);
    run.AddShake(3.0f);
    EXPECT_EQ(run.Shake, 3.0f);
    // A weaker shake is dropped rather than added: 3 followed by 2 stays 3, not 5.
    run.AddShake(2.0f);
    EXPECT_EQ(run.Shake, 3.0f);
    run.AddShake(-1.0f);
    // NaN has to leave the value alone, since once stored it would carry on through the decay and
    // the offsets.
    run.AddShake(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(run.Shake, 3.0f);
    run.AddShake(4.5f);
    EXPECT_EQ(run.Shake, 4.5f);
}

// ---- shared services ----

TEST(RunFlowServices, BoundedListsDropTheirOldest) {
    RunState run(3, 0, nullptr, nullptr);
    // The loop index is passed as Kind to number the particles, so that the survivors can be told
    // apart.
    for (int i = 0; i < 500; ++i) {
        run.SpawnParticle(Vec2(0, 0), Vec2(0, 0), MessageGood, 1.0f, 1.0f, i, false, 0.0f);
    }
    ASSERT_EQ(run.Particles.size(), 421u);
    // 500 were added and 421 are kept, so numbers 0 to 78 were pushed out and 79 is now the
    // oldest.
    EXPECT_EQ(run.Particles.front().Kind, 79);
    EXPECT_EQ(run.Particles.back().Kind, 499);

    for (int i = 0; i < 60; ++i) run.AddFloatText(Vec2(0, 0), std::to_string(i), MessageGood, 1);
    ASSERT_EQ(run.FloatTexts.size(), 49u);
    // The same rule with another limit: 60 added, 49 kept, and the first 11 texts, "0" to "10",
    // are gone.
    EXPECT_EQ(run.FloatTexts.front().Text, "11");
    EXPECT_EQ(run.FloatTexts.back().Text, "59");
    EXPECT_EQ(run.FloatTexts.back().Life, 0.75f);
    EXPECT_EQ(run.FloatTexts.back().MaxLife, 0.75f);
    EXPECT_EQ(run.FloatTexts.back().Vy, -26.0f);
}

TEST(RunFlowServices, AFifthMessageLeavesAtTheNextUpdate) {
    RunState run(3, 0, nullptr, nullptr);
    for (const char* t : {"1", "2", "3", "4", "5", "6"}) run.AddMessage(MsgText::Plain(t));
    // AddMessage does not trim the list. Code that reads Messages before the next Update can see
    // more than four.
    EXPECT_EQ(run.Messages.size(), 6u);
    run.Update(InputFrame{}, 0.016f);
    ASSERT_EQ(run.Messages.size(), 4u);
    EXPECT_EQ(run.Messages.front().Text, MsgText::Plain("3"));
    EXPECT_EQ(run.Messages.back().Text, MsgText::Plain("6"));
    // Messages expire after 2.8 s.
    for (int i = 0; i < 30; ++i) run.Update(InputFrame{}, 0.1f);
    // Thirty steps of 0.1 s make 3 s, just past the 2.8 s that a message lives.
    EXPECT_TRUE(run.Messages.empty());
}

TEST(RunFlowServices, EmptyTextsAndSoundsOutsideTheCatalogueAreIgnored) {
    RunState run(3, 0, nullptr, nullptr);
    // Drops whatever creation may have queued, so that the emptiness checked below concerns these
    // calls alone.
    run.SfxEvents.clear();
    run.Sfx(SfxId::Count);
    // Count and -1 test the range check at its upper and lower ends.
    run.Sfx(static_cast<SfxId>(-1));
    run.AddMessage(MsgText::Plain(""));
    run.AddMessage(MsgText::Plain(""), MessageBad);
    EXPECT_TRUE(run.SfxEvents.empty());
    EXPECT_TRUE(run.Messages.empty());
    run.Sfx(SfxId::Door);
    run.AddMessage(MsgText::Plain("好"), MessageBad);
    ASSERT_EQ(run.SfxEvents.size(), 1u);
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_EQ(run.Messages[0].Color, MessageBad);
    EXPECT_EQ(run.Messages[0].Life, 2.8f);
}

TEST(RunFlowServices, BurstTakesFourDrawsPerParticleInOrder) {
    RunState run(11, 0, nullptr, nullptr);
    Rng ref = run.Rng;
    run.SpawnBurst(Vec2(50, 60), MessageGold, 3, 80.0f, 0.5f, 2.0f, true);
    ASSERT_EQ(run.Particles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The four draws are separate statements on purpose: C++ does not fix the order in which
        // function arguments are evaluated, and the replay needs angle, speed, life and size in
        // exactly this order.
        const float angle = ref.Range(0.0f, Util::Tau);
        const float s = ref.Range(20.0f, 80.0f);
        const float lf = ref.Range(0.6f, 1.1f);
        const float sf = ref.Range(0.6f, 1.2f);
        const Particle& p = run.Particles[i];
        EXPECT_EQ(p.Pos, Vec2(50, 60));
        EXPECT_EQ(p.Vel.X, std::cos(angle) * s);
        // Fifteen percent of the top speed is taken off y, here 12 px/s, which makes bursts drift
        // upwards.
        EXPECT_EQ(p.Vel.Y, std::sin(angle) * s - 80.0f * 0.15f);
        // With a base of 0.5 s the life lies between 0.3 and 0.55 s; in the same way the size lies
        // between 1.2 and 2.4, with 1 as the lower limit for smaller bases.
        EXPECT_EQ(p.Life, 0.5f * lf);
        EXPECT_EQ(p.MaxLife, p.Life);
        EXPECT_EQ(p.Size, std::max(1.0f, 2.0f * sf));
        EXPECT_EQ(p.Drag, 2.5f);
        EXPECT_TRUE(p.Additive);
        EXPECT_EQ(p.Kind, 0);
    }
    EXPECT_EQ(run.Rng.State(), ref.State());

    const uint32_t state = run.Rng.State();
    // A count of zero or less must return before the first draw, or empty bursts would shift the
    // random stream.
    run.SpawnBurst(Vec2(0, 0), MessageGold, 0, 80.0f, 0.5f, 2.0f, true);
    run.SpawnBurst(Vec2(0, 0), MessageGold, -4, 80.0f, 0.5f, 2.0f, true);
    EXPECT_EQ(run.Particles.size(), 3u);
    EXPECT_EQ(run.Rng.State(), state);
}

TEST(RunFlowServices, LineParticlesSpreadEvenlyWithJitter) {
    RunState run(11, 0, nullptr, nullptr);
    Rng ref = run.Rng;
    run.LineParticles(Vec2(0, 0), Vec2(40, 20), MessageGold, 4);
    ASSERT_EQ(run.Particles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Points sit in the middle of equal sections, not at the ends. With four points t is
        // 0.125, 0.375, 0.625 and 0.875, so x is 5, 15, 25 and 35 before a jitter of up to 3.
        const float t = (static_cast<float>(i) + 0.5f) / 4.0f;
        const float ox = ref.Range(-3.0f, 3.0f);
        const float oy = ref.Range(-3.0f, 3.0f);
        const float vx = ref.Range(-20.0f, 20.0f);
        const float vy = ref.Range(-20.0f, 20.0f);
        const Particle& p = run.Particles[static_cast<size_t>(i)];
        EXPECT_EQ(p.Pos.X, 40.0f * t + ox);
        EXPECT_EQ(p.Pos.Y, 20.0f * t + oy);
        EXPECT_EQ(p.Vel, Vec2(vx, vy));
        EXPECT_EQ(p.Life, 0.22f);
        EXPECT_EQ(p.Size, 1.5f);
        EXPECT_TRUE(p.Additive);
        EXPECT_EQ(p.Drag, 0.0f);
    }
}

TEST(RunFlowServices, ParticlesMoveDragAndFall) {
    RunState run(11, 0, nullptr, nullptr);
    // The first particle glows and has a drag of 2. The second lives 0.05 s, less than the step,
    // and has to be removed.
    run.SpawnParticle(Vec2(0, 0), Vec2(10, 0), MessageGold, 1.0f, 1.0f, 0, true, 2.0f);
    run.SpawnParticle(Vec2(0, 0), Vec2(10, 0), MessageGold, 0.05f, 1.0f, 1, false, 0.0f);
    run.UpdateParticles(0.1f);
    ASSERT_EQ(run.Particles.size(), 1u);  // the short-lived one is gone
    const Particle& p = run.Particles[0];
    // The move uses the speed from before the drag: 10 × 0.1 = 1, where drag first would give 0.8.
    // The fall is added after the drag too, or y speed would be 0.96 instead of 1.2.
    EXPECT_FLOAT_EQ(p.Pos.X, 1.0f);
    EXPECT_FLOAT_EQ(p.Vel.X, 8.0f);  // × (1 − 2 × 0.1)
    EXPECT_FLOAT_EQ(p.Vel.Y, 1.2f);  // 12 px/s² for glowing particles
    EXPECT_FLOAT_EQ(p.Life, 0.9f);
}

// ---- rooms ----

TEST(RunFlowRooms, EnteringARoomPlacesTheHeroAndWaits) {
    struct Case {
        DoorSide entry;
        Vec2 face;
        int32_t dir;
    };
    // The hero faces into the room, away from the door used. Y grows downwards, so coming in from
    // the north means facing (0, 1). The direction codes are 0 down, 1 up, 2 right and 3 left.
    const Case cases[] = {{DoorSide::North, {0, 1}, 0},
                          {DoorSide::South, {0, -1}, 1},
                          {DoorSide::West, {1, 0}, 2},
                          {DoorSide::East, {-1, 0}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        RunState run(21, 0, nullptr, nullptr);
        DungeonCell* target = run.Map.Cells.back();
        // Grace, fade, bullets and turrets are set to values that entering has to change, so a
        // step left out of EnterRoom cannot pass unnoticed.
        run.Hero.Invuln = 0.0f;
        run.Bullets.emplace_back();
        run.Turrets.emplace_back();
        run.RoomFade = 0.0f;
        run.SfxEvents.clear();
        run.EnterRoom(target, c.entry);
        ASSERT_EQ(run.Current, run.RoomOf(target));
        EXPECT_TRUE(run.Current->Visited);
        EXPECT_TRUE(run.Current->Initialized);
        EXPECT_EQ(run.Stats.RoomsVisited, 1);
        EXPECT_EQ(run.Hero.Pos, RoomLayout::EntryPoint(c.entry));
        EXPECT_EQ(run.Hero.Face, c.face);
        EXPECT_EQ(run.Hero.Dir, c.dir);
        EXPECT_FLOAT_EQ(run.Hero.Invuln, 0.45f);
        EXPECT_TRUE(run.Bullets.empty());
        EXPECT_TRUE(run.Turrets.empty());
        EXPECT_EQ(run.RoomFade, 1.0f);
        // Changing rooms locks the world for 0.2 s and gives 0.45 s of grace, both shorter than
        // the 0.3 s and 0.6 s at the start of a floor.
        EXPECT_FLOAT_EQ(run.TransitionLock, 0.2f);
        EXPECT_GE(CountSfx(run, SfxId::Door), 1);
    }
}

TEST(RunFlowRooms, EnteringWithoutARoomStateDoesNothing) {
    RunState run(21, 0, nullptr, nullptr);
    RoomRuntime* before = run.Current;
    run.SfxEvents.clear();
    run.EnterRoom(nullptr, DoorSide::North);
    run.EnterRoom(run.Map.At(0, 0), DoorSide::North);  // not a room
    Dungeon other = Dungeon::Generate(1, 555);
    // This is a genuine start cell, but it belongs to another map, so being a valid cell is not
    // enough for the room lookup to succeed.
    run.EnterRoom(other.StartCell, DoorSide::North);  // a cell of some other floor
    EXPECT_EQ(run.Current, before);
    EXPECT_TRUE(run.SfxEvents.empty());
    EXPECT_EQ(run.Stats.RoomsVisited, 0);
}

TEST(RunFlowRooms, NonCombatRoomsAnnounceThemselvesOnEveryEntry) {
    // Find a floor with a treasure room.
    for (int32_t seed = 1; seed < 200; ++seed) {
        RunState run(seed, 0, nullptr, nullptr);
        DungeonCell* treasure = FirstCellOfType(run, RoomType::Treasure);
        // The test ends at the first seed whose floor has a treasure room. If no seed has one it
        // reaches FAIL, so it cannot pass without having checked anything.
        if (treasure == nullptr) continue;
        run.EnterRoom(treasure, DoorSide::North);
        // EnterRoom is called directly, without the door check. The detour through the start room
        // also shows that it does not announce its own title.
        run.EnterRoom(run.Map.StartCell, DoorSide::South);
        run.EnterRoom(treasure, DoorSide::West);
        int shown = 0;
        for (const Message& m : run.Messages) {
            EXPECT_NE(Tr(Language::Chinese, m.Text), "起始舱");
            if (m.Text == MsgText(MsgId::RoomTreasure)) {
                ++shown;
                EXPECT_EQ(m.Color, MessageGood);
            }
        }
        // Two entries give two messages. Update is not called in between, so neither has expired
        // or been trimmed.
        EXPECT_EQ(shown, 2);
        EXPECT_TRUE(run.RoomOf(treasure)->Cleared);
        return;
    }
    FAIL() << "no floor with a treasure room";
}

TEST(RunFlowRooms, CombatRoomLocksOnEntry) {
    RunState run(21, 0, nullptr, nullptr);
    DungeonCell* combat = FirstCellOfType(run, RoomType::Combat);
    // Either type serves, as both start uncleared and lock on entry; the fallback covers floors
    // without a plain combat room.
    if (combat == nullptr) combat = FirstCellOfType(run, RoomType::Elite);
    ASSERT_NE(combat, nullptr);
    run.EnterRoom(combat, DoorSide::North);
    EXPECT_FALSE(run.Current->Cleared);
    EXPECT_TRUE(run.Current->Locked());
    // This is the combat room's title, which other rooms would show on entry; a fight starts
    // without it.
    EXPECT_FALSE(HasMessage(run, "战斗房"));
}

TEST(RunFlowRooms, AFightFromEntryToReward) {
    RunState run(21, 0, nullptr, nullptr);
    DungeonCell* combat = FirstCellOfType(run, RoomType::Combat);
    ASSERT_NE(combat, nullptr);
    run.EnterRoom(combat, DoorSide::North);
    RoomRuntime& room = *run.Current;
    ASSERT_TRUE(room.EnemiesSpawned);
    ASSERT_FALSE(room.Enemies.empty());
    // The enemies are there as soon as the room is entered, but the entry lock must run out before
    // the next Update is a full step. The room has to remain locked meanwhile.
    PassTransition(run);
    EXPECT_TRUE(room.Locked());
    for (auto& e : room.Enemies) e->Dead = true;
    // The enemies were marked dead by hand. Emptying the pickups now means that what is counted
    // below comes from the clearing frame.
    room.Pickups.clear();
    run.SfxEvents.clear();
    run.Update(InputFrame{}, 0.016f);
    EXPECT_TRUE(room.Cleared);
    EXPECT_FALSE(room.Locked());
    EXPECT_EQ(run.Stats.RoomsCleared, 1);
    EXPECT_EQ(CountSfx(run, SfxId::Door), 1);
    // The clear reward: depth + 4 scrap over three pickups.
    int32_t scrap = 0;
    for (const auto& p : room.Pickups) scrap += p->Kind == PickupKind::Scrap ? p->Value : 0;
    EXPECT_EQ(room.Pickups.size(), 3u);
    EXPECT_EQ(scrap, 5);
}

TEST(RunFlowRooms, ClearCheckNeedsASpawnAndNoLivingEnemy) {
    RunState run(21, 0, nullptr, nullptr);
    MakeCurrentFightable(run, RoomType::Combat);
    // Undoes the helper's flag. An empty list alone would look like a won fight and clear a room
    // whose enemies have not been placed yet.
    run.Current->EnemiesSpawned = false;
    run.CheckRoomClear();
    EXPECT_FALSE(run.Current->Cleared);  // never populated: not cleared

    run.Current->EnemiesSpawned = true;
    auto e = std::make_unique<Enemy>();
    e->Hp = 5.0f;
    run.Current->Enemies.push_back(std::move(e));
    run.CheckRoomClear();
    EXPECT_FALSE(run.Current->Cleared);  // one still alive

    // The Dead flag decides, not the hit points or the list: this enemy still has 5 hit points and
    // is still in Enemies when the room clears.
    run.Current->Enemies[0]->Dead = true;
    run.CheckRoomClear();
    EXPECT_TRUE(run.Current->Cleared);
    EXPECT_EQ(run.Stats.RoomsCleared, 1);
}

TEST(RunFlowRooms, RoomIsClearedInTheSameFrameEvenDuringHitStop) {
    RunState run(21, 0, nullptr, nullptr);
    MakeCurrentFightable(run, RoomType::Combat);
    // The run is new, so the entry lock of 0.3 s is active as well. The clear check has to run in
    // spite of both, or the doors would open late.
    run.HitStop = 0.2f;
    run.SfxEvents.clear();
    run.Update(InputFrame{}, 0.016f);
    EXPECT_TRUE(run.Current->Cleared);
    EXPECT_FALSE(run.Current->Locked());
    EXPECT_EQ(CountSfx(run, SfxId::Door), 1);
    EXPECT_TRUE(HasMessage(run, "房间已清理。"));
}

TEST(RunFlowRooms, EveryThirdClearRaisesAnAltarExceptInBossAndShopRooms) {
    struct Case {
        RoomType type;
        int32_t clearedBefore;
        bool altar;
        bool chest;
    };
    // The number is the count before the clear, so 2 and 5 make this the third and sixth, while 3
    // makes it the fourth. Boss and shop rooms sit at a third clear too but get no altar. The
    // chest depends on the elite type alone, and both can appear together.
    const Case cases[] = {
        {RoomType::Combat, 0, false, false}, {RoomType::Combat, 2, true, false}, {RoomType::Combat, 5, true, false},
        {RoomType::Combat, 3, false, false}, {RoomType::Elite, 2, true, true},   {RoomType::Elite, 0, false, true},
        {RoomType::Boss, 2, false, false},   {RoomType::Shop, 2, false, false},
    };
    for (const Case& c : cases) {
        // Type times 100 plus the count gives each case its own number in a failure report.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.clearedBefore);
        RunState run(21, 0, nullptr, nullptr);
        MakeCurrentFightable(run, c.type);
        // Removes the start room's own props so that the counts cover just what the clear adds.
        run.Current->Props.clear();
        run.Stats.RoomsCleared = c.clearedBefore;
        run.Messages.clear();
        run.ClearCurrentRoom();
        EXPECT_TRUE(run.Current->Cleared);
        // Boss and shop clears are counted although they raise no altar, so they still move the
        // run towards the next one.
        EXPECT_EQ(run.Stats.RoomsCleared, c.clearedBefore + 1);
        EXPECT_EQ(CountProps(*run.Current, PropKind::Altar), c.altar ? 1 : 0);
        EXPECT_EQ(CountProps(*run.Current, PropKind::Chest), c.chest ? 1 : 0);
        if (c.altar) {
            // The altar stands 46 px to the right of the room's centre and the chest 4 px above
            // it, so they do not overlap when an elite room gets both.
            EXPECT_EQ(FindProp(*run.Current, PropKind::Altar)->Pos, Vec2(206.0f, 88.0f));
            EXPECT_TRUE(HasMessage(run, "回响凝聚，祭坛出现了。"));
            EXPECT_EQ(CountSfx(run, SfxId::Shrine), 1);
        }
        if (c.chest) {
            EXPECT_EQ(FindProp(*run.Current, PropKind::Chest)->Pos, Vec2(160.0f, 84.0f));
            EXPECT_TRUE(HasMessage(run, "精英已倒下，出现宝箱。"));
        }
    }
}

TEST(RunFlowRooms, AnExistingAltarIsNotDoubled) {
    RunState run(21, 0, nullptr, nullptr);
    MakeCurrentFightable(run, RoomType::Combat);
    run.Current->Props.clear();
    run.Current->Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Altar, Vec2(40, 40), 1)));
    // Makes the coming clear the third, which would raise an altar if the room did not already
    // hold one.
    run.Stats.RoomsCleared = 2;
    run.ClearCurrentRoom();
    EXPECT_EQ(CountProps(*run.Current, PropKind::Altar), 1);
    // A second clear of the same room does nothing at all.
    run.ClearCurrentRoom();
    EXPECT_EQ(run.Stats.RoomsCleared, 3);
}

TEST(RunFlowRooms, BossClearPlacesStairsOrTheCore) {
    struct Case {
        int32_t depth;
        bool endless;
        PropKind reward;
        std::string message;
        SfxId sound;
    };
    const Case cases[] = {
        {3, false, PropKind::Stairs, "典狱长倒下。通往更深处的楼梯开启。", SfxId::Door},
        {6, false, PropKind::Stairs, "熔炉巨像倒下。通往更深处的楼梯开启。", SfxId::Door},
        {9, false, PropKind::Core, "最终 Boss「深渊核心」倒下。取回残响核心。", SfxId::Victory},
        {9, true, PropKind::Stairs, "深渊核心倒下。通往更深处的楼梯开启。", SfxId::Door},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        RunState run(21, 0, nullptr, nullptr, c.endless);
        // Just the number changes; the map is still that of depth 1. Reward, boss name and sound
        // therefore follow run.Depth and the endless flag, not the floor that was built.
        run.Depth = c.depth;
        MakeCurrentFightable(run, RoomType::Boss);
        run.Current->Props.clear();
        run.SfxEvents.clear();
        EXPECT_TRUE(run.IsBossFight());
        run.ClearCurrentRoom();
        EXPECT_FALSE(run.IsBossFight());
        EXPECT_TRUE(run.Current->BossDefeated);
        EXPECT_TRUE(run.Stats.BossKilled);
        EXPECT_GE(run.Shake, 7.0f);
        const Prop* reward = FindProp(*run.Current, c.reward);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->Pos, Vec2(160.0f, 88.0f));
        EXPECT_EQ(reward->Seed, 0);
        ASSERT_FALSE(run.Messages.empty());
        EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), c.message);
        EXPECT_EQ(run.Messages.back().Color, MessageGold);
        // An ordinary clear already plays one Door sound, and opening the stairs adds another,
        // hence two. The core has a sound of its own, heard once.
        EXPECT_EQ(CountSfx(run, c.sound), c.sound == SfxId::Door ? 2 : 1);
    }
}

TEST(RunFlowRooms, EnteringTheBossRoomWakesTheBoss) {
    RunState run(8, 0, nullptr, nullptr);
    // The depth has to be set before BuildFloor, which generates the map for it; depth 3 is the
    // first with a boss cell.
    run.Depth = 3;
    run.BuildFloor();
    ASSERT_NE(run.Map.BossCell, nullptr);
    run.SfxEvents.clear();
    run.EnterRoom(run.Map.BossCell, DoorSide::West);
    EXPECT_TRUE(run.IsBossFight());
    EXPECT_EQ(CountSfx(run, SfxId::BossRoar), 1);
    EXPECT_GE(run.Shake, 5.0f);
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "典狱长苏醒了。");
    EXPECT_EQ(run.Messages.back().Color, MessageBad);
}

// ---- doors ----

TEST(RunFlowDoors, CrossingBandsLeadToTheNeighbour) {
    // Each case leaves by one side and arrives at the opposite one. The position "at" is inside
    // the crossing band and the opening, while outsideOpening lies in the same band but right on a
    // bound: x 132 or 188 for the north and south doors, y 72 or 120 for the others.
    struct Case {
        DoorSide side;
        DoorSide entry;
        Vec2 at;
        Vec2 outsideOpening;
    };
    const Case cases[] = {
        {DoorSide::North, DoorSide::South, {160, 13}, {132, 13}},
        {DoorSide::South, DoorSide::North, {160, 163}, {188, 163}},
        {DoorSide::West, DoorSide::East, {13, 88}, {13, 72}},
        {DoorSide::East, DoorSide::West, {307, 88}, {307, 120}},
    };
    // Sides without a neighbour skip the crossing checks, so this counter makes sure that enough
    // real crossings took place among the 59 seeds and four sides.
    int tested = 0;
    for (int32_t seed = 1; seed < 60; ++seed) {
        for (const Case& c : cases) {
            RunState run(seed, 0, nullptr, nullptr);
            DungeonCell* next = run.Map.Neighbor(run.Map.StartCell, c.side);
            if (next == nullptr) {
                // No room behind that side: nothing happens.
                run.Hero.Pos = c.at;
                run.CheckDoorCrossing();
                EXPECT_EQ(run.Current->Cell, run.Map.StartCell);
                continue;
            }
            ++tested;
            run.Hero.Pos = c.outsideOpening;  // the opening's bounds are exclusive
            run.CheckDoorCrossing();
            EXPECT_EQ(run.Current->Cell, run.Map.StartCell);
            run.Hero.Pos = c.at;
            run.CheckDoorCrossing();
            EXPECT_EQ(run.Current, run.RoomOf(next));
            EXPECT_EQ(run.Hero.Pos, RoomLayout::EntryPoint(c.entry));
            // The entry point lies beyond the crossing band: no immediate way back.
            if (!run.Current->Locked()) {
                // A locked room would hold the hero in any case, so staying put says something
                // about the entry point just when the room is open.
                RoomRuntime* entered = run.Current;
                run.CheckDoorCrossing();
                EXPECT_EQ(run.Current, entered);
            }
        }
    }
    EXPECT_GT(tested, 20);
}

TEST(RunFlowDoors, LockedRoomKeepsTheHeroIn) {
    RunState run(21, 0, nullptr, nullptr);
    DungeonCell* combat = nullptr;
    DoorSide back = DoorSide::North;
    // A combat room next to the start room, and the side leading back.
    for (DoorSide side : {DoorSide::North, DoorSide::South, DoorSide::West, DoorSide::East}) {
        DungeonCell* n = run.Map.Neighbor(run.Map.StartCell, side);
        if (n != nullptr) {
            combat = n;
            // The door leading back is on the opposite side: a room north of the start is entered
            // from its south.
            back = side == DoorSide::North   ? DoorSide::South
                   : side == DoorSide::South ? DoorSide::North
                   : side == DoorSide::West  ? DoorSide::East
                                             : DoorSide::West;
            break;
        }
    }
    ASSERT_NE(combat, nullptr);
    combat->Type = RoomType::Combat;
    // The rooms were built with their flags before the type was changed, so Cleared has to be
    // reset by hand to match the new type.
    run.RoomOf(combat)->Cleared = false;
    run.EnterRoom(combat, back);
    ASSERT_TRUE(run.Current->Locked());
    const Vec2 doorBand = back == DoorSide::North   ? Vec2(160, 10)
                          : back == DoorSide::South ? Vec2(160, 166)
                          : back == DoorSide::West  ? Vec2(10, 88)
                                                    : Vec2(310, 88);
    run.Hero.Pos = doorBand;
    run.CheckDoorCrossing();
    EXPECT_EQ(run.Current, run.RoomOf(combat));
    // Once cleared the same door leads back.
    run.ClearCurrentRoom();
    // The test has not moved the hero since the refused crossing, so the room being cleared is
    // what lets this one through.
    run.CheckDoorCrossing();
    EXPECT_EQ(run.Current->Cell, run.Map.StartCell);
}

// ---- floors ----

TEST(RunFlowFloors, DescendBuildsTheNextFloor) {
    RunState run(77, 0, nullptr, nullptr);
    // Runs the lock down to zero first, so that the 0.3 s found after the descent is known to be
    // newly set.
    PassTransition(run);
    run.Hero.Hp = 2;
    run.BoonPending = true;
    run.ShopOpen = true;
    run.Bullets.emplace_back();
    run.SfxEvents.clear();
    run.Descend();
    EXPECT_EQ(run.Depth, 2);
    EXPECT_EQ(run.Map.Depth, 2);
    EXPECT_EQ(run.Map.Seed, 77 + 2 * 1013);
    EXPECT_EQ(run.Stats.DepthReached, 2);
    // Descending heals two points. Starting from 2 keeps the result well below the maximum of 6,
    // so no cap comes into it.
    EXPECT_EQ(run.Hero.Hp, 4);
    EXPECT_FALSE(run.BoonPending);
    EXPECT_FALSE(run.ShopOpen);
    EXPECT_TRUE(run.Bullets.empty());
    EXPECT_EQ(run.FloorFade, 1.0f);
    EXPECT_EQ(run.RoomFade, 1.0f);
    EXPECT_FLOAT_EQ(run.TransitionLock, 0.3f);
    EXPECT_EQ(run.Current, run.RoomOf(run.Map.StartCell));
    EXPECT_EQ(run.Hero.Pos, Vec2(160, 88));
    EXPECT_EQ(CountSfx(run, SfxId::Stairs), 1);
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "进入第 2 层，回复 2 点生命。");
    EXPECT_EQ(run.Messages.back().Color, MessageGood);
    EXPECT_EQ(run.Rooms.size(), run.Map.Cells.size());
}

TEST(RunFlowFloors, NormalRunStopsAtDepthNineEndlessGoesOn) {
    RunState normal(77, 0, nullptr, nullptr);
    // The depth is written directly instead of descending eight times. At nine a normal run must
    // refuse: same depth and no stairs sound.
    normal.Depth = 9;
    normal.SfxEvents.clear();
    normal.Descend();
    EXPECT_EQ(normal.Depth, 9);
    EXPECT_TRUE(normal.SfxEvents.empty());

    RunState endless(77, 0, nullptr, nullptr, true);
    endless.Depth = 9;
    endless.Descend();
    EXPECT_EQ(endless.Depth, 10);
    EXPECT_EQ(endless.Map.Cells.size(), 9u);
    EXPECT_EQ(endless.Stats.DepthReached, 10);
    endless.Descend();
    endless.Descend();
    // Two more descents reach 12, a multiple of three, so the boss rhythm continues beyond the
    // normal end.
    EXPECT_EQ(endless.Depth, 12);
    ASSERT_NE(endless.Map.BossCell, nullptr);  // every third depth ends in a boss
}

TEST(RunFlowFloors, ANewFloorForgetsEveryPointerIntoTheOldOne) {
    RunState run(77, 0, nullptr, nullptr);
    // Both pointers are planted by hand. Descend replaces the rooms and props they refer to, so
    // any left set would dangle.
    run.ShopRoom = run.Current;
    // The start room may have no props, and taking element 0 of an empty list would be undefined.
    run.PromptProp = run.Current->Props.empty() ? nullptr : run.Current->Props[0].get();
    run.PromptText = MsgId::PromptChest;
    run.Descend();
    EXPECT_EQ(run.ShopRoom, nullptr);
    EXPECT_EQ(run.PromptProp, nullptr);
    EXPECT_EQ(run.PromptText, MsgId::Count);
    // Buying from the shop of a floor that is gone does nothing.
    run.SfxEvents.clear();
    run.BuyShopItem(0);
    EXPECT_TRUE(run.SfxEvents.empty());
}

// ---- names ----

TEST(RunFlowNames, DepthAndRoomTitles) {
    // Depths 1 to 9 have titles of their own, higher ones share a title that carries the number,
    // and zero or less falls back to a general one.
    const std::pair<int32_t, const char*> depths[] = {
        {1, "锈蚀回廊"},     {2, "冷却泵站"}, {3, "焚化层"},    {4, "熔渣栈道"}, {5, "静默档案"},
        {6, "熔炉核心"},     {7, "锈海裂隙"}, {8, "虚空栈桥"},  {9, "深渊核心"}, {10, "无尽回廊 10"},
        {27, "无尽回廊 27"}, {0, "回廊深处"}, {-3, "回廊深处"},
    };
    for (const auto& [d, name] : depths) EXPECT_EQ(Tr(Language::Chinese, RunState::DepthTitle(d)), name) << d;

    const std::pair<RoomType, const char*> rooms[] = {
        {RoomType::Start, "起始舱"},    {RoomType::Combat, "战斗房"}, {RoomType::Elite, "精英房"},
        {RoomType::Treasure, "宝箱间"}, {RoomType::Shop, "维修站"},   {RoomType::Shrine, "回响祭坛"},
        {RoomType::Stairs, "下行楼梯"}, {RoomType::Boss, "首领房"},   {static_cast<RoomType>(42), "首领房"},
    };
    // The value 42 is no room type, so this also covers the fallback, which gives the boss room's
    // title. The number streamed out names the failing row.
    for (const auto& [t, name] : rooms)
        EXPECT_EQ(Tr(Language::Chinese, RunState::RoomTitle(t)), name) << static_cast<int>(t);
}

// ---- determinism ----

namespace {

// Folds one value into the running hash. The shifted copies of h make the result depend on order,
// so swapping x and y changes it. Unsigned overflow wraps and is well defined.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Goes through the bits of the float rather than a cast to an integer, which would drop the
// fraction and make 1.2 and 1.9 hash alike.
uint64_t Bits(float f) { return FloatBits(f); }

uint64_t HashRun(const RunState& run) {
    uint64_t h = 0;
    h = Mix(h, run.Rng.State());
    h = Mix(h, Bits(run.Hero.Pos.X));
    h = Mix(h, Bits(run.Hero.Pos.Y));
    h = Mix(h, static_cast<uint64_t>(run.Hero.Hp));
    h = Mix(h, static_cast<uint64_t>(run.Hero.Scrap));
    h = Mix(h, static_cast<uint64_t>(run.Depth));
    h = Mix(h, static_cast<uint64_t>(run.Stats.RoomsVisited));
    h = Mix(h, static_cast<uint64_t>(run.Stats.RoomsCleared));
    h = Mix(h, static_cast<uint64_t>(run.Stats.Kills));
    h = Mix(h, Bits(run.Stats.Time));
    h = Mix(h, Bits(run.ShakeX));
    h = Mix(h, Bits(run.ShakeY));
    // These three lists enter by length alone; a change inside an element that keeps the count
    // does not alter the hash directly.
    h = Mix(h, run.Particles.size());
    h = Mix(h, run.Messages.size());
    h = Mix(h, run.SfxEvents.size());
    if (run.Current != nullptr) {
        // Packs the grid position into one number, distinct as long as GY stays below 7.
        h = Mix(h, static_cast<uint64_t>(run.Current->Cell->GX * 7 + run.Current->Cell->GY));
        // The count goes in ahead of the enemies, so lists of different length differ from the
        // first value on.
        h = Mix(h, run.Current->Enemies.size());
        for (const auto& e : run.Current->Enemies) {
            h = Mix(h, Bits(e->Pos.X));
            h = Mix(h, Bits(e->Hp));
        }
    }
    return h;
}

// A fixed script of inputs: walking, swinging, dashing and shooting, and now and then the hero
// dropped at a door so the run moves through rooms.
std::vector<uint64_t> PlayScript(int32_t seed, int frames) {
    RunState run(seed, 1, nullptr, nullptr);
    std::vector<uint64_t> hashes;
    for (int f = 0; f < frames; ++f) {
        // A new frame of input on each pass, so a press lasts for one step and does not carry
        // over.
        InputFrame in;
        // The two waves have different periods, about 126 and 203 frames, so the walking direction
        // keeps changing instead of repeating a short loop.
        in.MoveX = std::sin(static_cast<float>(f) * 0.05f);
        in.MoveY = std::cos(static_cast<float>(f) * 0.031f);
        // The unequal intervals make actions fall together now and then: all are pressed in frame
        // 0, and attack and dash meet again in frame 333.
        in.AttackPressed = f % 9 == 0;
        in.DashPressed = f % 37 == 0;
        in.SecondaryPressed = f % 53 == 0;
        in.Skill1Pressed = f % 211 == 0;
        in.InteractPressed = f % 17 == 0;
        in.AimValid = true;
        in.AimX = 100 + f % 200;
        in.AimY = 60 + f % 120;
        // Happens in frames 50, 147, 244 and so on, if the room is not locked. The hero is put in
        // the north door's band, so the Update below can cross when a room lies there.
        if (f % 97 == 50 && run.Current != nullptr && !run.Current->Locked()) {
            run.ClearCurrentRoom();
            run.Hero.Pos = Vec2(160.0f, 12.0f);
        }
        if (f % 131 == 7) run.AddShake(3.0f);
        // One step in five is longer, so the run is not tied to a single frame time. Both lengths
        // stay below the 0.1 s cut.
        run.Update(in, f % 5 == 0 ? 0.02f : 1.0f / 60.0f);
        hashes.push_back(HashRun(run));
    }
    return hashes;
}

}  // namespace

TEST(RunFlowDeterminism, SameSeedAndInputsGiveTheSameRun) {
    // 900 frames come to 180 × 0.02 + 720 / 60 = 15.6 s of play.
    const std::vector<uint64_t> a = PlayScript(2024, 900);
    const std::vector<uint64_t> b = PlayScript(2024, 900);
    ASSERT_EQ(a.size(), b.size());
    // Stops at the first frame that differs, which is the one to look at, since later frames build
    // on it.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
    // Another seed must end in another hash; otherwise a hash that ignored the state would pass
    // the comparison above.
    const std::vector<uint64_t> c = PlayScript(2025, 900);
    EXPECT_NE(a.back(), c.back());
}
