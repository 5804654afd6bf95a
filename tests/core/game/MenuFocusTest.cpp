#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/game/MenuFixtures.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::MenuFixtures;

namespace {

struct Pad : MenuGame {
    Pad() : MenuGame(7u) { G->RebuildButtons(); }

    // One frame with only a navigation press; the pointer rests off every button.
    void Nav(int32_t x, int32_t y) {
        InputFrame in;
        in.MouseX = in.MouseY = -50;
        in.NavX = x;
        in.NavY = y;
        G->Update(in, Frame);
    }
    void Confirm() {
        InputFrame in;
        in.MouseX = in.MouseY = -50;
        in.ConfirmPressed = true;
        G->Update(in, Frame);
    }
    // The ids of the buttons drawn as hovered.
    std::vector<std::string> Hovered() const {
        std::vector<std::string> ids;
        for (const UiButton& b : G->Buttons) {
            if (b.Hover) ids.push_back(b.Id);
        }
        return ids;
    }
};

UiButton Button(const char* id, int32_t x, int32_t y, int32_t w, int32_t h, bool enabled = true) {
    UiButton b;
    b.Id = id;
    b.Rect = RectI(x, y, w, h);
    b.Enabled = enabled;
    return b;
}

}  // namespace

// The title's column of five with "endless" off to the lower right and three buttons in the sky's top
// corners, and the key page's two columns of key and pad boxes above its three bottom buttons: the
// nearest button in the pressed direction, straight ahead preferred over a closer one off to the side,
// and nothing past the edge.
TEST(MenuFocusDirection, NearestButtonInThePressedDirection) {
    struct Case {
        ScreenId Screen;
        const char* From;
        int32_t Dx, Dy;
        const char* To;  // nullptr: no button that way
    } const cases[] = {
        {ScreenId::Title, "start", 0, 1, "meta"},
        {ScreenId::Title, "help", 0, 1, "quit"},
        // The sky's corner buttons above everything: "seed" over the column, "history" and "stats" over
        // "endless"; the corner row walks along itself.
        {ScreenId::Title, "start", 0, -1, "seed"},
        {ScreenId::Title, "seed", -1, 0, "daily"},
        {ScreenId::Title, "seed", 1, 0, "history"},
        {ScreenId::Title, "stats", 0, 1, "endless"},
        {ScreenId::Title, "stats", -1, 0, "history"},
        {ScreenId::Title, "history", -1, 0, "seed"},
        {ScreenId::Title, "history", 1, 0, "stats"},
        {ScreenId::Title, "history", 0, 1, "endless"},
        {ScreenId::Title, "daily", 0, -1, nullptr},
        {ScreenId::Title, "start", 1, 0, "endless"},
        {ScreenId::Title, "quit", 1, 0, "endless"},
        {ScreenId::Title, "endless", -1, 0, "quit"},
        {ScreenId::Title, "endless", 0, -1, "history"},
        {ScreenId::Title, "endless", 1, 0, "stats"},
        {ScreenId::Title, "settings", 0, 1, "endless"},
        {ScreenId::Title, "settings", -1, 0, "stats"},
        {ScreenId::Title, "stats", 1, 0, "settings"},
        {ScreenId::Title, "help", 1, 0, "endless"},
        {ScreenId::Keybinds, "key_bind0", 0, 1, "key_bind1"},
        {ScreenId::Keybinds, "key_bind0", 1, 0, "key_bind7"},
        {ScreenId::Keybinds, "key_bind4", 1, 0, "pad_bind4"},
        {ScreenId::Keybinds, "pad_bind5", 0, 1, "pad_bind6"},
        {ScreenId::Keybinds, "pad_bind12", 1, 0, nullptr},  // the pad boxes of the second column end the rows
        {ScreenId::Keybinds, "key_bind6", 0, 1, "key_reset"},
        {ScreenId::Keybinds, "key_bind12", 0, 1, "back"},
        {ScreenId::Keybinds, "back", -1, 0, "pad_reset"},
        {ScreenId::Keybinds, "back", 0, -1, "key_bind12"},
        {ScreenId::Death, "retry", 1, 0, "death_meta"},
        {ScreenId::Death, "title", -1, 0, "death_meta"},
        {ScreenId::Pause, "sfx", 0, 1, "abandon"},
        {ScreenId::Pause, "resume", 0, -1, "pause_settings"},
        {ScreenId::Pause, "resume", 0, 1, "pause_keys"},
    };
    Pad p;
    for (const Case& c : cases) {
        p.G->Screen = c.Screen;
        p.G->RebuildButtons();
        const int32_t from = p.IndexOf(c.From);
        ASSERT_GE(from, 0) << c.From;
        const int32_t to = MenuFocus::Nearest(p.G->Buttons, p.G->Buttons[static_cast<size_t>(from)].Rect, c.Dx, c.Dy);
        if (c.To == nullptr) {
            EXPECT_EQ(to, -1) << c.From << " " << c.Dx << "," << c.Dy;
        } else {
            ASSERT_GE(to, 0) << c.From << " " << c.Dx << "," << c.Dy;
            EXPECT_EQ(p.G->Buttons[static_cast<size_t>(to)].Id, c.To) << c.From << " " << c.Dx << "," << c.Dy;
        }
    }
}

