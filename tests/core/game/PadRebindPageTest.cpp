// Pad rebinding on the bindings page, through the host's frame as a pad player does it: a pad box waits,
// the next control pressed is bound (a clash swaps and the toast names both), Start, A and B are refused
// aloud, Escape cancels, 手柄默认 asks and then restores the layout; every change is in the store at once
// and a new game over it plays with it, while a profile from before keeps today's layout and its keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/game/MenuFixtures.hpp"

using namespace Halvane::Core;

namespace {

using MenuFixtures::Frame;

struct PadPage {
    MemorySaveStore Store;
    std::unique_ptr<Game> G;
    std::vector<SfxId> Heard;  // the last host frame's sounds

    PadPage() : G(std::make_unique<Game>(&Store, 9u)) { G->Activate("keys"); }

    void Await(KeyAction a) { G->Activate("pad_bind" + std::to_string(static_cast<int32_t>(a))); }
    // One host frame in which the pad does `press`.
    void Pad(const std::function<void(PadState&)>& press) {
        DeviceState dev;
        dev.Pad.Connected = true;
        press(dev.Pad);
        G->Sfx.clear();  // the sounds of opening the page and the wait
        Heard = G->HostFrame(dev, HostEvents{}, Frame).Sfx;
    }
    void Button(PadButton b) {
        Pad([b](PadState& p) { p.Press(b); });
    }
    std::vector<std::string> Layout() const {
        std::vector<std::string> names;
        for (const KeyAction a : PadBindings::Actions) names.emplace_back(PadBindings::Name(G->PadBinds.Get(a)));
        return names;
    }
    const UiButton* Box(KeyAction a) const {
        for (const UiButton& b : G->Buttons) {
            if (b.Id == "pad_bind" + std::to_string(static_cast<int32_t>(a))) return &b;
        }
        return nullptr;
    }
};

const std::vector<std::string> TodaysLayout = {"X", "A", "B", "Y", "RT", "LB", "RB", "LT"};

TEST(PadRebindPage, APressBindsSwapsOrIsRefusedAloud) {
    struct Case {
        const char* What;
        KeyAction Action;
        std::function<void(PadState&)> Press;
        const char* Toast;
        SfxId Sound;
        std::vector<std::string> Layout;  // after; TodaysLayout when nothing changed
        bool Saved;
    };
    const auto button = [](PadButton b) { return [b](PadState& p) { p.Press(b); }; };
    const Case cases[] = {
        {"a free button",
         KeyAction::Dash,
         button(PadButton::RightStick),
         "已绑定：冲刺 -> RS",
         SfxId::UiSelect,
         {"X", "RS", "B", "Y", "RT", "LB", "RB", "LT"},
         true},
        {"another action's button swaps",
         KeyAction::Attack,
         button(PadButton::LeftShoulder),
         "已绑定：攻击 -> LB（脉冲 改为 X）",
         SfxId::UiSelect,
         {"LB", "A", "B", "Y", "RT", "X", "RB", "LT"},
         true},
        {"a trigger pulled",
         KeyAction::Secondary,
         [](PadState& p) { p.TriggerRight = 32767; },
         "已绑定：副武器 -> RT（超载 改为 Y）",
         SfxId::UiSelect,
         {"X", "A", "B", "RT", "Y", "LB", "RB", "LT"},
         true},
        {"Back",
         KeyAction::Interact,
         button(PadButton::Back),
         "已绑定：互动 -> Back",
         SfxId::UiSelect,
         {"X", "A", "Back", "Y", "RT", "LB", "RB", "LT"},
         true},
        {"the button it has", KeyAction::Skill2, button(PadButton::RightShoulder), "已绑定：护盾 -> RB",
         SfxId::UiSelect, TodaysLayout, true},
        {"Start is refused", KeyAction::Attack, button(PadButton::Start), "Start 是保留按键，不能绑定。", SfxId::Deny,
         TodaysLayout, false},
        {"A is refused", KeyAction::Skill3, button(PadButton::A), "A 是保留按键，不能绑定。", SfxId::Deny, TodaysLayout,
         false},
        {"B is refused", KeyAction::Skill3, button(PadButton::B), "B 是保留按键，不能绑定。", SfxId::Deny, TodaysLayout,
         false},
    };
    for (const Case& c : cases) {
        PadPage p;
        p.Await(c.Action);
        ASSERT_TRUE(p.G->IsWaitingForPad()) << c.What;
        p.G->RebuildButtons();
        ASSERT_NE(p.Box(c.Action), nullptr) << c.What;
        EXPECT_EQ(p.Box(c.Action)->Label, "按新按钮") << c.What;
        EXPECT_EQ(p.Box(c.Action)->Style, UiButton::StylePrimary) << c.What;
        p.Pad(c.Press);
        EXPECT_EQ(p.G->Screen, ScreenId::Keybinds) << c.What << ": Start and B do not leave the page";
        EXPECT_FALSE(p.G->IsWaitingForPad()) << c.What << ": the wait ends either way";
        EXPECT_EQ(p.G->ToastText, c.Toast) << c.What;
        EXPECT_EQ(p.Heard, std::vector<SfxId>{c.Sound}) << c.What;
        EXPECT_EQ(p.Layout(), c.Layout) << c.What;
        EXPECT_EQ(p.Store.HasKey(PadBindings::StoreKey(c.Action)), c.Saved) << c.What;
        // The boxes show the new layout in the same frame.
        EXPECT_EQ(p.Box(c.Action)->Label, PadBindings::Name(p.G->PadBinds.Get(c.Action))) << c.What;
        // The key bindings are the keyboard's and stay as they were.
        for (int32_t i = 0; i < KeyBindings::ActionCount; ++i) {
            EXPECT_EQ(p.G->Bindings.Get(i), KeyBindings::DefaultKeys[static_cast<size_t>(i)]) << c.What;
            EXPECT_FALSE(p.Store.HasKey(KeyBindings::StoreKey(i))) << c.What;
        }
    }
}

// With the pad alone: the d-pad to the attack's pad box, A to make it wait (that A is not taken as the
// new button), then the new button.
TEST(PadRebindPage, ThePadAloneReachesABoxAndRebindsIt) {
    PadPage p;
    // The first press shows the focus on the first box, the next four walk down to the attack's row.
    for (int32_t i = 0; i < 5; ++i) {
        p.Button(PadButton::DpadDown);
        p.Pad([](PadState&) {});
    }
    ASSERT_EQ(p.G->Focus.Id, "key_bind4");
    p.Button(PadButton::DpadRight);
    p.Pad([](PadState&) {});
    ASSERT_EQ(p.G->Focus.Id, "pad_bind4");
    p.Button(PadButton::A);
    EXPECT_TRUE(p.G->IsWaitingForPad());
    EXPECT_EQ(p.G->PadRebindingIndex, static_cast<int32_t>(KeyAction::Attack));
    EXPECT_EQ(p.Layout(), TodaysLayout);
    // A held on into the next frame is no new press either.
    p.Pad([](PadState& s) { s.Held |= PadState::Bit(PadButton::A); });
    EXPECT_TRUE(p.G->IsWaitingForPad());
    p.Button(PadButton::RightStick);
    EXPECT_FALSE(p.G->IsWaitingForPad());
    EXPECT_EQ(p.G->ToastText, "已绑定：攻击 -> RS");
    EXPECT_EQ(p.Layout(), (std::vector<std::string>{"RS", "A", "B", "Y", "RT", "LB", "RB", "LT"}));
    EXPECT_EQ(p.Store.GetString(PadBindings::StoreKey(KeyAction::Attack), ""), "RS");
}

TEST(PadRebindPage, EscapeCancelsAndTheDpadOrAKeyDoNothing) {
    PadPage p;
    p.Await(KeyAction::Overdrive);
    p.Button(PadButton::DpadDown);  // the d-pad is no control
    EXPECT_TRUE(p.G->IsWaitingForPad());
    DeviceState dev;
    dev.KeysDown = {"K"};  // a key: the pad box waits for the pad
    dev.AnyDown = true;
    p.G->HostFrame(dev, HostEvents{}, Frame);
    EXPECT_TRUE(p.G->IsWaitingForPad());
    EXPECT_EQ(p.G->Bindings.Get(KeyAction::Overdrive), "R");
    dev.KeysDown = {"Escape"};
    p.G->Sfx.clear();
    const FrameOutput out = p.G->HostFrame(dev, HostEvents{}, Frame);
    EXPECT_FALSE(p.G->IsWaitingForPad());
    EXPECT_EQ(p.G->Screen, ScreenId::Keybinds);
    EXPECT_EQ(out.Sfx, std::vector<SfxId>{SfxId::UiMove});
    EXPECT_EQ(p.Layout(), TodaysLayout);
    EXPECT_FALSE(p.Store.HasKey(PadBindings::StoreKey(KeyAction::Overdrive)));
    // A key box and a pad box never wait together: choosing one drops the other.
    p.Await(KeyAction::Dash);
    p.G->Activate("key_bind5");
    EXPECT_TRUE(p.G->IsWaitingForKey());
    EXPECT_FALSE(p.G->IsWaitingForPad());
    p.Await(KeyAction::Dash);
    EXPECT_FALSE(p.G->IsWaitingForKey());
    EXPECT_TRUE(p.G->IsWaitingForPad());
    // Movement and mute have no pad box, and their numbers start no wait.
    p.G->PadRebindingIndex = -1;
    for (const KeyAction a : {KeyAction::MoveUp, KeyAction::Mute}) {
        p.Await(a);
        EXPECT_FALSE(p.G->IsWaitingForPad());
        EXPECT_EQ(p.Box(a), nullptr);
    }
}

TEST(PadRebindPage, ThePadDefaultsComeBackSavedAndTheKeysStay) {
    PadPage p;
    p.Await(KeyAction::Attack);
    p.Button(PadButton::LeftShoulder);
    p.G->Activate("key_bind4");
    DeviceState dev;
    dev.KeysDown = {"J"};
    dev.AnyDown = true;
    p.G->HostFrame(dev, HostEvents{}, Frame);
    ASSERT_EQ(p.G->Bindings.Get(KeyAction::Attack), "J");
    ASSERT_EQ(p.Layout()[0], "LB");

    p.G->Activate("pad_reset");  // asks first, as the keyboard's reset does
    EXPECT_EQ(p.G->Screen, ScreenId::Question);
    EXPECT_EQ(p.Layout()[0], "LB");
    p.G->Sfx.clear();
    p.G->Activate("confirm_yes");
    EXPECT_EQ(p.G->Screen, ScreenId::Keybinds);
    EXPECT_EQ(p.Layout(), TodaysLayout);
    EXPECT_EQ(p.G->ToastText, "已恢复默认手柄按键。");
    EXPECT_EQ(p.G->Sfx, std::vector<SfxId>{SfxId::UiSelect});
    EXPECT_EQ(p.Store.GetString(PadBindings::StoreKey(KeyAction::Attack), ""), "X");
    EXPECT_EQ(p.G->Bindings.Get(KeyAction::Attack), "J");  // the keyboard's reset is its own button
    p.G->Activate("key_reset");                            // asks first
    p.G->Activate("confirm_yes");
    EXPECT_EQ(p.G->Bindings.Get(KeyAction::Attack), "Space");
    EXPECT_EQ(p.G->ToastText, "已恢复默认键位。");
}

TEST(PadRebindPage, ANewGameOverTheStorePlaysWithTheLayoutAnOlderProfileWithTodays) {
    MemorySaveStore store;
    {
        Game g(&store, 9u);
        g.Activate("keys");
        g.Activate("pad_bind10");  // the pulse
        DeviceState dev;
        dev.Pad.Connected = true;
        dev.Pad.Press(PadButton::Y);
        g.HostFrame(dev, HostEvents{}, Frame);
        ASSERT_EQ(g.PadBinds.Get(KeyAction::Skill1), PadControl::Y);
    }
    // Read back: the pulse on Y, the sidearm on the pulse's old LB; in a run Y pulses and LB fires.
    Game again(&store, 9u);
    EXPECT_EQ(again.PadBinds.Get(KeyAction::Skill1), PadControl::Y);
    EXPECT_EQ(again.PadBinds.Get(KeyAction::Secondary), PadControl::LB);
    InputMapper mapper;
    InputMapper::Context ctx;
    ctx.Pad = &again.PadBinds;
    ctx.Screen = ScreenId::Run;
    DeviceState dev;
    dev.Pad.Connected = true;
    dev.Pad.Press(PadButton::Y);
    const InputFrame y = mapper.Map(dev, ctx, Frame);
    EXPECT_TRUE(y.Skill1Pressed);
    EXPECT_FALSE(y.SecondaryPressed);
    dev.Pad = PadState{};
    dev.Pad.Connected = true;
    dev.Pad.Press(PadButton::LeftShoulder);
    EXPECT_TRUE(mapper.Map(dev, ctx, Frame).SecondaryPressed);

    // A profile written before pad rebinding: its own keys, no pad keys at all.
    MemorySaveStore older;
    older.SetString(KeyBindings::StoreKey(static_cast<int32_t>(KeyAction::Dash)), "Space");
    older.SetString(KeyBindings::StoreKey(static_cast<int32_t>(KeyAction::Attack)), "J");
    const Game old(&older, 9u);
    for (const KeyAction a : PadBindings::Actions) EXPECT_EQ(old.PadBinds.Get(a), PadBindings::Default(a));
    EXPECT_EQ(old.Bindings.Get(KeyAction::Dash), "Space");
    EXPECT_EQ(old.Bindings.Get(KeyAction::Attack), "J");
    for (const KeyAction a : PadBindings::Actions) EXPECT_FALSE(older.HasKey(PadBindings::StoreKey(a)));
}

}  // namespace
