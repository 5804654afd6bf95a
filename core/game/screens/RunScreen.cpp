// The run itself: the frame's input goes to the run, and the run's state opens its offers, its shop,
// its summary or the pause menu.
#include "core/game/Game.hpp"
#include "core/game/RunEnding.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"
#include "core/run/RunState.hpp"

namespace Halvane::Core {

namespace {

void Update(Game& g, const InputFrame& frame, float dt) {
    if (g.Run == nullptr) {
        g.Screen = ScreenId::Title;
        return;
    }
    InputFrame input = frame;
    // A click attacks toward the pointer; the right button fires the fan shot unless it is bound.
    if (input.MouseLeftPressed) {
        input.AttackPressed = true;
        input.AttackAimed = true;
    }
    if (input.MouseRightPressed && !g.Bindings.IsBound("MouseRight")) input.SecondaryPressed = true;

    const bool inReach = g.Run->PromptText != MsgId::Count;
    g.Keeper.Journal.RecordFrame(input, dt, g.Settings.ShakeOn);
    g.Run->Update(input, dt);
    g.ObserveHints(input, inReach);
    g.RefreshRunSfx();
    g.Keeper.AfterRunFrame(g.Run.get(), dt);

    RunState& run = *g.Run;
    if (run.BoonPending) {
        ScreenCommon::GoTo(g, ScreenId::BoonChoice, SfxId::UiSelect);
    } else if (run.ShopOpen) {
        g.Screen = ScreenId::Shop;  // the run queued its own sound
    } else if (RunEnding::After(run) == JournalOutcome::Victory) {
        g.EnterVictory();
    } else if (RunEnding::After(run) == JournalOutcome::Death) {
        g.EnterDeath();
    } else if (input.PausePressed) {
        ScreenCommon::GoTo(g, ScreenId::Pause, SfxId::UiSelect);
        g.Keeper.Flush(g.Run.get());
    }
}

}  // namespace

constinit const ScreenPart RunPart{
    .Update = &Update,
    .Mood = &ScreenCommon::GameRunMood,
    .Keys = ScreenPart::MenuKeys::Own,
    .KeyHint = MsgId::HintKeyPause,
    .PadHint = MsgId::HintPadPause,
};

}  // namespace Halvane::Core
