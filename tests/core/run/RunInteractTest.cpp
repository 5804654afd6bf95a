/*
 * Checks how a run reacts when the hero uses props, takes or skips boons, and buys from the
 * vending machine. The fixture empties the starting room and places the hero at a known point, so
 * each test controls what is in reach. Tests mostly call single steps of RunState directly and
 * then read its public fields: the prompt, the hero's scrap and health, the statistics, and the
 * queued sounds and messages. Order matters: UpdatePrompt must pick a prop before CheckInteraction
 * can use it, and a shop must be opened before BuyShopItem has any effect. Sounds and messages
 * pile up in the run, so tests clear them before the action whose output they count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/Boons.hpp"
#include "core/run/RunState.hpp"
#include "tests/core/RunArena.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::RunTest;

namespace {

// A run whose current room holds only the props a test puts there, with the hero at the centre.
struct RunFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so every test starts from the same seed with
    // no state carried over.
    RunState run{1234, 0, nullptr, nullptr};

    void SetUp() override {
        // Props generated with the room would otherwise compete for the prompt.
        run.Current->Props.clear();
        run.SfxEvents.clear();
        run.Messages.clear();
        run.Hero.Pos = Vec2(160.0f, 88.0f);
    }

    // The returned pointer stays valid while more props are added, because the vector owns each
    // prop through a unique_ptr and growth moves only those owners. It dies with the room's prop
    // list.
    Prop* Add(PropKind kind, Vec2 pos) {
        run.Current->Props.push_back(std::make_unique<Prop>(Prop::Create(kind, pos, 5)));
        return run.Current->Props.back().get();
    }

    // Every boon at its maximum level.
    void MaxAllBoons() {
        // AddBoon returns false once a boon can rise no further, which is what ends the inner
        // loop.
        for (const BoonDef& def : Boons::All()) {
            while (run.Hero.AddBoon(def.Id)) {
            }
        }
    }

    // Turns the current room into a vending-machine room and opens it.
    void OpenShopHere() {
        // The type has to change before OpenShop is called, since a room of another type does not
        // open as a shop.
        run.Current->Cell->Type = RoomType::Shop;
        run.OpenShop();
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still run
        // on.
        ASSERT_TRUE(run.ShopOpen);
        // Drops the sound made by opening, so later counts cover purchases alone.
        run.SfxEvents.clear();
        run.Messages.clear();
    }
};

}  // namespace

// ---- prompts ----

TEST(RunInteractStatic, InteractableKindsAndPrompts) {
    // Kinds that cannot be used still get a text, the same one as the core. PromptFor therefore
    // cannot tell whether a prop is usable; IsInteractable has to be asked. The last row checks
    // that a raw value of 17 takes the same fallback.
    const struct {
        PropKind kind;
        bool interactable;
        const char* prompt;
    } cases[] = {
        {PropKind::Crate, false, "取回残响核心"},     {PropKind::Barrel, false, "取回残响核心"},
        {PropKind::Chest, true, "打开宝箱"},          {PropKind::Altar, true, "触碰回响祭坛"},
        {PropKind::Pedestal, true, "查看维修售货机"}, {PropKind::Stairs, true, "下降到更深一层"},
        {PropKind::Core, true, "取回残响核心"},       {static_cast<PropKind>(17), false, "取回残响核心"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunState::IsInteractable(c.kind), c.interactable) << static_cast<int>(c.kind);
        EXPECT_EQ(Tr(Language::Chinese, RunState::PromptFor(c.kind)), c.prompt) << static_cast<int>(c.kind);
    }
}

using RunPrompt = RunFixture;

// The two closest props, at 5 and 2 px, are both ineligible, so the choice falls on the pedestal
// at 20 px. Once that is used, the altar at 30 px takes over.
TEST_F(RunPrompt, NearestUnusedInteractableWithinFortyPixels) {
    Add(PropKind::Crate, Vec2(165, 88));               // not interactable
    Prop* used = Add(PropKind::Chest, Vec2(162, 88));  // used: no prompt
    used->Used = true;
    Prop* far = Add(PropKind::Altar, Vec2(190, 88));      // 30 px
    Prop* near = Add(PropKind::Pedestal, Vec2(160, 68));  // 20 px
    run.UpdatePrompt();
    EXPECT_EQ(run.PromptProp, near);
    EXPECT_EQ(run.PromptText, MsgId::PromptVendor);
    near->Used = true;  // a used prop no longer prompts, whatever its kind
    run.UpdatePrompt();
    EXPECT_EQ(run.PromptProp, far);
    EXPECT_EQ(run.PromptText, MsgId::PromptAltar);
}

// The range is a strict "less than 40". Both first props lie exactly 40 px away (200 - 160 and 88
// - 48) and are ignored, while the core at 88 - 48.5 = 39.5 px is accepted.
TEST_F(RunPrompt, ExactlyFortyPixelsIsTooFar) {
    Add(PropKind::Chest, Vec2(200, 88));
    Add(PropKind::Stairs, Vec2(160, 48));
    run.UpdatePrompt();
    EXPECT_EQ(run.PromptProp, nullptr);
    // MsgId::Count stands for "no prompt text" when PromptProp is null.
    EXPECT_EQ(run.PromptText, MsgId::Count);
    Prop* p = Add(PropKind::Core, Vec2(160, 48.5f));
    run.UpdatePrompt();
    EXPECT_EQ(run.PromptProp, p);
}

// Both props are 10 px away, so a later prop must be strictly nearer to replace an earlier one.
TEST_F(RunPrompt, TheEarlierPropWinsATie) {
    Prop* first = Add(PropKind::Stairs, Vec2(170, 88));
    Add(PropKind::Chest, Vec2(150, 88));
    run.UpdatePrompt();
    EXPECT_EQ(run.PromptProp, first);
    EXPECT_EQ(run.PromptText, MsgId::PromptStairs);
}

TEST_F(RunPrompt, InteractKeyUsesThePromptedProp) {
    Prop* chest = Add(PropKind::Chest, Vec2(170, 88));
    InputFrame in;
    in.InteractPressed = true;
    // CheckInteraction relies on the stored PromptProp and does not search for a prop itself, so
    // the key press has no effect here.
    run.CheckInteraction(in);  // no prompt worked out yet
    EXPECT_FALSE(chest->Used);
    run.UpdatePrompt();
    in.InteractPressed = false;
    run.CheckInteraction(in);
    EXPECT_FALSE(chest->Used);
    in.InteractPressed = true;
    run.CheckInteraction(in);
    EXPECT_TRUE(chest->Used);
}

TEST_F(RunPrompt, TheFrameStepOpensTheChestInFront) {
    Prop* chest = Add(PropKind::Chest, Vec2(160, 110));
    InputFrame in;
    in.InteractPressed = true;
    // TransitionLock is still running, so this press is dropped. It is not remembered either: the
    // empty frames that follow must not open the chest.
    run.Update(in, 0.1f);  // still waiting after the floor's start
    EXPECT_FALSE(chest->Used);
    // With the first step this makes 0.5 s, enough for the lock to run out and rest at exactly 0.
    for (int i = 0; i < 4; ++i) run.Update(InputFrame{}, 0.1f);
    ASSERT_EQ(run.TransitionLock, 0.0f);
    // The test never calls UpdatePrompt, so Update has to work out the prompt as well as act on
    // the key.
    run.Update(in, 0.016f);
    EXPECT_TRUE(chest->Used);
    EXPECT_TRUE(run.BoonPending);
}

// ---- interactions ----

using RunInteract = RunFixture;

TEST_F(RunInteract, ChestOffersThreeBoonsOnce) {
    Prop* chest = Add(PropKind::Chest, Vec2(170, 88));
    // Rolling on a copy of the generator predicts the offer without disturbing the run's own
    // sequence.
    Rng ref = run.Rng;
    const std::vector<BoonDef> expected = Boons::RollChoices(ref, 3, &run.Hero);
    run.Interact(chest);
    EXPECT_TRUE(chest->Used);
    EXPECT_TRUE(run.Current->ChestOpened);
    EXPECT_TRUE(run.BoonPending);
    ASSERT_EQ(run.BoonChoices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(run.BoonChoices[i].Id, expected[i].Id);
    // Equal states show that opening the chest draws exactly as many numbers as one RollChoices
    // call. An extra draw would shift everything rolled later from this seed.
    EXPECT_EQ(run.Rng.State(), ref.State());
    EXPECT_EQ(CountSfx(run, SfxId::Chest), 1);
    EXPECT_EQ(CountSfx(run, SfxId::Boon), 1);
    ASSERT_EQ(run.Messages.size(), 1u);
    EXPECT_EQ(Tr(Language::Chinese, run.Messages[0].Text), "宝箱里是一枚回响齿轮。");
    EXPECT_EQ(run.Messages[0].Color, MessageGood);

    // A used chest does nothing more.
    run.BoonPending = false;
    // BoonPending was reset by hand, so a second offer would show up as true again, and the saved
    // state would reveal a roll even if its result were discarded.
    const uint32_t state = run.Rng.State();
    run.Interact(chest);
    EXPECT_FALSE(run.BoonPending);
    EXPECT_EQ(run.Rng.State(), state);
    EXPECT_EQ(CountSfx(run, SfxId::Chest), 1);
}

TEST_F(RunInteract, AltarOffersBoonsOnce) {
    Prop* altar = Add(PropKind::Altar, Vec2(170, 88));
    run.Interact(altar);
    EXPECT_TRUE(altar->Used);
    EXPECT_TRUE(run.Current->AltarUsed);
    EXPECT_TRUE(run.BoonPending);
    EXPECT_EQ(CountSfx(run, SfxId::Shrine), 1);
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "祭坛回应了你的触碰。");
    // The count stays at 1 because a used altar ignores the second touch.
    run.Interact(altar);
    EXPECT_EQ(CountSfx(run, SfxId::Shrine), 1);
}

TEST_F(RunInteract, EveryBoonMaxedTurnsTheOfferIntoScrap) {
    MaxAllBoons();
    const int32_t scrap = run.Hero.Scrap;
    // With nothing left to offer, the chest pays 25 scrap at once. No choice is left pending, and
    // the scrap sound replaces the boon sound.
    run.Interact(Add(PropKind::Chest, Vec2(170, 88)));
    EXPECT_FALSE(run.BoonPending);
    EXPECT_TRUE(run.BoonChoices.empty());
    EXPECT_EQ(run.Hero.Scrap, scrap + 25);
    EXPECT_EQ(run.Stats.ScrapEarned, 25);
    EXPECT_EQ(CountSfx(run, SfxId::Scrap), 1);
    EXPECT_EQ(CountSfx(run, SfxId::Boon), 0);
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "所有回响都已满级，获得废料 ×25。");
    EXPECT_EQ(run.Messages.back().Color, MessageGold);
}

TEST_F(RunInteract, CoreWinsTheRun) {
    Prop* core = Add(PropKind::Core, Vec2(160, 88));
    // A non-zero start value proves that taking the core restarts the victory clock.
    run.VictoryTimer = 3.0f;
    run.Interact(core);
    EXPECT_TRUE(run.Victory);
    EXPECT_TRUE(core->Used);
    EXPECT_EQ(run.VictoryTimer, 0.0f);
    EXPECT_EQ(CountSfx(run, SfxId::Victory), 1);
    // Only a lower bound is checked, so a stronger shake also passes.
    EXPECT_GE(run.Shake, 8.0f);
    EXPECT_EQ(run.Particles.size(), 40u);
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "你取回了残响核心。");
    EXPECT_EQ(run.Messages.back().Color, MessageGood);
    run.Interact(core);
    EXPECT_EQ(CountSfx(run, SfxId::Victory), 1);

    // The hero no longer acts; only the victory clock runs.
    const float time = run.Stats.Time;
    // Two steps of 0.5 s move the clock by only 0.2, so each Update call counts for at most 0.1 s,
    // however long the frame was.
    run.Update(InputFrame{}, 0.5f);
    run.Update(InputFrame{}, 0.5f);
    EXPECT_FLOAT_EQ(run.VictoryTimer, 0.2f);
    EXPECT_EQ(run.Stats.Time, time);
}

TEST_F(RunInteract, StairsDescendAndPedestalOpensOnlyInAShop) {
    // Using a pedestal outside a shop room is harmless: no shop opens and ShopRoom stays null.
    run.Interact(Add(PropKind::Pedestal, Vec2(160, 88)));
    EXPECT_FALSE(run.ShopOpen);  // not a shop room
    EXPECT_EQ(run.ShopRoom, nullptr);

    // Add looks up run.Current on every call, so props added after the descent go into whichever
    // room is current by then.
    run.Interact(Add(PropKind::Stairs, Vec2(160, 88)));
    EXPECT_EQ(run.Depth, 2);
    EXPECT_EQ(CountSfx(run, SfxId::Stairs), 1);

    // Crates, barrels and nothing at all do nothing.
    run.SfxEvents.clear();
    run.Interact(nullptr);
    run.Interact(Add(PropKind::Crate, Vec2(160, 88)));
    run.Interact(Add(PropKind::Barrel, Vec2(160, 88)));
    EXPECT_TRUE(run.SfxEvents.empty());
}

// ---- boon choice ----

using RunBoons = RunFixture;

TEST_F(RunBoons, ApplyTakesTheBoon) {
    run.Interact(Add(PropKind::Chest, Vec2(170, 88)));
    ASSERT_TRUE(run.BoonPending);
    // The offer itself already queued a boon sound, which would make the count below 2.
    run.SfxEvents.clear();
    run.ApplyBoon(BoonId::HeavyHammer);
    EXPECT_FALSE(run.BoonPending);
    EXPECT_TRUE(run.BoonChoices.empty());
    EXPECT_EQ(run.Hero.BoonCount(BoonId::HeavyHammer), 1);
    EXPECT_EQ(run.Stats.BoonsTaken, 1);
    EXPECT_EQ(CountSfx(run, SfxId::Boon), 1);
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "获得回响：重锤 Lv.1/3");
    EXPECT_EQ(run.Messages.back().Color, MessageGold);

    // No offer is open any more, yet the boon is granted: ApplyBoon does not depend on
    // BoonPending. The message shows the new level and the boon's own maximum, here 1 of 1.
    run.ApplyBoon(BoonId::OrbitGear);
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "获得回响：环绕齿轮 Lv.1/1");
}

TEST_F(RunBoons, AMaxedPickIsRefusedAndTheOfferStays) {
    // OrbitGear has a single level, so one AddBoon call is enough to max it.
    run.Hero.AddBoon(BoonId::OrbitGear);
    run.Interact(Add(PropKind::Chest, Vec2(170, 88)));
    ASSERT_TRUE(run.BoonPending);
    const size_t offered = run.BoonChoices.size();
    run.SfxEvents.clear();
    run.Messages.clear();
    run.ApplyBoon(BoonId::OrbitGear);
    // A refused pick keeps the offer open, so the player can still choose another boon or skip.
    EXPECT_TRUE(run.BoonPending);
    EXPECT_EQ(run.BoonChoices.size(), offered);
    EXPECT_EQ(run.Stats.BoonsTaken, 0);
    EXPECT_EQ(run.SfxEvents, std::vector<SfxId>{SfxId::Deny});
    EXPECT_TRUE(run.Messages.empty());
}

TEST_F(RunBoons, SkippingGivesFifteenScrap) {
    run.Interact(Add(PropKind::Chest, Vec2(170, 88)));
    // Measured after the chest is opened, so the difference of 15 comes from skipping alone.
    const int32_t scrap = run.Hero.Scrap;
    run.SfxEvents.clear();
    run.SkipBoon();
    EXPECT_FALSE(run.BoonPending);
    EXPECT_TRUE(run.BoonChoices.empty());
    EXPECT_EQ(run.Hero.Scrap, scrap + 15);
    EXPECT_EQ(run.Stats.ScrapEarned, 15);
    EXPECT_EQ(run.SfxEvents, std::vector<SfxId>{SfxId::UiSelect});
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "跳过恩赐，获得废料 ×15。");
    EXPECT_EQ(run.Messages.back().Color, MessageText);
}

TEST(RunBoonsStatic, DenySound) {
    RunState run(1, 0, nullptr, nullptr);
    run.AddSfxDeny();
    // Comparing the whole list also requires that a new run starts with no sound queued.
    EXPECT_EQ(run.SfxEvents, std::vector<SfxId>{SfxId::Deny});
}

// ---- the vending machine ----

TEST(RunShopStock, PricesRiseWithDepth) {
    // Each level below the first adds 4, 10, 10 and 2 to the base prices. At depth 5 that is four
    // steps: 22 + 16 = 38, 55 + 40 = 95, 45 + 40 = 85 and 15 + 8 = 23. Depths under 1 are priced
    // like depth 1.
    const struct {
        int32_t depth;
        int32_t prices[4];
    } cases[] = {
        {1, {22, 55, 45, 15}}, {2, {26, 65, 55, 17}},  {5, {38, 95, 85, 23}},
        {0, {22, 55, 45, 15}}, {-4, {22, 55, 45, 15}},
    };
    // This order is fixed, and BuyShopItem takes its index in the same order: 0 two hearts, 1
    // random boon, 2 heart container, 3 one heart.
    const ShopItemKind kinds[] = {ShopItemKind::HealHearts, ShopItemKind::RandomBoon, ShopItemKind::MaxHp,
                                  ShopItemKind::Heart};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        RunState run(3, 0, nullptr, nullptr);
        run.Depth = c.depth;
        RoomRuntime room;
        room.Stock.emplace_back(ShopItemKind::Heart, 1);  // emptied first
        run.GenerateStock(room);
        ASSERT_EQ(room.Stock.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(room.Stock[i].Kind, kinds[i]);
            EXPECT_EQ(room.Stock[i].Price, c.prices[i]);
            EXPECT_FALSE(room.Stock[i].Sold);
        }
    }
}

TEST(RunShopStock, ShopRoomsGetTheirStockWhenFirstEntered) {
    // Not every seed has to produce a shop, so the loop tries 99 of them, tests the first shop it
    // finds and returns. FAIL is reached only when none has one.
    for (int32_t seed = 1; seed < 100; ++seed) {
        RunState run(seed, 0, nullptr, nullptr);
        for (DungeonCell* c : run.Map.Cells) {
            if (c->Type != RoomType::Shop) continue;
            EXPECT_TRUE(run.RoomOf(c)->Stock.empty());
            run.EnterRoom(c, DoorSide::North);
            EXPECT_EQ(run.RoomOf(c)->Stock.size(), 4u);
            EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "维修站");
            return;
        }
    }
    FAIL() << "no floor with a shop";
}

using RunShop = RunFixture;

TEST_F(RunShop, OpenAndClose) {
    run.Current->Cell->Type = RoomType::Shop;
    // This room was not entered as a shop, so OpenShop has to fill the empty stock itself.
    run.OpenShop();
    EXPECT_TRUE(run.ShopOpen);
    EXPECT_EQ(run.ShopRoom, run.Current);
    EXPECT_EQ(run.Current->Stock.size(), 4u);
    EXPECT_EQ(CountSfx(run, SfxId::UiSelect), 1);
    // Reopening keeps the stock with its sold flags.
    run.Current->Stock[0].Sold = true;
    run.OpenShop();
    EXPECT_TRUE(run.Current->Stock[0].Sold);
    run.CloseShop();
    EXPECT_FALSE(run.ShopOpen);
    EXPECT_EQ(CountSfx(run, SfxId::UiMove), 1);
}

TEST_F(RunShop, BuyingEachWare) {
    OpenShopHere();
    const struct {
        int32_t index;
        int32_t hpBefore;
        int32_t hpAfter;
        int32_t price;
        bool staysOnSale;
    } cases[] = {
        {0, 2, 4, 22, false},  // two hearts
        {3, 2, 3, 15, false},  // one heart
        {0, 6, 6, 22, false},  // a heal at full health is spent without effect
        {2, 3, 4, 45, true},   // heart container: +1 maximum and +1 heal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Reopening for each row clears the sounds, so the buy count is 1 per purchase.
        OpenShopHere();
        for (ShopItem& w : run.Current->Stock) w.Sold = false;
        // New stock brings back base prices and unsold wares; otherwise a row would see what an
        // earlier purchase left behind.
        run.GenerateStock(*run.Current);
        run.Hero.MaxHp = 6;
        run.Hero.Hp = c.hpBefore;
        run.Hero.Scrap = 100;
        run.BuyShopItem(c.index);
        EXPECT_EQ(run.Hero.Scrap, 100 - c.price);
        EXPECT_EQ(run.Hero.Hp, c.hpAfter);
        EXPECT_EQ(run.Current->Stock[static_cast<size_t>(c.index)].Sold, !c.staysOnSale);
        EXPECT_EQ(CountSfx(run, SfxId::Buy), 1);
    }
}

TEST_F(RunShop, HeartContainerGetsDearerEachTime) {
    OpenShopHere();
    run.Hero.Scrap = 200;
    run.Hero.MaxHp = 6;
    run.Hero.Hp = 6;
    // Each purchase raises the price by 20: 45, then 65, leaving 85 for the next. The 200 scrap
    // covers the first two with 90 left over.
    run.BuyShopItem(2);
    run.BuyShopItem(2);
    EXPECT_EQ(run.Hero.Scrap, 200 - 45 - 65);
    EXPECT_EQ(run.Hero.MaxHp, 8);
    EXPECT_EQ(run.Hero.Hp, 8);
    EXPECT_EQ(run.Current->Stock[2].Price, 85);
    EXPECT_FALSE(run.Current->Stock[2].Sold);
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "生命上限 +1（当前上限 8）");
    EXPECT_EQ(run.Messages.back().Color, MessageGood);
}

TEST_F(RunShop, RandomBoonIsTakenOrRefunded) {
    OpenShopHere();
    // Exactly the price at depth 1, so having just enough must be accepted.
    run.Hero.Scrap = 55;
    run.BuyShopItem(1);
    EXPECT_EQ(run.Hero.Scrap, 0);
    EXPECT_TRUE(run.Current->Stock[1].Sold);
    EXPECT_EQ(run.Hero.Boons.size(), 1u);
    EXPECT_EQ(run.Stats.BoonsTaken, 1);
    EXPECT_EQ(CountSfx(run, SfxId::Buy), 1);
    EXPECT_EQ(run.Messages.back().Color, MessageGold);
    // Which boon comes out is random, so only the message's id is compared, not its text.
    EXPECT_EQ(run.Messages.back().Text.Id, MsgId::RunBoonGained);

    // With every boon at its maximum the price comes back.
    RunState full(9, 0, nullptr, nullptr);
    full.Current->Cell->Type = RoomType::Shop;
    full.OpenShop();
    for (const BoonDef& def : Boons::All()) {
        while (full.Hero.AddBoon(def.Id)) {
        }
    }
    // 60 covers the price of 55, so the refusal can only come from the maxed boons and not from a
    // lack of scrap.
    full.Hero.Scrap = 60;
    full.SfxEvents.clear();
    full.BuyShopItem(1);
    EXPECT_EQ(full.Hero.Scrap, 60);
    EXPECT_FALSE(full.Current->Stock[1].Sold);
    EXPECT_EQ(full.SfxEvents, std::vector<SfxId>{SfxId::Deny});
    EXPECT_EQ(Tr(Language::Chinese, full.Messages.back().Text), "所有回响都已满级，无法购买。");
    EXPECT_EQ(full.Messages.back().Color, MessageBad);
}

TEST_F(RunShop, RefusedPurchasesChangeNothing) {
    OpenShopHere();
    // One short of the price of 22.
    run.Hero.Scrap = 21;
    run.Hero.Hp = 2;
    run.BuyShopItem(0);  // 22 needed
    EXPECT_EQ(run.Hero.Scrap, 21);
    EXPECT_EQ(run.Hero.Hp, 2);
    EXPECT_FALSE(run.Current->Stock[0].Sold);
    EXPECT_EQ(run.SfxEvents, std::vector<SfxId>{SfxId::Deny});
    EXPECT_EQ(Tr(Language::Chinese, run.Messages.back().Text), "废料不足。");
    EXPECT_EQ(run.Messages.back().Color, MessageBad);

    // Sold out: deny without a message.
    run.Current->Stock[3].Sold = true;
    run.SfxEvents.clear();
    run.Messages.clear();
    // This ware costs 15 and the hero has 21, so the sold flag alone causes the refusal.
    run.BuyShopItem(3);
    EXPECT_EQ(run.Hero.Scrap, 21);
    EXPECT_EQ(run.SfxEvents, std::vector<SfxId>{SfxId::Deny});
    EXPECT_TRUE(run.Messages.empty());

    // Out of range: nothing at all.
    run.SfxEvents.clear();
    // Valid indices are 0 to 3, so -1 and 4 sit just outside, and the last two are the int32_t
    // limits. The minimum is written as a subtraction because 2147483648 does not fit a 32-bit
    // int.
    for (int32_t index : {-1, 4, 100, -2147483647 - 1, 2147483647}) run.BuyShopItem(index);
    EXPECT_TRUE(run.SfxEvents.empty());
    EXPECT_EQ(run.Hero.Scrap, 21);
}

TEST(RunShopNoRoom, BuyingWithoutAnOpenedShopDoesNothing) {
    RunState run(3, 0, nullptr, nullptr);
    // More than any ware costs, so a missing shop is the only reason nothing is bought.
    run.Hero.Scrap = 500;
    run.BuyShopItem(0);
    EXPECT_EQ(run.Hero.Scrap, 500);
    EXPECT_TRUE(run.SfxEvents.empty());
}
