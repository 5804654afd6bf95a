#include "core/game/HostSeam.hpp"

#include <utility>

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
    for (const ReplaySave& r : out.Replays) {
        ReplayKept kept = sink.KeepReplay(r);
        kept.RunId = r.RunId;
        next.ReplaysKept.push_back(std::move(kept));
    }
    // Keeping a file may have dropped an old one: the game hears what is kept now.
    if (out.ListReplays || !out.Replays.empty()) {
        if (std::optional<std::vector<std::string>> files = sink.ListReplays()) next.ReplayFiles = std::move(files);
    }
    if (!out.ReadReplay.empty()) {
        if (std::optional<ReplayBytes> read = sink.ReadReplay(out.ReadReplay)) next.ReplayRead = std::move(read);
    }
    if (!out.Board.Send.empty()) sink.SendBoard(out.Board);
    if (!out.QuitRequested) return true;
    sink.Quit();
    return false;
}

}  // namespace Halvane::Core
