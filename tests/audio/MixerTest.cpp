#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "audio/Audio.hpp"

using Halvane::Core::SfxId;
using Halvane::Core::Audio::Mixer;
using Halvane::Core::Audio::VoiceOutput;
using Halvane::EngineLayer::MusicMood;

namespace {

constexpr float Frame = 0.05f;  // s

SfxId Fx(int i) { return static_cast<SfxId>(i); }

// What the mixer told its back end to do, one call each.
enum class Action { Start, SetGain, Stop };
struct Call {
    Action What = Action::Stop;
    int32_t Voice = 0;
    int32_t Clip = -1;  // Start: the effect id, or the mood on a music voice
    bool Loop = false;
    float Gain = 0.0f;
    float Pitch = 1.0f;
};

// A back end that records what it is told and plays each start until it is stopped, or until a test
// lets it run out (Ended).
class RecordingOutput final : public VoiceOutput {
public:
    void StartEffect(int32_t voice, SfxId sfx, float gain, float pitch) override {
        Calls.push_back({Action::Start, voice, static_cast<int32_t>(sfx), false, gain, pitch});
        Playing[static_cast<size_t>(voice)] = true;
    }
    void StartLoop(int32_t voice, MusicMood mood, float gain) override {
        Calls.push_back({Action::Start, voice, static_cast<int32_t>(mood), true, gain, 1.0f});
        Playing[static_cast<size_t>(voice)] = true;
    }
    void SetGain(int32_t voice, float gain) override { Calls.push_back({Action::SetGain, voice, -1, false, gain}); }
    void Stop(int32_t voice) override {
        Calls.push_back({Action::Stop, voice});
        Playing[static_cast<size_t>(voice)] = false;
    }
    bool IsPlaying(int32_t voice) override {
        ++Asked;
        return Playing[static_cast<size_t>(voice)];
    }
    // The voice's clip ran out by itself.
    void Ended(int32_t voice) { Playing[static_cast<size_t>(voice)] = false; }

    std::vector<Call> Calls;
    std::array<bool, Mixer::VoiceCount> Playing{};
    int Asked = 0;
};

// A mixer as a back end sets it up: twelve effects and, unless told otherwise, all four loops.
struct Rig {
    explicit Rig(bool allLoops = true) {
        for (int i = 0; i < 12; ++i) M.AddEffect(Fx(i));
        if (allLoops) {
            for (MusicMood mood : {MusicMood::Menu, MusicMood::Dungeon, MusicMood::Boss, MusicMood::Victory})
                M.AddMusicLoop(mood);
        }
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // What the back end was told since the last look.
    std::vector<Call> Take() {
        std::vector<Call> c;
        c.swap(Out.Calls);
        return c;
    }

    RecordingOutput Out;
    Mixer M{&Out};
};

int Count(const std::vector<Call>& calls, Action action, int voice = -1) {
    int n = 0;
    for (const Call& c : calls) n += c.What == action && (voice < 0 || c.Voice == voice) ? 1 : 0;
    return n;
}

void RunFrames(Mixer& m, int frames, float dt = Frame) {
    for (int i = 0; i < frames; ++i) m.Update(dt);
}

int BusyVoices(const Mixer& m) {
    int n = 0;
    for (int i = 0; i < Mixer::SfxVoiceCount; ++i) n += m.Voice(Mixer::SfxVoice(i)).Playing ? 1 : 0;
    return n;
}

float Gain(const Mixer& m, int voice) { return m.Voice(voice).Gain; }

}  // namespace

TEST(MixerTest, StartsTheMenuLoopOnVoiceAFromSilence) {
    Rig r;
    Mixer& m = r.M;
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 1u);  // only the first loop registered is the wanted one
    EXPECT_EQ(c[0].What, Action::Start);
    EXPECT_EQ(c[0].Voice, Mixer::MusicVoiceA);
    EXPECT_EQ(c[0].Clip, 0);
    EXPECT_TRUE(c[0].Loop);
    EXPECT_EQ(c[0].Gain, 0.0f);
    EXPECT_EQ(m.PlayingMood(), 0);
    EXPECT_FALSE(m.Fading());
    m.SetMood(MusicMood::Menu, false);  // the playing mood: nothing restarts
    EXPECT_TRUE(r.Take().empty());
}

