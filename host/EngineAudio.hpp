#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/Mixer.hpp"
#include "core/foundation/Enums.hpp"

namespace Halvane::EngineLayer {

// The game's sound player on OpenAL Soft: one back end of the engine-free mixer, which decides which
// of the two music and eight effect voices plays what and how loud; this class owns the OpenAL
// device, the sources and the sample buffers, and applies the mixer's decisions to them. All samples
// are synthesised before the first frame; a music loop may also arrive later (AddMusicLoop).
//
// The player's settings are not kept here: the host pushes them every frame from the game's own.
// Every call comes from the frame thread, AddMusicLoop too.
//
// Nothing here ever stops the game: without an audio device (or when one fails) every call is a
// quiet no-op, and only the first problem of the player's life is logged, as one warning line.
class EngineAudio {
public:
    using Mixer = Core::Audio::Mixer;
    static constexpr float MusicBaseVolume = Mixer::MusicBaseVolume;
    static constexpr float SfxBaseVolume = Mixer::SfxBaseVolume;
    static constexpr float CrossfadeSeconds = Mixer::CrossfadeSeconds;
    static constexpr float PauseDuck = Mixer::PauseDuck;
    static constexpr float SfxRepeatGuardSeconds = Mixer::SfxRepeatGuardSeconds;
    static constexpr int32_t SfxVoiceCount = Mixer::SfxVoiceCount;
    static constexpr int32_t MoodCount = Mixer::MoodCount;

    // Samples of every effect (catalogue order) and of each music mood (by mood number), 44.1 kHz
    // mono. An empty music entry is a loop that is not there (yet).
    struct Catalogue {
        std::vector<std::pair<std::string, std::vector<float>>> Sfx;
        std::array<std::vector<float>, MoodCount> Music;
        double SynthMs = 0.0;  // how long synthesising took, counted into the start-up log line
    };
    // Synthesises the whole catalogue (in parallel where that is faster).
    static Catalogue Synthesise();
    // What must be there before the first frame: every effect (a few ms). The music loops are left
    // empty, to be made by SynthesiseLoop after it, the menu's first (LaterMoods), and handed over
    // with AddMusicLoop; the player fades each in when its mood is wanted.
    static Catalogue SynthesiseEffects();
    static std::vector<MusicMood> LaterMoods();
    // One loop on the calling thread (any thread), the same samples as Synthesise gives.
    static std::vector<float> SynthesiseLoop(MusicMood mood);

    explicit EngineAudio(const Catalogue& catalogue);
    ~EngineAudio();
    EngineAudio(const EngineAudio&) = delete;
    EngineAudio& operator=(const EngineAudio&) = delete;

    static EngineAudio* Instance() { return _instance; }
    bool MusicEnabled() const { return _mixer.MusicEnabled(); }
    bool SfxEnabled() const { return _mixer.SfxEnabled(); }
    float MasterVolume() const { return _mixer.MasterVolume(); }
    float MusicVolume() const { return _mixer.MusicVolume(); }
    float SfxVolume() const { return _mixer.SfxVolume(); }

    void Play(std::string_view sfx, float volume, float pitch);
    // The frame's sound settings, each applied where it differs from the player's (Mixer::FollowSettings).
    void FollowSettings(const Core::AudioSettings& settings);
    void SetMusicEnabled(bool on);
    void SetSfxEnabled(bool on);
    void SetMasterVolume(float v);
    // Music and effect levels on top of the master volume, 0..1 (1 = the usual mix).
    void SetMusicVolume(float v);
    void SetSfxVolume(float v);
    // Mixer::FollowMood: a mood passed on only when it changed.
    void FollowMood(MusicMood mood, bool paused);
    void SetMood(MusicMood mood, bool paused);
    // Uploads a loop that was missing from the catalogue. It starts at once when its mood is the one
    // wanted. False when the mood already has a loop, the samples are empty or the device refused them.
    bool AddMusicLoop(MusicMood mood, const std::vector<float>& samples);
    void StopAll();
    // Once per displayed frame with the unscaled frame time in seconds.
    void Update(float dt);

    // For tests and tools. The voice queries read OpenAL itself, not the mixer.
    bool HasDevice() const { return _context != nullptr; }
    int32_t SfxClipCount() const { return _mixer.EffectCount(); }
    int32_t MusicClipCount() const { return _mixer.MusicLoopCount(); }
    float MusicGain() const { return _mixer.MusicGain(); }
    bool Fading() const { return _mixer.Fading(); }
    bool SfxVoicePlaying(int32_t index) const;
    // The pitch an effect voice was last started with (1 when none).
    float SfxVoicePitch(int32_t index) const;
    // The effect an effect voice holds (playing or finished), empty when none.
    std::string SfxVoiceEffect(int32_t index) const;
    // The mood whose loop the active music voice plays, or −1.
    int32_t PlayingMood() const;
    const std::string& FirstWarning() const { return _firstWarning; }
    double Now() const { return _mixer.Now(); }

private:
    void OpenDevice();
    void CreateSources();
    void GenerateClips(const Catalogue& catalogue);
    uint32_t MakeClip(const std::vector<float>& samples);
    uint32_t MakeMusicClip(int32_t mood, const std::vector<float>& samples);
    uint32_t SfxSource(int32_t index) const;
    bool IsPlaying(uint32_t source) const;
    // Tells the mixer about every voice OpenAL has finished since the last look.
    void CollectFinishedVoices();
    // Carries out the mixer's decisions.
    void ApplyMixer();
    // One mixer call between what OpenAL reports and what it must do next; `failure` prefixes the
    // warning when OpenAL refuses.
    template <typename Decision>
    void Decide(std::string_view failure, Decision&& decision);
    bool Failed(std::string_view op);  // true (and a warning) when OpenAL reported an error since the last check
    void Warn(const std::string& message);

    static EngineAudio* _instance;

    Mixer _mixer;
    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    bool _floatFormat = false;
    bool _canTellLoss = false;  // the device reports being unplugged
    bool _deviceLost = false;
    bool _warned = false;
    std::string _firstWarning;
    std::array<uint32_t, Mixer::VoiceCount> _sources{};  // OpenAL sources by mixer voice number, 0 = none
    std::vector<uint32_t> _sfxBuffers;                   // by the mixer's effect clip number, 0 = none
    std::array<uint32_t, MoodCount> _musicBuffers{};     // by mood, 0 = none
};

}  // namespace Halvane::EngineLayer
