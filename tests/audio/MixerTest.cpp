#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/Audio.hpp"

using Halvane::Core::Audio::Mixer;
using Halvane::Core::Audio::VoiceAction;
using Halvane::Core::Audio::VoiceCommand;
using Halvane::EngineLayer::MusicMood;

namespace {

constexpr float Frame = 0.05f;  // s

std::string Fx(int i) { return "fx" + std::to_string(i); }

// A mixer as a back end sets it up: twelve effects and, unless told otherwise, all four loops.
Mixer MakeMixer(bool allLoops = true) {
    Mixer m;
    for (int i = 0; i < 12; ++i) m.AddEffect(Fx(i));
    if (allLoops) {
        for (MusicMood mood : {MusicMood::Menu, MusicMood::Dungeon, MusicMood::Boss, MusicMood::Victory})
            m.AddMusicLoop(mood);
    }
    return m;
}

// What the back end was told since the last look.
std::vector<VoiceCommand> Take(Mixer& m) {
    std::vector<VoiceCommand> c = m.Commands();
    m.ClearCommands();
    return c;
}

int Count(const std::vector<VoiceCommand>& commands, VoiceAction action, int voice = -1) {
    int n = 0;
    for (const VoiceCommand& c : commands) n += c.Action == action && (voice < 0 || c.Voice == voice) ? 1 : 0;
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
    Mixer m = MakeMixer();
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);  // only the first loop registered is the wanted one
    EXPECT_EQ(c[0].Action, VoiceAction::Start);
    EXPECT_EQ(c[0].Voice, Mixer::MusicVoiceA);
    EXPECT_EQ(c[0].Clip, 0);
    EXPECT_TRUE(c[0].Loop);
    EXPECT_EQ(c[0].Gain, 0.0f);
    EXPECT_EQ(m.PlayingMood(), 0);
    EXPECT_FALSE(m.Fading());
    m.SetMood(MusicMood::Menu, false);  // the playing mood: nothing restarts
    EXPECT_TRUE(Take(m).empty());
}

TEST(MixerTest, RepeatGuardAndRefusedRequests) {
    Mixer m = MakeMixer();
    m.Play("fx0", 1.0f, 1.0f);
    m.Play("fx0", 1.0f, 1.0f);  // same frame: once
    EXPECT_EQ(BusyVoices(m), 1);
    m.Update(0.01f);
    m.Play("fx0", 1.0f, 1.0f);  // still within 0.02 s
    EXPECT_EQ(BusyVoices(m), 1);
    m.Update(0.02f);
    m.Play("fx0", 1.0f, 1.0f);  // 0.03 s later: again
    EXPECT_EQ(BusyVoices(m), 2);
    for (const char* name : {"", "unknown", "FX1"}) m.Play(name, 1.0f, 1.0f);
    m.Play("fx1", 0.0f, 1.0f);
    m.Play("fx1", -1.0f, 1.0f);
    m.Play("fx1", NAN, 1.0f);
    EXPECT_EQ(BusyVoices(m), 2);
    m.Play("fx1", 1.0f, 1.0f);  // the refused ones did not set its guard
    m.Play("fx2", 1.0f, NAN);   // a bad pitch is clamped, not refused
    EXPECT_EQ(BusyVoices(m), 4);
    // The level of an effect: its volume (at most 1) × master × the effect volume × 0.55.
    Take(m);
    m.Play("fx3", 5.0f, 1.0f);
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FLOAT_EQ(c[0].Gain, 0.55f);
    EXPECT_FALSE(c[0].Loop);
    EXPECT_EQ(m.EffectName(c[0].Clip), "fx3");
}

TEST(MixerTest, NinthEffectStealsVoicesInTurn) {
    Mixer m = MakeMixer();
    for (int i = 0; i < 8; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.SfxVoiceEffect(i), Fx(i));
    // All busy: each further effect takes the next voice in turn, starting at index 1, and the start
    // itself cuts off what played there.
    Take(m);
    for (int i = 8; i < 12; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[static_cast<size_t>(i)].Action, VoiceAction::Start);
        EXPECT_EQ(c[static_cast<size_t>(i)].Voice, Mixer::SfxVoice(i + 1));
    }
    const char* expected[8] = {"fx0", "fx8", "fx9", "fx10", "fx11", "fx5", "fx6", "fx7"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.SfxVoiceEffect(i), expected[i]) << "voice " << i;
    // Past index 7 the turn wraps to 0 (a little later, so the repeat guard lets the names through).
    m.Update(0.03f);
    for (int i = 0; i < 4; ++i) m.Play(Fx(i + 1), 1.0f, 1.0f);
    EXPECT_EQ(m.SfxVoiceEffect(7), "fx3");
    EXPECT_EQ(m.SfxVoiceEffect(0), "fx4");
}

