// The question before a new run replaces a suspended one: give that one up (it ends and is kept as a
// replay) and start, or go back.
#include "core/game/Game.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Back, Start };

constexpr ButtonName Names[] = {
    {Act::Back, "confirm_back", "返回"},
    {Act::Start, "confirm_start", "放弃并开始"},
};

void Back(Game& g) {
    g.Keeper.PendingRun.reset();
    ScreenCommon::GoTo(g, g.Keeper.ConfirmReturn == ScreenId::ConfirmNewRun ? ScreenId::Title : g.Keeper.ConfirmReturn,
                       SfxId::UiMove);
}

void Start(Game& g) {
    if (!g.Keeper.PendingRun.has_value()) {
        g.Screen = ScreenId::Title;
        return;
    }
    const Game::PendingStart start = *g.Keeper.PendingRun;
    g.Keeper.PendingRun.reset();
    g.Keeper.AbandonSuspended();  // committed with the new run's start
    if (start.Mode == RunMode::Seeded) {
        g.StartSeededRun(start.Seed, start.Endless);
    } else if (IsDaily(start.Mode)) {
        g.StartDailyRun();
    } else {
        g.StartRun(start.Seed, start.Endless);
    }
}

void Update(Game& g, const InputFrame& input, float) {
    if (input.CancelPressed || input.PausePressed) Back(g);
}

void Build(Game& g) {
    ScreenButtons b(g.Buttons, ScreenId::ConfirmNewRun, Names);
    // 返回 first: the focus starts on the answer that loses nothing.
    b.Add(Act::Back, RectI(198, 124, 64, 16), UiButton::StylePrimary);
    b.Add(Act::Start, RectI(122, 124, 68, 16), UiButton::StyleDanger);
}

void Press(Game& g, const ButtonPress& p) {
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Back: Back(g); break;
        case Act::Start: Start(g); break;
    }
}

}  // namespace

constinit const ScreenPart ConfirmNewRunPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
};

}  // namespace Halvane::Core
