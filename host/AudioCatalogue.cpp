// Where the player's sounds come from: the synthesiser, at start-up and just after it.
#include <chrono>

#include "audio/Audio.hpp"
#include "host/EngineAudio.hpp"

namespace Halvane::EngineLayer {

namespace {

using Core::Audio::AudioSynth;

EngineAudio::Catalogue FromBank(Core::Audio::AudioBank bank, std::chrono::steady_clock::time_point start) {
    EngineAudio::Catalogue c;
    for (size_t i = 0; i < c.Sfx.size() && i < bank.Sfx.size(); ++i) c.Sfx[i] = std::move(bank.Sfx[i]);
    for (size_t m = 0; m < c.Music.size() && m < bank.Music.size(); ++m) c.Music[m] = std::move(bank.Music[m]);
    c.SynthMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
}

}  // namespace

EngineAudio::Catalogue EngineAudio::Synthesise() {
    const auto start = std::chrono::steady_clock::now();
    return FromBank(AudioSynth::CreateAll(), start);  // on every core the process may use
}

EngineAudio::Catalogue EngineAudio::SynthesiseEffects() {
    const auto start = std::chrono::steady_clock::now();
    Core::Audio::AudioBank bank;
    for (int32_t i = 0; i < Core::SfxIdCount; ++i)
        bank.Sfx.push_back(AudioSynth::CreateSfx(static_cast<Core::SfxId>(i)));
    return FromBank(std::move(bank), start);
}

std::vector<MusicMood> EngineAudio::LaterMoods() {
    // The title's own loop first: it is the one the player hears while the others are made.
    std::vector<MusicMood> moods{MusicMood::Menu};
    for (const int m : AudioSynth::LaterMoods) moods.push_back(static_cast<MusicMood>(m));
    return moods;
}

std::vector<float> EngineAudio::SynthesiseLoop(MusicMood mood) {
    // One thread: this runs beside the game's frames and must leave them a core.
    return AudioSynth::CreateMusicLoop(static_cast<int>(mood), 1);
}

}  // namespace Halvane::EngineLayer