TEST(MenuFocusDirection, DisabledButtonsAreSkipped) {
    const std::vector<UiButton> column = {
        Button("a", 10, 10, 50, 16, false),
        Button("b", 10, 30, 50, 16),
        Button("c", 10, 50, 50, 16, false),
        Button("d", 10, 70, 50, 16),
    };
    EXPECT_EQ(MenuFocus::FirstEnabled(column), 1);
    EXPECT_EQ(MenuFocus::Nearest(column, column[1].Rect, 0, 1), 3);
    EXPECT_EQ(MenuFocus::Nearest(column, column[3].Rect, 0, -1), 1);
    EXPECT_EQ(MenuFocus::Nearest(column, column[1].Rect, 0, -1), -1);

    // A focused button that becomes disabled hands the focus to its nearest enabled neighbour.
    MenuFocus f;
    std::vector<UiButton> list = column;
    ASSERT_TRUE(f.Navigate(list, ScreenId::Shop, 0, 1));
    EXPECT_EQ(f.Id, "b");
    list[1].Enabled = false;
    list[2].Enabled = true;
    EXPECT_EQ(f.Resolve(list, ScreenId::Shop), 2);
    EXPECT_EQ(f.Id, "c");
    // Nothing enabled: no focus at all.
    for (UiButton& b : list) b.Enabled = false;
    EXPECT_EQ(f.Resolve(list, ScreenId::Shop), -1);
    EXPECT_FALSE(f.Shown);
}

TEST(MenuFocusGame, AppearsOnTheFirstPressAndMovesOnTheNext) {
    Pad p;
    EXPECT_FALSE(p.G->Focus.Shown);
    EXPECT_TRUE(p.Hovered().empty());
    p.Nav(0, 1);
    ASSERT_TRUE(p.G->Focus.Shown);
    EXPECT_EQ(p.Hovered(), std::vector<std::string>{"start"});  // the first press only shows it
    EXPECT_EQ(p.G->Sfx, std::vector<SfxId>{SfxId::UiMove});
    p.Nav(0, 1);
    EXPECT_EQ(p.Hovered(), std::vector<std::string>{"meta"});
    p.G->Sfx.clear();
    p.Nav(0, 0);  // a frame without a press keeps it where it is, silently
    EXPECT_EQ(p.Hovered(), std::vector<std::string>{"meta"});
    EXPECT_TRUE(p.G->Sfx.empty());
    EXPECT_EQ(p.G->Screen, ScreenId::Title);
}

TEST(MenuFocusGame, MouseMoveHidesItAndThePointerHoversAgain) {
    Pad p;
    p.Nav(0, 1);
    p.Nav(0, 1);
    // The pointer resting on "quit" does not show as hovered while the focus is shown.
    const UiButton* quit = p.Find("quit");
    ASSERT_NE(quit, nullptr);
    InputFrame in;
    in.MouseX = quit->Rect.X + 2;
    in.MouseY = quit->Rect.Y + 2;
    p.G->Update(in, Frame);
    EXPECT_EQ(p.Hovered(), std::vector<std::string>{"meta"});
    in.MouseMoved = true;
    p.G->Update(in, Frame);
    EXPECT_FALSE(p.G->Focus.Shown);
    EXPECT_EQ(p.Hovered(), std::vector<std::string>{"quit"});
    // Return now follows the title's own rule again.
    in.MouseMoved = false;
    in.ConfirmPressed = true;
    in.MouseX = in.MouseY = -50;
    p.G->Update(in, Frame);
    ASSERT_NE(p.G->Run, nullptr);
    EXPECT_FALSE(p.G->Run->Endless);
}

