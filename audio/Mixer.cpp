/*
 * Decides which voice plays which clip at what level, and passes each decision on to the back end.
 * Requests for effects, moods and switches change the mixer's own record of the voices first and
 * then send the matching command. Update moves the clock, slews the one shared music level and
 * divides it between the two music voices during a cross-fade. Volume changes therefore reach the
 * music only at the next Update, while an effect's gain is fixed when it starts. The record is
 * refreshed from the back end before a voice is chosen, so that ended voices count as free.
 */
#include "audio/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Halvane::Core::Audio {

namespace {

// Any time minus this is infinite, so the first start of an effect passes the repeat guard even at
// time 0.
constexpr double NeverStarted = -std::numeric_limits<double>::infinity();
// Below this the music counts as silent and its voices may stop.
constexpr float SilentMusicGain = 0.0004f;
// Effects quieter than this are not worth a voice.
constexpr float InaudibleSfxGain = 0.001f;

// The tolerance is relative: around 0.5, differences up to about 0.0000005 count as equal.
bool NearlyEqual(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= 1e-6f * std::max(scale, 1e-30f);
}

int32_t MoodIndex(EngineLayer::MusicMood mood) { return static_cast<int32_t>(mood); }

}  // namespace

Mixer::Mixer(VoiceOutput* output) : _output(output) { _lastStart.fill(NeverStarted); }

void Mixer::AddEffect(SfxId sfx) {
    if (IsSfx(sfx)) _effects[static_cast<size_t>(sfx)] = true;
}

bool Mixer::HasEffect(SfxId sfx) const { return IsSfx(sfx) && _effects[static_cast<size_t>(sfx)]; }

int32_t Mixer::EffectCount() const { return static_cast<int32_t>(std::count(_effects.begin(), _effects.end(), true)); }

void Mixer::AddMusicLoop(EngineLayer::MusicMood mood) {
    const int32_t m = MoodIndex(mood);
    if (m < 0 || m >= MoodCount) return;
    _loops[static_cast<size_t>(m)] = true;
    // In these cases the loop is only noted; a later SetMood or SetMusicEnabled can start it.
    if (m != _mood || !_musicEnabled || _musicStopped || !HasOutput()) return;
    CollectFinishedVoices();
    // If another loop plays, EnsureMusicPlaying cross-fades from it; at level 0 it starts the loop
    // plainly and the slew raises it. A loop added again while it already plays is left alone.
    if (IsPlaying(_activeMusic) || _musicGain <= 0.0f) {
        EnsureMusicPlaying();
        return;
    }
    // The music is already up but had nothing to play: jumping in at that level would click, so the
    // loop fades in as the incoming half of a cross-fade.
    int32_t voice = _activeMusic == MusicVoiceA ? MusicVoiceB : MusicVoiceA;
    if (!Usable(voice)) voice = voice == MusicVoiceA ? MusicVoiceB : MusicVoiceA;
    // NoVoice as the outgoing voice means that nothing fades out; SetGain and StopVoice ignore it
    // during the fade.
    if (Usable(voice)) FadeMusicTo(voice, m, NoVoice);
}

void Mixer::SetVoiceMissing(int32_t voice) {
    if (voice < 0 || voice >= VoiceCount) return;
    VoiceState& v = _voices[static_cast<size_t>(voice)];
    v.Missing = true;
    v.Playing = false;
}

// Works in one direction only: a voice the back end has finished is marked free, but none is ever
// marked busy here. Clip stays, so the last sound can still be asked for.
void Mixer::CollectFinishedVoices() {
    if (_output == nullptr) return;
    for (int32_t voice = 0; voice < VoiceCount; ++voice) {
        VoiceState& v = _voices[static_cast<size_t>(voice)];
        if (v.Playing && !_output->IsPlaying(voice)) v.Playing = false;
    }
}

// Any number out of range, NoVoice included, reads as a voice that never started, so queries need
// no check of their own.
const VoiceState& Mixer::Voice(int32_t voice) const {
    static const VoiceState none{};
    if (voice < 0 || voice >= VoiceCount) return none;
    return _voices[static_cast<size_t>(voice)];
}

bool Mixer::HasMusicLoop(EngineLayer::MusicMood mood) const {
    const int32_t m = MoodIndex(mood);
    return m >= 0 && m < MoodCount && _loops[static_cast<size_t>(m)];
}

