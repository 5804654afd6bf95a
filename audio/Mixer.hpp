#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "audio/VoiceOutput.hpp"
#include "core/foundation/SoundIds.hpp"
#include "core/game/FrameOutput.hpp"

namespace Halvane::Core::Audio {

// One voice as the mixer last decided it.
struct VoiceState {
    int32_t Clip = -1;  // the mood (music voice) or effect id (effect voice) last started on it, kept
                        // after it ends; -1 before the first start
    bool Loop = false;
    bool Playing = false;
    float Gain = 0.0f;
    float Pitch = 1.0f;
    bool Missing = false;  // the back end could not make this voice; nothing is ever sent to it
};

// The game's sound mixing rules, without any audio library: effects on a pool of eight voices
// (stolen in turn when all play), the mood's music loop on one of two voices with a one-second linear
// cross-fade between moods, a slewed music level, ducking while a menu covers the run, and the
// player's switches and volumes.
//
// The mixer decides; a back end (VoiceOutput: OpenAL, Web Audio, …) obeys. Each call that may change
// what plays first asks the back end which voices it still plays (a one-shot effect running out, a
// lost device), then tells it what to start, set or stop. The host talks to the mixer only: the
// frame's sounds, settings and mood (FollowFrame), and the clips its back end holds.
//
// All calls come from one thread. Nothing here allocates once it is made.
class Mixer {
public:
    static constexpr float MusicBaseVolume = 0.55f;
    static constexpr float SfxBaseVolume = 0.55f;
    static constexpr float CrossfadeSeconds = 1.0f;
    static constexpr float PauseDuck = 0.35f;
    static constexpr float SfxRepeatGuardSeconds = 0.02f;
    // Music level change per second: silence to full level at master 1 takes about a quarter second.
    static constexpr float MusicSlewPerSecond = 2.2004f;
    static constexpr float MinPitch = 0.25f;
    static constexpr float MaxPitch = 3.0f;
    static constexpr int32_t MusicVoiceCount = 2;
    static constexpr int32_t SfxVoiceCount = 8;
    static constexpr int32_t VoiceCount = MusicVoiceCount + SfxVoiceCount;
    static constexpr int32_t MoodCount = MusicMoodCount;
    // Voice numbers: the two music voices first, then the effect voices in pool order.
    static constexpr int32_t MusicVoiceA = 0;
    static constexpr int32_t MusicVoiceB = 1;
    static constexpr int32_t NoVoice = -1;
    static constexpr int32_t SfxVoice(int32_t index) { return MusicVoiceCount + index; }

    // Without an output (no audio device) the mixer keeps the settings and the clock and decides
    // nothing: no voice starts and the music level stays where it is. The output must outlive the mixer.
    explicit Mixer(VoiceOutput* output = nullptr);

    // ---- What the back end has ----
    // The back end holds the samples of this effect now (again: no change).
    void AddEffect(SfxId sfx);
    // A music loop for its mood, at start-up or later. When the loop of the wanted mood arrives while
    // music is on, it starts: cross-fading from the loop that plays, or fading in over a cross-fade
    // when music was meant to be heard but had nothing to play.
    void AddMusicLoop(EngineLayer::MusicMood mood);
    // The back end could not make this voice: it is never chosen.
    void SetVoiceMissing(int32_t voice);

