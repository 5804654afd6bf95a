#include "host/EngineAudio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/persist/ISaveStore.hpp"

namespace Halvane::EngineLayer {

EngineAudio* EngineAudio::_instance = nullptr;

namespace {

constexpr int32_t SampleRate = 44100;
constexpr const char* MoodNames[EngineAudio::MoodCount] = {"menu", "dungeon", "boss", "victory"};

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

bool NearlyEqual(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= 1e-6f * std::max(scale, 1e-30f);
}

}  // namespace

EngineAudio::EngineAudio(Core::ISaveStore* prefs, const Catalogue& catalogue) : _prefs(prefs) {
    if (_instance != nullptr) return;  // one player per process; this one stays inert
    _instance = this;
    LoadPrefs();
    OpenDevice();
    if (_context == nullptr) return;
    CreateSources();
    GenerateClips(catalogue);
    if (_musicEnabled) {
        _mood = static_cast<int32_t>(MusicMood::Menu);
        EnsureMusicPlaying();
    }
}

EngineAudio::~EngineAudio() {
    if (_instance != this) return;
    _instance = nullptr;
    _fadingOut = 0;
    _activeMusic = 0;
    if (_context == nullptr) return;
    StopMusicSources();
    StopSfxSources();
    std::vector<ALuint> sources = {_musicA, _musicB};
    for (Voice v : _sfxVoices) sources.push_back(v);
    for (ALuint s : sources) {
        if (s != 0) alDeleteSources(1, &s);
    }
    for (auto& [name, clip] : _sfxClips) alDeleteBuffers(1, &clip.Buffer);
    for (Clip& c : _musicClips) {
        if (c.Buffer != 0) alDeleteBuffers(1, &c.Buffer);
    }
    alGetError();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(_context));
    alcCloseDevice(Dev(_device));
}

void EngineAudio::OpenDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Warn("awake failed: no audio device could be opened; the game runs silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        Warn("awake failed: the audio device refused a context; the game runs silent");
        return;
    }
    _device = device;
    _context = context;
    _floatFormat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    _canTellLoss = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    alGetError();
}

void EngineAudio::LoadPrefs() {
    if (_prefs == nullptr) return;
    _musicEnabled = _prefs->GetInt(PrefMusic, 1) != 0;
    _sfxEnabled = _prefs->GetInt(PrefSfx, 1) != 0;
    const float master = _prefs->GetFloat(PrefMaster, 1.0f);
    _masterVolume = std::isnan(master) ? 1.0f : std::clamp(master, 0.0f, 1.0f);
}

void EngineAudio::SavePrefs() {
    if (_prefs == nullptr) return;
    _prefs->SetInt(PrefMusic, _musicEnabled ? 1 : 0);
    _prefs->SetInt(PrefSfx, _sfxEnabled ? 1 : 0);
    _prefs->SetFloat(PrefMaster, _masterVolume);
    _prefs->Save();
}

void EngineAudio::CreateSources() {
    auto make = [this](bool loop) -> Voice {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            Warn("awake failed: the audio device has too few voices");  // the others still play
            return 0;
        }
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // non-positional: at the listener
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_GAIN, 0.0f);
        return s;
    };
    _musicA = make(true);
    _musicB = make(true);
    for (Voice& v : _sfxVoices) v = make(false);
    _failingOp = "awake failed: ";
    Failed();
}

uint32_t EngineAudio::MakeClip(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto count = static_cast<ALsizei>(samples.size());
    if (_floatFormat) {
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), count * static_cast<ALsizei>(sizeof(float)),
                     SampleRate);
    } else {
        // No float extension: 16-bit with clipping, the format every OpenAL has.
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const float s = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
            pcm[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
        }
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), count * static_cast<ALsizei>(sizeof(int16_t)), SampleRate);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        alGetError();
        return 0;
    }
    return buffer;
}

void EngineAudio::GenerateClips(const Catalogue& catalogue) {
    const auto start = std::chrono::steady_clock::now();
    double bytes = 0.0;
    for (const auto& [name, samples] : catalogue.Sfx) {
        const uint32_t buffer = MakeClip(samples);
        if (buffer == 0) {
            if (!samples.empty()) Warn("sfx generation failed (" + name + "): the device refused the clip");
            continue;
        }
        _sfxClips[name] = Clip{buffer, static_cast<int32_t>(samples.size())};
        bytes += 4.0 * static_cast<double>(samples.size());
    }
    int32_t musicClips = 0;
    for (int32_t mood = 0; mood < MoodCount; ++mood) {
        const std::vector<float>& samples = catalogue.Music[static_cast<size_t>(mood)];
        const uint32_t buffer = MakeClip(samples);
        if (buffer == 0) {
            if (!samples.empty())
                Warn("music generation failed (" + std::to_string(mood) + "): the device refused music_" +
                     MoodNames[mood]);
            continue;
        }
        _musicClips[static_cast<size_t>(mood)] = Clip{buffer, static_cast<int32_t>(samples.size())};
        bytes += 4.0 * static_cast<double>(samples.size());
        ++musicClips;
    }
    const double ms =
        catalogue.SynthMs + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("[EngineAudio] procedural audio ready in %.0f ms (%d SFX clips, %d music clips, ~%.1f MB PCM)\n", ms,
                static_cast<int>(_sfxClips.size()), musicClips, bytes / 1048576.0);
    std::fflush(stdout);
}

