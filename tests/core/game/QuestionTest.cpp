// The questions before the player loses something: each one opens over the screen it was asked from
// with the focus on the answer that loses nothing, "返回" (or Escape) leaves everything as it was, and
// the other answer does what the button promised. A suspended run given up for a new one counts as a
// run abandoned from the pause menu does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

constexpr float Dt = 1.0f / 60.0f;

struct Session {
    MemorySaveStore Store;
    CalendarDate Date{2026, 12, 24};
    std::unique_ptr<Game> G;

    Session() { Open(); }
    void Open() {
        G = std::make_unique<Game>(&Store, 7u);
        G->Today = [this] { return Date.MonthDay(); };
        G->Calendar = [this] { return Date; };
        G->Update(InputFrame{}, Dt);
    }
    const UiButton* Find(const std::string& id) const {
        for (const UiButton& b : G->Buttons) {
            if (b.Id == id) return &b;
        }
        return nullptr;
    }
    // One frame with a click in the middle of the button.
    void Click(const std::string& id) {
        const UiButton* b = Find(id);
        ASSERT_NE(b, nullptr) << id;
        InputFrame in;
        in.MouseX = in.AimX = b->Rect.X + b->Rect.W / 2;
        in.MouseY = in.AimY = b->Rect.Y + b->Rect.H / 2;
        in.MouseLeftPressed = true;
        G->Update(in, Dt);
    }
    void Frames(int n, const InputFrame& in = InputFrame{}) {
        for (int i = 0; i < n; ++i) G->Update(in, Dt);
    }
};

InputFrame Pressing(bool InputFrame::*key) {
    InputFrame in;
    in.*key = true;
    return in;
}

struct Asked {
    const char* What;
    std::function<void(Session&)> OnScreen;  // the game on the screen the button is on
    const char* Button;
    QuestionKind Kind;
    ScreenId From;
    MsgId Title;
    // What the loss would be, read before and after an answer: equal after "返回", changed after yes.
    std::function<std::string(const Session&)> State;
};

const std::vector<Asked>& Cases() {
    static const std::vector<Asked> cases = {
        {"abandon the run",
         [](Session& s) {
             s.G->StartRun(5);
             s.Frames(10);
             s.G->Update(Pressing(&InputFrame::PausePressed), Dt);
         },
         "abandon", QuestionKind::AbandonRun, ScreenId::Pause, MsgId::QuestionAbandonTitle,
         [](const Session& s) {
             return std::string(s.G->Run != nullptr ? "run" : "none") + " " + std::to_string(s.G->Lifetime.Stats.Runs);
         }},
        {"the day's scored daily", [](Session&) {}, "daily", QuestionKind::ScoredDaily, ScreenId::Title,
         MsgId::QuestionDailyTitle,
         [](const Session& s) {
             return std::string(s.G->Run != nullptr ? "run" : "none") + " " +
                    std::to_string(s.G->Lifetime.DailyAttempted(s.Date));
         }},
        {"the default keys",
         [](Session& s) {
             s.G->Bindings.Set(0, "Up");
             s.G->Activate("keys");
         },
         "key_reset", QuestionKind::ResetBindings, ScreenId::Keybinds, MsgId::QuestionResetKeysTitle,
         [](const Session& s) { return s.G->Bindings.Get(0) + " " + s.Store.GetString("halvane_rogue_key_0", "-"); }},
        {"the default pad buttons",
         [](Session& s) {
             s.G->PadBinds.Set(KeyAction::Attack, PadControl::LB);
             s.G->PadBinds.Save(&s.Store);
             s.G->Activate("keys");
         },
         "pad_reset", QuestionKind::ResetPadBindings, ScreenId::Keybinds, MsgId::QuestionResetPadTitle,
         [](const Session& s) {
             return std::string(PadBindings::Name(s.G->PadBinds.Get(KeyAction::Attack))) + " " +
                    s.Store.GetString(PadBindings::StoreKey(KeyAction::Attack), "-");
         }},
        {"the default settings",
         [](Session& s) {
             s.G->Settings.Volume = 0.2f;
             s.G->Activate("settings");
         },
         "settings_reset", QuestionKind::ResetSettings, ScreenId::Settings, MsgId::QuestionResetSettingsTitle,
         [](const Session& s) { return std::to_string(s.G->Settings.Volume); }},
    };
    return cases;
}

TEST(Questions, EachAsksFirstAndOnlyItsYesLosesAnything) {
    for (const Asked& c : Cases()) {
        SCOPED_TRACE(c.What);
        Session s;
        c.OnScreen(s);
        s.Frames(1);
        const std::string before = c.State(s);

        // Asked over the screen it came from; the focus starts on 返回.
        s.Click(c.Button);
        ASSERT_EQ(s.G->Screen, ScreenId::Question);
        EXPECT_EQ(s.G->Asking.Kind, c.Kind);
        EXPECT_EQ(s.G->Asking.Return, c.From);
        EXPECT_EQ(QuestionOf(c.Kind).Title, c.Title);
        ASSERT_EQ(s.G->Buttons.size(), 2u);
        EXPECT_EQ(s.G->Buttons[0].Id, "confirm_back");
        EXPECT_EQ(s.G->Buttons[0].Label, "返回");
        EXPECT_EQ(c.State(s), before) << "asking changes nothing";

        // Escape, the button, or a hasty Return on the focus all go back with nothing lost.
        s.G->Update(Pressing(&InputFrame::CancelPressed), Dt);
        EXPECT_EQ(s.G->Screen, c.From);
        s.Click(c.Button);
        s.Click("confirm_back");
        EXPECT_EQ(s.G->Screen, c.From);
        s.Click(c.Button);
        InputFrame down;
        down.NavY = 1;
        s.G->Update(down, Dt);
        EXPECT_EQ(s.G->Focus.Id, "confirm_back");
        s.G->Update(Pressing(&InputFrame::ConfirmPressed), Dt);
        EXPECT_EQ(s.G->Screen, c.From);
        EXPECT_EQ(c.State(s), before);

        // Yes does it.
        s.G->Focus.Hide();
        s.Click(c.Button);
        s.Click("confirm_yes");
        EXPECT_NE(s.G->Screen, ScreenId::Question);
        EXPECT_NE(c.State(s), before);
    }
}

