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

// A recording with no outcome leaves the switch and gets the cut-off title, as does a value
// outside the enum.
MsgId OutcomeTitle(JournalOutcome outcome) {
    switch (outcome) {
        case JournalOutcome::Death: return MsgId::ReplayOutcomeDeath;
        case JournalOutcome::Victory: return MsgId::VictoryTitle;
        case JournalOutcome::Abandon: return MsgId::ReplayOutcomeAbandon;
        case JournalOutcome::None: break;
    }
    return MsgId::ReplayOutcomeCut;
}

}  // namespace

// Layers go down in order: the run, its HUD, the fade, then either the strip or the summary, so
// neither of those two lies under the fade.
void GameRenderer::DrawReplay(const Game& g) {
    const ReplayViewer* viewer = g.Viewer.get();
    const RunState* run = viewer != nullptr ? viewer->Run() : nullptr;
    // The pointer may be null here, with no viewer or a viewer without a run; the HUD takes a
    // reference and so needs the check.
    DrawRun(run);
    if (run != nullptr) DrawHud(g, *run);
    DrawRunFade(run);
    // Both drawings below dereference viewer and run, so nothing past this point may run without
    // them.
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
    // During a drag two positions are in use. With the replay at frame 300 and the bar held at
    // 900, the knob and the time text show 900 while the gold part still ends at 300.
    const int64_t shown = dragged ? viewer.Drag.Frame : viewer.Frame();
    const int knob = Bar::XAtFrame(viewer, shown);
    const int played = Bar::XAtFrame(viewer, viewer.Frame());
    C.FillRect(Bar::TrackX, Bar::TrackY, Bar::TrackW, Bar::TrackH, Opaque(44, 40, 34));
    // XAtFrame gives a screen x, so the track's left edge is taken off to get a width.
    C.FillRect(Bar::TrackX, Bar::TrackY, played - Bar::TrackX, Bar::TrackH, Opaque(150, 118, 58));
    // Three pixels wide, with the middle one on the frame's x.
    C.FillRect(knob - 1, Bar::StripTop, 3, Bar::TrackH + 2, dragged ? Opaque(255, 236, 180) : Palette::Gold);

    Text::DrawCentered(C, std::to_string(viewer.Speed()) + "×", 74, 201, Palette::Gold);
    if (viewer.Paused) Text::Draw(Face(), C, Txt(MsgId::ReplayPaused), 150, 201, Palette::Danger);
    // Time and frame number both come from the shown position, so a drag previews where it would
    // land.
    const std::string where =
        Txt(MsgId::ReplayWhere, {{"time", FormatTime(static_cast<float>(viewer.SecondsAt(shown)))},
                                 {"length", FormatTime(static_cast<float>(viewer.DurationSeconds()))},
                                 {"frame", shown}});
    // Right-aligned to x = 340: a text 120 px wide starts at 220.
    Text::Draw(Face(), C, where, 340 - Text::Measure(Face(), where, 1), 201,
               dragged ? Opaque(255, 236, 180) : Opaque(180, 174, 158));
    Text::Draw(Face(), C, Txt(MsgId::ReplayMark), 4, Bar::StripTop - 14, Opaque(150, 142, 126).WithAlpha(0.8f));
}

void GameRenderer::DrawReplaySummary(const ReplayViewer& viewer, const RunState& run) {
    C.FillRectBlend(0, 0, Canvas::Width, Canvas::Height, Opaque(6, 6, 10), 0.72f);
    AuditLayer();
    Panel(96, 36, 192, 138);
    const JournalInfo& info = viewer.Info();
    Text::DrawCentered(Face(), C, Txt(MsgId::ReplayEnded), 192, 42, Opaque(150, 142, 126));
    // Only a victory is gold; death, abandoning and a cut-off recording share the danger colour.
    const Rgba titleColour = info.Outcome == JournalOutcome::Victory ? Palette::Gold : Palette::Danger;
    Text::DrawCenteredShadow(Face(), C, Txt(OutcomeTitle(info.Outcome)), 192, 58, titleColour, Opaque(6, 4, 6), 2);
    // An endless run has no last depth to measure against, so its text leaves out the maximum.
    const std::string depth =
        run.Endless ? Txt(MsgId::SummaryDepthEndless, {{"depth", run.Stats.DepthReached}})
                    : Txt(MsgId::SummaryDepthOf, {{"depth", run.Stats.DepthReached}, {"max", Cfg::MaxDepth}});
    // Labels start at x = 116 and values at 196; the calls below step y by 13.
    const auto row = [&](MsgId label, const std::string& value, int y) {
        Text::Draw(Face(), C, Txt(label), 116, y, Opaque(140, 138, 126));
        Text::Draw(Face(), C, value, 196, y, Palette::TextMain);
    };
    row(MsgId::SummaryDepth, depth, 84);
    row(MsgId::SummaryKills, std::to_string(run.Stats.Kills), 97);
    row(MsgId::ReplayTime, FormatTime(run.Stats.Time), 110);
    // The seed is read from the recording's header, while the figures above come from the replayed
    // run's state.
    row(MsgId::SeedLineLabel, SeedCode::Format(info.Header.Seed), 123);
    // The text only decides whether the mismatch line appears; its wording is not drawn.
    const std::string failure = viewer.FailureText();
    if (!failure.empty()) Text::DrawCentered(Face(), C, Txt(MsgId::ReplayMismatch), 192, 136, Palette::Danger);
}

void ScreenDrawings::Replay(GameRenderer& r, const Game& g) { r.DrawReplay(g); }

}  // namespace Halvane::Core::Rendering