TEST(MixerTest, RepeatGuardAndRefusedRequests) {
    Rig r;
    Mixer& m = r.M;
    m.Play(Fx(0), 1.0f, 1.0f);
    m.Play(Fx(0), 1.0f, 1.0f);  // same frame: once
    EXPECT_EQ(BusyVoices(m), 1);
    m.Update(0.01f);
    m.Play(Fx(0), 1.0f, 1.0f);  // still within 0.02 s
    EXPECT_EQ(BusyVoices(m), 1);
    m.Update(0.02f);
    m.Play(Fx(0), 1.0f, 1.0f);  // 0.03 s later: again
    EXPECT_EQ(BusyVoices(m), 2);
    m.Play(Fx(12), 1.0f, 1.0f);  // no clip for it on the back end
    m.Play(SfxId::Count, 1.0f, 1.0f);
    m.Play(static_cast<SfxId>(-1), 1.0f, 1.0f);
    m.Play(Fx(1), 0.0f, 1.0f);
    m.Play(Fx(1), -1.0f, 1.0f);
    m.Play(Fx(1), NAN, 1.0f);
    EXPECT_EQ(BusyVoices(m), 2);
    m.Play(Fx(1), 1.0f, 1.0f);  // the refused ones did not set its guard
    m.Play(Fx(2), 1.0f, NAN);   // a bad pitch is clamped, not refused
    EXPECT_EQ(BusyVoices(m), 4);
    // The level of an effect: its volume (at most 1) × master × the effect volume × 0.55.
    r.Take();
    m.Play(Fx(3), 5.0f, 1.0f);
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FLOAT_EQ(c[0].Gain, 0.55f);
    EXPECT_FALSE(c[0].Loop);
    EXPECT_EQ(c[0].Clip, static_cast<int32_t>(Fx(3)));
}

TEST(MixerTest, NinthEffectStealsVoicesInTurn) {
    Rig r;
    Mixer& m = r.M;
    for (int i = 0; i < 8; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.SfxVoiceEffect(i), Fx(i));
    // All busy: each further effect takes the next voice in turn, starting at index 1, and the start
    // itself cuts off what played there.
    r.Take();
    for (int i = 8; i < 12; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[static_cast<size_t>(i)].What, Action::Start);
        EXPECT_EQ(c[static_cast<size_t>(i)].Voice, Mixer::SfxVoice(i + 1));
    }
    const SfxId expected[8] = {Fx(0), Fx(8), Fx(9), Fx(10), Fx(11), Fx(5), Fx(6), Fx(7)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.SfxVoiceEffect(i), expected[i]) << "voice " << i;
    // Past index 7 the turn wraps to 0 (a little later, so the repeat guard lets the names through).
    m.Update(0.03f);
    for (int i = 0; i < 4; ++i) m.Play(Fx(i + 1), 1.0f, 1.0f);
    EXPECT_EQ(m.SfxVoiceEffect(7), Fx(3));
    EXPECT_EQ(m.SfxVoiceEffect(0), Fx(4));
}

// Only the back end knows when a one-shot effect has run out: the mixer asks it before it chooses a
// voice, and a voice that ran out is idle again.
TEST(MixerTest, FinishedVoicesAreFreeAgain) {
    Rig r;
    Mixer& m = r.M;
    for (int i = 0; i < 8; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    r.Out.Ended(Mixer::SfxVoice(3));
    m.Update(Frame);
    EXPECT_EQ(BusyVoices(m), 7);
    EXPECT_EQ(m.SfxVoiceEffect(3), Fx(3));  // an ended voice still holds its clip
    r.Out.Ended(Mixer::SfxVoice(5));        // no frame between: the next effect still finds it
    r.Take();
    m.Play(Fx(8), 1.0f, 1.0f);  // the idle voices, not stolen ones
    m.Play(Fx(9), 1.0f, 1.0f);
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Voice, Mixer::SfxVoice(3));
    EXPECT_EQ(c[1].Voice, Mixer::SfxVoice(5));
    EXPECT_EQ(BusyVoices(m), 8);
    // Idle voices are not asked about: a mixer with nothing playing asks nothing.
    Rig quiet;
    quiet.M.SetMusicEnabled(false);
    RunFrames(quiet.M, 10);
    const int asked = quiet.Out.Asked;
    RunFrames(quiet.M, 10);
    EXPECT_EQ(quiet.Out.Asked, asked);
}

