/*
 * Checks the table that gives each of thirteen actions a key name: its defaults, swapping on a
 * clash, display labels and the trip through a save store. Names keep the spelling they were set
 * with, clash and IsBound checks ignore letter case, and Display matches it exactly.
 * MemorySaveStore supplies stored values, while CountingStore also counts writes and commits.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Core.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;

namespace {

using Halvane::Core::TestSupport::CountingStore;

TEST(KeyBindingsTest, DefaultsAndLabels) {
    const KeyBindings kb;
    const char* defaults[] = {"W", "S", "A", "D", "Space", "LShift", "E", "M", "Q", "R", "F", "G", "V"};
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) EXPECT_EQ(kb.Get(i), defaults[i]) << i;
    EXPECT_EQ(kb.Get(KeyAction::Dash), "LShift");
    // An index outside 0 to 12 reads as W, the first action's default, instead of reaching past
    // the table.
    EXPECT_EQ(kb.Get(-1), "W");
    EXPECT_EQ(kb.Get(13), "W");
    EXPECT_EQ(KeyBindings::ActionNames[8], "副武器");
    EXPECT_EQ(KeyBindings::ActionNames[12], "炮台");
}

TEST(KeyBindingsTest, SetSwapsWithTheActionHoldingTheKey) {
    KeyBindings kb;
    kb.Set(static_cast<int32_t>(KeyAction::Secondary), "q");  // same key in another case
    EXPECT_EQ(kb.Get(KeyAction::Secondary), "q");
    // Attack holds Space and asks for Q, which the secondary action holds as q. The clash is found
    // despite the case, so the secondary action gets Space; an exact comparison would leave both
    // actions on one key.
    kb.Set(static_cast<int32_t>(KeyAction::Attack), "Q");
    EXPECT_EQ(kb.Get(KeyAction::Attack), "Q");
    EXPECT_EQ(kb.Get(KeyAction::Secondary), "Space");  // got the attack's old key
}

TEST(KeyBindingsTest, SetIgnoresBadInputAndKeepsAnUnchangedTable) {
    KeyBindings kb;
    kb.Set(0, "w");  // the key it already holds, in another case: only the case changes
    EXPECT_EQ(kb.Get(0), "w");
    EXPECT_EQ(kb.Get(1), "S");
    kb.Set(1, "S");
    EXPECT_EQ(kb.Get(1), "S");
    kb.Set(-1, "Z");
    kb.Set(13, "Z");
    kb.Set(2, "");
    // Z was offered only to rows −1 and 13, so finding it bound would mean an out-of-range index
    // had been written somewhere.
    EXPECT_FALSE(kb.IsBound("Z"));
    EXPECT_EQ(kb.Get(2), "A");
}

TEST(KeyBindingsTest, NoKeyIsEverBoundTwiceThroughSet) {
    KeyBindings kb;
    const char* keys[] = {"W", "Space", "q", "E", "LSHIFT", "v", "MouseRight", "w", "Tab"};
    int32_t index = 0;
    for (const char* k : keys) {
        kb.Set(index, k);
        // 5 and 13 share no factor, so the nine keys go to nine different actions: 0, 5, 10, 2, 7,
        // 12, 4, 9, 1. The pairs are compared after each Set, since a later swap could hide an
        // earlier duplicate.
        index = (index + 5) % KeyBindings::ActionCount;
        for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
            for (int32_t j = i + 1; j < KeyBindings::ActionCount; ++j) {
                ASSERT_FALSE(KeyBindings::SameKey(kb.Get(i), kb.Get(j))) << i << " and " << j;
            }
        }
    }
}

TEST(KeyBindingsTest, IsBoundIgnoresCase) {
    const KeyBindings kb;
    EXPECT_TRUE(kb.IsBound("space"));
    EXPECT_TRUE(kb.IsBound("lshift"));
    EXPECT_FALSE(kb.IsBound(""));
    EXPECT_FALSE(kb.IsBound("MouseRight"));
    // A prefix of a bound name is not a match; whole names are compared.
    EXPECT_FALSE(kb.IsBound("Spac"));
}

TEST(KeyBindingsTest, DisplayMatchesCaseExactly) {
    // Codes without a label pass through unchanged, and so does "space", because case counts here.
    // Only the empty code turns into "?".
    const struct {
        const char* Code;
        const char* Shown;
    } cases[] = {
        {"Space", "空格"},   {"MouseRight", "右键"}, {"Backspace", "退格"},
        {"LShift", "Shift"}, {"LCtrl", "Ctrl"},      {"LAlt", "Alt"},
        {"Up", "UP"},        {"Down", "DOWN"},       {"Left", "LEFT"},
        {"Right", "RIGHT"},  {"RShift", "RShift"},   {"F2", "F2"},
        {"q", "q"},          {"space", "space"},     {"", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyBindings::Display(c.Code), c.Shown) << c.Code;
}

TEST(KeyBindingsTest, LoadKeepsDefaultsForMissingAndEmptyValues) {
    MemorySaveStore store;
    store.SetString("halvane_rogue_key_3", "");
    store.SetString("halvane_rogue_key_4", "MouseRight");
    store.SetString("halvane_rogue_key_5", "Nonsense");  // unknown names are kept; the host finds no device
    KeyBindings kb;
    // Nothing is stored for row 0, so a Load that merely overlaid stored values would leave Up in
    // place.
    kb.Set(0, "Up");
    kb.Load(&store);
    EXPECT_EQ(kb.Get(0), "W");  // reset first
    EXPECT_EQ(kb.Get(KeyAction::MoveRight), "D");
    EXPECT_EQ(kb.Get(KeyAction::Attack), "MouseRight");
    EXPECT_EQ(kb.Get(KeyAction::Dash), "Nonsense");

    // Loading from a null store still resets the table, so X gives way to the default E.
    kb.Set(6, "X");
    kb.Load(nullptr);
    EXPECT_EQ(kb.Get(6), "E");
}

TEST(KeyBindingsTest, SaveWritesAllThirteenAndCommitsOnce) {
    CountingStore store;
    KeyBindings kb;
    kb.Save(&store);
    EXPECT_EQ(store.Sets, 13);
    // The rows are committed together, after an untouched table has written its defaults too. The
    // "?" fallback below would expose a row that was not written.
    EXPECT_EQ(store.Commits, 1);
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
        EXPECT_EQ(store.GetString("halvane_rogue_key_" + std::to_string(i), "?"), kb.Get(i));
    }
    kb.Save(nullptr);  // no store: nothing, no crash
}

TEST(KeyBindingsTest, RoundTripThroughTheStore) {
    MemorySaveStore store;
    KeyBindings kb;
    kb.Set(static_cast<int32_t>(KeyAction::Attack), "j");
    kb.Set(static_cast<int32_t>(KeyAction::Secondary), "MouseRight");
    kb.Save(&store);
    // Starts from the defaults, so j and MouseRight can only have come from the store.
    KeyBindings loaded;
    loaded.Load(&store);
    for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) EXPECT_EQ(loaded.Get(i), kb.Get(i));
    EXPECT_EQ(KeyBindings::Display(loaded.Get(KeyAction::Secondary)), "右键");
}

}  // namespace
