// The HUD rules that are easy to get wrong, checked on the rendered frame: how many boon icons show, which
// boss gets the bar, how the skill bar cuts a long key name, which unvisited rooms the minimap hints at,
// and when the low-health warning shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::GameRenderer;

constexpr int32_t Seed = 424242;

// A game on the run screen in the start room of depth 1, the floor fade over, drawn at a fixed moment.
struct HudFixture : ::testing::Test {
    MemorySaveStore store;
    Game game{&store, 7u};
    std::unique_ptr<GameRenderer> renderer = std::make_unique<GameRenderer>();

    void SetUp() override {
        game.StartRun(Seed, false);
        game.Run->FloorFade = 0.0f;
        game.Run->RoomFade = 0.0f;
        game.Screen = ScreenId::Run;
        game.RebuildButtons();
    }

    RunState& Run() { return *game.Run; }

    const Canvas& Draw() {
        renderer->SetTime(2.0f);
        renderer->Render(game, 0.0f);
        return renderer->C;
    }

    // The pixels of a rectangle, row by row, for comparing two frames region by region.
    static std::vector<Rgba> Region(const Canvas& c, int x, int y, int w, int h) {
        std::vector<Rgba> out;
        for (int yy = y; yy < y + h; ++yy) {
            for (int xx = x; xx < x + w; ++xx) out.push_back(c.GetPixel(xx, yy));
        }
        return out;
    }

    void AddEnemy(EnemyKind kind, float hp, float maxHp, bool dead) {
        Rng rng(1);
        Enemy e = Enemy::Create(kind, Vec2(160.0f, 60.0f), 1, 0, rng);
        e.Hp = hp;
        e.MaxHp = maxHp;
        e.Dead = dead;
        if (dead) e.DeathTimer = Enemy::DeathFadeTime;
        Run().Current->Enemies.push_back(std::make_unique<Enemy>(e));
    }
};

constexpr Rgba BarFill{180, 60, 60, 255};
constexpr Rgba BarEmpty{40, 20, 26, 255};

TEST_F(HudFixture, OnlyTheFirstLivingBossGetsTheBar) {
    // A dead boss first, then a living one at half health, then a living one at full health.
    Run().Current->Enemies.clear();
    AddEnemy(EnemyKind::Warden, 10.0f, 100.0f, true);
    AddEnemy(EnemyKind::Colossus, 50.0f, 100.0f, false);
    AddEnemy(EnemyKind::AbyssCore, 100.0f, 100.0f, false);
    const Canvas& c = Draw();
    // The 160 px bar starts at x = 112; half of it is filled, on every row below the top highlight.
    for (int y = 15; y < 20; ++y) {
        EXPECT_EQ(c.GetPixel(112 + 79, y), BarFill) << y;
        EXPECT_EQ(c.GetPixel(112 + 80, y), BarEmpty) << y;
        EXPECT_EQ(c.GetPixel(271, y), BarEmpty) << y;  // the full-health boss drew no bar over it
    }
    EXPECT_EQ(c.GetPixel(150, 14), Rgba(90, 40, 44, 255));
}

TEST_F(HudFixture, NoBarWithoutALivingBoss) {
    Run().Current->Enemies.clear();
    AddEnemy(EnemyKind::Warden, 0.0f, 100.0f, true);
    AddEnemy(EnemyKind::Crawler, 5.0f, 10.0f, false);
    const Canvas& c = Draw();
    EXPECT_NE(c.GetPixel(200, 17), BarEmpty);
    EXPECT_NE(c.GetPixel(111, 13), Rgba(10, 8, 12, 255));
}

TEST_F(HudFixture, ABossWithoutMaximumShowsAnEmptyBar) {
    Run().Current->Enemies.clear();
    AddEnemy(EnemyKind::Warden, 30.0f, 0.0f, false);
    const Canvas& c = Draw();
    EXPECT_EQ(c.GetPixel(112, 17), BarEmpty);
}