    // ---- What the game asks for ----
    // A frame's sounds as FrameOutput has them, in its order: the settings its sounds play at
    // (SfxAudio), the sounds, the settings after the frame (Audio), the mood, then the clock runs on by
    // `frameSeconds` (the real, unscaled time of the frame).
    void FollowFrame(const Core::FrameOutput& out, float frameSeconds);
    // Start effect `sfx` once at `volume` (0..1, scaled by the volumes) and `pitch`.
    void Play(SfxId sfx, float volume, float pitch);
    void SetMusicEnabled(bool on);
    void SetSfxEnabled(bool on);
    // Each of the three volumes is 0..1 (NaN reads as 1) and multiplies the level. Effects already
    // playing keep theirs; the music follows through its slew.
    void SetMasterVolume(float v);
    void SetMusicVolume(float v);
    void SetSfxVolume(float v);
    // The player's sound settings as a frame of the game wants them: each switch and volume that
    // differs from the mixer's (beyond float noise, relative 1e-6) is changed; the rest is left alone.
    void FollowSettings(const Core::AudioSettings& settings);
    // The mood as a frame of the game wants it: passed on to SetMood only when it or the duck changed
    // since the last call (or on the first), so a frame that wants what the last one wanted changes
    // nothing — also after StopAll.
    void FollowMood(EngineLayer::MusicMood mood, bool paused);
    // The wanted loop, and whether a menu covers the run (the music is ducked then).
    void SetMood(EngineLayer::MusicMood mood, bool paused);
    // Silences everything; the music stays off until the next SetMood or switching it on again.
    void StopAll();
    // Once per displayed frame with the unscaled frame time in seconds.
    void Update(float dt);

    // ---- State ----
    bool HasOutput() const { return _output != nullptr; }
    bool MusicEnabled() const { return _musicEnabled; }
    bool SfxEnabled() const { return _sfxEnabled; }
    float MasterVolume() const { return _masterVolume; }
    float MusicVolume() const { return _musicVolume; }
    float SfxVolume() const { return _sfxVolume; }
    float MusicGain() const { return _musicGain; }
    bool Fading() const { return _fading; }
    double Now() const { return _time; }  // unscaled seconds since creation
    bool HasEffect(SfxId sfx) const;
    int32_t EffectCount() const;
    bool HasMusicLoop(EngineLayer::MusicMood mood) const;
    int32_t MusicLoopCount() const;
    const VoiceState& Voice(int32_t voice) const;
    // The voice playing (or fading in) the wanted mood's loop, or NoVoice.
    int32_t ActiveMusicVoice() const { return _activeMusic; }
    // The mood whose loop the active music voice plays, or −1.
    int32_t PlayingMood() const;
    // The effect an effect voice (pool index 0..7) holds, playing or ended; none before its first start.
    std::optional<SfxId> SfxVoiceEffect(int32_t index) const;

private:
    // Asks the back end which of the voices the mixer thinks busy still play.
    void CollectFinishedVoices();
    bool IsPlaying(int32_t voice) const;
    bool IsPlayingClip(int32_t voice, int32_t clip) const;
    bool Usable(int32_t voice) const;
    void StartEffect(int32_t voice, SfxId sfx, float gain, float pitch);
    void StartLoop(int32_t voice, int32_t mood);
    void SetGain(int32_t voice, float gain);
    void StopVoice(int32_t voice);
    int32_t NextSfxVoice();
    void EnsureMusicPlaying();
    void StartCrossfade(int32_t mood);
    void FadeMusicTo(int32_t voice, int32_t mood, int32_t fadingOut);
    void StopMusicVoices();
    void StopSfxVoices();
    static void ChangeVolume(float& volume, float v);

    VoiceOutput* _output = nullptr;
    bool _moodFollowed = false;  // FollowMood has passed a mood on
    EngineLayer::MusicMood _followedMood = EngineLayer::MusicMood::Menu;
    bool _followedPaused = false;
    bool _musicEnabled = true;
    bool _sfxEnabled = true;
    float _masterVolume = 1.0f;
    float _musicVolume = 1.0f;
    float _sfxVolume = 1.0f;
    bool _musicStopped = false;
    bool _paused = false;
    int32_t _mood = 0;
    int32_t _activeMusic = NoVoice;
    int32_t _fadingOut = NoVoice;
    bool _fading = false;
    float _fadeT = 0.0f;  // cross-fade progress 0..1
    float _musicGain = 0.0f;
    int32_t _sfxCursor = 0;
    double _time = 0.0;
    std::array<VoiceState, VoiceCount> _voices{};
    std::array<bool, MoodCount> _loops{};
    std::array<bool, SfxIdCount> _effects{};      // by effect id: the back end holds it
    std::array<double, SfxIdCount> _lastStart{};  // by effect id: the time of its last start
};

}  // namespace Halvane::Core::Audio
