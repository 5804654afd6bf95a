// Rules of the run overlays and the menu screens, checked on the rendered frame: what the record panel
// lists, how the shop marks sold, hovered and unaffordable rows, the boon card's accents, the workshop's
// level pips, the key binding page while a key is awaited, and the screens drawn without their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/Text.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::GameRenderer;
using Halvane::Core::Rendering::Palette;
using Halvane::Core::Rendering::Text;

struct ScreensFixture : ::testing::Test {
    MemorySaveStore store;
    Game game{&store, 11u};
    std::unique_ptr<GameRenderer> renderer = std::make_unique<GameRenderer>();

    const Canvas& Show(ScreenId screen, int mouseX = 0, int mouseY = 0) {
        game.Screen = screen;
        game.MouseX = mouseX;
        game.MouseY = mouseY;
        game.RebuildButtons();
        renderer->SetTime(3.0f);
        renderer->Render(game, 0.0f);
        return renderer->C;
    }

    void StartRun() {
        game.StartRun(99, false);
        game.Run->FloorFade = 0.0f;
        game.Run->RoomFade = 0.0f;
    }

    // A shop in the current room with four wares.
    void OpenShop(int scrap) {
        StartRun();
        RunState& r = *game.Run;
        r.Hero.Scrap = scrap;
        r.ShopRoom = r.Current;
        r.ShopRoom->Stock = {ShopItem(ShopItemKind::HealHearts, 30), ShopItem(ShopItemKind::RandomBoon, 60),
                             ShopItem(ShopItemKind::MaxHp, 50), ShopItem(ShopItemKind::Heart, 20)};
        r.ShopOpen = true;
    }

    static std::vector<Rgba> Region(const Canvas& c, int x, int y, int w, int h) {
        std::vector<Rgba> out;
        for (int yy = y; yy < y + h; ++yy) {
            for (int xx = x; xx < x + w; ++xx) out.push_back(c.GetPixel(xx, yy));
        }
        return out;
    }

    static bool Contains(const Canvas& c, int x, int y, int w, int h, Rgba colour) {
        for (const Rgba p : Region(c, x, y, w, h)) {
            if (p == colour) return true;
        }
        return false;
    }

    static bool AllEqual(const Canvas& c, int x, int y, int w, int h, Rgba colour) {
        for (const Rgba p : Region(c, x, y, w, h)) {
            if (p != colour) return false;
        }
        return true;
    }
};

RunRecord Record(const char* mode, int depth, int kills, float time) {
    RunRecord r;
    r.Mode = mode;
    r.Depth = depth;
    r.Kills = kills;
    r.Time = time;
    return r;
}

TEST_F(ScreensFixture, TheRecordPanelListsTheFirstThreeRecordsAndNamesOnlyEAsEndless) {
    const int x = 197, y = 118, w = 166, h = 78;  // the panel's record lines
    game.Meta.Records = {Record("N", 9, 140, 1325), Record("E", 7, 96, 903), Record("N", 4, 37, 512)};
    const auto three = Region(Show(ScreenId::Title), x, y, w, h);
    game.Meta.Records.push_back(Record("N", 2, 9, 100));
    EXPECT_EQ(three, Region(Show(ScreenId::Title), x, y, w, h));

    // Any mode text but "E" is a standard run.
    game.Meta.Records[0].Mode = "X";
    EXPECT_EQ(three, Region(Show(ScreenId::Title), x, y, w, h));
    game.Meta.Records[0].Mode = "E";
    EXPECT_NE(three, Region(Show(ScreenId::Title), x, y, w, h));
}

TEST_F(ScreensFixture, TheRecordPanelWithoutRecordsInvitesAFirstRun) {
    const Canvas& c = Show(ScreenId::Title);
    // "尚无记录。" at (204, 124) and the hint under it, in their own colours.
    EXPECT_TRUE(Contains(c, 204, 124, 60, 12, Rgba(170, 164, 148, 255)));
    EXPECT_TRUE(Contains(c, 204, 140, 132, 12, Rgba(130, 126, 112, 255)));
}

