// The replay screen: a replay file played back by the ReplayViewer at 1×–8×, paused or a frame at a
// time, with its bar of buttons (the same keys do the same: Return or Space pauses, left and right or
// the volume keys change the speed, down or "." steps) and, once over, again or leave. Above the
// buttons, the position bar: a click or a drag (the mouse or a finger) moves the replay to the moment
// under it; PageUp / PageDown and the pad's LB / RB jump 10 s back or on, Home and End go to the start
// and the end.
#include <memory>
#include <string>

#include "core/game/Game.hpp"
#include "core/game/ReplayViewer.hpp"
#include "core/game/screens/ReplayBarLayout.hpp"
#include "core/game/screens/ScreenCommon.hpp"
#include "core/game/screens/ScreenPart.hpp"

namespace Halvane::Core {

namespace {

enum class Act : int32_t { Pause, Slower, Faster, Step, Again, Leave };

constexpr ButtonName Names[] = {
    {Act::Pause, "replay_pause"},  // the catalogue's ReplayPlay while paused, else ReplayPause
    {Act::Slower, "replay_slower", MsgId::ReplaySlower},
    {Act::Faster, "replay_faster", MsgId::ReplayFaster},
    {Act::Step, "replay_step", MsgId::ReplayStep},
    {Act::Again, "replay_again", MsgId::ReplayAgain},
    {Act::Leave, "replay_leave", MsgId::ReplayLeave},
};

// Back to where the replay was opened from: the history, or the title for a file the host opened.
void Leave(Game& g) {
    g.Viewer.reset();
    ScreenCommon::GoTo(g, g.ReplayReturn == ScreenId::History ? ScreenId::History : ScreenId::Title, SfxId::UiMove);
}

// The position bar under the pointer: a press takes hold of it, the held pointer drags it, the release
// lets go there. True when the bar took the frame: while it is held the replay stands still and the
// other keys wait, and the frame it is let go shows the moment it was left at.
bool DragBar(Game& g, ReplayViewer& viewer, const InputFrame& input) {
    ReplayViewer::BarDrag& drag = viewer.Drag;
    const bool pressed = !drag.Active;
    if (pressed) {
        if (!input.MouseLeftPressed || viewer.Finished() || !ReplayBarLayout::HitZone.Contains(g.MouseX, g.MouseY))
            return false;
        drag.Active = true;
        drag.FramesSinceSeek = 0;
    }
    drag.Frame = ReplayBarLayout::FrameAtX(viewer, g.MouseX);
    if (!input.MouseLeftDown) {
        // Let go (a click presses and lets go in one frame): the replay moves to where the bar was left.
        drag.Active = false;
        viewer.Seek(drag.Frame);
        g.AddSfx(SfxId::UiMove);
        return true;
    }
    // On the way the picture follows a forward drag, which plays on from where it is; a seek back plays
    // from the start and waits for the release. So does the very end: reached on the way it would end the
    // replay under the held bar and put its summary over it.
    if (pressed) return true;
    if (++drag.FramesSinceSeek >= ReplayBarLayout::DragSeekFrames && drag.Frame > viewer.Frame() &&
        drag.Frame < viewer.FrameCount()) {
        viewer.Seek(drag.Frame);
        drag.FramesSinceSeek = 0;
    }
    return true;
}

// PageUp / PageDown (the pad's LB / RB) and Home / End. True when one moved the replay.
bool SeekKeys(Game& g, ReplayViewer& viewer, const InputFrame& input) {
    if (input.SeekStartPressed) {
        viewer.Seek(0);
    } else if (input.SeekEndPressed) {
        viewer.Seek(viewer.FrameCount());
    } else if (input.SeekStep != 0) {
        viewer.Jump(input.SeekStep > 0 ? ReplayViewer::JumpSeconds : -ReplayViewer::JumpSeconds);
    } else {
        return false;
    }
    g.AddSfx(SfxId::UiMove);
    return true;
}

void Update(Game& g, const InputFrame& input, float dt) {
    ReplayViewer* viewer = g.Viewer.get();
    if (viewer == nullptr) {
        g.Screen = ScreenId::Title;
        return;
    }
    if (input.CancelPressed || input.PausePressed) {
        Leave(g);
        return;
    }
    if (DragBar(g, *viewer, input)) return;
    if (SeekKeys(g, *viewer, input)) return;
    if (input.PlayPausePressed || input.ConfirmPressed) {
        if (viewer->Finished()) {
            viewer->Restart();
        } else {
            viewer->TogglePause();
        }
        g.AddSfx(SfxId::UiSelect);
    }
    const int32_t speedStep = input.NavX + input.VolumeStep;
    if (speedStep != 0) {
        viewer->ChangeSpeed(speedStep);
        g.AddSfx(SfxId::UiMove);
    }
    if ((input.FrameStepPressed || input.NavY > 0) && viewer->Paused) viewer->StepOnce(g.Sfx);
    viewer->Advance(dt, g.Sfx);
}

void Build(Game& g) {
    const ReplayViewer* viewer = g.Viewer.get();
    if (viewer == nullptr) return;
    ScreenButtons b(g.Buttons, ScreenId::Replay, Names, g.Settings.TextLanguage());
    if (viewer->Finished()) {
        b.Add(Act::Again, RectI(120, 150, 68, 16), UiButton::StylePrimary);
        b.Add(Act::Leave, RectI(196, 150, 68, 16), UiButton::StyleNormal);
        return;
    }
    // The bar along the bottom edge, for the pointer and fingers; the keys do the same.
    b.Add(Act::Pause, 0, Tr(g.Settings.TextLanguage(), viewer->Paused ? MsgId::ReplayPlay : MsgId::ReplayPause),
          RectI(4, 201, 34, 13), UiButton::StylePrimary);
    b.Add(Act::Slower, RectI(42, 201, 16, 13), UiButton::StyleNormal);
    b.Add(Act::Faster, RectI(90, 201, 16, 13), UiButton::StyleNormal);
    b.Add(Act::Step, RectI(110, 201, 34, 13), UiButton::StyleNormal, viewer->Paused);
    b.Add(Act::Leave, RectI(346, 201, 34, 13), UiButton::StyleNormal);
}

void Press(Game& g, const ButtonPress& p) {
    ReplayViewer* viewer = g.Viewer.get();
    if (viewer == nullptr) return;
    switch (static_cast<Act>(p.Action.Code)) {
        case Act::Pause: viewer->TogglePause(); break;
        case Act::Slower: viewer->ChangeSpeed(-1); break;
        case Act::Faster: viewer->ChangeSpeed(1); break;
        case Act::Step: viewer->StepOnce(g.Sfx); break;
        case Act::Again: viewer->Restart(); break;
        case Act::Leave: Leave(g); return;  // queues its own "uiMove"
    }
    g.AddSfx(SfxId::UiSelect);
}

EngineLayer::MusicMood Mood(const Game& g) {
    return ScreenCommon::RunMood(g.Viewer != nullptr ? g.Viewer->Run() : nullptr);
}

}  // namespace

std::string Game::OpenReplay(std::span<const uint8_t> bytes) {
    auto viewer = std::make_unique<ReplayViewer>();
    const std::string error = viewer->Open(bytes, Keeper.GameVersion, Keeper.Fingerprint);
    if (!error.empty()) return error;
    // A run under way is not lost to a replay: it waits on the title like one the player quit.
    Keeper.SetAside(Run.get());
    Run.reset();
    Keeper.PendingRun.reset();
    RebindingIndex = -1;
    ReplayReturn = ScreenId::Title;
    Viewer = std::move(viewer);
    ScreenCommon::GoTo(*this, ScreenId::Replay, SfxId::UiSelect);
    return std::string();
}

constinit const ScreenPart ReplayPart{
    .Update = &Update,
    .Build = &Build,
    .Press = &Press,
    .Buttons = Names,
    .Mood = &Mood,
    .VolumeKeys = false,  // they change the speed
    .Keys = ScreenPart::MenuKeys::Own,
};

}  // namespace Halvane::Core