TEST(MixerTest, PitchIsClampedToAQuarterAndThree) {
    const struct {
        float In, Out;
    } cases[] = {{10.0f, 3.0f}, {3.0f, 3.0f}, {0.0f, 0.25f}, {-2.0f, 0.25f}, {NAN, 0.25f}, {1.5f, 1.5f}};
    Rig r;
    Mixer& m = r.M;
    int i = 0;
    for (const auto& c : cases) {
        m.Play(Fx(i), 1.0f, c.In);
        EXPECT_FLOAT_EQ(m.Voice(Mixer::SfxVoice(i)).Pitch, c.Out) << c.In;
        ++i;
    }
}

// The music level moves by at most 2.2004 per second toward its target; a mood change cross-fades
// linearly over one second on top of it: the incoming voice gets the share reached, the other the rest.
TEST(MixerTest, MusicSlewsCrossfadesAndDucks) {
    Rig r;
    Mixer& m = r.M;
    r.Take();
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 2.2004f * Frame, 1e-6f);
    RunFrames(m, 9);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);  // full level in about a quarter second
    EXPECT_FLOAT_EQ(Gain(m, Mixer::MusicVoiceA), 0.55f);

    r.Take();
    m.SetMood(MusicMood::Boss, true);  // changing mood while paused cross-fades at the ducked level
    std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].What, Action::Start);
    EXPECT_EQ(c[0].Voice, Mixer::MusicVoiceB);
    EXPECT_EQ(c[0].Clip, 2);
    EXPECT_TRUE(m.Fading());
    EXPECT_EQ(m.PlayingMood(), 2);
    m.Update(Frame);  // the level slews down toward 0.55 × 0.35; the fade is at 0.05
    const float level = 0.55f - 2.2004f * Frame;
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceA), level * 0.95f, 1e-6f);
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceB), level * 0.05f, 1e-6f);
    RunFrames(m, 9);  // the level has reached 0.55 × 0.35, the fade is halfway
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceA), 0.1925f * 0.5f, 1e-6f);
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceB), 0.1925f * 0.5f, 1e-6f);
    r.Take();
    RunFrames(m, 12);  // twenty 0.05 s steps may add up to a hair under one second
    c = r.Take();
    EXPECT_FALSE(m.Fading());
    EXPECT_EQ(Count(c, Action::Stop, Mixer::MusicVoiceA), 1);  // the faded-out voice ends
    EXPECT_FALSE(m.Voice(Mixer::MusicVoiceA).Playing);
    EXPECT_NEAR(m.MusicGain(), 0.55f * 0.35f, 1e-6f);
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceB), 0.55f * 0.35f, 1e-6f);

    // A new change in the middle of a fade cuts off the voice fading out and reuses it.
    m.SetMood(MusicMood::Dungeon, false);
    RunFrames(m, 4);
    m.SetMood(MusicMood::Victory, false);
    c = r.Take();
    ASSERT_EQ(Count(c, Action::Start), 2);
    EXPECT_EQ(c.back().Voice, Mixer::MusicVoiceB);
    EXPECT_EQ(c.back().Clip, 3);
    EXPECT_EQ(m.ActiveMusicVoice(), Mixer::MusicVoiceB);
    EXPECT_EQ(m.PlayingMood(), 3);
}

// Switching music off fades out over about a quarter second, then stops both voices. On again after
// that restarts the loop from its start; on again during the fade-out only raises the level again.
TEST(MixerTest, MusicOffFadesOutThenStops) {
    Rig r;
    Mixer& m = r.M;
    RunFrames(m, 10);
    r.Take();
    m.SetMusicEnabled(false);
    EXPECT_TRUE(r.Take().empty());
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 0.55f - 2.2004f * Frame, 1e-6f);
    r.Take();
    m.SetMusicEnabled(true);
    EXPECT_TRUE(r.Take().empty());  // still playing: nothing restarts
    m.Update(Frame);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);

    m.SetMusicEnabled(false);
    RunFrames(m, 4);
    EXPECT_TRUE(m.Voice(Mixer::MusicVoiceA).Playing);  // 0.2 s: still fading
    RunFrames(m, 1);
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_EQ(Count(r.Take(), Action::Stop, Mixer::MusicVoiceA), 1);
    EXPECT_EQ(m.PlayingMood(), -1);
    RunFrames(m, 5);
    EXPECT_TRUE(r.Take().empty());  // stopped once, not every frame
    m.SetMusicEnabled(true);
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].What, Action::Start);
    EXPECT_EQ(c[0].Voice, Mixer::MusicVoiceA);
    EXPECT_EQ(c[0].Gain, 0.0f);
}

