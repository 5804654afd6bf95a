#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Mixer.hpp"
#include "audio/VoiceOutput.hpp"
#include "core/foundation/SoundIds.hpp"

namespace Halvane::EngineLayer {

// The game's sound player on OpenAL Soft: the desktop's back end of the engine-free mixer. The mixer
// (Mix()) decides which of the two music and eight effect voices plays what and how loud; this class
// owns the OpenAL device, the sources and the sample buffers, and carries out what the mixer tells it.
// All effects are synthesised before the first frame; a music loop may also arrive later
// (AddMusicLoop). OpenAL is handed every clip as 16-bit samples (half the memory of its own copies of
// float clips; the synthesised samples themselves are unchanged).
//
// The host talks to the mixer: the frame's sounds, settings and mood (Mixer::FollowFrame), StopAll on
// quitting. Every call comes from the frame thread, AddMusicLoop too.
//
// Nothing here ever stops the game: without an audio device (or when one fails) the mixer decides
// nothing and every call is a quiet no-op, and only the first problem of the player's life is logged,
// as one warning line.
class EngineAudio final : public Core::Audio::VoiceOutput {
public:
    using Mixer = Core::Audio::Mixer;
    static constexpr int32_t SfxVoiceCount = Mixer::SfxVoiceCount;
    static constexpr int32_t MoodCount = Mixer::MoodCount;

    // Samples of every effect (by effect id) and of each music mood (by mood number), 44.1 kHz mono.
    // An empty entry is a clip that is not there (yet).
    struct Catalogue {
        std::array<std::vector<float>, Core::SfxIdCount> Sfx;
        std::array<std::vector<float>, MoodCount> Music;
        double SynthMs = 0.0;  // how long synthesising took, counted into the start-up log line
    };
    // Synthesises the whole catalogue (in parallel where that is faster).
    static Catalogue Synthesise();
    // What must be there before the first frame: every effect (a few ms). The music loops are left
    // empty, to be made by SynthesiseLoop after it, the menu's first (LaterMoods), and handed over
    // with AddMusicLoop; the mixer fades each in when its mood is wanted.
    static Catalogue SynthesiseEffects();
    static std::vector<MusicMood> LaterMoods();
    // One loop on the calling thread (any thread), the same samples as Synthesise gives.
    static std::vector<float> SynthesiseLoop(MusicMood mood);
    // Samples as OpenAL is given them: 16-bit, s × 32767 rounded to nearest (halves to even) after
    // clamping to [−1, 1]; NaN is silence.
    static std::vector<int16_t> ToPcm16(std::span<const float> samples);

    explicit EngineAudio(const Catalogue& catalogue);
    ~EngineAudio() override;
    EngineAudio(const EngineAudio&) = delete;
    EngineAudio& operator=(const EngineAudio&) = delete;

    static EngineAudio* Instance() { return _instance; }
    // What the game asks for goes here. A second player (Instance() is another) and a player without
    // a device have a mixer that keeps the settings and decides nothing.
    Mixer& Mix() { return _mixer; }
    const Mixer& Mix() const { return _mixer; }

    // Uploads a loop that was missing from the catalogue. It starts at once when its mood is the one
    // wanted. False when the mood already has a loop, the samples are empty or the device refused them.
    bool AddMusicLoop(MusicMood mood, const std::vector<float>& samples);
    // The same with the loop already in 16 bits (ToPcm16), as the worker that made it hands it over.
    bool AddMusicLoopPcm(MusicMood mood, const std::vector<int16_t>& pcm);

    // ---- The mixer's voices (Core::Audio::VoiceOutput) ----
    void StartEffect(int32_t voice, Core::SfxId sfx, float gain, float pitch) override;
    void StartLoop(int32_t voice, MusicMood mood, float gain) override;
    void SetGain(int32_t voice, float gain) override;
    void Stop(int32_t voice) override;
    // Also where a lost device shows first: every voice stops at once.
    bool IsPlaying(int32_t voice) override;

    // For tests and tools. The voice queries read OpenAL itself, not the mixer.
    bool HasDevice() const { return _context != nullptr; }
    bool SfxVoicePlaying(int32_t index) const;
    // The pitch an effect voice was last started with (1 when none).
    float SfxVoicePitch(int32_t index) const;
    // The effect an effect voice holds (playing or finished), none before its first start.
    std::optional<Core::SfxId> SfxVoiceEffect(int32_t index) const;
    // The mood whose loop the active music voice plays, or −1.
    int32_t PlayingMood() const;
    const std::string& FirstWarning() const { return _firstWarning; }

private:
    void OpenDevice();
    void CreateSources();
    void GenerateClips(const Catalogue& catalogue);
    uint32_t MakeClip(const std::vector<int16_t>& pcm);
    uint32_t MakeMusicClip(int32_t mood, const std::vector<int16_t>& pcm);
    uint32_t Source(int32_t voice) const;
    bool SourcePlaying(uint32_t source) const;
    void Play(uint32_t source, uint32_t buffer, bool loop, float gain, float pitch);
    void CheckDevice();
    bool Failed(std::string_view op);  // true (and a warning) when OpenAL reported an error since the last check
    void Warn(const std::string& message);

    static EngineAudio* _instance;

    Mixer _mixer;
    void* _device = nullptr;    // ALCdevice*
    void* _context = nullptr;   // ALCcontext*
    bool _canTellLoss = false;  // the device reports being unplugged
    bool _deviceLost = false;
    bool _warned = false;
    std::string _firstWarning;
    std::array<uint32_t, Mixer::VoiceCount> _sources{};    // OpenAL sources by mixer voice number, 0 = none
    std::array<uint32_t, Core::SfxIdCount> _sfxBuffers{};  // by effect id, 0 = none
    std::array<uint32_t, MoodCount> _musicBuffers{};       // by mood, 0 = none
};

}  // namespace Halvane::EngineLayer
