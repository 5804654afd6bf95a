/*
 * Carries the mixer's decisions to the page's voices. Calls that may change what is heard run
 * inside Decide, which first tells the mixer which voices have ended, then lets it decide, then
 * sends its queued commands to the page. When the mixer has no output, the decision still runs but
 * the page is left alone.
 */
#include "web/WebAudio.hpp"

#include "audio/AudioSynth.hpp"
#include "web/Browser.hpp"

namespace Halvane::WebLayer {

using Core::Audio::AudioSynth;

WebAudio::WebAudio() : _mixer(halvane_audio_available() != 0) {}

template <typename Decision>
void WebAudio::Decide(Decision&& decision) {
    // Finished voices are reported first so that the decision does not work from voices that have
    // already fallen silent.
    if (_mixer.HasOutput()) CollectFinishedVoices();
    decision();
    if (_mixer.HasOutput()) ApplyMixer();
}

void WebAudio::CollectFinishedVoices() {
    for (int32_t voice = 0; voice < Mixer::VoiceCount; ++voice) {
        const Core::Audio::VoiceState& v = _mixer.Voice(voice);
        // The serial tells the mixer which start of the voice has ended.
        if (v.Playing && halvane_audio_playing(voice) == 0) _mixer.VoiceFinished(voice, v.Serial);
    }
}

void WebAudio::ApplyMixer() {
    using Core::Audio::VoiceAction;
    for (const Core::Audio::VoiceCommand& c : _mixer.Commands()) {
        switch (c.Action) {
            case VoiceAction::Start: {
                // The lowest voice numbers are the music ones. Their clip is passed on as it is,
                // while an effect's clip is the mixer's own number and must be translated to the
                // catalogue index the page knows.
                const bool music = c.Voice < Mixer::MusicVoiceCount;
                const int32_t clip = music ? c.Clip : _clipEffects[static_cast<size_t>(c.Clip)];
                halvane_audio_start(c.Voice, music ? 1 : 0, clip, c.Loop ? 1 : 0, c.Gain, c.Pitch);
                break;
            }
            case VoiceAction::SetGain: halvane_audio_gain(c.Voice, c.Gain); break;
            case VoiceAction::Stop: halvane_audio_stop(c.Voice); break;
        }
    }
    // Without this, the next call would send the same commands again and restart their sounds.
    _mixer.ClearCommands();
}

void WebAudio::AddEffect(int32_t catalogueIndex) {
    if (catalogueIndex < 0 || catalogueIndex >= AudioSynth::SfxCount) return;
    const int32_t clip = _mixer.AddEffect(AudioSynth::SfxList[static_cast<size_t>(catalogueIndex)]);
    // Clip numbers come from the mixer, so the table grows to fit; slots not yet assigned hold -1.
    if (clip >= static_cast<int32_t>(_clipEffects.size())) _clipEffects.resize(static_cast<size_t>(clip) + 1, -1);
    _clipEffects[static_cast<size_t>(clip)] = catalogueIndex;
}

void WebAudio::AddMusicLoop(int32_t mood) {
    if (mood < 0 || mood >= Mixer::MoodCount) return;
    // Goes through Decide, unlike AddEffect, because the arrival of a loop can start music at
    // once.
    Decide([&] { _mixer.AddMusicLoop(static_cast<EngineLayer::MusicMood>(mood)); });
}

void WebAudio::Play(std::string_view sfx) {
    Decide([&] { _mixer.Play(sfx, 1.0f, 1.0f); });
}

void WebAudio::FollowSettings(const Core::AudioSettings& settings) {
    Decide([&] { _mixer.FollowSettings(settings); });
}

void WebAudio::SetMusicEnabled(bool on) {
    Decide([&] { _mixer.SetMusicEnabled(on); });
}

void WebAudio::SetSfxEnabled(bool on) {
    Decide([&] { _mixer.SetSfxEnabled(on); });
}

// The volume setters send nothing to the page themselves; commands the mixer may queue for them go
// out with the next call through Decide, such as the frame's Update.
void WebAudio::SetMasterVolume(float v) { _mixer.SetMasterVolume(v); }

void WebAudio::SetMusicVolume(float v) { _mixer.SetMusicVolume(v); }

void WebAudio::SetSfxVolume(float v) { _mixer.SetSfxVolume(v); }

void WebAudio::FollowMood(EngineLayer::MusicMood mood, bool paused) {
    Decide([&] { _mixer.FollowMood(mood, paused); });
}

void WebAudio::SetMood(EngineLayer::MusicMood mood, bool paused) {
    Decide([&] { _mixer.SetMood(mood, paused); });
}

void WebAudio::StopAll() {
    Decide([&] { _mixer.StopAll(); });
}

void WebAudio::Update(float dt) {
    Decide([&] { _mixer.Update(dt); });
}

}  // namespace Halvane::WebLayer
