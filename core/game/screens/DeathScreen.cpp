// The summary of a lost run, over the frozen room: another run of the same kind, the workshop, the
// title, the run's seed and its replay.
#include "core/game/BoardPages.hpp"
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Retry, Workshop, Title, CopySeed, SaveReplay };

constexpr ButtonName Names[] = {
    {Act::Retry, "retry", MsgId::DeathRetry},
    {Act::Workshop, "death_meta", MsgId::ButtonWorkshop},
    {Act::Title, "title", MsgId::ButtonToTitle},
    {Act::CopySeed, "copy_seed", MsgId::ButtonCopySeed},
    {Act::SaveReplay, "save_replay", MsgId::ButtonSaveReplay},
};

void Update(Game& g, const InputFrame& input, float) {
    if (BoardScreens::AskIfDue(g)) return;
    if (input.ConfirmPressed) g.StartRun();  // always a normal run; the retry button repeats the mode
    if (input.CancelPressed) g.ExitToTitle();
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::Death, Names, g.Settings.TextLanguage());
    b.Add(Act::Retry, RectI(68, 176, 78, 18), UiButton::StylePrimary);
    b.Add(Act::Workshop, RectI(153, 176, 78, 18), UiButton::StyleNormal);
    b.Add(Act::Title, RectI(238, 176, 78, 18), UiButton::StyleNormal);
    // Beside the summary, under the run's seed.
    if (g.Run != nullptr && g.LastStats) b.Add(Act::CopySeed, RectI(216, 96, 64, 16), UiButton::StyleNormal);
    if (!g.Keeper.LastReplay.empty()) b.Add(Act::SaveReplay, RectI(264, 25, 62, 14), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Retry:
            // The same kind of run again: the chosen seed once more, the daily challenge (now practice).
            if (g.Mode == RunMode::Seeded) {
                g.StartSeededRun(g.LastSeed, g.LastEndless);
            } else if (IsDaily(g.Mode)) {
                g.StartDailyRun();
            } else {
                g.StartRun(g.LastEndless);
            }
            break;
        case Act::Workshop:
            g.Run.reset();
            g.OpenScreen(ScreenId::Meta, ScreenId::Death);
            break;
        case Act::Title: g.ExitToTitle(); break;  // queues its own "uiMove"
        case Act::CopySeed: g.CopySeed(); break;
        case Act::SaveReplay: g.SaveLastReplay(); break;
    }
}

}  // namespace

constinit const ScreenPart DeathPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
};

}  // namespace Halvane::Core