// Volume 0 silences without stopping: effects are not started at all, and the loop runs on
// inaudibly and comes back where it is, slewed.
TEST(MixerTest, MasterZeroSilencesWithoutStopping) {
    Rig r;
    Mixer& m = r.M;
    RunFrames(m, 10);
    m.SetMasterVolume(0.0f);
    m.Play(Fx(0), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 0);
    RunFrames(m, 10);
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_EQ(m.PlayingMood(), 0);
    m.SetMasterVolume(1.0f);
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 2.2004f * Frame, 1e-6f);
    m.Play(Fx(0), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 1);
}

TEST(MixerTest, VolumesAreClampedAndNaNMeansFull) {
    const struct {
        float In, Out;
    } cases[] = {{0.25f, 0.25f}, {7.0f, 1.0f}, {-1.0f, 0.0f}, {INFINITY, 1.0f}, {NAN, 1.0f}};
    for (const auto& c : cases) {
        Mixer m;
        m.SetMasterVolume(0.5f);
        m.SetMusicVolume(0.5f);
        m.SetSfxVolume(0.5f);
        m.SetMasterVolume(c.In);
        m.SetMusicVolume(c.In);
        m.SetSfxVolume(c.In);
        EXPECT_EQ(m.MasterVolume(), c.Out) << c.In;
        EXPECT_EQ(m.MusicVolume(), c.Out) << c.In;
        EXPECT_EQ(m.SfxVolume(), c.Out) << c.In;
    }
    Mixer m;
    m.SetMasterVolume(0.5f);
    m.SetMasterVolume(0.5f + 1e-7f);  // too small a step to count
    EXPECT_EQ(m.MasterVolume(), 0.5f);
}

// The music and effect volumes multiply onto the usual levels; at 1 the mix is the usual one.
// A frame's settings change only what differs, beyond float noise.
TEST(MixerTest, FollowsTheFramesSettings) {
    Rig r;
    Mixer& m = r.M;
    Halvane::Core::AudioSettings s;
    s.MusicOn = false;
    s.SfxOn = false;
    s.Volume = 0.4f;
    s.MusicVolume = 0.5f;
    s.SfxVolume = 0.6f;
    m.FollowSettings(s);
    EXPECT_FALSE(m.MusicEnabled());
    EXPECT_FALSE(m.SfxEnabled());
    EXPECT_FLOAT_EQ(m.MasterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(m.MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m.SfxVolume(), 0.6f);
    // Noise below a millionth of the level is no change: the player's value stays as it was.
    s.Volume = 0.4f * (1.0f + 2e-7f);
    m.FollowSettings(s);
    EXPECT_EQ(m.MasterVolume(), 0.4f);
    s.Volume = 0.41f;
    m.FollowSettings(s);
    EXPECT_FLOAT_EQ(m.MasterVolume(), 0.41f);
}

// A frame's mood is passed on only when it changes: a frame that wants what the last one wanted does
// not wake music that StopAll silenced.
TEST(MixerTest, FollowsTheFramesMoodOnlyWhenItChanges) {
    Rig r;
    Mixer& m = r.M;
    m.FollowMood(MusicMood::Menu, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), 0);
    m.StopAll();
    r.Take();
    m.FollowMood(MusicMood::Menu, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), -1);
    m.FollowMood(MusicMood::Dungeon, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), 1);
}