TEST_F(HudFixture, AtMostTenBoonIconsAreShown) {
    // Eleven different boons, none of which changes the world picture (no orbit gear).
    const std::vector<BoonId> eleven = {
        BoonId::HeavyHammer, BoonId::QuickWrench,  BoonId::ArmorPlate,  BoonId::HydraulicBoots,
        BoonId::MagnetClaw,  BoonId::SparkPlug,    BoonId::CoolantLoop, BoonId::ChainLightning,
        BoonId::ThornsArmor, BoonId::OverloadCore, BoonId::Finisher,
    };
    // The boon column: two icons of 14 px per row, rows 15 px apart from y = 47.
    constexpr int colX = 0, colY = 44, colW = 34, colH = 100;

    Run().Hero.Boons.assign(eleven.begin(), eleven.begin() + 9);
    const auto nine = Region(Draw(), colX, colY, colW, colH);
    Run().Hero.Boons.assign(eleven.begin(), eleven.begin() + 10);
    const auto ten = Region(Draw(), colX, colY, colW, colH);
    Run().Hero.Boons = eleven;
    const auto all = Region(Draw(), colX, colY, colW, colH);

    EXPECT_NE(nine, ten);  // the tenth icon is drawn
    EXPECT_EQ(ten, all);   // the eleventh is not
}

TEST_F(HudFixture, ABoonHeldSeveralTimesShowsOneIconPerLevelMarkedWithTheCount) {
    Run().Hero.Boons = {BoonId::HeavyHammer};
    const auto once = Region(Draw(), 0, 44, 34, 40);
    Run().Hero.Boons = {BoonId::HeavyHammer, BoonId::HeavyHammer, BoonId::HeavyHammer};
    const Canvas& c = Draw();
    // The count "3" in gold at (x + 9, y + 5) of the first icon.
    bool gold = false;
    for (int y = 52; y < 64; ++y) {
        for (int x = 12; x < 18; ++x) gold = gold || c.GetPixel(x, y) == Rendering::Palette::Gold;
    }
    EXPECT_TRUE(gold);
    EXPECT_NE(once, Region(c, 0, 44, 34, 40));
}