TEST(MenuFocusGame, ReturnActivatesTheFocusedButtonInsteadOfTheScreenRule) {
    {
        // Without a focus Return on the title starts a normal run.
        Pad p;
        p.Confirm();
        ASSERT_NE(p.G->Run, nullptr);
        EXPECT_FALSE(p.G->Run->Endless);
        EXPECT_EQ(p.G->Screen, ScreenId::Run);
        EXPECT_FALSE(p.G->Focus.Shown);  // the run has no buttons to focus
    }
    {
        // With the focus on "endless" it starts the endless run instead.
        Pad p;
        p.Nav(1, 0);
        p.Nav(1, 0);
        EXPECT_EQ(p.G->Focus.Id, "endless");
        p.Confirm();
        ASSERT_NE(p.G->Run, nullptr);
        EXPECT_TRUE(p.G->Run->Endless);
    }
    {
        // On the help page Return goes back by its rule, but opens the key page from its focused button.
        Pad p;
        p.G->Activate("help");
        p.G->RebuildButtons();
        p.Nav(0, 1);
        EXPECT_EQ(p.G->Focus.Id, "help_keys");
        p.Confirm();
        EXPECT_EQ(p.G->Screen, ScreenId::Keybinds);
        EXPECT_EQ(p.G->KeybindsReturn, ScreenId::Help);
    }
    {
        // The key is used up by the button: "title" on the death page must not start a run on the
        // title page it leads to.
        Pad p;
        p.G->StartRun(5);
        p.G->EnterDeath();
        p.G->RebuildButtons();
        p.Nav(1, 0);
        p.Nav(1, 0);
        p.Nav(1, 0);
        EXPECT_EQ(p.G->Focus.Id, "title");
        p.Confirm();
        EXPECT_EQ(p.G->Screen, ScreenId::Title);
        EXPECT_EQ(p.G->Run, nullptr);
        // The focus goes along to the new screen's first button.
        EXPECT_EQ(p.Hovered(), std::vector<std::string>{"start"});
    }
}

TEST(MenuFocusGame, NoNavigationWhileAKeyIsAwaitedAndNoneDuringTheRun) {
    Pad p;
    p.G->Activate("keys");
    p.G->RebuildButtons();
    p.Nav(0, 1);
    p.Nav(0, 1);
    EXPECT_EQ(p.G->Focus.Id, "key_bind1");
    p.Confirm();
    ASSERT_TRUE(p.G->IsWaitingForKey());
    EXPECT_EQ(p.G->RebindingIndex, 1);
    p.G->Sfx.clear();
    p.Nav(0, 1);
    p.Confirm();
    EXPECT_EQ(p.G->Focus.Id, "key_bind1");
    EXPECT_EQ(p.G->RebindingIndex, 1);
    EXPECT_TRUE(p.G->Sfx.empty());
    // The arrow key itself is captured as the new binding, as on any other frame of the wait.
    InputFrame in;
    in.NavY = 1;
    in.PressedKey = "Down";
    p.G->Update(in, Frame);
    EXPECT_FALSE(p.G->IsWaitingForKey());
    EXPECT_EQ(p.G->Bindings.Get(1), "Down");
    EXPECT_EQ(p.G->Focus.Id, "key_bind1");

    // During the run the presses move nothing and show nothing.
    p.G->StartRun(3);
    p.Nav(0, 1);
    EXPECT_FALSE(p.G->Focus.Shown);
    EXPECT_EQ(p.G->Screen, ScreenId::Run);
}

namespace {

// Every button the focus can reach from where it first appears, walking the real Navigate with presses
// in the four directions from each button reached. Landings on a disabled button are collected apart.
struct Walk {
    std::set<std::string> Reached;
    std::set<std::string> Disabled;
    std::string First;
};

const UiButton* ById(const std::vector<UiButton>& buttons, const std::string& id) {
    for (const UiButton& b : buttons) {
        if (b.Id == id) return &b;
    }
    return nullptr;
}

Walk WalkFocus(const std::vector<UiButton>& buttons, ScreenId screen) {
    Walk w;
    MenuFocus start;
    if (!start.Navigate(buttons, screen, 0, 1)) return w;
    w.First = start.Id;
    std::vector<MenuFocus> open{start};
    w.Reached.insert(start.Id);
    static constexpr int32_t dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    while (!open.empty()) {
        const MenuFocus from = open.back();
        open.pop_back();
        for (const auto& d : dirs) {
            MenuFocus f = from;
            f.Navigate(buttons, screen, d[0], d[1]);
            const UiButton* b = ById(buttons, f.Id);
            if (b == nullptr || !b->Enabled) {
                w.Disabled.insert(f.Id);
                continue;
            }
            if (w.Reached.insert(f.Id).second) open.push_back(f);
        }
    }
    return w;
}

std::set<std::string> EnabledIds(const std::vector<UiButton>& buttons) {
    std::set<std::string> ids;
    for (const UiButton& b : buttons) {
        if (b.Enabled) ids.insert(b.Id);
    }
    return ids;
}

}  // namespace

