/*
 * Turns the mixer's voice calls into calls on the page, and tells the mixer which clips the page
 * holds. Clips that came before construction and those that come later both pass through
 * ClipReady.
 */
#include "web/WebAudio.hpp"

#include "web/Browser.hpp"

namespace Halvane::WebLayer {

WebAudio::WebAudio() : _mixer(halvane_audio_available() != 0 ? this : nullptr) {
    if (!_mixer.HasOutput()) return;
    // What the worker finished before the game was made: on a slow phone, all of it.
    for (int32_t i = 0; i < Core::SfxIdCount; ++i) {
        if (halvane_audio_has_clip(0, i) != 0) ClipReady(false, i);
    }
    for (int32_t m = 0; m < Core::MusicMoodCount; ++m) {
        if (halvane_audio_has_clip(1, m) != 0) ClipReady(true, m);
    }
}

void WebAudio::ClipReady(bool music, int32_t index) {
    if (music) {
        const auto mood = static_cast<EngineLayer::MusicMood>(index);
        // The range test runs first, so the mixer is not asked about a mood outside the catalogue;
        // a repeated loop stops at the second test.
        if (Core::IsMusicMood(mood) && !_mixer.HasMusicLoop(mood)) _mixer.AddMusicLoop(mood);
    } else {
        _mixer.AddEffect(static_cast<Core::SfxId>(index));
    }
}

void WebAudio::StartEffect(int32_t voice, Core::SfxId sfx, float gain, float pitch) {
    // The second argument picks the catalogue, as in halvane_audio_has_clip: 0 for effects, 1 for
    // music.
    halvane_audio_start(voice, 0, static_cast<int32_t>(sfx), 0, gain, pitch);
}

void WebAudio::StartLoop(int32_t voice, EngineLayer::MusicMood mood, float gain) {
    halvane_audio_start(voice, 1, static_cast<int32_t>(mood), 1, gain, 1.0f);
}

void WebAudio::SetGain(int32_t voice, float gain) { halvane_audio_gain(voice, gain); }

void WebAudio::Stop(int32_t voice) { halvane_audio_stop(voice); }

bool WebAudio::IsPlaying(int32_t voice) { return halvane_audio_playing(voice) != 0; }

}  // namespace Halvane::WebLayer
