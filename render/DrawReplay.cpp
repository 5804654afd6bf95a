// The replay screen: the recorded run drawn as in play, the viewer's strip along the bottom edge (the
// position bar over its buttons) and, once the run is over, its summary.
#include <string>

#include "core/game/Game.hpp"
#include "core/game/ReplayViewer.hpp"
#include "core/game/screens/ReplayBarLayout.hpp"
#include "core/persist/SeedCode.hpp"
#include "core/run/RunState.hpp"
#include "render/GameRenderer.hpp"
#include "render/Palette.hpp"
#include "render/ScreenDrawings.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

namespace {

std::string_view OutcomeTitle(JournalOutcome outcome) {
    switch (outcome) {
        case JournalOutcome::Death: return "倒 下";
        case JournalOutcome::Victory: return "核 心 归 位";
        case JournalOutcome::Abandon: return "放 弃";
        case JournalOutcome::None: break;
    }
    return "记 录 到 此";
}

}  // namespace

void GameRenderer::DrawReplay(const Game& g) {
    const ReplayViewer* viewer = g.Viewer.get();
    const RunState* run = viewer != nullptr ? viewer->Run() : nullptr;
    DrawRun(run);
    if (run != nullptr) DrawHud(g, *run);
    DrawRunFade(run);
    if (viewer == nullptr || run == nullptr) return;
    if (viewer->Finished()) {
        DrawReplaySummary(*viewer, *run);
    } else {
        DrawReplayBar(*viewer, *run);
    }
}

void GameRenderer::DrawReplayBar(const ReplayViewer& viewer, const RunState&) {
    namespace Bar = ReplayBarLayout;
    // Under the position bar and the buttons, which the frame's button pass draws on top.
    C.FillRectBlend(0, Bar::StripTop, Canvas::Width, Canvas::Height - Bar::StripTop, Opaque(6, 8, 12), 0.86f);
    // The track: the part played in gold, the rest dark; the knob where the replay is, or where the bar
    // is held while it is dragged (the replay catches up on release).
    const bool dragged = viewer.Drag.Active;
    const int64_t shown = dragged ? viewer.Drag.Frame : viewer.Frame();
    const int knob = Bar::XAtFrame(viewer, shown);
    const int played = Bar::XAtFrame(viewer, viewer.Frame());
    C.FillRect(Bar::TrackX, Bar::TrackY, Bar::TrackW, Bar::TrackH, Opaque(44, 40, 34));
    C.FillRect(Bar::TrackX, Bar::TrackY, played - Bar::TrackX, Bar::TrackH, Opaque(150, 118, 58));
    C.FillRect(knob - 1, Bar::StripTop, 3, Bar::TrackH + 2, dragged ? Opaque(255, 236, 180) : Palette::Gold);

    Text::DrawCentered(C, std::to_string(viewer.Speed()) + "×", 74, 201, Palette::Gold);
    if (viewer.Paused) Text::Draw(C, "已暂停", 150, 201, Palette::Danger);
    const std::string where = FormatTime(static_cast<float>(viewer.SecondsAt(shown))) + " / " +
                              FormatTime(static_cast<float>(viewer.DurationSeconds())) + "  帧 " +
                              std::to_string(shown);
    Text::Draw(C, where, 340 - Text::Measure(where, 1), 201, dragged ? Opaque(255, 236, 180) : Opaque(180, 174, 158));
    Text::Draw(C, "回放", 4, Bar::StripTop - 14, Opaque(150, 142, 126).WithAlpha(0.8f));
}

void GameRenderer::DrawReplaySummary(const ReplayViewer& viewer, const RunState& run) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(6, 6, 10), 0.72f);
    AuditLayer();
    Panel(96, 36, 192, 138);
    const JournalInfo& info = viewer.Info();
    Text::DrawCentered(C, "回放结束", 192, 42, Opaque(150, 142, 126));
    const Rgba titleColour = info.Outcome == JournalOutcome::Victory ? Palette::Gold : Palette::Danger;
    Text::DrawCenteredShadow(C, OutcomeTitle(info.Outcome), 192, 58, titleColour, Opaque(6, 4, 6), 2);
    const std::string depth = run.Endless
                                  ? "无尽 " + std::to_string(run.Stats.DepthReached)
                                  : std::to_string(run.Stats.DepthReached) + " / " + std::to_string(Cfg::MaxDepth);
    const auto row = [&](std::string_view label, const std::string& value, int y) {
        Text::Draw(C, label, 116, y, Opaque(140, 138, 126));
        Text::Draw(C, value, 196, y, Palette::TextMain);
    };
    row("抵达深度", depth, 84);
    row("击倒敌人", std::to_string(run.Stats.Kills), 97);
    row("用时", FormatTime(run.Stats.Time), 110);
    row("种子", SeedCode::Format(info.Header.Seed), 123);
    const std::string failure = viewer.FailureText();
    if (!failure.empty()) Text::DrawCentered(C, "记录与这一局对不上，提前结束", 192, 136, Palette::Danger);
}

void ScreenDrawings::Replay(GameRenderer& r, const Game& g) { r.DrawReplay(g); }

}  // namespace Halvane::Core::Rendering