TEST(HudSkillKey, LongKeyNamesAreCutToThreeCharacters) {
    struct Case {
        const char* Display;
        const char* Shown;
    };
    const Case cases[] = {
        {"Q", "Q"},
        {"ABC", "ABC"},
        {"Shift", "Shi"},
        {"RIGHT", "RIG"},
        {"空格", "空格"},
        {"右键", "右键"},
        {"", ""},
        // Characters, not bytes: three wide characters stay, a fourth goes.
        {"一二三", "一二三"},
        {"一二三四", "一二三"},
        {"F1键盘", "F1键"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameRenderer::SkillKeyText(c.Display), c.Shown) << c.Display;
}

TEST_F(HudFixture, TheSkillBarDrawsOnlyTheFirstThreeCharactersOfTheKey) {
    // Slot 0 (the secondary weapon) spans x = 194..227, y = 176..195.
    const int x = 194, y = 176, w = 34, h = 20;
    game.Bindings.Set(static_cast<int32_t>(KeyAction::Secondary), "ABCD");
    const auto abcd = Region(Draw(), x, y, w, h);
    game.Bindings.Set(static_cast<int32_t>(KeyAction::Secondary), "ABCE");
    const auto abce = Region(Draw(), x, y, w, h);
    game.Bindings.Set(static_cast<int32_t>(KeyAction::Secondary), "ABD");
    const auto abd = Region(Draw(), x, y, w, h);
    EXPECT_EQ(abcd, abce);
    EXPECT_NE(abcd, abd);
}

// Top-left pixel of a cell's 4 × 4 minimap square.
int CellX(int gx) { return 339 + 5 * gx; }
int CellY(int gy) { return 11 + 5 * gy; }

TEST_F(HudFixture, TheMinimapMarksUnvisitedNeighboursOfVisitedRoomsOnly) {
    const Dungeon& map = Run().Map;
    const DungeonCell* start = map.StartCell;
    ASSERT_NE(start, nullptr);
    const Canvas& c = Draw();
    const Rgba dot{50, 56, 66, 255};

    int dots = 0;
    for (int gy = 0; gy < Dungeon::GridSize; ++gy) {
        for (int gx = 0; gx < Dungeon::GridSize; ++gx) {
            const DungeonCell* cell = map.At(gx, gy);
            const bool exists = cell != nullptr && cell->Exists;
            const int dist = std::abs(gx - start->GX) + std::abs(gy - start->GY);
            const Rgba at = c.GetPixel(CellX(gx) + 1, CellY(gy) + 1);
            if (cell == start) {
                // The start room itself, visited, in its colour.
                EXPECT_EQ(at, Rgba(200, 198, 180, 255));
            } else if (exists && dist == 1) {
                EXPECT_EQ(at, dot) << gx << "," << gy;
                ++dots;
            } else {
                EXPECT_NE(at, dot) << gx << "," << gy;
            }
        }
    }
    EXPECT_GT(dots, 0);
}

int GridDistance(const DungeonCell* a, const DungeonCell* b) {
    return std::abs(a->GX - b->GX) + std::abs(a->GY - b->GY);
}

TEST_F(HudFixture, TheMinimapLinksVisitedNeighboursAndOutlinesTheCurrentRoom) {
    const Dungeon& map = Run().Map;
    const DungeonCell* start = map.StartCell;
    // Visit a room next to the start, and stand in a third room away from both, so that the current
    // room's outline (drawn last) covers neither the link nor the two squares.
    const DungeonCell* next = nullptr;
    for (const DungeonCell* cell : map.Cells) {
        if (GridDistance(cell, start) == 1) {
            next = cell;
            break;
        }
    }
    ASSERT_NE(next, nullptr);
    const DungeonCell* here = nullptr;
    for (const DungeonCell* cell : map.Cells) {
        if (GridDistance(cell, start) >= 2 && GridDistance(cell, next) >= 2) here = cell;
    }
    ASSERT_NE(here, nullptr);
    Run().RoomOf(next)->Visited = true;
    Run().RoomOf(here)->Visited = true;
    Run().Current = Run().RoomOf(here);
    const Canvas& c = Draw();

    const int gx = std::min(start->GX, next->GX);
    const int gy = std::min(start->GY, next->GY);
    const Rgba link{90, 100, 108, 255};
    const Rgba white{255, 255, 255, 255};
    if (start->GY == next->GY) {
        EXPECT_EQ(c.GetPixel(343 + 5 * gx, 12 + 5 * gy), link);
        EXPECT_EQ(c.GetPixel(343 + 5 * gx, 13 + 5 * gy), link);
    } else {
        EXPECT_EQ(c.GetPixel(340 + 5 * gx, 15 + 5 * gy), link);
        EXPECT_EQ(c.GetPixel(341 + 5 * gx, 15 + 5 * gy), link);
    }
    // A white outline one pixel outside the current room's square, and none round the start.
    EXPECT_EQ(c.GetPixel(CellX(here->GX) - 1, CellY(here->GY) - 1), white);
    EXPECT_EQ(c.GetPixel(CellX(here->GX) + 4, CellY(here->GY) + 4), white);
    EXPECT_NE(c.GetPixel(CellX(start->GX) - 1, CellY(start->GY) + 2), white);
}

TEST_F(HudFixture, LowHealthWarningShowsAtTwoOrLessWhileAlive) {
    // "生命值低" centred on x = 192 at y = 190: x 168..215.
    const int x = 166, y = 190, w = 52, h = 8;
    Run().PromptText = MsgId::Count;
    Run().Hero.MaxHp = 6;
    Run().Hero.Hp = 3;
    const auto three = Region(Draw(), x, y, w, h);
    Run().Hero.Hp = 2;
    const auto two = Region(Draw(), x, y, w, h);
    Run().Hero.Dead = true;
    const auto dead = Region(Draw(), x, y, w, h);
    EXPECT_NE(three, two);
    EXPECT_EQ(three, dead);
}

TEST_F(HudFixture, HealthTextTurnsRedBelowThree) {
    Run().Hero.MaxHp = 6;
    auto hasDanger = [&](const Canvas& c) {
        for (int y = 1; y < 13; ++y) {
            for (int x = 17; x < 41; ++x) {
                if (c.GetPixel(x, y) == Rendering::Palette::Danger) return true;
            }
        }
        return false;
    };
    Run().Hero.Hp = 3;
    EXPECT_FALSE(hasDanger(Draw()));
    Run().Hero.Hp = 2;
    EXPECT_TRUE(hasDanger(Draw()));
}

// The colour of a pixel without its alpha byte, which the presented frame ignores.
Rgba Opaque(Rgba c) { return Rgba(c.R, c.G, c.B, 255); }

TEST_F(HudFixture, TheOverdriveSlotShowsTheChargeAndIsGoldWhenFullAndEnergyWhileActive) {
    // Slot 1 is anchored at a = 244: top rule (231, 176, 34, 1), readiness bar from x = 234 at y = 192.
    const Rgba dim{120, 112, 92, 255};
    const Rgba barBack{36, 32, 24, 255};
    struct Case {
        float Charge;
        float Time;  // overdrive seconds left; > 0 means active
        int Filled;  // bar pixels in the slot colour
        Rgba Colour;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, dim},
        {50.0f, 0.0f, 14, dim},  // half a meter is half a bar: a charge, not a cooldown running down
        {99.0f, 0.0f, 27, dim},
        {Cfg::OverdriveChargeMax, 0.0f, 28, Rendering::Palette::Gold},
        {0.0f, 3.0f, 28, Rendering::Palette::Energy},  // spent on activation, full while it lasts
    };
    for (const Case& k : cases) {
        Run().Hero.OverdriveCharge = k.Charge;
        Run().Hero.OverdriveTime = k.Time;
        const Canvas& c = Draw();
        for (int x = 234; x < 262; ++x) {
            EXPECT_EQ(c.GetPixel(x, 193), x < 234 + k.Filled ? k.Colour : barBack) << k.Charge << " " << x;
        }
        EXPECT_EQ(Opaque(c.GetPixel(240, 176)), k.Filled == 28 ? k.Colour : Rgba(58, 52, 40, 255)) << k.Charge;
    }
}

