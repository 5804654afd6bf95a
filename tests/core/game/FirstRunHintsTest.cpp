// The first-run hints: what each one waits for, the order they come in, where they are kept in the
// profile (and how a profile from before them reads), the settings row that turns them off, where the
// box goes, and that the run itself never feels them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.hpp"
#include "core/game/FirstRunHints.hpp"
#include "core/game/SettingsMenu.hpp"
#include "tests/core/CountingStore.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Frame = 1.0f / 60.0f;

InputFrame Moving() {
    InputFrame in;
    in.MoveX = 1.0f;
    return in;
}

// ---- the part ----

// Each hint is done by its own action, and by nothing else; the interaction only while something is
// in reach (a press with nothing there does nothing, so it teaches nothing).
TEST(FirstRunHints, EachHintIsDoneByItsOwnAction) {
    const struct {
        const char* What;
        InputFrame In;
        bool InReach;
        std::optional<HintId> Done;
    } cases[] = {
        {"nothing", InputFrame{}, true, std::nullopt},
        {"a step", Moving(), false, HintId::Move},
        {"a step up",
         [] {
             InputFrame i;
             i.MoveY = -0.4f;
             return i;
         }(),
         false, HintId::Move},
        {"a swing",
         [] {
             InputFrame i;
             i.AttackPressed = true;
             return i;
         }(),
         false, HintId::Attack},
        {"a dash",
         [] {
             InputFrame i;
             i.DashPressed = true;
             return i;
         }(),
         false, HintId::Dash},
        {"the pulse",
         [] {
             InputFrame i;
             i.Skill1Pressed = true;
             return i;
         }(),
         false, HintId::Skills},
        {"the shield",
         [] {
             InputFrame i;
             i.Skill2Pressed = true;
             return i;
         }(),
         false, HintId::Skills},
        {"the turret",
         [] {
             InputFrame i;
             i.Skill3Pressed = true;
             return i;
         }(),
         false, HintId::Skills},
        {"the sidearm",
         [] {
             InputFrame i;
             i.SecondaryPressed = true;
             return i;
         }(),
         false, std::nullopt},
        {"interact, in reach",
         [] {
             InputFrame i;
             i.InteractPressed = true;
             return i;
         }(),
         true, HintId::Interact},
        {"interact, nothing there",
         [] {
             InputFrame i;
             i.InteractPressed = true;
             return i;
         }(),
         false, std::nullopt},
        {"pause",
         [] {
             InputFrame i;
             i.PausePressed = true;
             return i;
         }(),
         false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        FirstRunHints h;
        EXPECT_EQ(h.Observe(c.In, c.InReach), c.Done.has_value());
        for (int32_t i = 0; i < FirstRunHints::Count; ++i) {
            EXPECT_EQ(h.Done[static_cast<size_t>(i)], c.Done == HintId(i)) << i;
        }
        EXPECT_FALSE(h.Observe(c.In, c.InReach)) << "done once only";
    }
}

// One hint at a time: move, attack, dash, the skills, whatever order the player learns them in; the
// interaction goes first while something is in reach; none while the setting is off or all are done.
TEST(FirstRunHints, OneAtATimeInTheirOrder) {
    FirstRunHints h;
    EXPECT_EQ(h.Showing(true, false), HintId::Move);
    EXPECT_EQ(h.Showing(true, true), HintId::Interact);
    EXPECT_EQ(h.Showing(false, true), std::nullopt);
    h.Done[static_cast<size_t>(HintId::Dash)] = true;  // dashed before being told
    h.Done[static_cast<size_t>(HintId::Move)] = true;
    EXPECT_EQ(h.Showing(true, false), HintId::Attack);
    h.Done[static_cast<size_t>(HintId::Attack)] = true;
    EXPECT_EQ(h.Showing(true, false), HintId::Skills);
    h.Done[static_cast<size_t>(HintId::Skills)] = true;
    EXPECT_EQ(h.Showing(true, false), std::nullopt);
    EXPECT_EQ(h.Showing(true, true), HintId::Interact);
    h.Done[static_cast<size_t>(HintId::Interact)] = true;
    EXPECT_TRUE(h.AllDone());
    EXPECT_EQ(h.Showing(true, true), std::nullopt);
}

// Kept under keys of their own, in one commit; anything stored other than 0 reads as done.
TEST(FirstRunHints, KeptUnderTheirOwnKeys) {
    EXPECT_EQ(FirstRunHints::StoreKey(HintId::Move), "halvane_rogue_hint.move");
    EXPECT_EQ(FirstRunHints::StoreKey(HintId::Interact), "halvane_rogue_hint.interact");
    TestSupport::CountingStore s;
    FirstRunHints h;
    h.Observe(Moving(), false);
    InputFrame skill;
    skill.Skill3Pressed = true;
    h.Observe(skill, false);
    h.Save(&s);
    EXPECT_EQ(s.Commits, 1);
    EXPECT_EQ(s.GetInt("halvane_rogue_hint.move", 0), 1);
    EXPECT_EQ(s.GetInt("halvane_rogue_hint.skills", 0), 1);
    EXPECT_FALSE(s.HasKey("halvane_rogue_hint.attack"));
    s.SetInt("halvane_rogue_hint.dash", -7);  // hand-edited
    FirstRunHints back;
    back.Load(&s);
    EXPECT_EQ(back.Done, (std::array<bool, 5>{true, false, true, true, false}));
    back.Load(nullptr);
    EXPECT_FALSE(back.Done[0]);
}

// ---- the setting, and profiles from before it ----

// A new profile has the hints on; a profile from before them with runs played reads as off (its player
// knows the controls); a stored choice is read as it is.
TEST(FirstRunHintsSetting, OldProfilesWithRunsPlayedReadAsOff) {
    const struct {
        const char* What;
        std::vector<std::pair<const char*, int32_t>> Stored;
        bool On;
    } cases[] = {
        {"a new profile", {}, true},
        {"runs counted", {{"halvane_rogue_runs", 3}}, false},
        {"only seeded runs, in the statistics", {{"halvane_rogue_stats.runs", 1}}, false},
        {"shards but no run (a hand-edited profile)", {{"halvane_rogue_shards", 40}}, true},
        {"chosen off", {{"halvane_rogue_hints", 0}}, false},
        {"chosen on after many runs", {{"halvane_rogue_runs", 30}, {"halvane_rogue_hints", 1}}, true},
        {"a damaged value", {{"halvane_rogue_hints", 9}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MemorySaveStore s;
        for (const auto& [key, value] : c.Stored) s.SetInt(key, value);
        GameSettings g;
        g.Load(&s);
        EXPECT_EQ(g.Hints, c.On);
        // The game keeps what the profile read as with its next commit, and never replaces a choice.
        const bool had = s.HasKey(GameSettings::HintsKey());
        const int32_t stored = s.GetInt(GameSettings::HintsKey(), -1);
        Game game(&s, 1u);
        EXPECT_EQ(game.Settings.Hints, c.On);
        EXPECT_EQ(s.GetInt(GameSettings::HintsKey(), -1), had ? stored : (c.On ? 1 : 0));
    }
}

// The settings row: a switch, saved with the settings, back to on with 恢复默认, named by the catalogue.
TEST(FirstRunHintsSetting, TheSettingsRowSwitchesThemAndIsSaved) {
    TestSupport::CountingStore s;
    GameSettings g;
    EXPECT_TRUE(SettingsMenu::IsSwitch(SettingRow::Hints));
    EXPECT_EQ(SettingsMenu::ValueText(g, SettingRow::Hints), "开");
    EXPECT_TRUE(SettingsMenu::Apply(g, SettingRow::Hints, SettingsMenu::Press::Confirm));
    EXPECT_FALSE(g.Hints);
    g.Save(&s);
    EXPECT_EQ(s.GetInt("halvane_rogue_hints", -1), 0);
    GameSettings back;
    back.Load(&s);
    EXPECT_FALSE(back.Hints);
    SettingsMenu::RestoreDefaults(back, false);
    EXPECT_TRUE(back.Hints);
    EXPECT_EQ(SettingsMenu::Label(SettingRow::Hints, Language::Chinese), "新手提示");
    EXPECT_EQ(SettingsMenu::Label(SettingRow::Hints, Language::English), "Hints");
    // It is the last row but the language's, on every host.
    const std::vector<SettingRow> rows = SettingsMenu::Rows(false);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], SettingRow::Hints);
    EXPECT_EQ(rows.back(), SettingRow::Language);
}

// ---- in the game ----

// A new profile's first run shows the move hint; moving does it, it is saved at once, and the next
// start of the game on the same profile goes on with the next hint. With the setting off, none shows.
TEST(FirstRunHintsGame, DoneOnceAndNeverShownAgain) {
    MemorySaveStore store;
    {
        Game g(&store, 1u);
        EXPECT_EQ(g.ShownHint(), std::nullopt) << "on the title";
        g.StartRun(6, false);
        g.Update(InputFrame{}, Frame);
        EXPECT_EQ(g.ShownHint(), HintId::Move);
        g.Update(Moving(), Frame);
        EXPECT_EQ(g.ShownHint(), HintId::Attack);
        EXPECT_EQ(store.GetInt(FirstRunHints::StoreKey(HintId::Move), 0), 1);
        InputFrame pause;
        pause.PausePressed = true;
        g.Update(pause, Frame);
        EXPECT_EQ(g.Screen, ScreenId::Pause);
        EXPECT_EQ(g.ShownHint(), std::nullopt) << "the run's screen only";
        g.EnterDeath();
    }
    Game again(&store, 2u);
    again.StartRun(7, false);
    again.Update(InputFrame{}, Frame);
    EXPECT_EQ(again.ShownHint(), HintId::Attack);
    again.Settings.Hints = false;
    EXPECT_EQ(again.ShownHint(), std::nullopt);
    InputFrame dash;
    dash.DashPressed = true;
    again.Update(dash, Frame);
    EXPECT_EQ(store.GetInt(FirstRunHints::StoreKey(HintId::Dash), 0), 0) << "nothing is taught while they are off";
}

// Beside a chest the interaction's hint comes first, and opening the chest does it.
TEST(FirstRunHintsGame, TheInteractionShowsWhileSomethingIsInReach) {
    MemorySaveStore store;
    Game g(&store, 1u);
    g.StartRun(6, false);
    const Vec2 at = g.Run->Hero.Pos;
    g.Run->Current->Props.push_back(std::make_unique<Prop>(Prop::Create(PropKind::Chest, at + Vec2(14.0f, 0.0f), 1)));
    // The room fades in first; the prompt comes with the first frame the hero can act.
    for (int i = 0; i < 60 && g.Run->PromptText == MsgId::Count; ++i) g.Update(InputFrame{}, Frame);
    ASSERT_NE(g.Run->PromptText, MsgId::Count);
    EXPECT_EQ(g.ShownHint(), HintId::Interact);
    InputFrame open;
    open.InteractPressed = true;
    g.Update(open, Frame);
    EXPECT_TRUE(g.Hints.Done[static_cast<size_t>(HintId::Interact)]);
    EXPECT_EQ(store.GetInt(FirstRunHints::StoreKey(HintId::Interact), 0), 1);
}

// Hints are drawn, never simulated: the same inputs give the same run, frame for frame and byte for
// byte in its journal, with the hints on or off.
TEST(FirstRunHintsGame, TheRunNeverFeelsThem) {
    std::vector<InputFrame> inputs;
    for (int i = 0; i < 240; ++i) {
        InputFrame in;
        in.MoveX = i < 120 ? 1.0f : -0.5f;
        in.MoveY = i % 50 < 25 ? 0.6f : -0.6f;
        in.AttackPressed = i % 17 == 0;
        in.DashPressed = i == 60;
        in.Skill1Pressed = i == 90;
        in.Skill2Pressed = i == 150;
        in.InteractPressed = i % 40 == 0;
        inputs.push_back(in);
    }
    auto play = [&inputs](bool hints) {
        auto store = std::make_unique<MemorySaveStore>();
        store->SetInt(GameSettings::HintsKey(), hints ? 1 : 0);
        auto g = std::make_unique<Game>(store.get(), 3u);
        g->StartRun(6, false);
        for (const InputFrame& in : inputs) g->Update(in, Frame);
        struct Played {
            std::unique_ptr<MemorySaveStore> Store;
            std::unique_ptr<Game> G;
        };
        return Played{std::move(store), std::move(g)};
    };
    auto on = play(true);
    auto off = play(false);
    EXPECT_TRUE(on.G->Hints.Done[static_cast<size_t>(HintId::Skills)]);
    EXPECT_FALSE(off.G->Hints.Done[static_cast<size_t>(HintId::Move)]);
    const RunState& a = *on.G->Run;
    const RunState& b = *off.G->Run;
    EXPECT_EQ(a.Hero.Pos.X, b.Hero.Pos.X);
    EXPECT_EQ(a.Hero.Pos.Y, b.Hero.Pos.Y);
    EXPECT_EQ(a.Hero.Hp, b.Hero.Hp);
    EXPECT_EQ(a.Stats.Kills, b.Stats.Kills);
    EXPECT_EQ(on.G->Keeper.Journal.Bytes(), off.G->Keeper.Journal.Bytes());
}

// ---- where the box goes ----

// Wherever the hero stands in the room, and wherever the touch controls are, the widest hint's box is
// clear of the hero and of every touch control, and inside the canvas.
TEST(FirstRunHintsPlace, ClearOfTheHeroAndTheTouchControls) {
    const struct {
        const char* What;
        std::vector<RectI> Touch;
    } layouts[] = {
        {"keyboard or pad", {}},
        {"touch over the room", FirstRunHints::TouchBoxes(TouchPlaces{})},
        {"touch in the side bars", FirstRunHints::TouchBoxes(TouchPlaces::ForBars(60, 60))},
    };
    EXPECT_EQ(layouts[1].Touch.size(), 3u + static_cast<size_t>(TouchLayout::ButtonCount));
    EXPECT_TRUE(layouts[2].Touch.empty());
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.What);
        int bands[3] = {0, 0, 0};
        for (int y = 0; y <= Cfg::RoomPxH; y += 4) {
            for (int x = 0; x <= Cfg::RoomPxW; x += 8) {
                const RectI hero = FirstRunHints::HeroBox(static_cast<float>(x), static_cast<float>(y));
                const RectI box = FirstRunHints::Place(FirstRunHints::MaxBoxW + 40, l.Touch, hero);
                ASSERT_EQ(box.W, FirstRunHints::MaxBoxW);
                ASSERT_FALSE(box.Overlaps(hero)) << x << "," << y;
                for (const RectI& t : l.Touch) ASSERT_FALSE(box.Overlaps(t)) << x << "," << y;
                ASSERT_TRUE(box.X >= 0 && box.Right() <= Cfg::ScreenW && box.Y >= 22 && box.Bottom() <= 176);
                ++bands[box.Y == 24 ? 0 : box.Y == 152 ? 1 : 2];
            }
        }
        EXPECT_GT(bands[0], 0);
        EXPECT_GT(bands[0] > 0 && l.Touch.empty() ? bands[1] : bands[2], 0) << "a second band when the first is taken";
    }
}

}  // namespace
