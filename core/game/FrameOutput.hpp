#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardTransport.hpp"
#include "core/foundation/Enums.hpp"
#include "core/foundation/SoundIds.hpp"
#include "core/persist/GameSettings.hpp"

namespace Halvane::Core {

// The sound settings as the speakers should have them: the player's settings with the mute key's
// toggle applied. A mixer takes them as they are: master volume, then the music and effect levels on
// top of it (Mixer::SetMasterVolume, SetMusicVolume, SetSfxVolume).
struct AudioSettings {
    bool MusicOn = true;
    bool SfxOn = true;
    float Volume = GameSettings::DefaultVolume;            // master volume, 0..1
    float MusicVolume = GameSettings::DefaultMusicVolume;  // 0..1
    float SfxVolume = GameSettings::DefaultSfxVolume;      // 0..1

    bool operator==(const AudioSettings&) const = default;
};

// A replay file for the host to keep: a run journal's bytes, written unchanged. The desktop keeps them
// in the data directory's replays/ folder (at most a few of the automatic ones, oldest dropped first;
// the player's own are never dropped), the browser offers them as a download. How it went comes back
// to the game in the host's next frame (HostEvents::ReplaysKept).
struct ReplaySave {
    enum class Kind : int32_t {
        Own = 0,        // the player asked for it (保存回放)
        Automatic = 1,  // a finished run, kept without asking
        Refused = 2,    // a suspended run this build cannot continue, kept so that it is not lost
    };
    std::vector<uint8_t> Bytes;
    std::string FileName;  // suggested: ASCII letters, digits and dashes, ending in ".hvr"
    Kind What = Kind::Own;
    // The history's entry of the run it is a replay of (RunHistory ids count from 1); 0 for none. It
    // comes back with how the file was kept (ReplayKept::RunId), so the entry learns its file's name.
    int32_t RunId = 0;
};

// Everything a host acts on after a frame of the game, in one place. Every host applies it with
// ApplyFrameOutput (core/game/HostSeam.hpp), in this order: the cursor, the fullscreen wish, the
// clipboard, the sound (the mixer takes SfxAudio, plays Sfx, then Audio and Mood/MusicPaused:
// Mixer::FollowFrame), writes Replays, lists the replay files kept and reads the one asked for; when
// QuitRequested it saves (Game::SaveProfile), stops the sound and ends instead of drawing the frame.
struct FrameOutput {
    float Dt = 0.0f;  // s the game stepped this frame; the renderer animates by the same step
    // Sounds to play, oldest first, each at volume 1 and pitch 1.
    std::vector<SfxId> Sfx;
    // The settings the frame's sounds are played at: as the frame began, after its mute and volume
    // keys (so the click of a volume step is heard at the new level). A setting a menu changed in the
    // frame comes after its sounds, in Audio.
    AudioSettings SfxAudio;
    AudioSettings Audio;
    EngineLayer::MusicMood Mood = EngineLayer::MusicMood::Menu;
    bool MusicPaused = false;  // ducked under a menu
    bool QuitRequested = false;
    // Replay files to write, oldest first.
    std::vector<ReplaySave> Replays;
    // The system's mouse cursor: hidden while the touch controls show, while the game draws its own
    // crosshair on the run and while a gamepad plays the run.
    bool ShowCursor = true;
    // The player wants the game to fill the screen (the 全屏 setting). A host with a fullscreen mode
    // follows it when it changes (a start-up choice for one session, or the window manager's own
    // switch, is not undone every frame); one without ignores it. What the window then does comes
    // back in HostEvents::Fullscreen, and the setting follows that.
    bool Fullscreen = false;
    // Text to put on the system clipboard this frame (the copy-seed button: "7K3M-QX6M"); empty for
    // nothing. Each request comes in one frame only.
    std::string ClipboardText;
    // The game wants to know which replay files the host keeps (the history is opening, or the game has
    // just started): the answer comes in HostEvents::ReplayFiles.
    bool ListReplays = false;
    // A kept replay file the game wants to play (the history's 观看), by the name the host gave it
    // (ReplayKept::File); empty for none. Its bytes come in HostEvents::ReplayRead.
    std::string ReadReplay;
    // The daily board's HTTP requests for the host to send (BoardTransport.hpp); the answers come back
    // in a later frame's HostEvents::Board.
    BoardRequests Board{};
};

}  // namespace Halvane::Core
