/*
 * Plays the game's effects and music through OpenAL, with a Mixer keeping track of voices and the
 * methods here acting on them by number. The constructor opens the device, makes one source per
 * voice and uploads the catalogue; AddMusicLoop and AddMusicLoopPcm bring in further loops
 * afterwards. The same index links a voice to its source, and an effect or mood to its buffer,
 * with 0 standing for one that does not exist. When no device can be used the context stays null
 * and the object remains as a silent player. OpenAL holds an error until it is read, so Failed
 * follows groups of calls, and Warn prints just the first message.
 */
#include "host/EngineAudio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/AudioSynth.hpp"
#include "host/QuietStderr.hpp"

namespace Halvane::EngineLayer {

// The one live player, set by the constructor and cleared by its destructor, after which another
// may be made.
EngineAudio* EngineAudio::_instance = nullptr;

using Core::Audio::AudioSynth;

namespace {

// Tells OpenAL how fast the uploaded samples run. It has to agree with the rate they were made at,
// or every sound changes pitch and length.
constexpr int32_t SampleRate = 44100;
// Indexed by the number of a MusicMood, so the order must follow that enum.
constexpr const char* MoodNames[EngineAudio::MoodCount] = {"menu", "dungeon", "boss", "victory"};

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

EngineAudio::EngineAudio(const Catalogue& catalogue) {
    if (_instance != nullptr) return;  // one player per process; this one stays inert
    _instance = this;
    OpenDevice();
    if (_context == nullptr) return;
    // The mixer must exist before CreateSources, which reports missing voices to it.
    _mixer = Mixer(this);
    // Sources come before clips: the menu loop can start while the clips are still being added,
    // and StartLoop does nothing for a voice without a source.
    CreateSources();
    GenerateClips(catalogue);  // the mixer starts the menu loop as soon as it has it
    Failed("awake failed: ");
}

// Takes things down in the order OpenAL demands: sources before the buffers attached to them, then
// the context, then the device. An instance that is not the current one has nothing to release and
// must leave the other's sounds alone.
EngineAudio::~EngineAudio() {
    if (_instance != this) return;
    _instance = nullptr;
    if (_context == nullptr) return;
    for (ALuint s : _sources) {
        if (s == 0) continue;
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
    for (ALuint b : _sfxBuffers) {
        if (b != 0) alDeleteBuffers(1, &b);
    }
    for (ALuint b : _musicBuffers) {
        if (b != 0) alDeleteBuffers(1, &b);
    }
    // Reads off any leftover error while the context is still current.
    alGetError();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(_context));
    alcCloseDevice(Dev(_device));
}

void EngineAudio::OpenDevice() {
    // Probing for a device prints the sound libraries' own errors (ALSA's configuration lines, OpenAL's
    // "(EE)" lines) when there is none; the player gets the game's single warning line below instead.
    // OpenAL's later messages stay off too, unless a log level was asked for.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    {
        // The block ends before the warnings below, so they still reach stderr.
        const QuietStderr quiet;
        device = alcOpenDevice(nullptr);
        // No auxiliary sends: the game has no reverb or other effect slots, and every one of OpenAL's
        // voices would keep the state of each send.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        if (device != nullptr) context = alcCreateContext(device, attributes);
    }
    if (device == nullptr) {
        Warn("awake failed: no audio device could be opened; the game runs silent");
        return;
    }
    // On failure the context goes before its device, and the members stay unset. A _context that
    // is not null therefore means that the device was opened and the context made current.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        Warn("awake failed: the audio device refused a context; the game runs silent");
        return;
    }
    _device = device;
    _context = context;
    // Without this extension the query in CheckDevice has no meaning, so that check is skipped.
    _canTellLoss = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Starts the error state afresh, or the first source made would be blamed for an older error.
    alGetError();
}

void EngineAudio::CreateSources() {
    for (int32_t voice = 0; voice < Mixer::VoiceCount; ++voice) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            Warn("awake failed: the audio device has too few voices");  // the others still play
            // The voice's source stays 0, which turns later requests for it into no-ops, and the
            // mixer is told not to count on it.
            _mixer.SetVoiceMissing(voice);
            continue;
        }
        // The first MusicVoiceCount voices carry music and loop; the rest are for effects and play
        // once.
        alSourcei(s, AL_LOOPING, voice < Mixer::MusicVoiceCount ? AL_TRUE : AL_FALSE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // non-positional: at the listener
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_GAIN, 0.0f);
        _sources[static_cast<size_t>(voice)] = s;
    }
    Failed("awake failed: ");
}

