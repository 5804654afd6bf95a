#include "web/WebAudio.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/web/FakeBrowser.hpp"

namespace {

using Halvane::Core::MusicMoodCount;
using Halvane::Core::SfxId;
using Halvane::Core::SfxIdCount;
using Halvane::EngineLayer::MusicMood;
using Halvane::WebLayer::WebAudio;
namespace FakeBrowser = Halvane::WebLayer::FakeBrowser;

// The page plays what the mixer decides, by the numbers the page keeps the buffers under: the effect's
// id and the music's mood.
TEST(WebAudioTest, PlaysTheMixersDecisionsByThePagesClipNumbers) {
    FakeBrowser::Reset();
    WebAudio audio;
    audio.ClipReady(false, static_cast<int32_t>(SfxId::Door));  // the first clip the mixer hears of
    audio.Mix().SetMood(MusicMood::Menu, false);
    audio.Mix().Play(SfxId::Door, 1.0f, 1.0f);
    audio.Mix().Play(SfxId::Swing, 1.0f, 1.0f);  // not made yet: nothing plays
    auto& calls = FakeBrowser::TheAudio().Calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].What, "start");
    EXPECT_FALSE(calls[0].Music);
    EXPECT_FALSE(calls[0].Loop);
    EXPECT_EQ(calls[0].Clip, static_cast<int32_t>(SfxId::Door));
    EXPECT_GE(calls[0].Voice, WebAudio::Mixer::MusicVoiceCount);

    calls.clear();
    audio.ClipReady(true, static_cast<int32_t>(MusicMood::Menu));  // the wanted mood's loop arrives: it starts
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].What, "start");
    EXPECT_TRUE(calls[0].Music);
    EXPECT_TRUE(calls[0].Loop);
    EXPECT_EQ(calls[0].Clip, static_cast<int32_t>(MusicMood::Menu));
    audio.Mix().Update(0.1f);
    EXPECT_EQ(calls.back().What, "gain") << "the music fades in frame by frame";

    // An effect that ended on the page frees its voice in the mixer.
    const int32_t voice = WebAudio::Mixer::SfxVoice(0);
    ASSERT_TRUE(audio.Mix().Voice(voice).Playing);
    FakeBrowser::TheAudio().Playing[voice] = false;
    audio.Mix().Update(0.016f);
    EXPECT_FALSE(audio.Mix().Voice(voice).Playing);

    // Numbers the catalogue does not have are no clips.
    for (const auto& [music, index] : std::vector<std::pair<bool, int32_t>>{
             {false, -1}, {false, SfxIdCount}, {true, -1}, {true, MusicMoodCount}, {true, 1000}})
        audio.ClipReady(music, index);
    EXPECT_EQ(audio.Mix().EffectCount(), 1);
    EXPECT_EQ(audio.Mix().MusicLoopCount(), 1);
}

// The worker and the game load side by side, and on a slow phone the worker wins: the clips are on the
// page before the game is made. Whatever the order, every clip reaches the mixer once, the title's
// loop starts and effects play.
TEST(WebAudioTest, EveryClipReachesTheMixerWhateverTheOrderOfLoading) {
    struct Clip {
        bool Music;
        int32_t Index;
    };
    std::vector<Clip> all;  // in the worker's order: the effects, then the loops
    for (int32_t i = 0; i < SfxIdCount; ++i) all.push_back({false, i});
    for (int32_t m = 0; m < MusicMoodCount; ++m) all.push_back({true, m});
    const struct {
        const char* Name;
        size_t Before;  // clips on the page before the game is made
    } cases[] = {
        {"all before", all.size()},
        {"all after", 0},
        {"the effects before, the loops after", static_cast<size_t>(SfxIdCount)},
        {"all but the last loop before", all.size() - 1},
    };
    for (const auto& c : cases) {
        FakeBrowser::Reset();
        for (size_t i = 0; i < c.Before; ++i) FakeBrowser::TheAudio().Clips.insert({all[i].Music, all[i].Index});
        WebAudio audio;
        audio.Mix().FollowMood(MusicMood::Menu, false);  // as the host does once it is made
        for (size_t i = c.Before; i < all.size(); ++i) {
            FakeBrowser::TheAudio().Clips.insert({all[i].Music, all[i].Index});
            audio.ClipReady(all[i].Music, all[i].Index);
        }
        // A page that told the game about a clip it had already taken changes nothing.
        audio.ClipReady(false, 0);
        audio.ClipReady(true, 0);
        EXPECT_EQ(audio.Mix().EffectCount(), SfxIdCount) << c.Name;
        EXPECT_EQ(audio.Mix().MusicLoopCount(), MusicMoodCount) << c.Name;
        EXPECT_EQ(audio.Mix().PlayingMood(), static_cast<int32_t>(MusicMood::Menu)) << c.Name;
        int menuStarts = 0;
        for (const auto& call : FakeBrowser::TheAudio().Calls)
            menuStarts += call.What == "start" && call.Music && call.Clip == 0 ? 1 : 0;
        EXPECT_EQ(menuStarts, 1) << c.Name;
        audio.Mix().Play(SfxId::LowHp, 1.0f, 1.0f);
        const auto& last = FakeBrowser::TheAudio().Calls.back();
        EXPECT_EQ(last.What, "start") << c.Name;
        EXPECT_EQ(last.Clip, static_cast<int32_t>(SfxId::LowHp)) << c.Name;
    }
}

TEST(WebAudioTest, WithoutWebAudioNothingIsSent) {
    FakeBrowser::Reset();
    FakeBrowser::TheAudio().Available = false;
    FakeBrowser::TheAudio().Clips.insert({false, 0});
    WebAudio audio;
    audio.ClipReady(false, 1);
    audio.ClipReady(true, 0);
    audio.Mix().SetMood(MusicMood::Menu, false);
    audio.Mix().Play(SfxId::Step, 1.0f, 1.0f);
    audio.Mix().Update(0.5f);
    audio.Mix().StopAll();
    EXPECT_FALSE(audio.Mix().HasOutput());
    EXPECT_TRUE(FakeBrowser::TheAudio().Calls.empty());
}

}  // namespace
