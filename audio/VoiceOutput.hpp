#pragma once
#include <cstdint>

#include "core/foundation/SoundIds.hpp"

namespace Halvane::Core::Audio {

// What the mixer needs of an audio library: its voices (Mixer::VoiceCount of them, the two music
// voices first), each started with a clip, made louder or quieter, stopped, and asked whether it still
// plays. A back end keeps one sample buffer per effect and per music loop, under the effect's id and
// the loop's mood, and tells the mixer which it holds (Mixer::AddEffect, Mixer::AddMusicLoop); the
// mixer only ever starts those. OpenAL Soft on the desktop (host/EngineAudio) and Web Audio in the
// browser (web/WebAudio) implement it; tests record the calls.
//
// The mixer decides, the back end obeys: nothing here chooses a voice, a level or a mood.
class VoiceOutput {
public:
    virtual ~VoiceOutput() = default;

    // Stops whatever `voice` plays, then plays the effect once from its beginning at `gain` (linear,
    // 0..1) and `pitch` (playback rate, 0.25..3).
    virtual void StartEffect(int32_t voice, SfxId sfx, float gain, float pitch) = 0;
    // Stops whatever the music voice plays, then loops the mood's loop from its beginning at `gain`.
    virtual void StartLoop(int32_t voice, EngineLayer::MusicMood mood, float gain) = 0;
    // The level of whatever the voice holds, playing or not.
    virtual void SetGain(int32_t voice, float gain) = 0;
    virtual void Stop(int32_t voice) = 0;
    // Whether the voice's last start still plays: false once a one-shot effect has run out, or when the
    // device stopped it.
    virtual bool IsPlaying(int32_t voice) = 0;

protected:
    VoiceOutput() = default;
    VoiceOutput(const VoiceOutput&) = default;
    VoiceOutput& operator=(const VoiceOutput&) = default;
};

}  // namespace Halvane::Core::Audio
