// A question before the player loses something, over the screen it was asked from: giving up the
// suspended run for a new one, abandoning the run, taking the day's one scored daily attempt, putting
// the default keys, pad buttons or settings back. Every kind is one row of the table below: what it says, its two
// answers, which one the focus starts on and what each does.
#include "core/foundation/KeyBindings.hpp"
#include "core/foundation/PadBindings.hpp"
#include "core/game/Game.hpp"
#include "core/game/Question.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/game/screens/Screens.hpp"

namespace Halvane::Core {

namespace {

using Answer = QuestionDef::Answer;

enum class Act : int32_t { No, Yes };

constexpr ButtonName Names[] = {
    {Act::No, "confirm_back"},  // the kind's No
    {Act::Yes, "confirm_yes"},  // the kind's Yes
};

// The suspended run is given up (counted as abandoned, kept as a replay; committed with the new run's
// start) and the start that asked goes ahead.
void StartPending(Game& g) {
    if (!g.Keeper.PendingRun.has_value()) return;
    const Game::PendingStart start = *g.Keeper.PendingRun;
    g.Keeper.PendingRun.reset();
    g.GiveUpSuspended();
    if (start.Mode == RunMode::Seeded) {
        g.StartSeededRun(start.Seed, start.Endless);
    } else if (IsDaily(start.Mode)) {
        g.StartDailyRun();
    } else {
        g.StartRun(start.Seed, start.Endless);
    }
}

void ForgetPending(Game& g) { g.Keeper.PendingRun.reset(); }

void ResetBindings(Game& g) {
    g.Bindings.ResetDefaults();
    g.Bindings.Save(g.Save);
    g.RebindingIndex = -1;
    g.PadRebindingIndex = -1;
    g.ShowToast(Tr(g.Settings.TextLanguage(), MsgId::KeyDefaultsRestored));
    g.AddSfx(SfxId::UiSelect);
}

void ResetPadBindings(Game& g) {
    g.PadBinds.ResetDefaults();
    g.PadBinds.Save(g.Save);
    g.RebindingIndex = -1;
    g.PadRebindingIndex = -1;
    g.ShowToast(Tr(g.Settings.TextLanguage(), MsgId::PadDefaultsRestored));
    g.AddSfx(SfxId::UiSelect);
}

void AbandonRun(Game& g) { g.ExitToTitle(); }  // queues its own "uiMove"
void StartDaily(Game& g) { g.StartDailyRun(); }
void ResetSettings(Game& g) { g.RestoreSettings(); }

// By QuestionKind.
constexpr QuestionDef Table[] = {
    {MsgId::QuestionReplaceTitle, MsgId::QuestionReplaceDetail, MsgId::QuestionReplaceYes, MsgId::QuestionBack,
     Answer::No, &StartPending, &ForgetPending},
    {MsgId::QuestionAbandonTitle, MsgId::QuestionAbandonDetail, MsgId::QuestionAbandonYes, MsgId::QuestionBack,
     Answer::No, &AbandonRun, nullptr},
    {MsgId::QuestionDailyTitle, MsgId::QuestionDailyDetail, MsgId::QuestionDailyYes, MsgId::QuestionBack, Answer::No,
     &StartDaily, nullptr},
    {MsgId::QuestionResetKeysTitle, MsgId::QuestionResetKeysDetail, MsgId::QuestionResetYes, MsgId::QuestionBack,
     Answer::No, &ResetBindings, nullptr},
    {MsgId::QuestionResetSettingsTitle, MsgId::QuestionResetSettingsDetail, MsgId::QuestionResetYes,
     MsgId::QuestionBack, Answer::No, &ResetSettings, nullptr},
    {MsgId::QuestionResetPadTitle, MsgId::QuestionResetPadDetail, MsgId::QuestionResetYes, MsgId::QuestionBack,
     Answer::No, &ResetPadBindings, nullptr},
};

// The screen the answer goes back to: never the question itself.
ScreenId ReturnOf(const Game& g) { return g.Asking.Return == ScreenId::Question ? ScreenId::Title : g.Asking.Return; }

void Answered(Game& g, Answer answer) {
    const QuestionDef& q = QuestionOf(g.Asking.Kind);
    g.Screen = ReturnOf(g);
    void (*then)(Game&) = answer == Answer::Yes ? q.OnYes : q.OnNo;
    if (answer == Answer::No) g.AddSfx(SfxId::UiMove);
    if (then != nullptr) then(g);
}

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) Answered(g, Answer::No);
}

void Build(Game& g) {
    const QuestionDef& q = QuestionOf(g.Asking.Kind);
    const Language lang = g.Settings.TextLanguage();
    ScreenButtons b(g.Buttons, ScreenId::Question, Names, g.Settings.TextLanguage());
    // The focused answer first: the focus starts on the first button of a screen.
    const auto addNo = [&] { b.Add(Act::No, 0, Tr(lang, q.No), RectI(198, 124, 64, 16), UiButton::StylePrimary); };
    const auto addYes = [&] { b.Add(Act::Yes, 0, Tr(lang, q.Yes), RectI(122, 124, 68, 16), UiButton::StyleDanger); };
    if (q.Focused == Answer::No) {
        addNo();
        addYes();
    } else {
        addYes();
        addNo();
    }
}

void Press(Game& g, const ButtonPress& p) {
    Answered(g, static_cast<Act>(p.Action.Code) == Act::Yes ? Answer::Yes : Answer::No);
}

// The music of the screen under the question goes on as it was.
EngineLayer::MusicMood Mood(const Game& g) {
    const ScreenPart& under = Screens::Part(ReturnOf(g));
    return under.Mood != nullptr ? under.Mood(g) : EngineLayer::MusicMood::Menu;
}

bool Ducks(const Game& g) { return Screens::Part(ReturnOf(g)).MusicPaused; }

}  // namespace

const QuestionDef& QuestionOf(QuestionKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < std::size(Table) ? Table[i] : Table[0];
}

void Game::Ask(QuestionKind kind) {
    Asking = Question{kind, Screen};
    Screen = ScreenId::Question;
    AddSfx(SfxId::UiSelect);
}

constinit const ScreenPart QuestionPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &Mood,
    .Ducks = &Ducks,
};

}  // namespace Halvane::Core
