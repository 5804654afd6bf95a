#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/board/BoardClient.hpp"
#include "core/foundation/Enums.hpp"
#include "core/game/FrameOutput.hpp"
#include "core/text/Language.hpp"

// Everything that passes between the game and a host, besides the devices (DeviceState) and the
// picture (GameRenderer): what the host can do, given once when the game is made (HostCaps); what
// happened to the window and what the host learned after acting, handed in with the next frame
// (HostEvents); and the frame's output applied in its one order (ApplyFrameOutput, through the
// host's HostSink). The game never calls the host, and the host never writes the game's fields.
namespace Halvane::Core {

// What a host can do, given to the game when it is made.
struct HostCaps {
    // The host can end the program. A browser page cannot close itself: the title then has no quit
    // button and Escape there does nothing.
    bool CanQuit = true;
    // The host can fill the screen: the settings screen shows its 全屏 row.
    bool CanFullscreen = false;
    // The touch controls show from the first frame (otherwise they come with the first touch).
    bool TouchFromStart = false;
    // Shown beside the version on the title: "ENGINE" on the desktop, "WEB" in the browser.
    std::string BuildTag = "ENGINE";
    // The language the system (the browser) asks for, and one asked for on this start only (--lang):
    // the game speaks it while the player has chosen none (GameSettings::TextLanguage).
    Language SystemLanguage = Language::Chinese;
    std::optional<Language> StartLanguage{};
    // The daily board's client: the system's random bytes, the command line's server, a page's origin
    // (BoardSetup). None of them: no key is made and no server is known until the profile names one.
    BoardSetup Board{};
};

// How a replay file the game asked for was kept: written or offered (Ok), and where the player finds it.
struct ReplayKept {
    ReplayKept() = default;
    ReplayKept(ReplaySave::Kind what, bool ok, std::string where, std::string file = std::string(), int32_t runId = 0)
        : What(what), Ok(ok), Where(std::move(where)), File(std::move(file)), RunId(runId) {}