TEST_F(ScreensFixture, ASoldShopRowIsDimmedEvenUnderThePointer) {
    OpenShop(100);
    game.Run->ShopRoom->Stock[1].Sold = true;
    // Row 1 spans (56, 82, 272, 28).
    const auto away = Region(Show(ScreenId::Shop, 0, 0), 56, 82, 272, 28);
    const Canvas& over = Show(ScreenId::Shop, 120, 90);
    EXPECT_EQ(away, Region(over, 56, 82, 272, 28));
    EXPECT_EQ(over.GetPixel(56, 82), Rgba(52, 54, 58, 255));   // dim top rule, not gold
    EXPECT_EQ(over.GetPixel(60, 100), Rgba(18, 20, 24, 255));  // dim fill
}

TEST_F(ScreensFixture, AHoveredShopRowIsLitAndAnUnaffordablePriceIsRed) {
    OpenShop(40);  // 30 and 20 are affordable, 60 and 50 are not
    const Canvas& c = Show(ScreenId::Shop, 120, 52 + 5);
    EXPECT_EQ(c.GetPixel(56, 52), Palette::Gold);          // hovered row 0: gold top rule
    EXPECT_EQ(c.GetPixel(60, 70), Rgba(36, 44, 54, 255));  // and light fill
    EXPECT_EQ(c.GetPixel(56, 82), Rgba(64, 74, 86, 255));  // row 1 normal
    // Prices are right-aligned 8 px inside the rows, which end at x = 328.
    EXPECT_TRUE(Contains(c, 260, 60, 60, 12, Palette::Gold));    // row 0: 30
    EXPECT_TRUE(Contains(c, 260, 90, 60, 12, Palette::Danger));  // row 1: 60
    EXPECT_FALSE(Contains(c, 260, 90, 60, 12, Palette::Gold));
    EXPECT_TRUE(Contains(c, 260, 150, 60, 12, Palette::Gold));  // row 3: 20
}

TEST_F(ScreensFixture, WaresWithoutARowButtonAreNotDrawn) {
    OpenShop(100);
    game.Run->ShopRoom->Stock.resize(3);
    const auto three = Show(ScreenId::Shop).Pixels;
    game.Run->ShopRoom->Stock.push_back(ShopItem(ShopItemKind::Heart, 20));
    game.Screen = ScreenId::Shop;
    game.RebuildButtons();
    std::erase_if(game.Buttons, [](const UiButton& b) { return b.Id == "shop3"; });
    renderer->Render(game, 0.0f);
    EXPECT_EQ(three, renderer->C.Pixels);
}

TEST_F(ScreensFixture, BoonCardsShowRarityAndTurnWhiteUnderThePointer) {
    StartRun();
    RunState& r = *game.Run;
    r.BoonChoices = {Boons::Get(BoonId::HeavyHammer), Boons::Get(BoonId::ChainLightning)};
    ASSERT_FALSE(r.BoonChoices[0].Rare);
    ASSERT_TRUE(r.BoonChoices[1].Rare);
    // Cards at x = 26 and 138, y = 52, 108 × 118; the pointer over the first.
    const Canvas& c = Show(ScreenId::BoonChoice, 60, 100);
    EXPECT_EQ(c.GetPixel(26, 52), Palette::White);
    EXPECT_EQ(c.GetPixel(30, 60), Rgba(30, 36, 46, 255));
    EXPECT_EQ(c.GetPixel(138, 52), Palette::Purple);
    EXPECT_EQ(c.GetPixel(142, 60), Rgba(18, 22, 30, 255));
    // The rare badge at (x + w − 32, y + 5, 28, 12) behind "稀有".
    EXPECT_EQ(c.GetPixel(138 + 108 - 32, 57), Rgba(60, 36, 86, 255));
    EXPECT_TRUE(Contains(c, 138 + 108 - 30, 57, 24, 12, Rgba(230, 210, 255, 255)));
    // Not hovered, a common card is framed in the energy colour.
    const Canvas& away = Show(ScreenId::BoonChoice, 0, 0);
    EXPECT_EQ(away.GetPixel(26, 52), Palette::Energy);
}

