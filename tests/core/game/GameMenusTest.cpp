/*
 * Drives the game's menu screens and checks what a player would see, hear and have saved. Tests
 * bring a fresh game to a screen in one of three ways: by writing its fields, by sending input
 * frames through Update, or by calling Activate with a button id. They then read back the button
 * list, the current screen, the sound queue, the toast text and the key-value store. The button
 * list is derived from the screen and the pointer position, so a test that writes those fields
 * directly must rebuild the list before looking at it. The sound queue accumulates, so tests that
 * compare it whole clear it first or start from a new game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "tests/core/game/MenuFixtures.hpp"

using namespace Halvane::Core;
using namespace Halvane::Core::MenuFixtures;

namespace {

// Each case builds its own instance, because screen, run, sounds and store all live in it and
// would otherwise carry over. The host capabilities are a parameter so that a test can take an
// ability away, such as quitting.
struct Menus : MenuGame {
    explicit Menus(const HostCaps& host = HostCaps()) : MenuGame(99u, host) {}

    // Rebuilds the current screen's buttons with the pointer at (x, y).
    void Rebuild(int32_t x = -100, int32_t y = -100) {
        // The pointer has to be written before the rebuild, since the hover flags are worked out
        // there. The default of (-100, -100) lies outside every rectangle in the tables below, so
        // nothing is hovered.
        G->MouseX = x;
        G->MouseY = y;
        G->RebuildButtons();
    }
    // One frame with a click in the middle of the button with that id.
    void Click(const std::string& id) {
        // Rebuilding first lets Find see the buttons of a screen that the test has just set by
        // hand.
        Rebuild();
        const UiButton* b = Find(id);
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_NE(b, nullptr) << id;
        // The centre is passed as plain numbers, so nothing reads the button pointer after Update
        // has rebuilt the list. For the title's "meta" at {44, 124, 118, 16} the click lands on
        // (103, 132).
        ClickAt(b->Rect.X + b->Rect.W / 2, b->Rect.Y + b->Rect.H / 2);
    }
    // Sends the position inside the frame and goes through Update, so the whole input path is
    // exercised, unlike the tests that call HandlePointer directly.
    void ClickAt(int32_t x, int32_t y) {
        InputFrame in;
        in.MouseLeftPressed = true;
        in.MouseX = x;
        in.MouseY = y;
        G->Update(in, Frame);
    }
    // Delivers a raw key name rather than an action flag, which is what a key row waiting for a
    // new binding reads.
    void Key(const std::string& name) {
        InputFrame in;
        in.PressedKey = name;
        G->Update(in, Frame);
    }
    // Offers the first count boons of the full list, so count must not exceed that list's size.
    // The sounds are cleared last because starting a run queues some, and callers compare the
    // queue with the sounds of their own action.
    void GiveBoonOffer(size_t count) {
        G->StartRun(21);
        G->Run->BoonPending = true;
        G->Run->BoonChoices.clear();
        for (size_t i = 0; i < count; ++i) G->Run->BoonChoices.push_back(Boons::All()[i]);
        G->Screen = ScreenId::BoonChoice;
        G->Sfx.clear();
    }
};

// One wanted button. Rows are written in list order, which is not always top to bottom: "endless"
// is second on the title although it sits lowest but one.
struct Expected {
    const char* Id;
    const char* Label;
    RectI Rect;
    int32_t Style;
    bool Enabled;
};

void ExpectButtons(const std::vector<UiButton>& got, const std::vector<Expected>& want, const char* screen) {
    // The size is asserted before the loop, so a short list ends the comparison here instead of
    // being indexed past its end.
    ASSERT_EQ(got.size(), want.size()) << screen;
    for (size_t i = 0; i < want.size(); ++i) {
        // Buttons are compared position by position, so a change of order fails even when every
        // button is present. Order matters to the pointer, where a later button wins an overlap.
        EXPECT_EQ(got[i].Id, want[i].Id) << screen << " #" << i;
        EXPECT_EQ(got[i].Label, want[i].Label) << screen << " #" << i;
        EXPECT_EQ(got[i].Rect, want[i].Rect) << screen << " " << want[i].Id;
        EXPECT_EQ(got[i].Style, want[i].Style) << screen << " " << want[i].Id;
        EXPECT_EQ(got[i].Enabled, want[i].Enabled) << screen << " " << want[i].Id;
    }
}

// ---- button tables ----

TEST(GameMenusTest, FixedScreenTables) {
    const struct {
        ScreenId Screen;
        const char* Name;
        std::vector<Expected> Buttons;
    } screens[] = {
        {ScreenId::Title,
         "title",
         {{"start", "开始下潜", {44, 106, 118, 16}, 1, true},
          {"endless", "无尽模式", {206, 176, 148, 16}, 0, true},
          {"meta", "维 修 台", {44, 124, 118, 16}, 0, true},
          {"keys", "键位设置", {44, 142, 118, 16}, 0, true},
          {"help", "操作说明", {44, 160, 118, 16}, 0, true},
          {"quit", "退出游戏", {44, 178, 118, 16}, 0, true},
          {"settings", "设置", {340, 4, 40, 14}, 0, true},
          {"daily", "每日挑战", {4, 4, 64, 14}, 0, true},
          {"seed", "种子", {72, 4, 40, 14}, 0, true},
          {"stats", "统计", {296, 4, 40, 14}, 0, true},
          {"history", "历史", {258, 4, 34, 14}, 0, true}}},
        {ScreenId::Help,
         "help",
         {{"help_keys", "键位设置", {112, 188, 76, 16}, 0, true},
          {"back", "返回", {200, 188, 76, 16}, 0, true},
          {"seed_rules", "种子与每日", {30, 188, 72, 16}, 0, true}}},
        {ScreenId::Stats,
         "stats",
         {{"back", "返回", {320, 8, 44, 14}, 0, true}, {"stats_history", "历史", {272, 8, 44, 14}, 0, true}}},
        {ScreenId::SeedRules, "seed rules", {{"back", "返回", {314, 10, 44, 14}, 0, true}}},
        {ScreenId::Run, "run", {}},
        {ScreenId::Pause,
         "pause",
         {{"resume", "继续探索", {122, 60, 140, 16}, 1, true},
          {"pause_keys", "键位设置", {122, 79, 140, 16}, 0, true},
          {"pause_help", "操作说明", {122, 98, 140, 16}, 0, true},
          {"music", "音乐：开", {122, 117, 140, 16}, 0, true},
          {"sfx", "音效：开", {122, 136, 140, 16}, 0, true},
          {"save_quit", "保存并退出", {122, 155, 68, 16}, 0, false},  // no run to save
          {"abandon", "放弃本局", {194, 155, 68, 16}, 2, true},
          {"pause_settings", "设置", {238, 20, 36, 14}, 0, true}}},
        {ScreenId::Death,
         "death",
         {{"retry", "再入回廊", {68, 176, 78, 18}, 1, true},
          {"death_meta", "维 修 台", {153, 176, 78, 18}, 0, true},
          {"title", "返回标题", {238, 176, 78, 18}, 0, true}}},
        {ScreenId::Victory,
         "victory",
         {{"victory_next", "再次下潜", {80, 168, 132, 18}, 1, true},
          {"title", "返回标题", {224, 168, 84, 18}, 0, true}}},
        {ScreenId::BoonChoice, "boons without a run", {{"skip", "跳过，获得废料 ×15", {132, 178, 120, 16}, 0, true}}},
        {ScreenId::Shop, "shop without a run", {{"shop_close", "离开售货机", {152, 176, 80, 16}, 0, true}}},
    };
    // The screen is written directly and no run is started, so these tables describe the menus
    // with Run empty: saving is disabled, the boon page has only its skip button and the shop only
    // its close button.
    for (const auto& s : screens) {
        Menus m;
        m.G->Screen = s.Screen;
        m.Rebuild();
        ExpectButtons(m.G->Buttons, s.Buttons, s.Name);
    }
}

// A host that cannot end the program (a browser page) says so when it makes the game: the title loses
// its quit button, and neither Escape nor a stray "quit" activation asks to quit; the other buttons stay
// where they were.
TEST(GameMenusTest, TitleWithoutQuitting) {
    Menus usual;
    usual.Rebuild();
    HostCaps page;
    page.CanQuit = false;
    Menus m(page);
    m.Rebuild();
    // This is a reference, so the erase below edits the usual game's own list. That works because
    // the usual game is not rebuilt afterwards.
    std::vector<UiButton>& want = usual.G->Buttons;
    std::erase_if(want, [](const UiButton& b) { return b.Id == "quit"; });
    ASSERT_EQ(m.G->Buttons.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(m.G->Buttons[i].Id, want[i].Id);
        EXPECT_EQ(m.G->Buttons[i].Rect, want[i].Rect) << want[i].Id;
    }

    InputFrame escape;
    escape.CancelPressed = true;
    m.G->Update(escape, Frame);
    m.G->Activate("quit");
    EXPECT_FALSE(m.G->QuitRequested);
    EXPECT_EQ(m.G->Screen, ScreenId::Title);

    // The arrow keys still walk every button and Return still presses the focused one.
    InputFrame down;
    // Five steps are taken and then one confirm. The check asks only that the title was left
    // without a quit request, so it does not depend on which button the fifth step reaches.
    down.NavY = 1;
    for (int i = 0; i < 5; ++i) m.G->Update(down, Frame);
    InputFrame confirm;
    confirm.ConfirmPressed = true;
    m.G->Update(confirm, Frame);
    EXPECT_FALSE(m.G->QuitRequested);
    EXPECT_NE(m.G->Screen, ScreenId::Title) << "a focused button was pressed";
}

TEST(GameMenusTest, MetaRowsShowPricesAndFullLevels) {
    Menus m;
    m.G->Screen = ScreenId::Meta;
    // With 20 shards the price of 20 is just affordable, so the limit is inclusive, while 25 and
    // 40 are out of reach. Levels 3 and 2 in the last two rows are their maximums, so those rows
    // show the full label in style 2 instead of a price.
    m.G->Meta.Shards = 20;
    m.G->Meta.Levels = {0, 0, 1, 3, 2};
    m.Rebuild();
    ExpectButtons(m.G->Buttons,
                  {{"meta_buy0", "升级 20", {268, 51, 72, 18}, 0, true},
                   {"meta_buy1", "升级 25", {268, 78, 72, 18}, 0, false},
                   {"meta_buy2", "升级 40", {268, 105, 72, 18}, 0, false},
                   {"meta_buy3", "已满级", {268, 132, 72, 18}, 2, false},
                   {"meta_buy4", "已满级", {268, 159, 72, 18}, 2, false},
                   {"back", "返回", {156, 188, 72, 16}, 0, true}},
                  "meta");
    EXPECT_EQ(m.G->MetaUpgradeLabel(2), "轻量步法  1/3");
    EXPECT_EQ(m.G->MetaUpgradeLabel(4), "拾荒本能  2/2");
    // There are five upgrades, numbered 0 to 4, so 5 is the first index past the end and gives an
    // empty label.
    EXPECT_EQ(m.G->MetaUpgradeLabel(5), "");
}

TEST(GameMenusTest, KeyRowsInTwoColumnsWithThePadBoxes) {
    Menus m;
    m.G->Screen = ScreenId::Keybinds;
    // Marks row 7 as waiting for a key, which must swap its key name for the prompt and its style
    // for 1, while the other rows keep theirs.
    m.G->RebindingIndex = 7;
    m.Rebuild();
    // Thirteen key boxes, eight pad boxes, then the three buttons under them.
    ASSERT_EQ(m.G->Buttons.size(), 24u);
    // Rows 0 to 6 fill the left column and 7 to 12 the right, 17 pixels apart: row 12 is the sixth
    // on the right, at 62 + 5 * 17 = 147. A pad box sits 60 pixels right of its key box and
    // carries the same row number in its id, but not every row has one, so "pad_bind4" is at list
    // position 13.
    const struct {
        size_t At;
        const char* Id;
        RectI Rect;
        const char* Label;
        int32_t Style;
    } rows[] = {
        {0, "key_bind0", {70, 62, 58, 15}, "W", 0},     {4, "key_bind4", {70, 130, 58, 15}, "空格", 0},
        {6, "key_bind6", {70, 164, 58, 15}, "E", 0},    {7, "key_bind7", {238, 62, 58, 15}, "按新键...", 1},
        {12, "key_bind12", {238, 147, 58, 15}, "V", 0}, {13, "pad_bind4", {130, 130, 58, 15}, "X", 0},
        {14, "pad_bind5", {130, 147, 58, 15}, "A", 0},  {16, "pad_bind8", {298, 79, 58, 15}, "Y", 0},
        {17, "pad_bind9", {298, 96, 58, 15}, "RT", 0},  {20, "pad_bind12", {298, 147, 58, 15}, "LT", 0},
    };
    for (const auto& r : rows) {
        const UiButton& b = m.G->Buttons[r.At];
        EXPECT_EQ(b.Id, r.Id) << r.At;
        EXPECT_EQ(b.Rect, r.Rect) << r.Id;
        EXPECT_EQ(b.Label, r.Label) << r.Id;
        EXPECT_EQ(b.Style, r.Style) << r.Id;
    }
    // The three buttons follow the 13 key boxes and 8 pad boxes, hence positions 21 to 23.
    ExpectButtons({m.G->Buttons[21], m.G->Buttons[22], m.G->Buttons[23]},
                  {{"key_reset", "恢复默认", {59, 184, 82, 18}, 0, true},
                   {"pad_reset", "手柄默认", {151, 184, 82, 18}, 0, true},
                   {"back", "返回", {243, 184, 82, 18}, 0, true}},
                  "keybinds");
}

TEST(GameMenusTest, BoonCardsOnlyForOfferedBoons) {
    Menus m;
    m.GiveBoonOffer(2);
    m.Rebuild();
    ExpectButtons(m.G->Buttons,
                  {{"boon0", "", {26, 52, 108, 118}, 3, true},
                   {"boon1", "", {138, 52, 108, 118}, 3, true},
                   {"skip", "跳过，获得废料 ×15", {132, 178, 120, 16}, 0, true}},
                  "boons");

    // Digit 3 still asks for the third boon and is refused.
    InputFrame three;
    three.Num3Pressed = true;
    m.G->Update(three, Frame);
    EXPECT_EQ(m.G->Screen, ScreenId::BoonChoice);
    // The queue must be known to hold something before back() is called on it.
    ASSERT_FALSE(m.G->Sfx.empty());
    EXPECT_EQ(m.G->Sfx.back(), SfxId::Deny);
    EXPECT_TRUE(m.G->Run->BoonPending);
}

TEST(GameMenusTest, PickingAndSkippingBoons) {
    Menus m;
    m.GiveBoonOffer(3);
    // Copied before the click, so the check does not depend on what picking does to the list of
    // choices.
    const BoonId picked = m.G->Run->BoonChoices[1].Id;
    m.Click("boon1");
    EXPECT_EQ(m.G->Screen, ScreenId::Run);
    EXPECT_EQ(m.G->Run->Hero.BoonCount(picked), 1);
    EXPECT_FALSE(m.G->Run->BoonPending);
    EXPECT_TRUE(m.G->Run->SfxEvents.empty());  // moved into the game's queue at once

    Menus k;
    k.GiveBoonOffer(3);
    const int32_t scrap = k.G->Run->Hero.Scrap;
    InputFrame cancel;
    cancel.CancelPressed = true;
    // Cancel on the boon page acts as the skip button: the run resumes and scrap goes up. Only the
    // increase is checked, not its amount.
    k.G->Update(cancel, Frame);
    EXPECT_EQ(k.G->Screen, ScreenId::Run);
    EXPECT_GT(k.G->Run->Hero.Scrap, scrap);
}

TEST(GameMenusTest, ShopRowsFollowTheStock) {
    Menus m;
    m.G->StartRun(4);
    // The run refers to this local room by pointer, so a purchase made through the menu shows up
    // directly in shop.Stock.
    RoomRuntime shop;
    shop.Stock = {ShopItem(ShopItemKind::Heart, 5), ShopItem(ShopItemKind::MaxHp, 30),
                  ShopItem(ShopItemKind::HealHearts, 9)};
    // A sold item keeps its row and its place, only disabled, so the ids of the rows after it do
    // not shift.
    shop.Stock[1].Sold = true;
    m.G->Run->ShopRoom = &shop;
    m.G->Run->ShopOpen = true;
    m.G->Screen = ScreenId::Shop;
    m.Rebuild();
    ExpectButtons(m.G->Buttons,
                  {{"shop0", "", {56, 52, 272, 28}, 4, true},
                   {"shop1", "", {56, 82, 272, 28}, 4, false},
                   {"shop2", "", {56, 112, 272, 28}, 4, true},
                   {"shop_close", "离开售货机", {152, 176, 80, 16}, 0, true}},
                  "shop");

    // Gives a known balance: the third item costs 9, so 100 becomes 91.
    m.G->Run->Hero.Scrap = 100;
    m.Click("shop2");
    EXPECT_TRUE(shop.Stock[2].Sold);
    EXPECT_EQ(m.G->Run->Hero.Scrap, 91);
    EXPECT_EQ(m.G->Screen, ScreenId::Shop);  // the shop stays open
    EXPECT_EQ(m.G->Sfx.back(), SfxId::Buy);

    m.Click("shop_close");
    EXPECT_EQ(m.G->Screen, ScreenId::Run);
    EXPECT_FALSE(m.G->Run->ShopOpen);
    // The room was declared after the game and is destroyed before it, so the pointer is dropped
    // while the room still exists.
    m.G->Run->ShopRoom = nullptr;
}

// ---- pointer ----

TEST(GameMenusTest, HoverMarksButtonsUnderThePointerEnabledOrNot) {
    Menus m;
    m.G->Screen = ScreenId::Meta;  // no shards: every row disabled
    m.Rebuild(270, 55);
    // Hover depends on position alone. The point (270, 55) is inside {268, 51, 72, 18}, so the row
    // is hovered although it cannot be pressed.
    EXPECT_TRUE(m.Find("meta_buy0")->Hover);
    EXPECT_FALSE(m.Find("meta_buy0")->Enabled);
    EXPECT_FALSE(m.Find("meta_buy1")->Hover);
    // A rectangle covers x from 268 up to but not including 268 + 72 = 340, so neighbours that
    // share an edge never both claim a pixel.
    m.Rebuild(268 + 72, 55);  // the right edge is outside
    EXPECT_FALSE(m.Find("meta_buy0")->Hover);
}

TEST(GameMenusTest, LaterButtonWinsWhereRectanglesOverlap) {
    Menus m;
    // The list is filled by hand and HandlePointer is called directly, because a rebuild would
    // replace these two buttons with the title's own. The position comes from MouseX and MouseY;
    // the frame supplies only the press.
    m.G->Buttons.clear();
    m.G->AddButton("meta", "", 0, 0, 50, 50, true, 0);
    m.G->AddButton("help", "", 10, 10, 50, 50, true, 0);
    // The point (20, 20) lies in both squares, so only the order in which they were added decides.
    m.G->MouseX = 20;
    m.G->MouseY = 20;
    InputFrame click;
    click.MouseLeftPressed = true;
    m.G->HandlePointer(click);
    EXPECT_EQ(m.G->Screen, ScreenId::Help);

    // A disabled button on top lets the click through to the one below.
    Menus d;
    d.G->Buttons.clear();
    d.G->AddButton("meta", "", 0, 0, 50, 50, true, 0);
    d.G->AddButton("help", "", 10, 10, 50, 50, false, 0);
    d.G->MouseX = 20;
    d.G->MouseY = 20;
    d.G->HandlePointer(click);
    EXPECT_EQ(d.G->Screen, ScreenId::Meta);

    // Without a press nothing happens.
    Menus n;
    // The point (50, 110) is inside the enabled "start" button, so the missing press is the one
    // thing that keeps the title open.
    n.G->MouseX = 50;
    n.G->MouseY = 110;
    n.G->RebuildButtons();
    n.G->HandlePointer(InputFrame{});
    EXPECT_EQ(n.G->Screen, ScreenId::Title);
}

TEST(GameMenusTest, ClickOnADisabledUpgradeDoesNothing) {
    Menus m;
    m.G->Screen = ScreenId::Meta;
    // The point is inside the first row, which a new game has no shards to pay for. The click is
    // swallowed silently, unlike a direct BuyMeta call, which answers with a toast and a refusal
    // sound.
    m.ClickAt(300, 60);
    EXPECT_EQ(m.G->Screen, ScreenId::Meta);
    EXPECT_TRUE(m.G->Sfx.empty());
    EXPECT_EQ(m.G->ToastText, "");
}

TEST(GameMenusTest, ClickChangesTheScreenAndItsButtonsInTheSameFrame) {
    Menus m;
    m.Click("meta");
    EXPECT_EQ(m.G->Screen, ScreenId::Meta);
    // Update has to rebuild the list after handling the click; otherwise the title's buttons,
    // which include no "back", would still be here.
    EXPECT_NE(m.Find("back"), nullptr);  // found without rebuilding
    EXPECT_EQ(m.G->Sfx, std::vector<SfxId>{SfxId::UiSelect});
}

// ---- activation ----

TEST(GameMenusTest, NavigationIds) {
    // The two return columns give the fields' values after activation. Title is also what they
    // hold when untouched, so a row shows that opening one page leaves the other's return screen
    // alone.
    const struct {
        const char* Id;
        ScreenId From;
        ScreenId To;
        ScreenId HelpReturn;
        ScreenId KeysReturn;
        SfxId Sound;
    } cases[] = {
        {"meta", ScreenId::Title, ScreenId::Meta, ScreenId::Title, ScreenId::Title, SfxId::UiSelect},
        {"help", ScreenId::Title, ScreenId::Help, ScreenId::Title, ScreenId::Title, SfxId::UiSelect},
        {"pause_help", ScreenId::Pause, ScreenId::Help, ScreenId::Pause, ScreenId::Title, SfxId::UiSelect},
        {"keys", ScreenId::Title, ScreenId::Keybinds, ScreenId::Title, ScreenId::Title, SfxId::UiSelect},
        {"help_keys", ScreenId::Help, ScreenId::Keybinds, ScreenId::Title, ScreenId::Help, SfxId::UiSelect},
        {"pause_keys", ScreenId::Pause, ScreenId::Keybinds, ScreenId::Title, ScreenId::Pause, SfxId::UiSelect},
        {"back", ScreenId::Meta, ScreenId::Title, ScreenId::Title, ScreenId::Title, SfxId::UiMove},
        {"resume", ScreenId::Pause, ScreenId::Run, ScreenId::Title, ScreenId::Title, SfxId::UiMove},
    };
    for (const auto& c : cases) {
        Menus m;
        m.G->Screen = c.From;
        // A stale wait is planted so that opening the key page has something to reset; without it
        // the -1 check below would pass on a new game anyway.
        m.G->RebindingIndex = 4;
        m.G->Activate(c.Id);
        EXPECT_EQ(m.G->Screen, c.To) << c.Id;
        EXPECT_EQ(m.G->HelpReturn, c.HelpReturn) << c.Id;
        EXPECT_EQ(m.G->KeybindsReturn, c.KeysReturn) << c.Id;
        EXPECT_EQ(m.G->Sfx, std::vector<SfxId>{c.Sound}) << c.Id;
        if (c.To == ScreenId::Keybinds) {
            EXPECT_EQ(m.G->RebindingIndex, -1) << c.Id;
        }
    }
}

TEST(GameMenusTest, BackReturnsWhereThePageWasOpenedFrom) {
    Menus m;
    // The game is still on the title here: the return screen follows from the id, not from the
    // current screen. Help remembers Pause and the key page remembers Help in separate fields, so
    // two steps back unwind both levels.
    m.G->Activate("pause_help");
    m.G->Activate("help_keys");
    m.G->RebindingIndex = 2;
    m.G->Activate("back");
    EXPECT_EQ(m.G->Screen, ScreenId::Help);
    EXPECT_EQ(m.G->RebindingIndex, -1);
    m.G->Activate("back");
    EXPECT_EQ(m.G->Screen, ScreenId::Pause);
}

TEST(GameMenusTest, MalformedIdsDoNothing) {
    // Covers a prefix with no number, with letters, with a negative number, with one past the
    // table (rows end at 12, so 13 fails) and with one too large for 32 bits. Ids are also
    // case-sensitive, as "START" shows.
    const char* ids[] = {"",           "boon10",     "boonx",     "boon",       "shop12",
                         "shopx",      "meta_buy",   "meta_buy9", "meta_buy-1", "meta_buyx",
                         "key_bind13", "key_bind-1", "key_bind",  "key_bindx",  "key_bind99999999999",
                         "nothing",    "START"};
    for (const char* id : ids) {
        Menus m;
        m.G->Activate(id);
        EXPECT_EQ(m.G->Screen, ScreenId::Title) << id;
        EXPECT_EQ(m.G->RebindingIndex, -1) << id;
        EXPECT_TRUE(m.G->Sfx.empty()) << id;
        EXPECT_EQ(m.G->ToastText, "") << id;
        EXPECT_EQ(m.G->Run, nullptr) << id;
    }
}

TEST(GameMenusTest, BoonSevenIsRefusedWhenFewerAreOffered) {
    Menus m;
    m.GiveBoonOffer(3);
    // The id is well formed but only choices 0 to 2 exist. That earns a refusal sound, whereas a
    // malformed id is met with silence, and the offer stays open.
    m.G->Activate("boon7");
    EXPECT_EQ(m.G->Sfx, std::vector<SfxId>{SfxId::Deny});
    EXPECT_EQ(m.G->Screen, ScreenId::BoonChoice);
    EXPECT_TRUE(m.G->Run->BoonPending);
}

TEST(GameMenusTest, RunStartingIds) {
    // LastEndless is set to the opposite of the wanted mode in the first three rows, which proves
    // those ids ignore it. Only "retry" reads it, so it is tried with both values.
    const struct {
        const char* Id;
        bool LastEndless;
        bool Endless;
    } cases[] = {
        {"start", true, false}, {"endless", false, true}, {"victory_next", true, false},
        {"retry", true, true},  {"retry", false, false},
    };
    for (const auto& c : cases) {
        Menus m;
        m.G->LastEndless = c.LastEndless;
        m.G->Activate(c.Id);
        ASSERT_NE(m.G->Run, nullptr) << c.Id;
        EXPECT_EQ(m.G->Run->Endless, c.Endless) << c.Id;
        EXPECT_EQ(m.G->Screen, ScreenId::Run) << c.Id;
        // The order is part of the check: the button's sound comes before the run's. The extra
        // parentheses keep the macro from splitting its arguments at the comma inside the braces.
        EXPECT_EQ(m.G->Sfx, (std::vector<SfxId>{SfxId::UiSelect, SfxId::Door})) << c.Id;
    }
}

TEST(GameMenusTest, LeavingARun) {
    Menus m;
    m.G->StartRun(3);
    m.G->Screen = ScreenId::Pause;
    m.G->Sfx.clear();
    m.Click("abandon");
    ASSERT_EQ(m.G->Screen, ScreenId::Question);
    // Abandoning only opens a question; the run ends on "confirm_yes". Clearing here leaves just
    // the sound of that answer to compare.
    m.G->Sfx.clear();
    m.Click("confirm_yes");
    EXPECT_EQ(m.G->Screen, ScreenId::Title);
    EXPECT_EQ(m.G->Run, nullptr);
    EXPECT_EQ(m.G->Sfx, std::vector<SfxId>{SfxId::UiMove});
    // The abandoned run appears in the stored run count. The fallback of 0 differs from the wanted
    // 1, so a missing entry fails.
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_runs", 0), 1);

    Menus d;
    d.G->StartRun(3);
    d.G->EnterDeath();
    d.Click("death_meta");
    EXPECT_EQ(d.G->Screen, ScreenId::Meta);
    EXPECT_EQ(d.G->Run, nullptr);

    Menus q;
    q.Click("quit");
    EXPECT_TRUE(q.G->QuitRequested);
    // Quitting only raises a flag, and unlike the other menu buttons pressed here it queues no
    // sound.
    EXPECT_TRUE(q.G->Sfx.empty());
}

TEST(GameMenusTest, SettingTogglesSaveAndRelabelAtOnce) {
    Menus m;
    m.G->StartRun(3);
    m.G->Screen = ScreenId::Pause;
    m.Click("music");
    EXPECT_FALSE(m.G->Settings.MusicOn);
    EXPECT_EQ(m.Find("music")->Label, "音乐：关");  // this frame's rebuilt list
    // The fallback of -1 tells a saved "off" (0) from a setting that was never written.
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_music", -1), 0);
    m.Click("sfx");
    EXPECT_FALSE(m.G->Settings.SfxOn);
    EXPECT_EQ(m.Find("sfx")->Label, "音效：关");
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_sfx", -1), 0);
    // The pause menu has no button with this id, so it is activated directly instead of being
    // clicked.
    m.G->Activate("shake");
    EXPECT_FALSE(m.G->Settings.ShakeOn);
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_shake", -1), 0);
    EXPECT_EQ(m.G->Sfx.back(), SfxId::UiSelect);
}

TEST(GameMenusTest, BuyingUpgrades) {
    Menus m;
    m.G->Screen = ScreenId::Meta;
    m.G->Meta.Shards = 30;
    // The second upgrade costs 25 at level 0, so 30 shards leave 5. The new balance and the new
    // level must both reach the store, or a reload would disagree with the purchase.
    m.Click("meta_buy1");
    EXPECT_EQ(m.G->Meta.GetLevel(MetaUpgrade::Damage), 1);
    EXPECT_EQ(m.G->Meta.Shards, 5);
    EXPECT_EQ(m.G->ToastText, "升级完成：磨利扳手");
    EXPECT_EQ(m.G->Sfx.back(), SfxId::Buy);
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_shards", -1), 5);
    EXPECT_EQ(m.Store.GetInt("halvane_rogue_meta1", -1), 1);

    m.G->BuyMeta(0);  // 20 needed
    EXPECT_EQ(m.G->ToastText, "残响碎片不足。");
    EXPECT_EQ(m.G->Sfx.back(), SfxId::Deny);
    EXPECT_EQ(m.G->Meta.Shards, 5);

    m.G->Meta.Levels[4] = 2;
    m.G->BuyMeta(4);
    // The full-level message is given even though only 5 shards are left, so a row at its maximum
    // is not reported as too expensive.
    EXPECT_EQ(m.G->ToastText, "已经升到满级。");
    EXPECT_EQ(m.G->Sfx.back(), SfxId::Deny);
    // No frame has run since BuyMeta, so this is the time the toast starts with.
    EXPECT_FLOAT_EQ(m.G->ToastTimer, 2.4f);

    const size_t queued = m.G->Sfx.size();
    // Indices just outside 0 to 4 on either side are ignored without a sound, unlike a refused
    // purchase.
    m.G->BuyMeta(5);
    m.G->BuyMeta(-1);
    EXPECT_EQ(m.G->Sfx.size(), queued);
}

// ---- key capture ----

TEST(GameMenusTest, RebindingSwapsSavesAndToasts) {
    Menus m;
    m.G->Activate("keys");
    m.Click("key_bind4");
    EXPECT_EQ(m.G->RebindingIndex, 4);
    EXPECT_TRUE(m.G->IsWaitingForKey());
    EXPECT_EQ(m.Find("key_bind4")->Label, "按新键...");
    EXPECT_EQ(m.Find("key_bind4")->Style, 1);

    // Q belongs to row 8 and Space to row 4. Binding Q to row 4 hands Space to row 8, so no key
    // serves two actions and neither action is left without one.
    m.Key("Q");
    EXPECT_EQ(m.G->RebindingIndex, -1);
    EXPECT_EQ(m.G->Bindings.Get(KeyAction::Attack), "Q");
    EXPECT_EQ(m.G->Bindings.Get(KeyAction::Secondary), "Space");
    EXPECT_EQ(m.G->ToastText, "已绑定：攻击 -> Q（副武器 改为 空格）");  // the swap is said aloud
    EXPECT_EQ(m.G->Sfx.back(), SfxId::UiSelect);
    // Both rows touched by the swap are saved, under the key's internal name; the translated name
    // is used only in labels and toasts.
    EXPECT_EQ(m.Store.GetString("halvane_rogue_key_4", ""), "Q");
    EXPECT_EQ(m.Store.GetString("halvane_rogue_key_8", ""), "Space");
    EXPECT_EQ(m.Find("key_bind4")->Label, "Q");
    EXPECT_EQ(m.Find("key_bind8")->Label, "空格");
    EXPECT_EQ(m.G->Screen, ScreenId::Keybinds);
}

TEST(GameMenusTest, RightMouseButtonCanBeBound) {
    Menus m;
    m.G->Activate("keys");
    m.G->Activate("key_bind8");
    m.Key("MouseRight");
    EXPECT_EQ(m.G->Bindings.Get(KeyAction::Secondary), "MouseRight");
    EXPECT_EQ(m.Find("key_bind8")->Label, "右键");
    EXPECT_EQ(m.G->ToastText, "已绑定：副武器 -> 右键");
}

TEST(GameMenusTest, EscapeCancelsTheWaitButStaysOnThePage) {
    Menus m;
    m.G->Activate("keys");
    m.G->Activate("key_bind2");
    m.G->Sfx.clear();
    InputFrame esc;
    // One press of Escape can set both flags. The cancelled wait must use up the whole frame, or
    // the same press would also leave the page.
    esc.CancelPressed = true;
    esc.PausePressed = true;
    esc.PressedKey = "Tab";  // Escape wins over a key in the same frame
    m.G->Update(esc, Frame);
    EXPECT_EQ(m.G->Screen, ScreenId::Keybinds);
    EXPECT_EQ(m.G->RebindingIndex, -1);
    EXPECT_EQ(m.G->Sfx, std::vector<SfxId>{SfxId::UiMove});
    EXPECT_EQ(m.G->Bindings.Get(KeyAction::MoveLeft), "A");
    EXPECT_EQ(m.Find("key_bind2")->Label, "A");
    // A cancelled wait writes nothing, not even the unchanged binding.
    EXPECT_FALSE(m.Store.HasKey("halvane_rogue_key_2"));

    m.G->Update(esc, Frame);  // now nothing is awaited: leave the page
    EXPECT_EQ(m.G->Screen, ScreenId::Title);
}

TEST(GameMenusTest, ButtonsStillWorkWhileAKeyIsAwaited) {
    Menus m;
    m.G->Activate("pause_keys");
    m.G->Activate("key_bind0");
    m.Click("key_bind6");  // the wait moves to the clicked row
    EXPECT_EQ(m.G->RebindingIndex, 6);
    m.Click("back");
    EXPECT_EQ(m.G->Screen, ScreenId::Pause);
    EXPECT_EQ(m.G->RebindingIndex, -1);

    Menus r;
    r.G->Activate("keys");
    // Moves row 0 off its default so that the reset has a visible effect.
    r.G->Bindings.Set(0, "Up");
    r.G->Activate("key_bind3");
    r.Click("key_reset");
    // The reset asks for confirmation first and then returns to the key page, with the wait on row
    // 3 ended as well.
    r.Click("confirm_yes");
    EXPECT_EQ(r.G->Screen, ScreenId::Keybinds);
    EXPECT_EQ(r.G->Bindings.Get(0), "W");
    EXPECT_EQ(r.G->RebindingIndex, -1);
    EXPECT_EQ(r.G->ToastText, "已恢复默认键位。");
    EXPECT_EQ(r.Store.GetString("halvane_rogue_key_0", ""), "W");
}

TEST(GameMenusTest, AnOutOfRangeWaitNeverReachesTheTable) {
    Menus m;
    m.G->Screen = ScreenId::Keybinds;
    m.G->RebindingIndex = 40;  // only a direct write can do this
    m.Key("Z");
    // The table has 13 rows, so index 40 is dropped: the wait ends, Z is bound to nothing and no
    // toast claims otherwise.
    EXPECT_EQ(m.G->RebindingIndex, -1);
    EXPECT_FALSE(m.G->Bindings.IsBound("Z"));
    EXPECT_EQ(m.G->ToastText, "");
}

}  // namespace

// H or F1 (the pad's Back: HelpPressed) opens the help pages from the title and from the pause menu, and
// the help's Escape or 返回 goes back to where it was opened, the paused run untouched.
TEST(GameMenusTest, TheHelpKeyOpensTheHelpFromTheTitleAndThePause) {
    const struct {
        ScreenId From;
        bool Run;
    } cases[] = {{ScreenId::Title, false}, {ScreenId::Pause, true}};
    for (const auto& c : cases) {
        // Both ways out, Escape and the button, are tried from each starting screen, giving four
        // separate games.
        for (const bool byButton : {false, true}) {
            Menus m;
            if (c.Run) {
                // The pause is reached with a real frame here, so the run and the screen are in
                // the state that play produces.
                m.G->StartRun(4);
                InputFrame pause;
                pause.PausePressed = true;
                m.G->Update(pause, Frame);
            }
            ASSERT_EQ(m.G->Screen, c.From);
            // Keeps the address so that a run replaced by a new one would be noticed; the run's
            // contents are not compared. From the title it is null before and after.
            const RunState* run = m.G->Run.get();
            InputFrame help;
            help.HelpPressed = true;
            m.G->Update(help, Frame);
            ASSERT_EQ(m.G->Screen, ScreenId::Help) << ScreenName(c.From);
            EXPECT_EQ(m.G->HelpReturn, c.From);
            if (byButton) {
                m.Click("back");
            } else {
                InputFrame cancel;
                cancel.CancelPressed = true;
                m.G->Update(cancel, Frame);
            }
            EXPECT_EQ(m.G->Screen, c.From) << ScreenName(c.From);
            EXPECT_EQ(m.G->Run.get(), run);
        }
    }
}
