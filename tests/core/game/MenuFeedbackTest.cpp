// What a player meets first in the menus: a click does one thing, the shop's answer is seen, and the
// key page says what it did with a key (a swap) or why it did nothing (a key the game keeps for itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Frame = 1.0f / 60.0f;

InputFrame ClickAt(const RectI& r) {
    InputFrame in;
    in.MouseX = r.X + r.W / 2;
    in.MouseY = r.Y + r.H / 2;
    in.AimX = in.MouseX;
    in.AimY = in.MouseY;
    in.AimValid = true;
    in.MouseLeftPressed = true;
    in.MouseLeftDown = true;
    in.AttackAimed = true;
    return in;
}

const UiButton* Find(const Game& g, const std::string& id) {
    for (const UiButton& b : g.Buttons) {
        if (b.Id == id) return &b;
    }
    return nullptr;
}

// A click that presses a button which returns to the run (or starts one) is used up by the button: the
// hero does not swing in the same frame. A click on the run itself still does.
TEST(ClickDoesOneThing, AButtonThatReturnsToTheRunTakesTheWholeClick) {
    const struct {
        const char* Name;
        const char* Button;
        std::function<void(Game&)> Open;
    } cases[] = {
        {"继续探索", "resume", [](Game& g) { g.Screen = ScreenId::Pause; }},
        {"a boon card", "boon0",
         [](Game& g) {
             g.Run->BoonPending = true;
             g.Run->BoonChoices = {Boons::All()[0], Boons::All()[1], Boons::All()[2]};
             g.Screen = ScreenId::BoonChoice;
         }},
        {"跳过", "skip",
         [](Game& g) {
             g.Run->BoonPending = true;
             g.Run->BoonChoices = {Boons::All()[0]};
             g.Screen = ScreenId::BoonChoice;
         }},
        {"再入回廊", "retry", [](Game& g) { g.Screen = ScreenId::Death; }},
    };
    // Past the room's entry, when a click on the run swings the hammer.
    const auto settled = [](Game& g) {
        g.StartRun(12);
        for (int i = 0; i < 90; ++i) g.Update(InputFrame{}, Frame);
    };
    for (const auto& c : cases) {
        MemorySaveStore store;
        Game g(&store, 9u);
        settled(g);
        c.Open(g);
        g.Update(InputFrame{}, Frame);
        const UiButton* b = Find(g, c.Button);
        ASSERT_NE(b, nullptr) << c.Name;
        g.Sfx.clear();
        g.Update(ClickAt(b->Rect), Frame);
        ASSERT_EQ(g.Screen, ScreenId::Run) << c.Name;
        EXPECT_EQ(g.Run->Hero.AttackTimer, 0.0f) << c.Name << ": the click also swung";
        EXPECT_EQ(std::count(g.Sfx.begin(), g.Sfx.end(), SfxId::Swing), 0) << c.Name;
    }

    // On the run, the same click is an aimed attack.
    MemorySaveStore store;
    Game g(&store, 9u);
    settled(g);
    g.Sfx.clear();
    g.Update(ClickAt(RectI(180, 100, 2, 2)), Frame);
    EXPECT_GT(g.Run->Hero.AttackTimer, 0.0f);
    EXPECT_EQ(std::count(g.Sfx.begin(), g.Sfx.end(), SfxId::Swing), 1);
}

// The message log is drawn under the vending machine's panel; what a purchase says is shown as a toast.
TEST(ShopFeedback, ARefusedPurchaseIsSeenOverThePanel) {
    MemorySaveStore store;
    Game g(&store, 9u);
    g.StartRun(1);
    RunState& r = *g.Run;
    DungeonCell* shop = nullptr;
    for (DungeonCell* c : r.Map.Cells)
        shop = shop == nullptr && c != nullptr && c->Exists && c->Type == RoomType::Shop ? c : shop;
    ASSERT_NE(shop, nullptr);
    r.EnterRoom(shop, DoorSide::North);
    r.OpenShop();
    ASSERT_NE(r.ShopRoom, nullptr);
    g.Screen = ScreenId::Shop;
    r.Hero.Scrap = 0;
    g.Update(InputFrame{}, Frame);
    const UiButton* ware = Find(g, "shop0");
    ASSERT_NE(ware, nullptr);
    g.Update(ClickAt(ware->Rect), Frame);
    EXPECT_EQ(g.Screen, ScreenId::Shop);
    EXPECT_EQ(g.ToastText, "废料不足。");
    EXPECT_GT(g.ToastTimer, 0.0f);
}