TEST_F(ScreensFixture, AFullyBoughtUpgradeShowsAllItsPipsGold) {
    const auto& all = MetaUpgrades::All();
    const MetaUpgradeDef& def = all[1];
    game.Meta.Levels[1] = def.MaxLevel;
    game.Meta.Levels[2] = 0;
    const Canvas& c = Show(ScreenId::Meta);
    auto pipX = [&](const MetaUpgradeDef& d, int j) {
        return Text::Measure(Tr(Language::Chinese, d.Name), 1) + Text::Measure(Tr(Language::Chinese, d.Desc), 1) + 64 +
               8 * j;
    };
    for (int j = 0; j < def.MaxLevel; ++j) {
        EXPECT_EQ(c.GetPixel(pipX(def, j) + 2, 53 + 27 + 2), Palette::Gold) << j;
        EXPECT_EQ(c.GetPixel(pipX(def, j) + 2, 53 + 27), Rgba(255, 230, 160, 255)) << j;
    }
    const MetaUpgradeDef& none = all[2];
    for (int j = 0; j < none.MaxLevel; ++j) {
        EXPECT_EQ(c.GetPixel(pipX(none, j) + 2, 53 + 54 + 2), Rgba(46, 50, 58, 255)) << j;
    }
}

TEST_F(ScreensFixture, TheKeyBindingPageMarksTheAwaitedAction) {
    // Action 5 (dash) sits in column 0, row 5: its name at (32, 148). It waits for a key or for a pad
    // button; either way its name and the instruction line turn gold.
    game.RebindingIndex = -1;
    game.PadRebindingIndex = -1;
    const Canvas& idle = Show(ScreenId::Keybinds);
    EXPECT_FALSE(Contains(idle, 32, 148, 24, 12, Palette::Gold));
    EXPECT_TRUE(Contains(idle, 60, 32, 264, 12, Rgba(156, 152, 138, 255)));
    for (const bool pad : {false, true}) {
        game.RebindingIndex = pad ? -1 : 5;
        game.PadRebindingIndex = pad ? 5 : -1;
        const Canvas& waiting = Show(ScreenId::Keybinds);
        EXPECT_TRUE(Contains(waiting, 32, 148, 24, 12, Palette::Gold)) << pad;
        EXPECT_TRUE(Contains(waiting, 60, 32, 264, 12, Palette::Gold)) << pad;
        EXPECT_FALSE(Contains(waiting, 60, 32, 264, 12, Rgba(156, 152, 138, 255))) << pad;
    }
}

TEST_F(ScreensFixture, ThePauseOverlayWithoutARunHasNoDepthLine) {
    const Canvas& c = Show(ScreenId::Pause);
    // Panel body between the title and the first button, where the depth line would be.
    EXPECT_TRUE(AllEqual(c, 106, 40, 172, 14, Rgba(13, 16, 23, 255)));
    // The reset notice is still there.
    EXPECT_TRUE(Contains(c, 110, 182, 164, 12, Rgba(120, 118, 108, 255)));
    StartRun();
    EXPECT_FALSE(AllEqual(Show(ScreenId::Pause), 106, 40, 172, 14, Rgba(13, 16, 23, 255)));
}

TEST_F(ScreensFixture, DeathAndVictoryWithoutStatsShowOnlyTheirHeadings) {
    StartRun();
    game.LastStats.reset();
    EXPECT_TRUE(AllEqual(Show(ScreenId::Death), 60, 56, 264, 110, Rgba(13, 16, 23, 255)));
    EXPECT_TRUE(AllEqual(Show(ScreenId::Victory), 60, 74, 264, 92, Rgba(13, 16, 23, 255)));
    game.LastStats = RunStats{};
    EXPECT_FALSE(AllEqual(Show(ScreenId::Death), 60, 56, 264, 110, Rgba(13, 16, 23, 255)));
}

