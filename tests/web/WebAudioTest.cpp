#include "web/WebAudio.hpp"

#include <gtest/gtest.h>

#include "audio/AudioSynth.hpp"
#include "tests/web/FakeBrowser.hpp"

namespace {

using Halvane::Core::Audio::AudioSynth;
using Halvane::EngineLayer::MusicMood;
using Halvane::WebLayer::WebAudio;
namespace FakeBrowser = Halvane::WebLayer::FakeBrowser;

// The page plays what the mixer decides, by the clip numbers the page knows the buffers under: the
// effect's catalogue number and the music's mood, whatever order the worker delivered them in.
TEST(WebAudioTest, PlaysTheMixersDecisionsByThePagesClipNumbers) {
    FakeBrowser::Reset();
    WebAudio audio;
    const int door = AudioSynth::FindSfx("door");
    audio.AddEffect(door);  // the first clip the mixer hears of
    audio.SetMood(MusicMood::Menu, false);
    audio.Play("door");
    audio.Play("swing");  // not made yet: nothing plays
    auto& calls = FakeBrowser::TheAudio().Calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].What, "start");
    EXPECT_FALSE(calls[0].Music);
    EXPECT_EQ(calls[0].Clip, door);
    EXPECT_GE(calls[0].Voice, WebAudio::Mixer::MusicVoiceCount);

    calls.clear();
    audio.AddMusicLoop(AudioSynth::MoodMenu);  // the wanted mood's loop arrives: it starts
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].What, "start");
    EXPECT_TRUE(calls[0].Music);
    EXPECT_TRUE(calls[0].Loop);
    EXPECT_EQ(calls[0].Clip, AudioSynth::MoodMenu);
    audio.Update(0.1f);
    EXPECT_EQ(calls.back().What, "gain") << "the music fades in frame by frame";

    // An effect that ended on the page frees its voice in the mixer.
    const int32_t voice = WebAudio::Mixer::SfxVoice(0);
    ASSERT_TRUE(audio.State().Voice(voice).Playing);
    FakeBrowser::TheAudio().Playing[voice] = false;
    audio.Update(0.016f);
    EXPECT_FALSE(audio.State().Voice(voice).Playing);
}

TEST(WebAudioTest, WithoutWebAudioNothingIsSent) {
    FakeBrowser::Reset();
    FakeBrowser::TheAudio().Available = false;
    WebAudio audio;
    audio.AddEffect(0);
    audio.AddMusicLoop(0);
    audio.SetMood(MusicMood::Menu, false);
    audio.Play(AudioSynth::SfxList[0]);
    audio.Update(0.5f);
    EXPECT_TRUE(FakeBrowser::TheAudio().Calls.empty());
}

}  // namespace