// Only the back end knows when a one-shot effect has run out; once told, the voice is idle again.
TEST(MixerTest, FinishedVoicesAreFreeAgainAndOldReportsAreIgnored) {
    Mixer m = MakeMixer();
    for (int i = 0; i < 8; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    const uint32_t first = m.Voice(Mixer::SfxVoice(3)).Serial;
    m.VoiceFinished(Mixer::SfxVoice(3), first);
    EXPECT_EQ(BusyVoices(m), 7);
    EXPECT_EQ(m.SfxVoiceEffect(3), "fx3");  // an ended voice still holds its clip
    Take(m);
    m.Play("fx8", 1.0f, 1.0f);  // the idle voice, not a stolen one
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Voice, Mixer::SfxVoice(3));
    EXPECT_NE(c[0].Serial, first);
    // A late report about the effect that was cut off must not free the new one.
    m.VoiceFinished(Mixer::SfxVoice(3), first);
    EXPECT_TRUE(m.Voice(Mixer::SfxVoice(3)).Playing);
    m.VoiceFinished(Mixer::SfxVoice(3), c[0].Serial);
    EXPECT_FALSE(m.Voice(Mixer::SfxVoice(3)).Playing);
}

TEST(MixerTest, PitchIsClampedToAQuarterAndThree) {
    const struct {
        float In, Out;
    } cases[] = {{10.0f, 3.0f}, {3.0f, 3.0f}, {0.0f, 0.25f}, {-2.0f, 0.25f}, {NAN, 0.25f}, {1.5f, 1.5f}};
    Mixer m = MakeMixer();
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
    Mixer m = MakeMixer();
    Take(m);
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 2.2004f * Frame, 1e-6f);
    RunFrames(m, 9);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);  // full level in about a quarter second
    EXPECT_FLOAT_EQ(Gain(m, Mixer::MusicVoiceA), 0.55f);

    Take(m);
    m.SetMood(MusicMood::Boss, true);  // changing mood while paused cross-fades at the ducked level
    std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Action, VoiceAction::Start);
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
    Take(m);
    RunFrames(m, 12);  // twenty 0.05 s steps may add up to a hair under one second
    c = Take(m);
    EXPECT_FALSE(m.Fading());
    EXPECT_EQ(Count(c, VoiceAction::Stop, Mixer::MusicVoiceA), 1);  // the faded-out voice ends
    EXPECT_FALSE(m.Voice(Mixer::MusicVoiceA).Playing);
    EXPECT_NEAR(m.MusicGain(), 0.55f * 0.35f, 1e-6f);
    EXPECT_NEAR(Gain(m, Mixer::MusicVoiceB), 0.55f * 0.35f, 1e-6f);

    // A new change in the middle of a fade cuts off the voice fading out and reuses it.
    m.SetMood(MusicMood::Dungeon, false);
    RunFrames(m, 4);
    m.SetMood(MusicMood::Victory, false);
    c = Take(m);
    ASSERT_EQ(Count(c, VoiceAction::Start), 2);
    EXPECT_EQ(c.back().Voice, Mixer::MusicVoiceB);
    EXPECT_EQ(c.back().Clip, 3);
    EXPECT_EQ(m.ActiveMusicVoice(), Mixer::MusicVoiceB);
    EXPECT_EQ(m.PlayingMood(), 3);
}

