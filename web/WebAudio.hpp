#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/Mixer.hpp"
#include "core/foundation/Enums.hpp"

namespace Halvane::WebLayer {

// The game's sound player in the browser: one back end of the engine-free mixer, like the desktop's
// OpenAL player. The mixer decides which voice plays what and how loud; the page (web/halvane.js)
// keeps the samples as Web Audio buffers and a source and gain node per voice, and this class carries
// the mixer's decisions over to it. The samples are made by a worker off the page's thread and arrive
// one clip at a time (AddEffect, AddMusicLoop); the music of a mood starts as soon as its loop is there.
//
// The host pushes the player's settings every frame, from the game's own. Without Web Audio every
// call is a quiet no-op.
class WebAudio {
public:
    using Mixer = Core::Audio::Mixer;

    WebAudio();

    // The page holds effect `catalogueIndex` (AudioSynth::SfxList) or the loop of `mood` now.
    void AddEffect(int32_t catalogueIndex);
    void AddMusicLoop(int32_t mood);

    void Play(std::string_view sfx);
    // The frame's sound settings, each applied where it differs from the player's (Mixer::FollowSettings).
    void FollowSettings(const Core::AudioSettings& settings);
    void SetMusicEnabled(bool on);
    void SetSfxEnabled(bool on);
    void SetMasterVolume(float v);
    // Music and effect levels on top of the master volume, 0..1 (1 = the usual mix).
    void SetMusicVolume(float v);
    void SetSfxVolume(float v);
    // Mixer::FollowMood: a mood passed on only when it changed.
    void FollowMood(EngineLayer::MusicMood mood, bool paused);
    void SetMood(EngineLayer::MusicMood mood, bool paused);
    void StopAll();
    // Once per displayed frame with the unscaled frame time in seconds.
    void Update(float dt);

    bool MusicEnabled() const { return _mixer.MusicEnabled(); }
    bool SfxEnabled() const { return _mixer.SfxEnabled(); }
    float MasterVolume() const { return _mixer.MasterVolume(); }
    float MusicVolume() const { return _mixer.MusicVolume(); }
    float SfxVolume() const { return _mixer.SfxVolume(); }
    const Mixer& State() const { return _mixer; }

private:
    // One mixer call between what the page reports and what it must do next.
    template <typename Decision>
    void Decide(Decision&& decision);
    void CollectFinishedVoices();
    void ApplyMixer();

    Mixer _mixer;
    std::vector<int32_t> _clipEffects;  // the mixer's effect clip number → catalogue index
};

}  // namespace Halvane::WebLayer
