#include "core/game/HostSeam.hpp"

namespace Halvane::Core {

bool ApplyFrameOutput(const FrameOutput& out, float frameSeconds, HostSink& sink, HostShown& shown, HostEvents& next) {
    if (out.ShowCursor != shown.Cursor) {
        sink.ShowCursor(out.ShowCursor);
        shown.Cursor = out.ShowCursor;
    }
    // Only a change is followed: a start-up choice for one session (--windowed) and a window the player
    // or the window manager took out of full screen are not undone every frame.
    if (out.Fullscreen != shown.FullscreenWish) {
        sink.WantFullscreen(out.Fullscreen);
        shown.FullscreenWish = out.Fullscreen;
    }
    if (!out.ClipboardText.empty()) sink.CopyText(out.ClipboardText);
    sink.FollowSound(out, frameSeconds);
    for (const ReplaySave& r : out.Replays) next.ReplaysKept.push_back(sink.KeepReplay(r));
    if (!out.Board.Send.empty()) sink.SendBoard(out.Board);
    if (!out.QuitRequested) return true;
    sink.Quit();
    return false;
}

}  // namespace Halvane::Core