// Switching music off fades out over about a quarter second, then stops both voices. On again after
// that restarts the loop from its start; on again during the fade-out only raises the level again.
TEST(MixerTest, MusicOffFadesOutThenStops) {
    Mixer m = MakeMixer();
    RunFrames(m, 10);
    Take(m);
    m.SetMusicEnabled(false);
    EXPECT_TRUE(Take(m).empty());
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 0.55f - 2.2004f * Frame, 1e-6f);
    Take(m);
    m.SetMusicEnabled(true);
    EXPECT_TRUE(Take(m).empty());  // still playing: nothing restarts
    m.Update(Frame);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);

    m.SetMusicEnabled(false);
    RunFrames(m, 4);
    EXPECT_TRUE(m.Voice(Mixer::MusicVoiceA).Playing);  // 0.2 s: still fading
    RunFrames(m, 1);
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_EQ(Count(Take(m), VoiceAction::Stop, Mixer::MusicVoiceA), 1);
    EXPECT_EQ(m.PlayingMood(), -1);
    RunFrames(m, 5);
    EXPECT_TRUE(Take(m).empty());  // stopped once, not every frame
    m.SetMusicEnabled(true);
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Action, VoiceAction::Start);
    EXPECT_EQ(c[0].Voice, Mixer::MusicVoiceA);
    EXPECT_EQ(c[0].Gain, 0.0f);
}

// Volume 0 silences without stopping: effects are not started at all, and the loop runs on
// inaudibly and comes back where it is, slewed.
TEST(MixerTest, MasterZeroSilencesWithoutStopping) {
    Mixer m = MakeMixer();
    RunFrames(m, 10);
    m.SetMasterVolume(0.0f);
    m.Play("fx0", 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 0);
    RunFrames(m, 10);
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_EQ(m.PlayingMood(), 0);
    m.SetMasterVolume(1.0f);
    m.Update(Frame);
    EXPECT_NEAR(m.MusicGain(), 2.2004f * Frame, 1e-6f);
    m.Play("fx0", 1.0f, 1.0f);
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
    Mixer m = MakeMixer();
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
    Mixer m = MakeMixer();
    m.FollowMood(MusicMood::Menu, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), 0);
    m.StopAll();
    Take(m);
    m.FollowMood(MusicMood::Menu, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), -1);
    m.FollowMood(MusicMood::Dungeon, false);
    RunFrames(m, 5);
    EXPECT_EQ(m.PlayingMood(), 1);
}

TEST(MixerTest, MusicAndEffectVolumesScaleTheirOwnLevels) {
    Mixer m = MakeMixer();
    m.SetMasterVolume(0.8f);
    RunFrames(m, 10);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.55f);
    m.SetMusicVolume(0.5f);
    RunFrames(m, 10);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.5f * 0.55f);
    Take(m);
    m.Play("fx0", 1.0f, 1.0f);
    m.SetSfxVolume(0.25f);
    m.Play("fx1", 1.0f, 1.0f);
    const std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_FLOAT_EQ(c[0].Gain, 0.8f * 0.55f);  // the music volume leaves effects alone
    EXPECT_FLOAT_EQ(c[1].Gain, 0.8f * 0.25f * 0.55f);
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.8f * 0.5f * 0.55f);  // and the effect volume the music
    m.SetSfxVolume(0.0f);
    m.Play("fx2", 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 2);
}

TEST(MixerTest, EffectsOffStopsThemAndRefusesNewOnes) {
    Mixer m = MakeMixer();
    for (int i = 0; i < 3; ++i) m.Play(Fx(i), 1.0f, 1.0f);
    Take(m);
    m.SetSfxEnabled(false);
    const std::vector<VoiceCommand> c = Take(m);
    EXPECT_EQ(Count(c, VoiceAction::Stop), 3);  // the playing ones, at once
    EXPECT_EQ(BusyVoices(m), 0);
    EXPECT_EQ(m.PlayingMood(), 0);  // the music is not affected
    m.Update(0.03f);
    m.Play("fx0", 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 0);
    m.SetSfxEnabled(true);
    m.Play("fx0", 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(m), 1);
}

TEST(MixerTest, StopAllSilencesUntilTheNextMood) {
    Mixer m = MakeMixer();
    RunFrames(m, 10);
    m.Play("fx0", 1.0f, 1.0f);
    m.SetMood(MusicMood::Dungeon, false);
    Take(m);
    m.StopAll();
    const std::vector<VoiceCommand> c = Take(m);
    EXPECT_EQ(Count(c, VoiceAction::Stop), 3);  // both music voices and the effect
    EXPECT_EQ(m.MusicGain(), 0.0f);
    EXPECT_FALSE(m.Fading());
    EXPECT_EQ(m.PlayingMood(), -1);
    m.Play("fx0", 1.0f, 1.0f);  // the repeat guard is forgotten
    EXPECT_EQ(BusyVoices(m), 1);
    RunFrames(m, 5);
    EXPECT_EQ(m.MusicGain(), 0.0f);  // stays silent
    m.SetMood(MusicMood::Dungeon, false);
    EXPECT_EQ(m.PlayingMood(), 1);
}

