// Where the toast goes: never over a button of the screen it is shown on (the help pages' buttons, the
// pause menu's 复制种子, the workshop's 返回 …), at the bottom as ever wherever the bottom is free, on
// every screen, for short and long texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "render/GameRenderer.hpp"

namespace {

using namespace Halvane::Core;
using Halvane::Core::Rendering::GameRenderer;

bool Overlap(const RectI& a, const RectI& b) {
    return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

struct State {
    const char* What;
    ScreenId Screen;
    std::function<void(Game&, RoomRuntime&)> Setup;
};

// Every screen with a run under way, then the states that show their other buttons.
std::vector<State> States() {
    std::vector<State> all;
    for (int32_t i = 0; i < ScreenCount; ++i) {
        all.push_back({"with a run", static_cast<ScreenId>(i), [](Game& g, RoomRuntime&) { g.StartRun(5); }});
    }
    const std::vector<State> more = {
        {"suspended run", ScreenId::Title, [](Game& g, RoomRuntime&) { g.Keeper.Suspended = Game::SuspendedRun{3}; }},
        {"boon offer", ScreenId::BoonChoice,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.Run->BoonPending = true;
             g.Run->BoonChoices = {Boons::All()[0], Boons::All()[1], Boons::All()[2]};
         }},
        {"stocked shop", ScreenId::Shop,
         [](Game& g, RoomRuntime& shop) {
             g.StartRun(5);
             shop.Stock = {ShopItem(ShopItemKind::Heart, 5), ShopItem(ShopItemKind::MaxHp, 30),
                           ShopItem(ShopItemKind::RandomBoon, 40), ShopItem(ShopItemKind::HealHearts, 9)};
             g.Run->ShopRoom = &shop;
             g.Run->ShopOpen = true;
         }},
        {"death with its replay", ScreenId::Death,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterDeath();
         }},
        {"replay playing", ScreenId::Replay,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.EnterDeath();
             const std::vector<uint8_t> bytes = g.Keeper.LastReplay;
             ASSERT_EQ(g.OpenReplay(bytes), "");
         }},
        {"question over the pause", ScreenId::Question,
         [](Game& g, RoomRuntime&) {
             g.StartRun(5);
             g.Screen = ScreenId::Pause;
             g.Ask(QuestionKind::AbandonRun);
         }},
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

TEST(ToastPlace, NeverOverAButtonAndAtTheBottomWhereverThatIsFree) {
    for (const State& s : States()) {
        MemorySaveStore store;
        Game g(&store, 3u);
        RoomRuntime shop;
        s.Setup(g, shop);
        g.Screen = s.Screen;
        g.RebuildButtons();
        const std::string where = std::string(ScreenName(s.Screen)) + ", " + s.What;
        for (const int width : {24, 60, 160, 300, GameRenderer::ToastMaxTextW}) {
            for (const int lines : {1, 2}) {
                const RectI bottom = GameRenderer::ToastBox(width, lines, {});
                const RectI box = GameRenderer::ToastBox(width, lines, g.Buttons);
                EXPECT_EQ(box.W, bottom.W);
                EXPECT_EQ(box.H, bottom.H);
                bool bottomFree = true;
                int coveredAtBottom = 0;
                int covered = 0;
                for (const UiButton& b : g.Buttons) {
                    // One line always finds a place; a toast of two wide lines covers no more than it must.
                    if (lines == 1) {
                        EXPECT_FALSE(Overlap(box, b.Rect))
                            << where << ": a toast " << width << " px wide over " << b.Id;
                    }
                    bottomFree = bottomFree && !Overlap(bottom, b.Rect);
                    coveredAtBottom += Overlap(bottom, b.Rect) ? 1 : 0;
                    covered += Overlap(box, b.Rect) ? 1 : 0;
                }
                EXPECT_LE(covered, coveredAtBottom) << where;
                if (bottomFree) {
                    EXPECT_EQ(box.Y, bottom.Y) << where;
                }
                EXPECT_GE(box.Y, 0) << where;
                EXPECT_LE(box.Y + box.H, Cfg::ScreenH) << where;
            }
        }
        if (s.Screen == ScreenId::Shop && g.Run != nullptr) g.Run->ShopRoom = nullptr;
    }
}

// The pictures' toast: one line at the bottom, its text centred on x = 192 (an odd width's extra pixel on
// the right), 16 px tall; a text wider than the screen breaks onto a second line, one line step taller.
TEST(ToastPlace, TheBoxKeepsItsShape) {
    EXPECT_EQ(GameRenderer::ToastBox(60, 1, {}), RectI(154, 196, 76, 16));
    EXPECT_EQ(GameRenderer::ToastBox(61, 1, {}), RectI(153, 196, 77, 16));
    EXPECT_EQ(GameRenderer::ToastBox(300, 2, {}), RectI(34, 181, 316, 31));
}

}  // namespace
