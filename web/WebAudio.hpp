#pragma once
#include <cstdint>

#include "audio/Mixer.hpp"
#include "audio/VoiceOutput.hpp"
#include "core/foundation/SoundIds.hpp"

namespace Halvane::WebLayer {

// The game's sound player in the browser: the Web Audio back end of the engine-free mixer, like the
// desktop's OpenAL player. The mixer (Mix()) decides which voice plays what and how loud; the page
// (web/page.js) keeps the samples as Web Audio buffers, by effect id and by mood, and a source and gain
// node per voice, and this class carries the mixer's decisions over to it.
//
// The samples are made by a worker off the page's thread and arrive one clip at a time, before the
// game is made or after it, in any order: a new player takes every clip the page already holds, and
// each one that arrives later comes through ClipReady. The music of a mood starts as soon as its loop
// is there. Without Web Audio the mixer decides nothing and every call is a quiet no-op.
class WebAudio final : public Core::Audio::VoiceOutput {
public:
    using Mixer = Core::Audio::Mixer;

    WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // The page holds the loop of mood `index` (music) or effect `index` (its id) now. Numbers outside
    // the catalogue are ignored, and so is a clip the player has already.
    void ClipReady(bool music, int32_t index);

    // What the game asks for goes here.
    Mixer& Mix() { return _mixer; }
    const Mixer& Mix() const { return _mixer; }

    // ---- The mixer's voices (Core::Audio::VoiceOutput) ----
    void StartEffect(int32_t voice, Core::SfxId sfx, float gain, float pitch) override;
    void StartLoop(int32_t voice, EngineLayer::MusicMood mood, float gain) override;
    void SetGain(int32_t voice, float gain) override;
    void Stop(int32_t voice) override;
    bool IsPlaying(int32_t voice) override;

private:
    Mixer _mixer;
};

}  // namespace Halvane::WebLayer