// A whole frame in the frame output's order: its sounds play at the settings they were queued under
// (a volume key's click at the new level), the settings after the frame apply to what comes next, the
// mood follows and the clock runs on.
TEST(MixerTest, FollowsAWholeFrameInItsOrder) {
    Rig r;
    Mixer& m = r.M;
    Halvane::Core::FrameOutput out;
    out.SfxAudio.Volume = 0.5f;
    out.Sfx = {Fx(1), Fx(2), Fx(1)};  // the same effect twice in one frame starts once
    out.Audio.Volume = 0.9f;
    out.Mood = MusicMood::Boss;
    out.MusicPaused = true;
    r.Take();
    m.FollowFrame(out, Frame);
    const std::vector<Call> c = r.Take();
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0].What, Action::Start);
    EXPECT_EQ(c[0].Clip, static_cast<int32_t>(Fx(1)));
    EXPECT_FLOAT_EQ(c[0].Gain, 0.5f * 0.55f);
    EXPECT_EQ(c[1].Clip, static_cast<int32_t>(Fx(2)));
    EXPECT_EQ(Count(c, Action::Start), 3);  // the two effects and the boss loop
    EXPECT_FLOAT_EQ(m.MasterVolume(), 0.9f);
    EXPECT_EQ(m.PlayingMood(), static_cast<int32_t>(MusicMood::Boss));
    EXPECT_TRUE(m.Fading());
    EXPECT_DOUBLE_EQ(m.Now(), static_cast<double>(Frame));
    // The level the music slews toward is the one after the frame, ducked.
    RunFrames(m, 30);
    EXPECT_NEAR(m.MusicGain(), 0.9f * 0.55f * 0.35f, 1e-6f);
}

TEST(MixerTest, MusicAndEffectVolumesScaleTheirOwnLevels) {
    Rig r;
    Mixer& m = r.M;
    m.SetMasterVolume(0.8f);
    RunFrames(m, 10);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.55f);
    m.SetMusicVolume(0.5f);
    RunFrames(m, 10);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.5f * 0.55f);
    r.Take();
    m.Play(Fx(0), 1.0f, 1.0f);
    m.SetSfxVolume(0.25f);
    m.Play(Fx(1), 1.0f, 1.0f);
    const std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_FLOAT_EQ(c[0].Gain, 0.8f * 0.55f);  // the music volume leaves effects alone
    EXPECT_FLOAT_EQ(c[1].Gain, 0.8f * 0.25f * 0.55f);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.5f * 0.55f);  // and the effect volume the music
    m.SetSfxVolume(0.0f);
    m.Play(Fx(2), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 2);
}