// Converts samples from the range -1 to 1 into 16-bit ones. Louder input is clipped, and since the
// scale is 32767 both ways, -1 becomes -32767 and the cast cannot overflow.
std::vector<int16_t> EngineAudio::ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = samples[i];
        // NaN fails both tests and stays NaN; it is silenced below.
        float c = s > 1.0f ? 1.0f : s < -1.0f ? -1.0f : s;
        if (c != c) c = 0.0f;
        // Rounded to the nearest whole number, halves to even (what std::lrint does) in plain float
        // arithmetic, without a call per sample: adding and taking away 1.5 × 2^23 leaves no fraction
        // for any |x| below 2^22.
        constexpr float Round = 12582912.0f;
        // For 0.5 the product is 16383.5; the sum falls halfway between two floats and goes to the
        // even 12599296, which leaves 16384. Compiler options that let float sums be rearranged,
        // such as -ffast-math, could cancel the two steps and lose the rounding.
        const float rounded = (c * 32767.0f + Round) - Round;
        pcm[i] = static_cast<int16_t>(static_cast<int32_t>(rounded));
    }
    return pcm;
}

// Uploads mono PCM and returns the buffer, or 0 for empty input or a refusal; callers tell the two
// apart by looking at their samples. The error state should be clear on entry, because an older
// error would count as a failure here.
uint32_t EngineAudio::MakeClip(const std::vector<int16_t>& pcm) {
    if (pcm.empty()) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto count = static_cast<ALsizei>(pcm.size());
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), count * static_cast<ALsizei>(sizeof(int16_t)), SampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        // A second read, so that an error from the deletion is not reported later under another
        // operation's name.
        alGetError();
        return 0;
    }
    return buffer;
}

uint32_t EngineAudio::MakeMusicClip(int32_t mood, const std::vector<int16_t>& pcm) {
    const uint32_t buffer = MakeClip(pcm);
    if (buffer == 0) {
        // Empty samples mean a loop that is not made yet, which is no failure and gets no warning.
        if (!pcm.empty())
            Warn("music generation failed (" + std::to_string(mood) + "): the device refused music_" + MoodNames[mood]);
        return 0;
    }
    // Stored before the mixer hears of it, since the mixer may start the loop at once and
    // StartLoop takes the buffer from here.
    _musicBuffers[static_cast<size_t>(mood)] = buffer;
    _mixer.AddMusicLoop(static_cast<MusicMood>(mood));
    Failed("AddMusicLoop failed: ");
    return buffer;
}

// Uploads what the catalogue holds and skips what is empty, so moods still to come may be left
// out. A refused clip costs only that one sound.
void EngineAudio::GenerateClips(const Catalogue& catalogue) {
    const auto start = std::chrono::steady_clock::now();
    double bytes = 0.0;
    for (int32_t i = 0; i < Core::SfxIdCount; ++i) {
        const auto sfx = static_cast<Core::SfxId>(i);
        const std::vector<float>& samples = catalogue.Sfx[static_cast<size_t>(i)];
        const uint32_t buffer = MakeClip(ToPcm16(samples));
        if (buffer == 0) {
            if (!samples.empty())
                Warn("sfx generation failed (" + std::string(AudioSynth::SfxName(sfx)) +
                     "): the device refused the clip");
            continue;
        }
        _sfxBuffers[static_cast<size_t>(i)] = buffer;
        _mixer.AddEffect(sfx);
        // Two bytes per sample: one second, 44100 samples, adds 88200 bytes.
        bytes += 2.0 * static_cast<double>(samples.size());
    }
    for (int32_t mood = 0; mood < MoodCount; ++mood) {
        const std::vector<float>& samples = catalogue.Music[static_cast<size_t>(mood)];
        if (MakeMusicClip(mood, ToPcm16(samples)) != 0) bytes += 2.0 * static_cast<double>(samples.size());
    }
    // The time spent making the samples plus the time spent uploading them here.
    const double ms =
        catalogue.SynthMs + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("[EngineAudio] procedural audio ready in %.0f ms (%d SFX clips, %d music clips, ~%.1f MB PCM)\n", ms,
                static_cast<int>(_mixer.EffectCount()), static_cast<int>(_mixer.MusicLoopCount()), bytes / 1048576.0);
    std::fflush(stdout);
}

// Returns 0 for a number out of range as well as for a voice the device could not supply, so
// callers need a single test.
uint32_t EngineAudio::Source(int32_t voice) const {
    if (voice < 0 || voice >= Mixer::VoiceCount) return 0;
    return _sources[static_cast<size_t>(voice)];
}

bool EngineAudio::SourcePlaying(uint32_t source) const {
    if (source == 0 || _context == nullptr) return false;
    // Preset so that a failed query reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool EngineAudio::SfxVoicePlaying(int32_t index) const {
    return index >= 0 && index < SfxVoiceCount && SourcePlaying(Source(Mixer::SfxVoice(index)));
}

float EngineAudio::SfxVoicePitch(int32_t index) const {
    // The index counts effect voices from 0; Mixer::SfxVoice turns it into the number among all
    // voices.
    const uint32_t s = index >= 0 && index < SfxVoiceCount ? Source(Mixer::SfxVoice(index)) : 0;
    if (s == 0 || _context == nullptr) return 1.0f;
    ALfloat pitch = 1.0f;
    alGetSourcef(s, AL_PITCH, &pitch);
    return pitch;
}

