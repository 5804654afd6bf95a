#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Enums.hpp"

namespace Halvane::Core {
class ISaveStore;
}

namespace Halvane::EngineLayer {

// The game's sound player on OpenAL Soft: 24 effects on a pool of eight voices (stolen in turn when
// all play) and four looping music moods on two voices that cross-fade, with the music ducked while a
// menu covers the run. All samples are synthesised once before the first frame.
//
// Nothing here ever stops the game: without an audio device (or when one fails) every call is a
// quiet no-op, and only the first problem of the player's life is logged, as one warning line.
class EngineAudio {
public:
    static constexpr float MusicBaseVolume = 0.55f;
    static constexpr float SfxBaseVolume = 0.55f;
    static constexpr float CrossfadeSeconds = 1.0f;
    static constexpr float PauseDuck = 0.35f;
    static constexpr float SfxRepeatGuardSeconds = 0.02f;
    static constexpr int32_t SfxVoiceCount = 8;
    static constexpr int32_t MoodCount = 4;
    static constexpr const char* PrefMusic = "halvane.audio.music";
    static constexpr const char* PrefSfx = "halvane.audio.sfx";
    static constexpr const char* PrefMaster = "halvane.audio.master";

    // Samples of every effect (catalogue order) and of each music mood (by mood number), 44.1 kHz mono.
    struct Catalogue {
        std::vector<std::pair<std::string, std::vector<float>>> Sfx;
        std::array<std::vector<float>, MoodCount> Music;
        double SynthMs = 0.0;  // how long synthesising took, counted into the start-up log line
    };
    // Synthesises the whole catalogue (in parallel where that is faster).
    static Catalogue Synthesise();

    // `prefs` keeps the player's own three settings; it may be null (defaults, nothing saved).
    EngineAudio(Core::ISaveStore* prefs, const Catalogue& catalogue);
    ~EngineAudio();
    EngineAudio(const EngineAudio&) = delete;
    EngineAudio& operator=(const EngineAudio&) = delete;

    static EngineAudio* Instance() { return _instance; }
    bool MusicEnabled() const { return _musicEnabled; }
    bool SfxEnabled() const { return _sfxEnabled; }
    float MasterVolume() const { return _masterVolume; }

    void Play(std::string_view sfx, float volume, float pitch);
    void SetMusicEnabled(bool on);
    void SetSfxEnabled(bool on);
    void SetMasterVolume(float v);
    void SetMood(MusicMood mood, bool paused);
    void StopAll();
    // Once per displayed frame with the unscaled frame time in seconds.
    void Update(float dt);

    // For tests and tools.
    bool HasDevice() const { return _context != nullptr; }
    int32_t SfxClipCount() const { return static_cast<int32_t>(_sfxClips.size()); }
    int32_t MusicClipCount() const;
    float MusicGain() const { return _musicGain; }
    bool Fading() const { return _fading; }
    bool SfxVoicePlaying(int32_t index) const;
    // The pitch an effect voice was last started with (1 when none).
    float SfxVoicePitch(int32_t index) const;
    // The effect an effect voice holds (playing or finished), empty when none.
    std::string SfxVoiceEffect(int32_t index) const;
    // The mood whose loop the active music voice plays, or −1.
    int32_t PlayingMood() const;
    const std::string& FirstWarning() const { return _firstWarning; }
    double Now() const { return _time; }

private:
    using Voice = uint32_t;  // an OpenAL source, 0 = none
    struct Clip {
        uint32_t Buffer = 0;
        int32_t Samples = 0;
    };

    void OpenDevice();
    void LoadPrefs();
    void SavePrefs();
    void CreateSources();
    void GenerateClips(const Catalogue& catalogue);
    uint32_t MakeClip(const std::vector<float>& samples);
    Voice NextSfxVoice();
    void EnsureMusicPlaying();
    void StartCrossfade(int32_t mood);
    void StopMusicSources();
    void StopSfxSources();
    bool IsPlaying(Voice v) const;
    bool IsPlayingClip(Voice v, uint32_t buffer) const;
    void StartLoop(Voice v, uint32_t buffer);
    void SetGain(Voice v, float gain);
    bool Failed();  // true (and a warning) when OpenAL reported an error since the last check
    void Warn(const std::string& message);

    static EngineAudio* _instance;

    Core::ISaveStore* _prefs = nullptr;
    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    bool _floatFormat = false;
    bool _canTellLoss = false;  // the device reports being unplugged
    bool _deviceLost = false;
    std::string _failingOp;

    bool _musicEnabled = true;
    bool _sfxEnabled = true;
    float _masterVolume = 1.0f;
    bool _musicStopped = false;
    bool _paused = false;
    int32_t _mood = 0;
    bool _warned = false;
    std::string _firstWarning;
    Voice _musicA = 0;
    Voice _musicB = 0;
    Voice _activeMusic = 0;
    Voice _fadingOut = 0;
    bool _fading = false;
    float _fadeT = 0.0f;
    float _musicGain = 0.0f;
    std::array<Voice, SfxVoiceCount> _sfxVoices{};
    int32_t _sfxCursor = 0;
    std::array<Clip, MoodCount> _musicClips{};
    std::map<std::string, Clip, std::less<>> _sfxClips;
    std::map<std::string, double, std::less<>> _lastSfxTime;
    double _time = 0.0;  // unscaled seconds since creation
};

}  // namespace Halvane::EngineLayer