TEST_F(ScreensFixture, DeathShowsTheCarriedScrapOrTheAdvice) {
    StartRun();
    game.LastStats = RunStats{};
    game.LastCarryScrap = 0;
    const Canvas& none = Show(ScreenId::Death);
    EXPECT_TRUE(Contains(none, 80, 150, 132, 12, Rgba(150, 140, 124, 255)));
    EXPECT_FALSE(Contains(none, 80, 150, 200, 12, Palette::ScrapCol));
    game.LastCarryScrap = 12;
    const Canvas& carried = Show(ScreenId::Death);
    EXPECT_TRUE(Contains(carried, 94, 150, 200, 12, Palette::ScrapCol));
    EXPECT_FALSE(Contains(carried, 80, 150, 200, 12, Rgba(150, 140, 124, 255)));
}

TEST_F(ScreensFixture, TheGamepadHelpReplacesOnlyTheKeyLinesTheTwoKeyboardTipsAndTheClosingText) {
    game.GamepadActive = false;
    const Canvas& keys = Show(ScreenId::Help);
    const auto keyLines = Region(keys, 32, 30, 156, 84);
    const auto tipsAbove = Region(keys, 192, 30, 160, 40);   // heading and the first two tips
    const auto tipsBelow = Region(keys, 192, 100, 160, 26);  // the last two tips
    const auto skills = Region(keys, 32, 130, 320, 12);
    const auto closing = Region(keys, 32, 152, 320, 30);
    const auto rule = Region(keys, 32, 146, 320, 1);
    game.GamepadActive = true;
    const Canvas& pad = Show(ScreenId::Help);
    EXPECT_NE(keyLines, Region(pad, 32, 30, 156, 84));
    EXPECT_NE(skills, Region(pad, 32, 130, 320, 12));
    EXPECT_NE(closing, Region(pad, 32, 152, 320, 30));
    EXPECT_EQ(tipsAbove, Region(pad, 192, 30, 160, 40));
    EXPECT_EQ(tipsBelow, Region(pad, 192, 100, 160, 26));
    EXPECT_EQ(rule, Region(pad, 32, 146, 320, 1));
    // The pad's lines keep the page's colours: the attack line in gold, the skills in the energy colour.
    EXPECT_TRUE(Contains(pad, 32, 42, 150, 12, Palette::Gold));
    EXPECT_TRUE(Contains(pad, 32, 130, 320, 12, Palette::Energy));
}

TEST_F(ScreensFixture, TheGamepadHelpNamesThePadButtonsAsBound) {
    game.GamepadActive = true;
    const Canvas& defaults = Show(ScreenId::Help);
    const auto attackLine = Region(defaults, 32, 43, 156, 12);
    const auto dashLine = Region(defaults, 32, 56, 156, 12);
    const auto skills = Region(defaults, 32, 130, 320, 12);
    // The attack onto LB: its line names LB, the skills line names X for the pulse; the dash is as it was.
    game.PadBinds.Set(KeyAction::Attack, PadControl::LB);
    const Canvas& rebound = Show(ScreenId::Help);
    EXPECT_NE(attackLine, Region(rebound, 32, 43, 156, 12));
    EXPECT_NE(skills, Region(rebound, 32, 130, 320, 12));
    EXPECT_EQ(dashLine, Region(rebound, 32, 56, 156, 12));
    game.PadBinds.ResetDefaults();
    const Canvas& back = Show(ScreenId::Help);
    EXPECT_EQ(attackLine, Region(back, 32, 43, 156, 12));
    EXPECT_EQ(skills, Region(back, 32, 130, 320, 12));
}