int32_t EngineAudio::MusicClipCount() const {
    int32_t n = 0;
    for (const Clip& c : _musicClips) n += c.Buffer != 0 ? 1 : 0;
    return n;
}

bool EngineAudio::IsPlaying(Voice v) const {
    if (v == 0 || _context == nullptr) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool EngineAudio::IsPlayingClip(Voice v, uint32_t buffer) const {
    if (!IsPlaying(v)) return false;
    ALint current = 0;
    alGetSourcei(v, AL_BUFFER, &current);
    return static_cast<uint32_t>(current) == buffer;
}

bool EngineAudio::SfxVoicePlaying(int32_t index) const {
    if (index < 0 || index >= SfxVoiceCount) return false;
    return IsPlaying(_sfxVoices[static_cast<size_t>(index)]);
}

float EngineAudio::SfxVoicePitch(int32_t index) const {
    if (index < 0 || index >= SfxVoiceCount || _context == nullptr) return 1.0f;
    ALfloat pitch = 1.0f;
    alGetSourcef(_sfxVoices[static_cast<size_t>(index)], AL_PITCH, &pitch);
    return pitch;
}

std::string EngineAudio::SfxVoiceEffect(int32_t index) const {
    if (index < 0 || index >= SfxVoiceCount || _context == nullptr) return std::string();
    ALint current = 0;
    alGetSourcei(_sfxVoices[static_cast<size_t>(index)], AL_BUFFER, &current);
    for (const auto& [name, clip] : _sfxClips) {
        if (current != 0 && clip.Buffer == static_cast<uint32_t>(current)) return name;
    }
    return std::string();
}

int32_t EngineAudio::PlayingMood() const {
    for (int32_t m = 0; m < MoodCount; ++m) {
        const Clip& c = _musicClips[static_cast<size_t>(m)];
        if (c.Buffer != 0 && IsPlayingClip(_activeMusic, c.Buffer)) return m;
    }
    return -1;
}

void EngineAudio::SetGain(Voice v, float gain) {
    if (v != 0) alSourcef(v, AL_GAIN, gain);
}

void EngineAudio::StartLoop(Voice v, uint32_t buffer) {
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v, AL_LOOPING, AL_TRUE);
    alSourcef(v, AL_GAIN, 0.0f);
    alSourcePlay(v);
}

bool EngineAudio::Failed() {
    const ALenum err = alGetError();
    if (err == AL_NO_ERROR) return false;
    const ALchar* text = alGetString(err);
    Warn(_failingOp + (text != nullptr ? text : "OpenAL error"));
    return true;
}

void EngineAudio::Warn(const std::string& message) {
    if (_warned) return;
    _warned = true;
    _firstWarning = "[EngineAudio] " + message;
    std::fprintf(stderr, "%s\n", _firstWarning.c_str());
}

void EngineAudio::Play(std::string_view sfx, float volume, float pitch) {
    if (_instance != this || _context == nullptr) return;
    if (!_sfxEnabled || sfx.empty() || !(volume > 0.0f)) return;
    const auto clip = _sfxClips.find(sfx);
    if (clip == _sfxClips.end()) return;
    const float v = std::min(volume, 1.0f) * _masterVolume * SfxBaseVolume;
    if (v <= 0.001f) return;
    auto last = _lastSfxTime.find(sfx);
    if (last != _lastSfxTime.end() && _time - last->second < SfxRepeatGuardSeconds) return;
    if (last == _lastSfxTime.end()) last = _lastSfxTime.emplace(std::string(sfx), _time).first;
    last->second = _time;
    const Voice voice = NextSfxVoice();
    if (voice == 0) return;
    if (std::isnan(pitch) || pitch < 0.25f) pitch = 0.25f;
    if (pitch > 3.0f) pitch = 3.0f;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(clip->second.Buffer));
    alSourcef(voice, AL_PITCH, pitch);
    alSourcef(voice, AL_GAIN, v);  // voice volume 1 × the clip's scale
    alSourcePlay(voice);
    _failingOp = "play failed: ";
    Failed();
}

EngineAudio::Voice EngineAudio::NextSfxVoice() {
    for (Voice v : _sfxVoices) {
        if (v != 0 && !IsPlaying(v)) return v;
    }
    _sfxCursor = (_sfxCursor + 1) % SfxVoiceCount;
    const Voice v = _sfxVoices[static_cast<size_t>(_sfxCursor)];
    if (v != 0) alSourceStop(v);
    return v;
}

