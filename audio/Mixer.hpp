#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/game/FrameOutput.hpp"

namespace Halvane::Core::Audio {

// What a back end must do to one of its voices.
enum class VoiceAction : int32_t {
    Start = 0,    // stop whatever the voice plays, then play Clip from its beginning
    SetGain = 1,  // change the level of whatever the voice holds, playing or not
    Stop = 2,
};

struct VoiceCommand {
    VoiceAction Action = VoiceAction::Stop;
    int32_t Voice = 0;    // 0..Mixer::VoiceCount-1
    int32_t Clip = -1;    // Start: the mood number on a music voice, the effect number on an effect voice
    bool Loop = false;    // Start: loop until stopped
    float Gain = 0.0f;    // Start, SetGain: linear level 0..1
    float Pitch = 1.0f;   // Start: playback rate, 0.25..3
    uint32_t Serial = 0;  // Start: handed back to Mixer::VoiceFinished when this start ends by itself
};

// One voice as the mixer last decided it.
struct VoiceState {
    int32_t Clip = -1;  // the clip last started on it, kept after it ends; -1 before the first start
    bool Loop = false;
    bool Playing = false;
    float Gain = 0.0f;
    float Pitch = 1.0f;
    uint32_t Serial = 0;   // of the last start
    bool Missing = false;  // the back end could not make this voice; nothing is ever sent to it
};

// The game's sound mixing rules, without any audio library: effects on a pool of eight voices
// (stolen in turn when all play), the mood's music loop on one of two voices with a one-second linear
// cross-fade between moods, a slewed music level, ducking while a menu covers the run, and the
// player's switches and volumes.
//
// The mixer decides; a back end (OpenAL, Web Audio, …) obeys. After each call the back end applies
// Commands() in order, then ClearCommands(). It tells the mixer when a voice ended by itself
// (a one-shot effect running out, a lost device) through VoiceFinished, so the pool and the music
// know what is still playing. Clips are named by number: the back end registers each effect and
// music loop it could make, keeps its own sample buffers under those numbers and plays them when told.
//
// All calls come from one thread. Nothing here allocates per frame once the effect names are known.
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
    static constexpr int32_t MoodCount = 4;
    // Voice numbers: the two music voices first, then the effect voices in pool order.
    static constexpr int32_t MusicVoiceA = 0;
    static constexpr int32_t MusicVoiceB = 1;
    static constexpr int32_t NoVoice = -1;
    static constexpr int32_t SfxVoice(int32_t index) { return MusicVoiceCount + index; }

    // Without an output (no audio device) the mixer keeps the settings and the clock and decides
    // nothing: no voice starts and the music level stays where it is.
    explicit Mixer(bool hasOutput = true);

    // ---- What the back end has ----
    // An effect clip under its catalogue name (exact, case-sensitive). Returns its clip number; a
    // name registered again points at the new number from then on.
    int32_t AddEffect(std::string_view name);
    // A music loop for its mood, at start-up or later. When the loop of the wanted mood arrives while
    // music is on, it starts: cross-fading from the loop that plays, or fading in over a cross-fade
    // when music was meant to be heard but had nothing to play.
    void AddMusicLoop(EngineLayer::MusicMood mood);
    // The back end could not make this voice: it is never chosen.
    void SetVoiceMissing(int32_t voice);
    // The back end saw the voice end by itself; `serial` is the one of the Start it ended (a report
    // about an earlier start of the same voice is ignored).
    void VoiceFinished(int32_t voice, uint32_t serial);

    // ---- What the game asks for ----
    // Start effect `sfx` once at `volume` (0..1, scaled by the volumes) and `pitch`.
    void Play(std::string_view sfx, float volume, float pitch);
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

    // ---- What the back end must do ----
    const std::vector<VoiceCommand>& Commands() const { return _commands; }
    void ClearCommands() { _commands.clear(); }

    // ---- State ----
    bool HasOutput() const { return _hasOutput; }
    bool MusicEnabled() const { return _musicEnabled; }
    bool SfxEnabled() const { return _sfxEnabled; }
    float MasterVolume() const { return _masterVolume; }
    float MusicVolume() const { return _musicVolume; }
    float SfxVolume() const { return _sfxVolume; }
    float MusicGain() const { return _musicGain; }
    bool Fading() const { return _fading; }
    double Now() const { return _time; }  // unscaled seconds since creation
    int32_t EffectCount() const { return static_cast<int32_t>(_effects.size()); }
    std::string_view EffectName(int32_t clip) const;
    bool HasMusicLoop(EngineLayer::MusicMood mood) const;
    int32_t MusicLoopCount() const;
    const VoiceState& Voice(int32_t voice) const;
    // The voice playing (or fading in) the wanted mood's loop, or NoVoice.
    int32_t ActiveMusicVoice() const { return _activeMusic; }
    // The mood whose loop the active music voice plays, or −1.
    int32_t PlayingMood() const;
    // The effect an effect voice (pool index 0..7) holds, playing or ended; empty when none.
    std::string_view SfxVoiceEffect(int32_t index) const;

private:
    bool IsPlaying(int32_t voice) const;
    bool IsPlayingClip(int32_t voice, int32_t clip) const;
    bool Usable(int32_t voice) const;
    void StartVoice(int32_t voice, int32_t clip, bool loop, float gain, float pitch);
    void SetGain(int32_t voice, float gain);
    void StopVoice(int32_t voice);
    int32_t NextSfxVoice();
    void EnsureMusicPlaying();
    void StartCrossfade(int32_t mood);
    void FadeMusicTo(int32_t voice, int32_t mood, int32_t fadingOut);
    void StopMusicVoices();
    void StopSfxVoices();
    static void ChangeVolume(float& volume, float v);

    bool _hasOutput = true;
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
    uint32_t _serial = 0;
    double _time = 0.0;
    std::array<VoiceState, VoiceCount> _voices{};
    std::array<bool, MoodCount> _loops{};
    std::map<std::string, int32_t, std::less<>> _effects;  // name → clip number
    std::vector<std::string> _effectNames;                 // clip number → name
    std::vector<double> _lastStart;                        // clip number → time of its last start
    std::vector<VoiceCommand> _commands;
};

}  // namespace Halvane::Core::Audio
