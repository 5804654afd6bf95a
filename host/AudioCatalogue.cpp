// Where the player's sounds come from: the synthesiser, once, at start-up.
#include <chrono>

#include "audio/Audio.hpp"
#include "host/EngineAudio.hpp"

namespace Halvane::EngineLayer {

EngineAudio::Catalogue EngineAudio::Synthesise() {
    using Core::Audio::AudioSynth;
    const auto start = std::chrono::steady_clock::now();
    Core::Audio::AudioBank bank = AudioSynth::CreateAll();  // on every hardware thread
    Catalogue c;
    const std::vector<std::string> names = AudioSynth::SfxNames();
    c.Sfx.reserve(names.size());
    for (size_t i = 0; i < names.size() && i < bank.Sfx.size(); ++i)
        c.Sfx.emplace_back(names[i], std::move(bank.Sfx[i]));
    for (size_t m = 0; m < c.Music.size(); ++m) c.Music[m] = std::move(bank.Music[m]);
    c.SynthMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
}

}  // namespace Halvane::EngineLayer