struct KeyPage {
    MemorySaveStore Store;
    std::unique_ptr<Game> G = std::make_unique<Game>(&Store, 9u);
    KeyPage() { G->Activate("keys"); }
    void Await(KeyAction a) { G->Activate("key_bind" + std::to_string(static_cast<int>(a))); }
    void Key(const std::string& name) {
        InputFrame in;
        in.PressedKey = name;
        G->Update(in, Frame);
    }
};

TEST(KeyPageFeedback, ASwapNamesBothChanges) {
    const struct {
        KeyAction Action;
        const char* Key;
        const char* Toast;
    } cases[] = {
        {KeyAction::Dash, "E", "已绑定：冲刺 -> E（互动 改为 Shift）"},
        {KeyAction::Attack, "MouseRight", "已绑定：攻击 -> 右键"},  // nothing had it: nothing swapped
        {KeyAction::MoveUp, "S", "已绑定：上移 -> S（下移 改为 W）"},
        {KeyAction::Skill1, "f", "已绑定：脉冲 -> f"},  // its own key again, in other letter case
    };
    for (const auto& c : cases) {
        KeyPage p;
        p.Await(c.Action);
        p.Key(c.Key);
        EXPECT_EQ(p.G->ToastText, c.Toast) << c.Key;
        EXPECT_FALSE(p.G->IsWaitingForKey()) << c.Key;
    }
}

// Keys with a fixed meaning are refused with a toast; the page keeps waiting and nothing is saved. They
// reach the page from a host's keyboard as from a script's key line.
TEST(KeyPageFeedback, ReservedKeysAreRefusedAloud) {
    const struct {
        const char* Key;
        const char* Toast;
    } cases[] = {
        {"Return", "回车 是保留按键，不能绑定。"},
        {"KeypadEnter", "小键盘回车 是保留按键，不能绑定。"},
        {"F1", "F1 是保留按键，不能绑定。"},
        {"Minus", "- 是保留按键，不能绑定。"},
        {"equals", "= 是保留按键，不能绑定。"},
        {"KeypadPlus", "小键盘 + 是保留按键，不能绑定。"},
        {"Keypad2", "小键盘 2 是保留按键，不能绑定。"},
    };
    for (const auto& c : cases) {
        KeyPage p;
        p.Await(KeyAction::Interact);
        p.G->Sfx.clear();
        p.Key(c.Key);
        EXPECT_EQ(p.G->ToastText, c.Toast) << c.Key;
        EXPECT_EQ(p.G->Sfx, std::vector<SfxId>{SfxId::Deny}) << c.Key;
        EXPECT_TRUE(p.G->IsWaitingForKey()) << c.Key;
        EXPECT_EQ(p.G->Bindings.Get(KeyAction::Interact), "E") << c.Key;
        EXPECT_FALSE(p.Store.HasKey("halvane_rogue_key_6")) << c.Key;
        p.Key("G");  // a key that can be bound still can
        EXPECT_EQ(p.G->Bindings.Get(KeyAction::Interact), "G") << c.Key;
    }

    // From the host's keyboard: Return goes down while a binding waits.
    KeyPage p;
    p.Await(KeyAction::Interact);
    DeviceState dev;
    dev.KeysDown = {"Return"};
    dev.AnyDown = true;
    p.G->HostFrame(dev, HostEvents{}, Frame);
    EXPECT_EQ(p.G->ToastText, "回车 是保留按键，不能绑定。");
    EXPECT_TRUE(p.G->IsWaitingForKey());
    // Escape still cancels the wait, as before.
    dev.KeysDown = {"Escape"};
    p.G->HostFrame(dev, HostEvents{}, Frame);
    EXPECT_FALSE(p.G->IsWaitingForKey());
    EXPECT_EQ(p.G->Screen, ScreenId::Keybinds);
}

}  // namespace