// A loop that is not there yet: the music waits for it and, once it arrives, plays it with a fade.
TEST(MixerTest, LateLoopStartsWhenItArrives) {
    Mixer m = MakeMixer(false);
    m.AddMusicLoop(MusicMood::Dungeon);
    EXPECT_TRUE(Take(m).empty());  // not the wanted mood
    EXPECT_FALSE(m.HasMusicLoop(MusicMood::Menu));
    EXPECT_EQ(m.MusicLoopCount(), 1);
    RunFrames(m, 10);  // the level is up although nothing plays
    EXPECT_FLOAT_EQ(m.MusicGain(), 0.55f);
    EXPECT_EQ(m.PlayingMood(), -1);

    // The wanted loop arrives: it fades in over a cross-fade instead of jumping in at full level.
    m.AddMusicLoop(MusicMood::Menu);
    std::vector<VoiceCommand> c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Action, VoiceAction::Start);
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
    Take(m);
    m.SetMood(MusicMood::Boss, false);
    EXPECT_TRUE(Take(m).empty());
    EXPECT_EQ(m.PlayingMood(), 0);
    const int32_t before = m.ActiveMusicVoice();
    m.AddMusicLoop(MusicMood::Boss);
    c = Take(m);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NE(c[0].Voice, before);
    EXPECT_EQ(m.PlayingMood(), 2);
    m.Update(Frame);
    EXPECT_NEAR(Gain(m, before), 0.55f * 0.95f, 1e-6f);
    EXPECT_NEAR(Gain(m, m.ActiveMusicVoice()), 0.55f * 0.05f, 1e-6f);

    // Music switched off: an arriving loop waits for the music to come back on.
    Mixer off = MakeMixer(false);
    off.SetMusicEnabled(false);
    off.AddMusicLoop(MusicMood::Menu);
    EXPECT_TRUE(Take(off).empty());
    off.SetMusicEnabled(true);
    EXPECT_EQ(off.PlayingMood(), 0);
}

// Voices the back end could not make are never used; without any output nothing is decided at all.
TEST(MixerTest, MissingVoicesAndNoOutput) {
    Mixer m;
    m.SetVoiceMissing(Mixer::MusicVoiceB);
    m.SetVoiceMissing(Mixer::SfxVoice(0));
    m.AddEffect("fx0");
    m.AddEffect("fx1");
    m.AddMusicLoop(MusicMood::Menu);
    m.AddMusicLoop(MusicMood::Dungeon);
    m.Play("fx0", 1.0f, 1.0f);
    EXPECT_FALSE(m.Voice(Mixer::SfxVoice(0)).Playing);
    EXPECT_TRUE(m.Voice(Mixer::SfxVoice(1)).Playing);
    m.SetMood(MusicMood::Dungeon, false);  // no second voice to cross-fade on: the menu loop plays on
    EXPECT_EQ(m.PlayingMood(), 0);
    for (const VoiceCommand& c : m.Commands()) {
        EXPECT_NE(c.Voice, Mixer::MusicVoiceB);
        EXPECT_NE(c.Voice, Mixer::SfxVoice(0));
    }

    Mixer silent(false);
    silent.AddEffect("fx0");
    silent.AddMusicLoop(MusicMood::Menu);
    silent.Play("fx0", 1.0f, 1.0f);
    silent.SetMood(MusicMood::Menu, false);
    silent.SetMusicEnabled(false);
    silent.SetMusicEnabled(true);
    silent.Update(0.25f);
    silent.Update(NAN);
    silent.StopAll();
    EXPECT_TRUE(silent.Commands().empty());
    EXPECT_EQ(silent.MusicGain(), 0.0f);
    EXPECT_DOUBLE_EQ(silent.Now(), 0.25);  // the clock runs on
    EXPECT_TRUE(silent.MusicEnabled());
}
