// The summary of a won run: the next run, the title, the run's seed and its replay.
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Next, Title, CopySeed, SaveReplay };

constexpr ButtonName Names[] = {
    {Act::Next, "victory_next", MsgId::VictoryNext},
    {Act::Title, "title", MsgId::ButtonToTitle},
    {Act::CopySeed, "copy_seed", MsgId::ButtonCopySeed},
    {Act::SaveReplay, "save_replay", MsgId::ButtonSaveReplay},
};

void Update(Game& g, const InputFrame& input, float) {
    // When AskIfDue returns true this frame's keys are dropped, so a Return pressed now cannot
    // also start a run, nor Escape leave the screen.
    if (BoardScreens::AskIfDue(g)) return;
    if (input.ConfirmPressed) g.StartRun();
    if (input.CancelPressed) g.ExitToTitle();
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Victory, Names, g.Settings.TextLanguage());
    b.Add(Act::Next, RectI(80, 168, 132, 18), UiButton::StylePrimary);
    b.Add(Act::Title, RectI(224, 168, 84, 18), UiButton::StyleNormal);
    // Press calls CopySeed without checking again, so this condition is what keeps the action from
    // being offered without a run and its stats.
    if (g.Run != nullptr && g.LastStats) b.Add(Act::CopySeed, RectI(220, 96, 64, 16), UiButton::StyleNormal);
    // With an empty replay there is nothing to save, and the button is left out.
    if (!g.Keeper.LastReplay.empty()) b.Add(Act::SaveReplay, RectI(264, 25, 62, 14), UiButton::StyleNormal);
}

// The codes are this screen's own: 1 is Title here but Start on the title screen, so a press must
// reach the part whose Build made the button.
void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Next: g.StartRun(); break;  // a normal run
        case Act::Title: g.ExitToTitle(); break;
        case Act::CopySeed: g.CopySeed(); break;
        case Act::SaveReplay: g.SaveLastReplay(); break;
    }
}

EngineLayer::MusicMood Mood(const Game&) { return EngineLayer::MusicMood::Victory; }

}  // namespace

constinit const ScreenPart VictoryPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &Mood,
};

}  // namespace Halvane::Core
