// The screens as parts: what a button is called (the name scripts, tests and Game::Activate use) and
// what it does (the typed action a click or the focused button's Return runs) never part ways, on any
// screen; a name several screens use means the current screen's; every screen has its name.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/game/screens/Screens.hpp"
#include "tests/core/game/MenuFixtures.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::MenuFixtures;

namespace {

struct Reached {
    const char* What;
    ScreenId Screen;
    std::function<void(Game&, RoomRuntime&)> Setup;
};

// Screens in the states that show their other buttons: a suspended run on the title, a boon offer, a
// stocked shop, a finished run's summary with its replay, a replay playing and over.
const std::vector<Reached>& EveryScreen() {
    static const std::vector<Reached> all = {
        {"title", ScreenId::Title, [](Game&, RoomRuntime&) {}},
        {"title with a suspended run", ScreenId::Title,
         [](Game& g, RoomRuntime&) {
             g.Keeper.Suspended = Game::SuspendedRun{3, false};
         }},
        {"workshop", ScreenId::Meta, [](Game& g, RoomRuntime&) { g.Meta.Shards = 500; }},
        {"help", ScreenId::Help, [](Game&, RoomRuntime&) {}},
        {"key bindings", ScreenId::Keybinds, [](Game& g, RoomRuntime&) { g.RebindingIndex = 4; }},
        {"run", ScreenId::Run, [](Game& g, RoomRuntime&) { g.StartRun(5); }},
        {"boon offer", ScreenId::BoonChoice,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.Run->BoonPending = true;
             g.Run->BoonChoices = {Boons::All()[0], Boons::All()[1], Boons::All()[2]};
         }},
        {"shop", ScreenId::Shop,
         [](Game& g, RoomRuntime& shop) {
             g.StartRun(5);
             shop.Stock = {ShopItem(ShopItemKind::Heart, 5), ShopItem(ShopItemKind::MaxHp, 30)};
             g.Run->ShopRoom = &shop;
             g.Run->ShopOpen = true;
         }},
        {"pause", ScreenId::Pause, [](Game& g, RoomRuntime&) { g.StartRun(5); }},
        {"death", ScreenId::Death,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterDeath();
         }},
        {"victory", ScreenId::Victory,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterVictory();
         }},
        {"settings", ScreenId::Settings, [](Game&, RoomRuntime&) {}},
        {"seed entry", ScreenId::SeedEntry, [](Game& g, RoomRuntime&) { g.Entry.Add('7'); }},
        {"statistics", ScreenId::Stats, [](Game&, RoomRuntime&) {}},
        {"seed rules", ScreenId::SeedRules, [](Game&, RoomRuntime&) {}},
        {"replay", ScreenId::Replay,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterDeath();
             ASSERT_EQ(g.OpenReplay(g.Keeper.LastReplay), "");
         }},
        {"replay over", ScreenId::Replay,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterDeath();
             ASSERT_EQ(g.OpenReplay(g.Keeper.LastReplay), "");
             std::vector<SfxId> sounds;
             while (g.Viewer->StepOnce(sounds)) {
             }
         }},
        {"new run question", ScreenId::Question,
         [](Game& g, RoomRuntime&) {
             g.Keeper.PendingRun = Game::PendingStart{RunMode::Normal, 9, false};
         }},
    };
    return all;
}

// Every screen of the list as a game with a run under way finds it, then the states above.
std::vector<Reached> ScreensToVisit() {
    std::vector<Reached> visits;
    for (int32_t i = 0; i < ScreenCount; ++i) {
        visits.push_back(
            {"a screen with a run under way", static_cast<ScreenId>(i), [](Game& g, RoomRuntime&) { g.StartRun(5); }});
    }
    for (const Reached& r : EveryScreen()) visits.push_back(r);
    return visits;
}

TEST(ScreenParts, EveryButtonsNameStandsForWhatItDoes) {
    for (const Reached& r : ScreensToVisit()) {
        MenuGame m(3u);
        RoomRuntime shop;
        r.Setup(*m.G, shop);
        m.G->Screen = r.Screen;
        m.G->RebuildButtons();
        const std::string where = std::string(ScreenName(r.Screen)) + ", " + r.What;
        std::set<std::string> ids;
        for (const UiButton& b : m.G->Buttons) {
            EXPECT_TRUE(ids.insert(b.Id).second) << where << ": two buttons named " << b.Id;
            EXPECT_EQ(b.Action.Screen, r.Screen) << where << " " << b.Id;
            EXPECT_EQ(Screens::ActionNamed(b.Id, r.Screen), b.Action) << where << " " << b.Id;
        }
        if (r.Screen == ScreenId::Shop && m.G->Run != nullptr) m.G->Run->ShopRoom = nullptr;
    }
}

// A name is the current screen's first: "back" leaves each page its own way. From a screen that does
// not show it, a name still does what it does where it is shown ("pause_help" opens the help with the
// pause menu to return to), and the first screen of the list that has "back" (the workshop) sends the
// player to the title.
TEST(ScreenParts, ANameMeansTheCurrentScreensButtonFirst) {
    const struct {
        std::string_view Id;
        ScreenId Current;
        ScreenId Owner;
    } cases[] = {
        {"back", ScreenId::Keybinds, ScreenId::Keybinds},    {"back", ScreenId::Settings, ScreenId::Settings},
        {"back", ScreenId::SeedRules, ScreenId::SeedRules},  {"back", ScreenId::Title, ScreenId::Meta},
        {"back", ScreenId::Pause, ScreenId::Meta},           {"pause_help", ScreenId::Title, ScreenId::Pause},
        {"title", ScreenId::Victory, ScreenId::Victory},     {"title", ScreenId::Title, ScreenId::Death},
        {"copy_seed", ScreenId::Victory, ScreenId::Victory},
    };
    for (const auto& c : cases) {
        const std::optional<ButtonAction> a = Screens::ActionNamed(c.Id, c.Current);
        ASSERT_TRUE(a.has_value()) << c.Id;
        EXPECT_EQ(a->Screen, c.Owner) << c.Id << " on " << ScreenName(c.Current);
    }
    // Numbered names carry their number; one that is no number, or too long for its kind, is nothing.
    EXPECT_EQ(Screens::ActionNamed("key_bind12", ScreenId::Title)->Arg, 12);
    EXPECT_EQ(Screens::ActionNamed("boon7", ScreenId::Title)->Arg, 7);
    for (std::string_view none : {"boon10", "shopx", "key_bind", "setting", "meta_buyx", "Start", ""}) {
        EXPECT_FALSE(Screens::ActionNamed(none, ScreenId::Title).has_value()) << none;
    }
}

// The runner's and the state line's screen names come from the screen list, one per screen.
TEST(ScreenParts, EveryScreenHasItsOwnName) {
    std::set<std::string_view> names;
    for (int32_t i = 0; i < ScreenCount; ++i) {
        const auto id = static_cast<ScreenId>(i);
        EXPECT_FALSE(ScreenName(id).empty()) << i;
        EXPECT_TRUE(names.insert(ScreenName(id)).second) << ScreenName(id);
        EXPECT_EQ(ScreenNamed(ScreenName(id)), id);
    }
    EXPECT_EQ(ScreenName(ScreenId::Count), "");
    EXPECT_FALSE(ScreenNamed("title").has_value());
}

}  // namespace