TEST(ScreensClouds, CloudsStayInTheirLoopAndComeBackEvery130Seconds) {
    const float offsets[] = {40.0f, 220.0f, 120.0f, 30.0f, 150.0f};
    const float times[] = {0.0f, 0.5f, 15.0f, 129.99f, 130.0f, 4000.0f, 1.0e6f, 3.0e7f};
    for (const float off : offsets) {
        for (int k = 0; k < 3; ++k) {
            for (const float t : times) {
                const float x = GameRenderer::CloudX(off, k, t);
                EXPECT_GE(x, -60.0f) << off << " " << k << " " << t;
                EXPECT_LT(x, 460.0f) << off << " " << k << " " << t;
            }
            EXPECT_NEAR(GameRenderer::CloudX(off, k, 10.0f), GameRenderer::CloudX(off, k, 140.0f), 1e-3f);
        }
    }
    // Drifting left at 4 px/s; past x = −60 a cloud comes back in just left of 460.
    EXPECT_FLOAT_EQ(GameRenderer::CloudX(40.0f, 0, 0.0f), -20.0f);
    EXPECT_FLOAT_EQ(GameRenderer::CloudX(40.0f, 0, 1.0f), -24.0f);
    EXPECT_FLOAT_EQ(GameRenderer::CloudX(40.0f, 0, 10.5f), 458.0f);
}

}  // namespace

namespace {

// The texts a frame draws, as the fit check records them.
std::vector<std::string> TextsDrawn(GameRenderer& renderer, const Game& game) {
    Halvane::Core::Rendering::TextAudit audit;
    renderer.C.Audit = &audit;
    renderer.Render(game, 0.0f);
    renderer.C.Audit = nullptr;
    std::vector<std::string> texts;
    for (const auto& e : audit.Entries) texts.push_back(e.Text);
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// The replay's summary names the run's seed by its code, as the pause and the summaries do, never by
// its number.
TEST_F(ScreensFixture, TheReplaySummaryNamesTheSeedByItsCode) {
    game.StartRun(482674443, false);
    for (int i = 0; i < 20; ++i) game.Update(InputFrame{}, 1.0f / 60.0f);
    game.EnterDeath();
    const std::vector<uint8_t> bytes = game.Keeper.LastReplay;
    ASSERT_EQ(game.OpenReplay(bytes), "");
    std::vector<SfxId> sounds;
    while (game.Viewer->StepOnce(sounds)) {
    }
    game.RebuildButtons();
    const std::vector<std::string> texts = TextsDrawn(*renderer, game);
    EXPECT_TRUE(Has(texts, "回放结束"));
    EXPECT_TRUE(Has(texts, SeedCode::Format(482674443)));
    EXPECT_EQ(SeedCode::Format(482674443), "3K2G-E2WR");
    EXPECT_FALSE(Has(texts, "482674443"));
}

// The first-run hint and the touch controls name the controls in the frame's language: the touch discs'
// labels, the attack stick's and the bound key of the keyboard hint, never the Chinese name in English.
TEST_F(ScreensFixture, TheHintsAndTheTouchControlsNameTheControlsInTheFramesLanguage) {
    const struct {
        Language Lang;
        bool Touch;
        HintId Hint;
        std::vector<std::string> Shown;
        std::vector<std::string> NotShown;
    } cases[] = {
        {Language::Chinese, true, HintId::Attack, {"攻", "冲", "互", "霰", "载", "脉", "盾", "炮", "II"}, {"Attack"}},
        {Language::English,
         true,
         HintId::Attack,
         {"Attack", "D", "Use", "Fan", "OD", "P", "S", "T", "II"},
         {"攻", "冲"}},
        {Language::Chinese, false, HintId::Attack, {"空格"}, {"Space"}},
        {Language::English, false, HintId::Attack, {"Space"}, {"空格"}},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(LanguageCode(c.Lang)) + (c.Touch ? " by touch" : " on the keyboard");
        game.Settings.StartLanguage = c.Lang;
        game.Hints = {};
        for (int32_t i = 0; i < static_cast<int32_t>(c.Hint); ++i) game.Hints.Done[static_cast<size_t>(i)] = true;
        game.TouchMode = c.Touch;
        StartRun();
        ASSERT_TRUE(game.ShownHint() == c.Hint) << what;
        renderer->SetTime(3.0f);
        const std::vector<std::string> texts = TextsDrawn(*renderer, game);
        for (const std::string& t : c.Shown) EXPECT_TRUE(Has(texts, t)) << what << ": " << t;
        for (const std::string& t : c.NotShown) EXPECT_FALSE(Has(texts, t)) << what << ": " << t;
    }
}