TEST_F(HudFixture, ThePromptKeyCapShowsTheWholeKeyAndIsAtLeast14PixelsWide) {
    // "打开宝箱" is 48 px wide. The box is centred: left = (372 − (48 + kw)) / 2, the cap at (left + 2, 200, kw, 11).
    const Rgba cap{60, 50, 30, 255};
    const Rgba box{8, 10, 14, 255};
    struct Case {
        const char* Key;
        int Kw;
    };
    const Case cases[] = {{"E", 14}, {"AB", 18}, {"ABCD", 30}};
    for (const Case& k : cases) {
        game.Bindings.Set(static_cast<int32_t>(KeyAction::Interact), k.Key);
        Run().Messages.clear();
        Run().PromptText = MsgId::PromptChest;
        const int left = (372 - (48 + k.Kw)) / 2;  // "打开宝箱" is 48 px
        const Canvas& c = Draw();
        EXPECT_EQ(c.GetPixel(left + 2, 210), cap) << k.Key;
        EXPECT_EQ(c.GetPixel(left + 1 + k.Kw, 210), cap) << k.Key;
        EXPECT_EQ(c.GetPixel(left + 2 + k.Kw, 210), box) << k.Key;
        // The last character of the key is drawn in the cap, not cut as on the skill bar.
        const int last = left + 3 + 6 * (static_cast<int>(std::string(k.Key).size()) - 1);
        bool gold = false;
        for (int y = 200; y < 211; ++y) {
            for (int x = last; x < last + 6; ++x) gold = gold || c.GetPixel(x, y) == Rendering::Palette::Gold;
        }
        EXPECT_TRUE(gold) << k.Key;
    }
}

// The pad player reads the pad's buttons on the skill bar and in the prompt cap, whatever the keys are
// bound to; the keyboard player reads the bound keys.
TEST(HudKeyText, GamepadButtonsWhileThePadWasUsedLastElseTheBoundKeys) {
    MemorySaveStore store;
    Game game{&store, 7u};
    game.Bindings.Set(static_cast<int32_t>(KeyAction::Skill1), "Z");
    struct Case {
        KeyAction Action;
        const char* Keyboard;
        const char* Pad;
    };
    const Case cases[] = {
        {KeyAction::Secondary, "Q", "Y"},
        {KeyAction::Overdrive, "R", "RT"},
        {KeyAction::Skill1, "Z", "LB"},
        {KeyAction::Skill2, "G", "RB"},
        {KeyAction::Skill3, "V", "LT"},
        {KeyAction::Interact, "E", "B"},
        {KeyAction::Dash, "Shift", "A"},
        {KeyAction::Attack, "空格", "X"},
        // No pad button moves or mutes: the key stays.
        {KeyAction::MoveUp, "W", "W"},
        {KeyAction::Mute, "M", "M"},
    };
    for (const Case& c : cases) {
        game.GamepadActive = false;
        EXPECT_EQ(GameRenderer::HudKeyText(game, c.Action), c.Keyboard) << static_cast<int>(c.Action);
        game.GamepadActive = true;
        EXPECT_EQ(GameRenderer::HudKeyText(game, c.Action), c.Pad) << static_cast<int>(c.Action);
    }
    // Rebound pad buttons are named as bound: the pulse on RS, and the attack's X swapped onto the
    // shield by moving the attack to RB.
    game.PadBinds.Set(KeyAction::Skill1, PadControl::RS);
    game.PadBinds.Set(KeyAction::Attack, PadControl::RB);
    EXPECT_EQ(GameRenderer::HudKeyText(game, KeyAction::Skill1), "RS");
    EXPECT_EQ(GameRenderer::HudKeyText(game, KeyAction::Skill2), "X");
    EXPECT_EQ(GameRenderer::HudKeyText(game, KeyAction::Attack), "RB");
}