    ReplaySave::Kind What = ReplaySave::Kind::Own;
    bool Ok = false;
    std::string Where;  // "replays/d3-death.hvr", "下载/d3-death.hvr"
    // The name the host keeps it under and reads it back by (FrameOutput::ReadReplay):
    // "auto-20250611-120000-d3-death.hvr"; empty when the host cannot read it back.
    std::string File;
    int32_t RunId = 0;  // the ReplaySave's (ApplyFrameOutput copies it)
};

// A kept replay file's bytes, as the game asked for them (FrameOutput::ReadReplay).
struct ReplayBytes {
    std::string File;
    bool Ok = false;  // false: the host no longer has it, or could not read it
    std::vector<uint8_t> Bytes;
};

// Why a host that keeps replays in a store of its own (the browser's) could not keep one.
enum class ReplayStorage : int32_t {
    Fine = 0,
    Full = 1,         // no room left, even after the oldest automatic replays were dropped
    Unavailable = 2,  // the page may not use the storage (a private window, a blocked site)
};

// What happened to the window and the devices since the last frame, and what the host learned after
// acting on the last frame's output.
struct HostEvents {
    bool FocusLost = false;    // the window lost the keyboard focus (another window, minimised, a hidden tab)
    bool FocusGained = false;  // it got the focus back: the click that did it is not meant for the game
    // A gamepad was unplugged. Which one does not matter: with several, the one pulled may be the one in
    // the player's hands while an idle one remains (DeviceState::Pad.Connected says whether any do).
    bool PadRemoved = false;
    // Whether the window (the page) fills the screen now, when that changed or the host has just acted
    // on it: the player's own key (F11, Alt+Enter), the browser's Escape or its first tap, the window
    // manager, a wish that could not be followed. The 全屏 setting follows it and is saved. Empty: as
    // it was.
    std::optional<bool> Fullscreen{};
    // The replay files of the last frame's output, in their order (ApplyFrameOutput fills these in).
    std::vector<ReplayKept> ReplaysKept{};
    // The names of the replay files the host keeps now (ReplayKept::File), when the game asked
    // (FrameOutput::ListReplays), after the host kept one, or when they changed by themselves; empty:
    // not said this frame.
    std::optional<std::vector<std::string>> ReplayFiles{};
    // The bytes of the replay file the game asked for (FrameOutput::ReadReplay): in the next frame, or
    // later from a host whose store answers later (the browser's).
    std::optional<ReplayBytes> ReplayRead{};
    // A replay could not be kept by the host's own store: the player is told, play goes on.
    ReplayStorage StorageTrouble = ReplayStorage::Fine;
    // The answers to the daily board's requests that came since the last frame (BoardTransport.hpp).
    BoardAnswers Board{};
};

// What a host does with a frame's output, in its own platform's terms. Each host implements it once;
// ApplyFrameOutput calls it in the one order and only with what changed where that matters.
class HostSink {
public:
    virtual ~HostSink() = default;
    // The system's mouse cursor shown or hidden; called when that changes.
    virtual void ShowCursor(bool shown) = 0;
    // The 全屏 setting changed: fill the screen or leave it (a browser may have to wait for the player's
    // next key, click or tap). A host that learns how it went says so in the next frame's
    // HostEvents::Fullscreen.
    virtual void WantFullscreen(bool on) = 0;
    // A text for the system clipboard.
    virtual void CopyText(const std::string& text) = 0;
    // The frame's sounds, their settings and the music, with the frame's real time in s for the sound's
    // clock: the mixer takes them as they are (Mixer::FollowFrame).
    virtual void FollowSound(const FrameOutput& out, float frameSeconds) = 0;
    // Writes (or offers) a replay file and says how that went.
    virtual ReplayKept KeepReplay(const ReplaySave& replay) = 0;
    // The names of the replay files kept now, after KeepReplay or when the game asks
    // (FrameOutput::ListReplays); nothing from a host that keeps none it could read back, or that says so
    // in HostEvents::ReplayFiles by itself when its store has answered.
    virtual std::optional<std::vector<std::string>> ListReplays() { return std::nullopt; }
    // The bytes of a kept replay file (FrameOutput::ReadReplay), or nothing when they come later in
    // HostEvents::ReplayRead. A host that keeps none says it cannot.
    virtual std::optional<ReplayBytes> ReadReplay(const std::string& file) { return ReplayBytes{file, false, {}}; }
    // The daily board's requests to send, without waiting for them; their answers go into a later
    // frame's HostEvents::Board. A host without a network leaves it as it is: the client then hears
    // nothing and counts each as a timeout.
    virtual void SendBoard(const BoardRequests& requests) { (void)requests; }
    // The game asked to quit: save the profile (Game::SaveProfile), stop the sound and end.
    virtual void Quit() = 0;
};

// What a host has already done about the output, so that only changes reach it.
struct HostShown {
    bool Cursor = true;  // the cursor shows when a host starts
    // The 全屏 wish the host has acted on: the saved setting when it opened its window by it (the
    // desktop), false when it has done nothing yet (the browser asks at the first frame that wants it).
    bool FullscreenWish = false;
};

// Applies a frame's output in its one order: the cursor, the fullscreen wish, the clipboard, the sound
// (the settings the frame's sounds play at, the sounds, the settings after the frame, the music, the
// sound's clock run on by `frameSeconds`, the real time of the frame), the replay files (how each went
// goes into `next`, the host's next frame's events), the list of replay files kept (after keeping one,
// or when asked) and the one the game wants read, the board's requests and, last, quitting. False when
// the game asked to quit: the host then ends instead of drawing the frame.
bool ApplyFrameOutput(const FrameOutput& out, float frameSeconds, HostSink& sink, HostShown& shown, HostEvents& next);

}  // namespace Halvane::Core