// Each screen with buttons, built as the game builds it (disabled buttons included: unaffordable and
// bought-out upgrades, sold wares): the focus appears on the first enabled button and the arrows lead
// to every enabled button and to no disabled one.
TEST(MenuFocusReach, EveryEnabledButtonOfEveryScreenCanBeReached) {
    struct Setup {
        const char* Name;
        std::function<void(Game&)> Make;
    };
    std::vector<std::unique_ptr<RoomRuntime>> shops;
    auto shop = [&shops](Game& g, std::vector<bool> sold) {
        g.StartRun(4);
        shops.push_back(std::make_unique<RoomRuntime>());
        RoomRuntime& room = *shops.back();
        const ShopItemKind kinds[] = {ShopItemKind::HealHearts, ShopItemKind::RandomBoon, ShopItemKind::MaxHp,
                                      ShopItemKind::Heart};
        for (size_t i = 0; i < sold.size(); ++i) {
            room.Stock.emplace_back(kinds[i % 4], 10 + static_cast<int32_t>(i));
            room.Stock.back().Sold = sold[i];
        }
        g.Run->ShopRoom = &room;
        g.Run->ShopOpen = true;
        g.Screen = ScreenId::Shop;
    };
    auto boons = [](Game& g, int32_t n) {
        g.StartRun(4);
        const BoonId ids[] = {BoonId::HeavyHammer, BoonId::QuickWrench, BoonId::ArmorPlate};
        for (int32_t i = 0; i < n; ++i) g.Run->BoonChoices.push_back(Boons::Get(ids[i]));
        g.Screen = ScreenId::BoonChoice;
    };
    auto meta = [](Game& g, int32_t shards, bool firstBoughtOut) {
        g.Meta.Shards = shards;
        if (firstBoughtOut) g.Meta.Levels[0] = MetaUpgrades::All()[0].MaxLevel;
        g.Screen = ScreenId::Meta;
    };
    const std::vector<Setup> setups = {
        {"title", [](Game& g) { g.Screen = ScreenId::Title; }},
        {"meta, no shards", [&](Game& g) { meta(g, 0, false); }},
        {"meta, first bought out, rich", [&](Game& g) { meta(g, 100000, true); }},
        {"meta, first bought out, some affordable",
         [&](Game& g) { meta(g, g.Meta.Cost(MetaUpgrades::All()[2].Id), true); }},
        {"help", [](Game& g) { g.Activate("help"); }},
        {"keybinds", [](Game& g) { g.Activate("keys"); }},
        {"pause",
         [](Game& g) {
             g.StartRun(4);
             g.Screen = ScreenId::Pause;
         }},
        {"boon choice of three", [&](Game& g) { boons(g, 3); }},
        {"boon choice of one", [&](Game& g) { boons(g, 1); }},
        {"shop, all for sale",
         [&](Game& g) {
             shop(g, {false, false, false, false});
         }},
        {"shop, first and third sold",
         [&](Game& g) {
             shop(g, {true, false, true, false});
         }},
        {"shop, sold out",
         [&](Game& g) {
             shop(g, {true, true, true});
         }},
        {"death",
         [](Game& g) {
             g.StartRun(4);
             g.EnterDeath();
         }},
        {"victory",
         [](Game& g) {
             g.StartRun(4);
             g.EnterVictory();
         }},
        {"seed entry, empty", [](Game& g) { g.Activate("seed"); }},
        {"seed entry, two typed",
         [](Game& g) {
             g.Activate("seed");
             g.Entry.Type("7K");
         }},
        {"statistics", [](Game& g) { g.Activate("stats"); }},
        {"seed rules", [](Game& g) { g.Screen = ScreenId::SeedRules; }},
    };
    for (const Setup& s : setups) {
        Pad p;
        s.Make(*p.G);
        p.G->RebuildButtons();
        const std::vector<UiButton>& buttons = p.G->Buttons;
        const std::set<std::string> enabled = EnabledIds(buttons);
        ASSERT_FALSE(enabled.empty()) << s.Name;
        const Walk w = WalkFocus(buttons, p.G->Screen);
        const int32_t first = MenuFocus::FirstEnabled(buttons);
        ASSERT_GE(first, 0) << s.Name;
        EXPECT_EQ(w.First, buttons[static_cast<size_t>(first)].Id) << s.Name;
        EXPECT_EQ(w.Reached, enabled) << s.Name;
        EXPECT_TRUE(w.Disabled.empty()) << s.Name << ": landed on " << *w.Disabled.begin();
    }
    EXPECT_EQ(shops.size(), 3u);
}