int32_t Mixer::MusicLoopCount() const { return static_cast<int32_t>(std::count(_loops.begin(), _loops.end(), true)); }

int32_t Mixer::PlayingMood() const {
    if (!IsPlaying(_activeMusic)) return -1;
    const int32_t clip = Voice(_activeMusic).Clip;
    return clip >= 0 && clip < MoodCount && _loops[static_cast<size_t>(clip)] ? clip : -1;
}

std::optional<SfxId> Mixer::SfxVoiceEffect(int32_t index) const {
    if (index < 0 || index >= SfxVoiceCount) return std::nullopt;
    const int32_t clip = Voice(SfxVoice(index)).Clip;
    if (clip < 0) return std::nullopt;
    return static_cast<SfxId>(clip);
}

bool Mixer::IsPlaying(int32_t voice) const { return voice != NoVoice && Voice(voice).Playing; }

bool Mixer::IsPlayingClip(int32_t voice, int32_t clip) const { return IsPlaying(voice) && Voice(voice).Clip == clip; }

bool Mixer::Usable(int32_t voice) const { return voice >= 0 && voice < VoiceCount && !Voice(voice).Missing; }

// The caller must have checked that the voice is usable and an output exists; neither is tested
// here.
void Mixer::StartEffect(int32_t voice, SfxId sfx, float gain, float pitch) {
    VoiceState& v = _voices[static_cast<size_t>(voice)];
    v.Clip = static_cast<int32_t>(sfx);
    v.Loop = false;
    v.Playing = true;
    v.Gain = gain;
    v.Pitch = pitch;
    _output->StartEffect(voice, sfx, gain, pitch);
}

void Mixer::StartLoop(int32_t voice, int32_t mood) {
    // From silence: the slew or the cross-fade brings the level up.
    VoiceState& v = _voices[static_cast<size_t>(voice)];
    v.Clip = mood;
    v.Loop = true;
    v.Playing = true;
    // The recorded gain must match the 0 sent below, because SetGain skips a value equal to the
    // record.
    v.Gain = 0.0f;
    v.Pitch = 1.0f;
    _output->StartLoop(voice, static_cast<EngineLayer::MusicMood>(mood), 0.0f);
}

// Unchanged gains are not sent again, so steady music costs the back end no calls although Update
// sets the gain every frame.
void Mixer::SetGain(int32_t voice, float gain) {
    if (!Usable(voice)) return;
    VoiceState& v = _voices[static_cast<size_t>(voice)];
    if (v.Gain == gain) return;
    v.Gain = gain;
    _output->SetGain(voice, gain);
}

void Mixer::StopVoice(int32_t voice) {
    if (!IsPlaying(voice)) return;
    _voices[static_cast<size_t>(voice)].Playing = false;
    _output->Stop(voice);
}

void Mixer::FollowFrame(const Core::FrameOutput& out, float frameSeconds) {
    FollowSettings(out.SfxAudio);
    // The clock stands still until Update, so an effect listed twice in one frame starts once: the
    // second request finds 0 seconds elapsed.
    for (const SfxId sfx : out.Sfx) Play(sfx, 1.0f, 1.0f);
    FollowSettings(out.Audio);
    FollowMood(out.Mood, out.MusicPaused);
    Update(frameSeconds);
}

void Mixer::Play(SfxId sfx, float volume, float pitch) {
    // Written as a negated comparison so that a NaN volume is refused too.
    if (!HasOutput() || !_sfxEnabled || !HasEffect(sfx) || !(volume > 0.0f)) return;
    const float gain = std::min(volume, 1.0f) * _masterVolume * _sfxVolume * SfxBaseVolume;
    // With master and effect volume both at 0.04, a full-volume effect gets 0.04 * 0.04 * 0.55 =
    // 0.00088 and is dropped. This comes before the time stamp, so an inaudible request does not
    // hold back an audible one.
    if (gain <= InaudibleSfxGain) return;
    double& last = _lastStart[static_cast<size_t>(sfx)];
    // Refused requests leave the stamp alone, so steady requests cannot block an effect for good.
    // At 60 frames a second, one asked for every frame starts on every second frame: 0.017 s is
    // too soon, 0.033 s is not.
    if (_time - last < SfxRepeatGuardSeconds) return;
    last = _time;
    CollectFinishedVoices();
    const int32_t voice = NextSfxVoice();
    if (voice == NoVoice) return;
    if (std::isnan(pitch) || pitch < MinPitch) pitch = MinPitch;
    if (pitch > MaxPitch) pitch = MaxPitch;
    StartEffect(voice, sfx, gain, pitch);
}

