// The synthesis worker's module: the sound effects and music loops, made in a Web Worker so that the
// page never waits for them (web/synth-worker.js calls these and posts the samples to the page).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/AudioSynth.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;

// A malloc'd copy of the samples for the worker to read and free (SynthFree); null when empty.
float* Hand(const std::vector<float>& samples, int32_t* length) {
    *length = static_cast<int32_t>(samples.size());
    if (samples.empty()) return nullptr;
    auto* out = static_cast<float*>(std::malloc(samples.size() * sizeof(float)));
    if (out == nullptr) {
        *length = 0;
        return nullptr;
    }
    std::memcpy(out, samples.data(), samples.size() * sizeof(float));
    return out;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t SynthEffectCount() { return AudioSynth::SfxCount; }

EMSCRIPTEN_KEEPALIVE int32_t SynthMoodCount() { return AudioSynth::MoodCount; }

// 44.1 kHz mono samples of effect `index` (its SfxId); none outside the catalogue.
EMSCRIPTEN_KEEPALIVE float* SynthEffect(int32_t index, int32_t* length) {
    return Hand(AudioSynth::CreateSfx(static_cast<Halvane::Core::SfxId>(index)), length);
}

// The loop of `mood` (AudioSynth::MoodMenu …), exactly MusicLoopSamples long.
EMSCRIPTEN_KEEPALIVE float* SynthMusic(int32_t mood, int32_t* length) {
    return Hand(AudioSynth::CreateMusic(mood), length);
}

EMSCRIPTEN_KEEPALIVE void SynthFree(float* samples) { std::free(samples); }
}