TEST_F(HudFixture, WithThePadTheSkillBarAndPromptShowItsButtonsAsKeysOfTheSameNamesWould) {
    // The five skill slots and the prompt box of "打开宝箱" (the cap of a one-letter key is 14 px wide).
    const int sx = 194, sy = 176, sw = 180, sh = 20;
    const int px = (372 - (48 + 14)) / 2, py = 198, pw = 48 + 14 + 12, ph = 15;
    Run().Messages.clear();
    Run().PromptText = MsgId::PromptChest;
    game.GamepadActive = false;
    const auto keysBar = Region(Draw(), sx, sy, sw, sh);
    const auto keysPrompt = Region(Draw(), px, py, pw, ph);
    game.GamepadActive = true;
    const auto padBar = Region(Draw(), sx, sy, sw, sh);
    const auto padPrompt = Region(Draw(), px, py, pw, ph);
    EXPECT_NE(keysBar, padBar);
    EXPECT_NE(keysPrompt, padPrompt);

    // Keys bound to the button names draw the very same pixels.
    game.GamepadActive = false;
    const std::pair<KeyAction, const char*> asPad[] = {
        {KeyAction::Secondary, "Y"}, {KeyAction::Overdrive, "RT"}, {KeyAction::Skill1, "LB"},
        {KeyAction::Skill2, "RB"},   {KeyAction::Skill3, "LT"},    {KeyAction::Interact, "B"},
    };
    for (const auto& [action, name] : asPad) game.Bindings.Set(static_cast<int32_t>(action), name);
    EXPECT_EQ(Region(Draw(), sx, sy, sw, sh), padBar);
    EXPECT_EQ(Region(Draw(), px, py, pw, ph), padPrompt);
}

// With the pad in hand the corner hints name Start instead of Esc (and the title's shortcut too);
// without it they stay exactly as before.
TEST_F(HudFixture, CornerHintsNameStartWhileThePadWasUsedLast) {
    const int hx = 300, hy = 200, hw = 84, hh = 14;
    for (const ScreenId screen : {ScreenId::Run, ScreenId::Pause, ScreenId::Shop, ScreenId::BoonChoice}) {
        game.Screen = screen;
        game.RebuildButtons();
        game.GamepadActive = false;
        const auto keys = Region(Draw(), hx, hy, hw, hh);
        game.GamepadActive = true;
        EXPECT_NE(Region(Draw(), hx, hy, hw, hh), keys) << static_cast<int>(screen);
    }
    game.Screen = ScreenId::Title;
    game.RebuildButtons();
    game.GamepadActive = false;
    const auto enter = Region(Draw(), 44, 200, 118, 12);
    game.GamepadActive = true;
    EXPECT_NE(Region(Draw(), 44, 200, 118, 12), enter);
}

TEST_F(HudFixture, WithoutAMaximumTheHealthBarIsEmpty) {
    Run().Hero.MaxHp = 0;
    Run().Hero.Hp = 3;
    const Canvas& c = Draw();
    for (int y = 14; y < 17; ++y) {
        for (int x = 17; x < 63; ++x) EXPECT_EQ(c.GetPixel(x, y), Rgba(10, 10, 14, 255)) << x << "," << y;
    }
}

TEST_F(HudFixture, TouchModeReplacesTheSkillBarOnTheRunScreenOnly) {
    const int x = 194, y = 176, w = 180, h = 20;  // the skill bar's five slots
    game.TouchMode = false;
    const auto keyboard = Region(Draw(), x, y, w, h);
    game.TouchMode = true;
    const auto touch = Region(Draw(), x, y, w, h);
    EXPECT_NE(keyboard, touch);

    // Paused in touch mode: no skill bar (the slots right of the pause panel) and no joystick either.
    const int sx = 282, sw = 94;           // slots 3 and 4, beside the panel
    const int jx = 16, jy = 124, js = 72;  // the movement stick
    game.Screen = ScreenId::Pause;
    game.RebuildButtons();
    game.TouchMode = false;
    const auto pausedKeys = Region(Draw(), sx, y, sw, h);
    const auto pausedStickArea = Region(Draw(), jx, jy, js, js);
    game.TouchMode = true;
    EXPECT_NE(pausedKeys, Region(Draw(), sx, y, sw, h));
    EXPECT_EQ(pausedStickArea, Region(Draw(), jx, jy, js, js));
}