void EngineAudio::Update(float dt) {
    if (_instance != this) return;
    if (dt > 0.0f && std::isfinite(dt)) _time += static_cast<double>(dt);
    if (_context == nullptr) return;
    dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, 0.1f);
    const bool silent = !_musicEnabled || _musicStopped;
    const float target = silent ? 0.0f : _masterVolume * MusicBaseVolume * (_paused ? PauseDuck : 1.0f);
    const float step = 2.2004f * dt;
    if (std::fabs(target - _musicGain) <= step) {
        _musicGain = target;
    } else {
        _musicGain += target > _musicGain ? step : -step;
    }
    if (_fading) {
        _fadeT = std::min(1.0f, _fadeT + dt / CrossfadeSeconds);
        SetGain(_fadingOut, _musicGain * (1.0f - _fadeT));
        SetGain(_activeMusic, _fadeT * _musicGain);
        if (_fadeT >= 1.0f) {
            if (_fadingOut != 0) alSourceStop(_fadingOut);
            _fadingOut = 0;
            _fading = false;
            SetGain(_activeMusic, _musicGain);
        }
    } else {
        SetGain(_activeMusic, _musicGain);
    }
    if (silent && _musicGain <= 0.0004f && !_fading) StopMusicSources();
    _failingOp = "update failed: ";
    Failed();
    if (_canTellLoss && !_deviceLost) {
        // A device unplugged or failing mid-game stops every voice; say so once and play on silent.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(Dev(_device), ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            _deviceLost = true;
            Warn("update failed: the audio device was lost; the game runs silent");
        }
    }
}

void EngineAudio::EnsureMusicPlaying() {
    if (!_musicEnabled || _musicStopped || _context == nullptr) return;
    const Clip& clip = _musicClips[static_cast<size_t>(_mood)];
    if (clip.Buffer == 0 || IsPlayingClip(_activeMusic, clip.Buffer)) return;
    if (IsPlaying(_activeMusic)) {
        StartCrossfade(_mood);
        return;
    }
    if (_musicA == 0) return;
    StartLoop(_musicA, clip.Buffer);
    _activeMusic = _musicA;
    _fadingOut = 0;
    _fading = false;
    _fadeT = 0.0f;
}

void EngineAudio::StartCrossfade(int32_t mood) {
    const Clip& clip = _musicClips[static_cast<size_t>(mood)];
    if (clip.Buffer == 0 || _musicA == 0 || _musicB == 0) return;
    const Voice next = _activeMusic == _musicA ? _musicB : _musicA;
    StartLoop(next, clip.Buffer);  // stops it first: a voice still fading out is cut off and reused
    _fadingOut = _activeMusic;
    _activeMusic = next;
    _fadeT = 0.0f;
    _fading = true;
}

void EngineAudio::StopMusicSources() {
    if (_musicA != 0) alSourceStop(_musicA);
    if (_musicB != 0) alSourceStop(_musicB);
}

void EngineAudio::StopSfxSources() {
    for (Voice v : _sfxVoices) {
        if (v != 0) alSourceStop(v);
    }
}

void EngineAudio::SetMood(MusicMood mood, bool paused) {
    if (_instance != this) return;
    const auto m = static_cast<int32_t>(mood);
    if (m < 0 || m >= MoodCount) return;
    const bool changed = m != _mood;
    _paused = paused;
    _mood = m;
    _musicStopped = false;
    if (!_musicEnabled || _context == nullptr) return;
    if (changed && IsPlaying(_activeMusic)) {
        StartCrossfade(m);
    } else {
        EnsureMusicPlaying();
    }
    _failingOp = "SetMood failed: ";
    Failed();
}

void EngineAudio::SetMusicEnabled(bool on) {
    if (_instance != this || on == _musicEnabled) return;
    _musicEnabled = on;
    SavePrefs();
    if (on) {
        _musicStopped = false;
        EnsureMusicPlaying();
    }
    _failingOp = "SetMusicEnabled failed: ";
    if (_context != nullptr) Failed();
}

void EngineAudio::SetSfxEnabled(bool on) {
    if (_instance != this || on == _sfxEnabled) return;
    _sfxEnabled = on;
    SavePrefs();
    if (!on && _context != nullptr) StopSfxSources();
    _failingOp = "SetSfxEnabled failed: ";
    if (_context != nullptr) Failed();
}

void EngineAudio::SetMasterVolume(float v) {
    if (_instance != this) return;
    if (std::isnan(v)) v = 1.0f;
    v = std::clamp(v, 0.0f, 1.0f);
    if (NearlyEqual(v, _masterVolume)) return;
    _masterVolume = v;
    SavePrefs();
}

void EngineAudio::StopAll() {
    if (_instance != this) return;
    _fading = false;
    _fadingOut = 0;
    _musicStopped = true;
    _fadeT = 0.0f;
    _musicGain = 0.0f;
    _lastSfxTime.clear();
    if (_context == nullptr) return;
    StopMusicSources();
    StopSfxSources();
    _failingOp = "StopAll failed: ";
    Failed();
}

}  // namespace Halvane::EngineLayer