// Only the scored attempt asks: a practice run of the same day starts at once.
TEST(Questions, ThePracticeDailyStartsWithoutAQuestion) {
    Session s;
    s.Click("daily");
    s.Click("confirm_yes");
    ASSERT_EQ(s.G->Mode, RunMode::Daily);
    s.G->ExitToTitle();
    s.Frames(1);
    s.Click("daily");
    EXPECT_EQ(s.G->Screen, ScreenId::Run);
    EXPECT_EQ(s.G->Mode, RunMode::DailyPractice);
}

// Over the pause menu the run's music keeps playing, ducked, as under the pause itself.
TEST(Questions, TheScreenUnderTheQuestionKeepsItsMusic) {
    Session s;
    s.G->StartRun(5);
    s.G->Update(Pressing(&InputFrame::PausePressed), Dt);
    const auto mood = s.G->MusicMood();
    ASSERT_TRUE(s.G->MusicPaused());
    s.Click("abandon");
    ASSERT_EQ(s.G->Screen, ScreenId::Question);
    EXPECT_EQ(s.G->MusicMood(), mood);
    EXPECT_TRUE(s.G->MusicPaused());
}

// A suspended run given up through "放弃并开始" is counted exactly as one abandoned from the pause menu:
// the statistics' runs, 其他（放弃） and time played, and a scored daily attempt's result for its day.
TEST(Questions, GivingUpASuspendedRunCountsAsAbandoningItFromThePause) {
    const struct {
        const char* What;
        std::function<void(Session&)> Start;
    } kinds[] = {
        {"normal", [](Session& s) { s.G->StartRun(8); }},
        {"scored daily",
         [](Session& s) {
             s.Click("daily");
             s.Click("confirm_yes");
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.What);
        InputFrame walk;
        walk.MoveX = 1.0f;
        // Abandoned from the pause menu.
        Session paused;
        k.Start(paused);
        paused.Frames(150, walk);
        paused.G->Update(Pressing(&InputFrame::PausePressed), Dt);
        paused.Click("abandon");
        paused.Click("confirm_yes");
        ASSERT_EQ(paused.G->Screen, ScreenId::Title);

        // The same run suspended at the pause, then given up for a new one from the title.
        Session given;
        k.Start(given);
        given.Frames(150, walk);
        given.G->Update(Pressing(&InputFrame::PausePressed), Dt);
        given.G->SaveProfile();
        given.Open();
        ASSERT_TRUE(given.G->Keeper.Suspended.has_value());
        given.Click("start");
        ASSERT_EQ(given.G->Screen, ScreenId::Question);
        EXPECT_EQ(given.G->Asking.Kind, QuestionKind::ReplaceSuspended);
        given.Click("confirm_yes");
        ASSERT_EQ(given.G->Screen, ScreenId::Run);
        EXPECT_FALSE(given.G->Keeper.Suspended.has_value());

        const PlayerStats& a = paused.G->Lifetime.Stats;
        const PlayerStats& b = given.G->Lifetime.Stats;
        EXPECT_EQ(a.Runs, 1);
        EXPECT_EQ(b.Runs, a.Runs);
        EXPECT_EQ(b.DeathsOther, 1);
        EXPECT_GT(a.TimePlayed, 1);
        EXPECT_EQ(b.TimePlayed, a.TimePlayed);
        EXPECT_EQ(b.BestDepth, a.BestDepth);
        EXPECT_EQ(b.KillsBy, a.KillsBy);
        // Stored, not only in memory.
        given.G->SaveProfile();
        given.Open();
        EXPECT_EQ(given.G->Lifetime.Stats.DeathsOther, 1);

        const std::optional<DailyRun::Result> day = DailyRun::Load(&given.Store, given.Date);
        if (std::string(k.What) == "scored daily") {
            ASSERT_TRUE(day.has_value());
            EXPECT_TRUE(day->Finished) << "the suspended daily is finished (abandoned) for its day";
            const std::optional<DailyRun::Result> twin = DailyRun::Load(&paused.Store, paused.Date);
            ASSERT_TRUE(twin.has_value());
            EXPECT_EQ(day->Seconds, twin->Seconds);
            EXPECT_EQ(day->Depth, twin->Depth);
            EXPECT_EQ(day->Kills, twin->Kills);
        } else {
            EXPECT_FALSE(day.has_value());
        }
    }
}

}  // namespace