int32_t Mixer::NextSfxVoice() {
    for (int32_t i = 0; i < SfxVoiceCount; ++i) {
        const int32_t v = SfxVoice(i);
        if (Usable(v) && !IsPlaying(v)) return v;
    }
    // All busy: cut one in turn. The turn moves before the cut, so the first one taken is index 1.
    _sfxCursor = (_sfxCursor + 1) % SfxVoiceCount;
    const int32_t v = SfxVoice(_sfxCursor);
    return Usable(v) ? v : NoVoice;
}

void Mixer::Update(float dt) {
    // The clock takes the full frame time, even without an output; negative, infinite and NaN
    // times do not move it.
    if (dt > 0.0f && std::isfinite(dt)) _time += static_cast<double>(dt);
    if (!HasOutput()) return;
    CollectFinishedVoices();
    // After a long stall the music moves by at most a tenth of a second: 0.22 of level and a tenth
    // of the cross-fade.
    dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, 0.1f);
    const bool silent = !_musicEnabled || _musicStopped;
    // At full volumes the target is 0.55, or 0.1925 while ducked.
    const float target = silent ? 0.0f : _masterVolume * _musicVolume * MusicBaseVolume * (_paused ? PauseDuck : 1.0f);
    const float step = MusicSlewPerSecond * dt;
    // Landing exactly on the target once it is within one step keeps the level from swinging
    // around it. At 60 frames a second a step is about 0.0367, so silence to 0.55 takes 15 frames.
    if (std::fabs(target - _musicGain) <= step) {
        _musicGain = target;
    } else {
        _musicGain += target > _musicGain ? step : -step;
    }
    // The loop fading in takes its share of the slewed level, the one fading out keeps the rest.
    if (_fading) {
        // The two shares add up to the music level: a quarter of the way through at 0.55, the old
        // loop gets 0.4125 and the new one 0.1375.
        _fadeT = std::min(1.0f, _fadeT + dt / CrossfadeSeconds);
        SetGain(_fadingOut, _musicGain * (1.0f - _fadeT));
        SetGain(_activeMusic, _fadeT * _musicGain);
        if (_fadeT >= 1.0f) {
            StopVoice(_fadingOut);
            _fadingOut = NoVoice;
            _fading = false;
            SetGain(_activeMusic, _musicGain);
        }
    } else {
        SetGain(_activeMusic, _musicGain);
    }
    // A running cross-fade is allowed to end first, which clears the fade state before both voices
    // stop.
    if (silent && _musicGain <= SilentMusicGain && !_fading) StopMusicVoices();
}

void Mixer::EnsureMusicPlaying() {
    if (!_musicEnabled || _musicStopped || !HasOutput()) return;
    // Nothing to do if the wanted loop has not arrived or already plays; in the first case
    // AddMusicLoop calls again when it does.
    if (!_loops[static_cast<size_t>(_mood)] || IsPlayingClip(_activeMusic, _mood)) return;
    if (IsPlaying(_activeMusic)) {
        StartCrossfade(_mood);
        return;
    }
    if (!Usable(MusicVoiceA)) return;
    // From silence the slewed level brings it up; no cross-fade is needed.
    StartLoop(MusicVoiceA, _mood);
    _activeMusic = MusicVoiceA;
    _fadingOut = NoVoice;
    _fading = false;
    _fadeT = 0.0f;
}

// Needs the loop and both music voices; otherwise the current loop plays on. Going back to the
// previous mood in mid-fade restarts its loop on the voice that was fading out, again from
// silence.
void Mixer::StartCrossfade(int32_t mood) {
    if (!_loops[static_cast<size_t>(mood)] || !Usable(MusicVoiceA) || !Usable(MusicVoiceB)) return;
    // A voice still fading out from an earlier change is cut off and reused.
    FadeMusicTo(_activeMusic == MusicVoiceA ? MusicVoiceB : MusicVoiceA, mood, _activeMusic);
}

