// The pad's side of the bindings: today's layout by default and for every profile from before pad
// rebinding, a clash swaps, the reserved controls are refused, and the table goes to the store under
// keys of its own and comes back, a damaged value reading as the nearest layout that works.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;

namespace {

using Halvane::Core::TestSupport::CountingStore;

// The eight actions' controls, in PadBindings::Actions order, by name.
std::vector<std::string> Layout(const PadBindings& pad) {
    std::vector<std::string> names;
    for (const KeyAction a : PadBindings::Actions) names.emplace_back(PadBindings::Name(pad.Get(a)));
    return names;
}

const std::vector<std::string> TodaysLayout = {"X", "A", "B", "Y", "RT", "LB", "RB", "LT"};

TEST(PadBindingsTest, TodaysLayoutByDefaultAndNoneForMovingAndMute) {
    const PadBindings pad;
    EXPECT_EQ(Layout(pad), TodaysLayout);
    for (const KeyAction a : {KeyAction::MoveUp, KeyAction::MoveRight, KeyAction::Mute}) {
        EXPECT_FALSE(PadBindings::HasPadControl(a));
        EXPECT_EQ(pad.Get(a), PadControl::None);
        EXPECT_EQ(PadBindings::Name(pad.Get(a)), "");
    }
    EXPECT_EQ(PadBindings::Parse("rt"), PadControl::RT);  // letter case does not matter
    EXPECT_EQ(PadBindings::Parse("Back"), PadControl::Back);
    EXPECT_EQ(PadBindings::Parse("DpadUp"), PadControl::None);
    EXPECT_EQ(PadBindings::Parse(""), PadControl::None);
}

TEST(PadBindingsTest, SetChangesSwapsOrRefuses) {
    struct Case {
        const char* What;
        KeyAction Action;
        PadControl Control;
        std::vector<std::string> After;
    } const cases[] = {
        {"a free control", KeyAction::Dash, PadControl::RS, {"X", "RS", "B", "Y", "RT", "LB", "RB", "LT"}},
        {"the one it has", KeyAction::Skill1, PadControl::LB, TodaysLayout},
        {"another action's: they swap",
         KeyAction::Attack,
         PadControl::LB,
         {"LB", "A", "B", "Y", "RT", "X", "RB", "LT"}},
        {"a trigger onto a face button's action",
         KeyAction::Secondary,
         PadControl::RT,
         {"X", "A", "B", "RT", "Y", "LB", "RB", "LT"}},
        {"Start: reserved", KeyAction::Attack, PadControl::Start, TodaysLayout},
        {"A: the menus' confirm", KeyAction::Attack, PadControl::A, TodaysLayout},
        {"B: the menus' back", KeyAction::Skill3, PadControl::B, TodaysLayout},
        {"None", KeyAction::Attack, PadControl::None, TodaysLayout},
        {"an action without a pad control", KeyAction::Mute, PadControl::RS, TodaysLayout},
        {"a value outside the enum", KeyAction::Attack, static_cast<PadControl>(40), TodaysLayout},
    };
    for (const Case& c : cases) {
        PadBindings pad;
        pad.Set(c.Action, c.Control);
        EXPECT_EQ(Layout(pad), c.After) << c.What;
    }
}

TEST(PadBindingsTest, NoControlIsEverBoundTwiceThroughSet) {
    PadBindings pad;
    const PadControl controls[] = {PadControl::LB, PadControl::X, PadControl::Back, PadControl::RT,
                                   PadControl::LS, PadControl::Y, PadControl::LT,   PadControl::RS};
    size_t slot = 0;
    for (const PadControl c : controls) {
        pad.Set(PadBindings::Actions[slot], c);
        slot = (slot + 3) % PadBindings::Actions.size();
        std::set<PadControl> seen;
        for (const KeyAction a : PadBindings::Actions) EXPECT_TRUE(seen.insert(pad.Get(a)).second);
        KeyAction holder{};
        ASSERT_TRUE(pad.ActionOf(c, holder));
        EXPECT_EQ(pad.Get(holder), c);
    }
}

TEST(PadBindingsTest, SavedUnderNewKeysWithOneCommitAndReadBack) {
    CountingStore store;
    store.SetString(KeyBindings::StoreKey(4), "J");  // a key binding beside them stays as it is
    PadBindings pad;
    pad.Set(KeyAction::Overdrive, PadControl::Back);
    pad.Set(KeyAction::Attack, PadControl::LB);
    const int commits = store.Commits;
    pad.Save(&store);
    EXPECT_EQ(store.Commits, commits + 1);
    EXPECT_EQ(store.GetString("halvane_rogue_pad_4", ""), "LB");
    EXPECT_EQ(store.GetString("halvane_rogue_pad_9", ""), "Back");
    EXPECT_EQ(store.GetString("halvane_rogue_pad_10", ""), "X");
    EXPECT_EQ(store.GetString("halvane_rogue_key_4", ""), "J");
    for (const KeyAction a : PadBindings::Actions) EXPECT_EQ(store.TextWrites[PadBindings::StoreKey(a)], 1);

    PadBindings back;
    back.Load(&store);
    EXPECT_EQ(Layout(back), Layout(pad));
    back.ResetDefaults();
    EXPECT_EQ(Layout(back), TodaysLayout);
}

TEST(PadBindingsTest, AnOlderProfileOrADamagedOneReadsAsALayoutThatWorks) {
    struct Case {
        const char* What;
        std::vector<std::pair<KeyAction, std::string>> Stored;
        std::vector<std::string> Read;
    } const cases[] = {
        {"a profile from before pad rebinding", {}, TodaysLayout},
        {"no store at all", {}, TodaysLayout},
        {"one action changed, the others missing",
         {{KeyAction::Dash, "ls"}},
         {"X", "LS", "B", "Y", "RT", "LB", "RB", "LT"}},
        {"an unknown name, an empty one and Start keep their defaults",
         {{KeyAction::Attack, "Paddle9"}, {KeyAction::Dash, ""}, {KeyAction::Skill1, "Start"}},
         TodaysLayout},
        // A and B arrive by swaps, so a stored A or B is a layout the page made.
        {"A on the attack, X on the dash",
         {{KeyAction::Attack, "A"}, {KeyAction::Dash, "X"}},
         {"A", "X", "B", "Y", "RT", "LB", "RB", "LT"}},
        // Two actions on one control: the later takes its default back while that is free...
        {"the dash's A given to the attack too",
         {{KeyAction::Attack, "A"}},
         {"A", "X", "B", "Y", "RT", "LB", "RB", "LT"}},
        // ...or else the first control nobody holds.
        {"every action on LB",
         {{KeyAction::Attack, "LB"},
          {KeyAction::Dash, "LB"},
          {KeyAction::Interact, "LB"},
          {KeyAction::Secondary, "LB"},
          {KeyAction::Overdrive, "LB"},
          {KeyAction::Skill1, "LB"},
          {KeyAction::Skill2, "LB"},
          {KeyAction::Skill3, "LB"}},
         {"LB", "A", "B", "Y", "RT", "X", "RB", "LT"}},
    };
    for (const Case& c : cases) {
        MemorySaveStore store;
        for (const auto& [action, value] : c.Stored) store.SetString(PadBindings::StoreKey(action), value);
        PadBindings pad;
        pad.Set(KeyAction::Attack, PadControl::RS);  // whatever it held before is replaced
        pad.Load(std::string_view(c.What) == "no store at all" ? nullptr : &store);
        EXPECT_EQ(Layout(pad), c.Read) << c.What;
    }
}

}  // namespace