TEST(MixerTest, EffectsOffStopsThemAndRefusesNewOnes) {
    Rig r;
    Mixer& m = r.M;
    for (int i = 0; i < 3; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    r.Take();
    m.SetSfxEnabled(false);
    const std::vector<Call> c = r.Take();
    EXPECT_EQ(Count(c, Action::Stop), 3);  // the playing ones, at once
    EXPECT_EQ(BusyVoices(m), 0);
    EXPECT_EQ(m.PlayingMood(), 0);  // the music is not affected
    m.Update(0.03f);
    m.Play(Fx(0), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 0);
    m.SetSfxEnabled(true);
    m.Play(Fx(0), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 1);
}

TEST(MixerTest, StopAllSilencesUntilTheNextMood) {
    Rig r;
    Mixer& m = r.M;
    RunFrames(m, 10);
    m.Play(Fx(0), 1.0f, 1.0f);
    m.SetMood(MusicMood::Dungeon, false);
    r.Take();
    m.StopAll();
    const std::vector<Call> c = r.Take();
    EXPECT_EQ(Count(c, Action::Stop), 3);  // both music voices and the effect
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_FALSE(m.Fading());
    EXPECT_EQ(m.PlayingMood(), -1);
    m.Play(Fx(0), 1.0f, 1.0f);  // the repeat guard is forgotten
    EXPECT_EQ(BusyVoices(m), 1);
    RunFrames(m, 5);
    EXPECT_EQ(m.MusicGain(), 0.0f);  // stays silent
    m.SetMood(MusicMood::Dungeon, false);
    EXPECT_EQ(m.PlayingMood(), 1);
}

// A loop that is not there yet: the music waits for it and, once it arrives, plays it with a fade.
TEST(MixerTest, LateLoopStartsWhenItArrives) {
    Rig r(false);
    Mixer& m = r.M;
    m.AddMusicLoop(MusicMood::Dungeon);
    EXPECT_TRUE(r.Take().empty());  // not the wanted mood
    EXPECT_FALSE(m.HasMusicLoop(MusicMood::Menu));
    EXPECT_EQ(m.MusicLoopCount(), 1);
    RunFrames(m, 10);  // the level is up although nothing plays
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);
    EXPECT_EQ(m.PlayingMood(), -1);

    // The wanted loop arrives: it fades in over a cross-fade instead of jumping in at full level.
    m.AddMusicLoop(MusicMood::Menu);
    std::vector<Call> c = r.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].What, Action::Start);
    EXPECT_EQ(c[0].Clip, 0);
    EXPECT_EQ(c[0].Gain, 0.0f);
    EXPECT_TRUE(m.Fading());
    EXPECT_EQ(m.PlayingMood(), 0);
    RunFrames(m, 10);
    EXPECT_NEAR(Gain(m, m.ActiveMusicVoice()), 0.55f * 0.5f, 1e-6f);
    RunFrames(m, 12);
    EXPECT_FALSE(m.Fading());
    EXPECT_FLOAT_EQ(Gain(m, m.ActiveMusicVoice()), 0.55f);

    // A mood whose loop is missing keeps the one that plays; when it arrives, they cross-fade.
    r.Take();
    m.SetMood(MusicMood::Boss, false);
    EXPECT_TRUE(r.Take().empty());
    EXPECT_EQ(m.PlayingMood(), 0);
    const int32_t before = m.ActiveMusicVoice();
    m.AddMusicLoop(MusicMood::Boss);
    c = r.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NE(c[0].Voice, before);
    EXPECT_EQ(m.PlayingMood(), 2);
    m.Update(Frame);
    EXPECT_NEAR(Gain(m, before), 0.55f * 0.95f, 1e-6f);
    EXPECT_NEAR(Gain(m, m.ActiveMusicVoice()), 0.55f * 0.05f, 1e-6f);

    // Music switched off: an arriving loop waits for the music to come back on.
    Rig ro(false);
    Mixer& off = ro.M;
    off.SetMusicEnabled(false);
    off.AddMusicLoop(MusicMood::Menu);
    EXPECT_TRUE(ro.Take().empty());
    off.SetMusicEnabled(true);
    EXPECT_EQ(off.PlayingMood(), 0);
}

// Voices the back end could not make are never used; without any output nothing is decided at all.
TEST(MixerTest, MissingVoicesAndNoOutput) {
    RecordingOutput out;
    Mixer m(&out);
    m.SetVoiceMissing(Mixer::MusicVoiceB);
    m.SetVoiceMissing(Mixer::SfxVoice(0));
    m.AddEffect(Fx(0));
    m.AddEffect(Fx(1));
    m.AddMusicLoop(MusicMood::Menu);
    m.AddMusicLoop(MusicMood::Dungeon);
    m.Play(Fx(0), 1.0f, 1.0f);
    EXPECT_FALSE(m.Voice(Mixer::SfxVoice(0)).Playing);
    EXPECT_TRUE(m.Voice(Mixer::SfxVoice(1)).Playing);
    m.SetMood(MusicMood::Dungeon, false);  // no second voice to cross-fade on: the menu loop plays on
    EXPECT_EQ(m.PlayingMood(), 0);
    ASSERT_FALSE(out.Calls.empty());
    for (const Call& c : out.Calls) {
        EXPECT_NE(c.Voice, Mixer::MusicVoiceB);
        EXPECT_NE(c.Voice, Mixer::SfxVoice(0));
    }

    Mixer silent;
    silent.AddEffect(Fx(0));
    silent.AddMusicLoop(MusicMood::Menu);
    silent.Play(Fx(0), 1.0f, 1.0f);
    silent.SetMood(MusicMood::Menu, false);
    silent.SetMusicEnabled(false);
    silent.SetMusicEnabled(true);
    silent.Update(0.25f);
    silent.Update(NAN);
    silent.StopAll();
    EXPECT_FALSE(silent.HasOutput());
    EXPECT_EQ(silent.MusicGain(), 0.0f);
    EXPECT_DOUBLE_EQ(silent.Now(), 0.25);  // the clock runs on
    EXPECT_TRUE(silent.MusicEnabled());
}