// Only sets the fade up; the gains move with the following Updates. The active voice changes at
// once, so the incoming loop already counts as the playing one.
void Mixer::FadeMusicTo(int32_t voice, int32_t mood, int32_t fadingOut) {
    StartLoop(voice, mood);
    _fadingOut = fadingOut;
    _activeMusic = voice;
    _fadeT = 0.0f;
    _fading = true;
}

void Mixer::StopMusicVoices() {
    StopVoice(MusicVoiceA);
    StopVoice(MusicVoiceB);
}

void Mixer::StopSfxVoices() {
    for (int32_t i = 0; i < SfxVoiceCount; ++i) StopVoice(SfxVoice(i));
}

void Mixer::FollowMood(EngineLayer::MusicMood mood, bool paused) {
    // Compares with the last request, not with what plays. After StopAll a repeated mood stays
    // silent, but a change of the paused flag alone reaches SetMood and brings the music back.
    if (_moodFollowed && mood == _followedMood && paused == _followedPaused) return;
    _moodFollowed = true;
    _followedMood = mood;
    _followedPaused = paused;
    SetMood(mood, paused);
}

void Mixer::SetMood(EngineLayer::MusicMood mood, bool paused) {
    const int32_t m = MoodIndex(mood);
    if (m < 0 || m >= MoodCount) return;
    const bool changed = m != _mood;
    // Stored even while music is off or there is no output, so switching it on later starts the
    // right loop. The duck itself takes effect through the target in Update.
    _paused = paused;
    _mood = m;
    _musicStopped = false;
    if (!_musicEnabled || !HasOutput()) return;
    CollectFinishedVoices();
    if (changed && IsPlaying(_activeMusic)) {
        StartCrossfade(m);
    } else {
        EnsureMusicPlaying();
    }
}

void Mixer::SetMusicEnabled(bool on) {
    if (on == _musicEnabled) return;
    _musicEnabled = on;
    // Switching off needs nothing more: the update fades the level out, then stops the voices.
    if (on) {
        _musicStopped = false;
        CollectFinishedVoices();
        // If the loop is still fading out from being switched off, it is kept and its level climbs
        // back from where it is.
        EnsureMusicPlaying();
    }
}

void Mixer::SetSfxEnabled(bool on) {
    if (on == _sfxEnabled) return;
    _sfxEnabled = on;
    // Effects are cut at once, unlike music, which fades.
    if (!on) StopSfxVoices();
}

void Mixer::ChangeVolume(float& volume, float v) {
    if (std::isnan(v)) v = 1.0f;
    v = std::clamp(v, 0.0f, 1.0f);
    // A step too small to hear is no change.
    if (!NearlyEqual(v, volume)) volume = v;
}

namespace {

// A NaN setting compares false and leaves the volume as it is. A setting above 1 differs on every
// frame, but the setter clamps it to 1 and then finds no change.
bool LevelDiffers(float wanted, float now) {
    return std::fabs(wanted - now) > 1e-6f * std::max(std::fabs(wanted), std::fabs(now));
}

}  // namespace

void Mixer::FollowSettings(const Core::AudioSettings& settings) {
    if (_musicEnabled != settings.MusicOn) SetMusicEnabled(settings.MusicOn);
    if (_sfxEnabled != settings.SfxOn) SetSfxEnabled(settings.SfxOn);
    if (LevelDiffers(settings.Volume, _masterVolume)) SetMasterVolume(settings.Volume);
    if (LevelDiffers(settings.MusicVolume, _musicVolume)) SetMusicVolume(settings.MusicVolume);
    if (LevelDiffers(settings.SfxVolume, _sfxVolume)) SetSfxVolume(settings.SfxVolume);
}

void Mixer::SetMasterVolume(float v) { ChangeVolume(_masterVolume, v); }

void Mixer::SetMusicVolume(float v) { ChangeVolume(_musicVolume, v); }

void Mixer::SetSfxVolume(float v) { ChangeVolume(_sfxVolume, v); }

void Mixer::StopAll() {
    _fading = false;
    _fadingOut = NoVoice;
    _musicStopped = true;
    _fadeT = 0.0f;
    // Zeroed so that the next loop rises from silence instead of entering at the old level.
    _musicGain = 0.0f;
    // The clock runs on, so the stamps are cleared to let every effect start again at once.
    _lastStart.fill(NeverStarted);
    if (!HasOutput()) return;
    CollectFinishedVoices();
    StopMusicVoices();
    StopSfxVoices();
}

}  // namespace Halvane::Core::Audio