TEST_F(HudFixture, AnAttackStickDeflectionOfExactlyTheDeadZoneShowsTheRestingKnob) {
    game.TouchMode = true;
    const int x = 300, y = 130, w = 76, h = 70;  // the attack stick
    game.AttackStickX = 0.0f;
    const auto rest = Region(Draw(), x, y, w, h);
    game.AttackStickX = 0.12f;
    const auto edge = Region(Draw(), x, y, w, h);
    game.AttackStickX = 0.13f;
    const auto pulled = Region(Draw(), x, y, w, h);
    EXPECT_EQ(rest, edge);
    EXPECT_NE(rest, pulled);
}

// With the controls in the bars beside the canvas (a phone held sideways), the canvas shows the room
// where they were, and the bars' own picture shows them: the same drawing, shifted into the bars, over
// the letterbox's black; the picture's middle, hidden under the canvas, stays black. Off the run
// screen, without touch mode or with the controls over the room there is no bars picture.
TEST_F(HudFixture, ControlsInTheBarsLeaveTheRoomAndShowInTheBarsPicture) {
    game.TouchMode = true;
    game.TouchStickX = 1.0f;  // the thumb pushed right
    const Canvas over = Draw();
    EXPECT_FALSE(renderer->DrawBars(game));

    game.TouchControls = TouchPlaces::ForBars(61, 62);
    const Canvas beside = Draw();
    ASSERT_TRUE(renderer->DrawBars(game));
    const Canvas& bars = renderer->Bars;
    ASSERT_EQ(bars.W, 61 + 384 + 62);
    ASSERT_EQ(bars.H, 216);
    EXPECT_EQ(renderer->BarsLeft(), 61);

    // The canvas differs from the one with the controls over the room only where those were drawn.
    const auto nearControl = [](int x, int y) {
        const auto near = [&](int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
        if (near(TouchLayout::JoystickX, TouchLayout::JoystickY, 34)) return true;
        if (near(TouchLayout::AttackJoyX, TouchLayout::AttackJoyY, 29)) return true;
        if (x >= TouchLayout::AttackJoyX - 6 && x < TouchLayout::AttackJoyX + 6 && y >= 195 && y < 208) return true;
        for (const TouchButton& b : TouchLayout::Buttons) {
            if (near(b.X, b.Y, b.R + 1) || (x >= b.X - b.R && x < b.X + b.R && y >= b.Y && y <= b.Y + b.R + 4))
                return true;
        }
        return false;
    };
    int changed = 0;
    for (int y = 0; y < 216; ++y) {
        for (int x = 0; x < 384; ++x) {
            if (over.GetPixel(x, y) == beside.GetPixel(x, y)) continue;
            ++changed;
            EXPECT_TRUE(nearControl(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 2000);  // the room shows through where ten controls were

    const Rgba black(0, 0, 0, 255);
    const TouchPlaces& p = game.TouchControls;
    int lit = 0;
    for (int y = 0; y < bars.H; ++y) {
        for (int x = 0; x < bars.W; ++x) {
            const Rgba c = bars.GetPixel(x, y);
            const bool middle = x >= 61 && x < 61 + 384;
            if (middle) {
                EXPECT_EQ(c, black) << x << "," << y;
            } else if (c != black) {
                ++lit;
            }
        }
    }
    EXPECT_GT(lit, 1000);
    // The movement stick's ring in the left bar, the thumb pushed right by its travel, the attack ring.
    const auto ringLit = [&](int cx, int cy) { return bars.GetPixel(61 + cx, cy) != black; };
    EXPECT_TRUE(ringLit(p.Move.X + p.Move.R, p.Move.Y) || ringLit(p.Move.X + p.Move.R - 1, p.Move.Y));
    EXPECT_LT(bars.GetPixel(61 + p.Move.X - p.Move.Travel, p.Move.Y).R, 40);   // only the dark backing
    EXPECT_GT(bars.GetPixel(61 + p.Move.X + p.Move.Travel, p.Move.Y).R, 100);  // the thumb
    EXPECT_TRUE(ringLit(p.Attack.X, p.Attack.Y - p.Attack.R) || ringLit(p.Attack.X, p.Attack.Y - p.Attack.R + 1));

    game.Screen = ScreenId::Pause;
    EXPECT_FALSE(renderer->DrawBars(game));
    game.Screen = ScreenId::Run;
    game.TouchMode = false;
    EXPECT_FALSE(renderer->DrawBars(game));
}

}  // namespace