// Finds the effect by the buffer attached to the voice. OpenAL leaves that buffer attached when a
// sound ends, so this may name an effect that has already finished; SfxVoicePlaying tells whether
// it still sounds.
std::optional<Core::SfxId> EngineAudio::SfxVoiceEffect(int32_t index) const {
    const uint32_t s = index >= 0 && index < SfxVoiceCount ? Source(Mixer::SfxVoice(index)) : 0;
    if (s == 0 || _context == nullptr) return std::nullopt;
    ALint current = 0;
    alGetSourcei(s, AL_BUFFER, &current);
    if (current == 0) return std::nullopt;
    for (size_t i = 0; i < _sfxBuffers.size(); ++i) {
        if (_sfxBuffers[i] == static_cast<uint32_t>(current)) return static_cast<Core::SfxId>(i);
    }
    return std::nullopt;
}

// The mood heard on the mixer's active music voice, or -1 when that voice is silent or its buffer
// belongs to no mood.
int32_t EngineAudio::PlayingMood() const {
    const uint32_t s = Source(_mixer.ActiveMusicVoice());
    if (!SourcePlaying(s)) return -1;
    ALint current = 0;
    alGetSourcei(s, AL_BUFFER, &current);
    for (int32_t m = 0; m < MoodCount; ++m) {
        const uint32_t b = _musicBuffers[static_cast<size_t>(m)];
        if (b != 0 && b == static_cast<uint32_t>(current)) return m;
    }
    return -1;
}

void EngineAudio::Play(uint32_t source, uint32_t buffer, bool loop, float gain, float pitch) {
    // OpenAL refuses a new buffer on a source that is playing or paused, so the stop comes first.
    // Pitch and gain are set before the start so that no moment sounds with the old values.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, pitch);
    alSourcef(source, AL_GAIN, gain);
    alSourcePlay(source);
}

// A missing voice or an invalid id is ignored without a warning; the id must be checked because it
// indexes the buffer table.
void EngineAudio::StartEffect(int32_t voice, Core::SfxId sfx, float gain, float pitch) {
    const uint32_t s = Source(voice);
    if (s == 0 || !Core::IsSfx(sfx)) return;
    Play(s, _sfxBuffers[static_cast<size_t>(sfx)], false, gain, pitch);
    Failed("play failed: ");
}

void EngineAudio::StartLoop(int32_t voice, MusicMood mood, float gain) {
    const uint32_t s = Source(voice);
    if (s == 0 || !Core::IsMusicMood(mood)) return;
    Play(s, _musicBuffers[static_cast<size_t>(mood)], true, gain, 1.0f);
    Failed("music failed: ");
}

void EngineAudio::SetGain(int32_t voice, float gain) {
    const uint32_t s = Source(voice);
    if (s == 0) return;
    alSourcef(s, AL_GAIN, gain);
    Failed("update failed: ");
}

void EngineAudio::Stop(int32_t voice) {
    const uint32_t s = Source(voice);
    if (s == 0) return;
    alSourceStop(s);
    Failed("stop failed: ");
}

bool EngineAudio::IsPlaying(int32_t voice) {
    const bool playing = SourcePlaying(Source(voice));
    if (!playing) CheckDevice();  // a voice that ended may be the first sign of a lost device
    return playing;
}

void EngineAudio::CheckDevice() {
    if (!_canTellLoss || _deviceLost) return;
    // A device unplugged or failing mid-game stops every voice; say so once and play on silent.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(Dev(_device), ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE) {
        // Kept for good: later checks return at once and the device is not asked again.
        _deviceLost = true;
        Warn("update failed: the audio device was lost; the game runs silent");
    }
}

// Reads and thereby clears OpenAL's error. It may stem from any call since the last read, so `op`
// names the group of calls, not the exact one.
bool EngineAudio::Failed(std::string_view op) {
    const ALenum err = alGetError();
    if (err == AL_NO_ERROR) return false;
    const ALchar* text = alGetString(err);
    Warn(std::string(op) + (text != nullptr ? text : "OpenAL error"));
    return true;
}

// Only the first warning of an instance is printed and kept, whatever later ones are about; a
// device lost after an earlier warning is therefore not announced.
void EngineAudio::Warn(const std::string& message) {
    if (_warned) return;
    _warned = true;
    _firstWarning = "[EngineAudio] " + message;
    std::fprintf(stderr, "%s\n", _firstWarning.c_str());
}

bool EngineAudio::AddMusicLoop(MusicMood mood, const std::vector<float>& samples) {
    return AddMusicLoopPcm(mood, ToPcm16(samples));
}

bool EngineAudio::AddMusicLoopPcm(MusicMood mood, const std::vector<int16_t>& pcm) {
    const auto m = static_cast<int32_t>(mood);
    if (_instance != this || _context == nullptr || m < 0 || m >= MoodCount) return false;
    // A mood is filled once. A second loop for it is turned down, as the first buffer may be
    // attached to a playing source. An upload that failed leaves 0 here and may be tried again.
    if (_musicBuffers[static_cast<size_t>(m)] != 0 || pcm.empty()) return false;
    return MakeMusicClip(m, pcm) != 0;
}

}  // namespace Halvane::EngineLayer
