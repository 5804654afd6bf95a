#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/EngineAudio.hpp"

using Halvane::Core::SfxId;
using Halvane::EngineLayer::EngineAudio;
using Halvane::EngineLayer::MusicMood;

// The mixing rules themselves are tested without any audio library in the audio tests; these check
// that OpenAL Soft plays what the mixer decides and tells it what has ended.

namespace {

SfxId Fx(int i) { return static_cast<SfxId>(i); }

// A small stand-in catalogue: the first `effects` effects, three seconds each (so they are still
// playing while a test runs), and one-second music loops.
EngineAudio::Catalogue TestCatalogue(int effects = 12) {
    EngineAudio::Catalogue c;
    for (int i = 0; i < effects; ++i) {
        std::vector<float>& s = c.Sfx[static_cast<size_t>(i)];
        s.resize(3 * 44100);
        for (size_t n = 0; n < s.size(); ++n) s[n] = 0.3f * std::sin(0.05f * static_cast<float>(n * (i + 1)));
    }
    for (auto& m : c.Music) m.assign(44100, 0.1f);
    return c;
}

// Read from OpenAL: effects start on the first idle voice, so which are busy tells where each went.
int BusyVoices(const EngineAudio& a) {
    int n = 0;
    for (int i = 0; i < EngineAudio::SfxVoiceCount; ++i) n += a.SfxVoicePlaying(i) ? 1 : 0;
    return n;
}

void RunFrames(EngineAudio& a, int frames) {
    for (int i = 0; i < frames; ++i) a.Mix().Update(0.05f);
}

}  // namespace

class EngineAudioTest : public ::testing::Test {
protected:
    void Open(EngineAudio::Catalogue catalogue) {
        _audio = std::make_unique<EngineAudio>(catalogue);
        if (!_audio->HasDevice()) GTEST_SKIP() << "no OpenAL device here: " << _audio->FirstWarning();
    }
    std::unique_ptr<EngineAudio> _audio;
};

TEST_F(EngineAudioTest, LoadsEveryClipAndStartsTheMenuLoop) {
    Open(TestCatalogue());
    EXPECT_EQ(_audio->Mix().EffectCount(), 12);
    EXPECT_EQ(_audio->Mix().MusicLoopCount(), 4);
    EXPECT_EQ(_audio->PlayingMood(), 0);
    EXPECT_EQ(EngineAudio::Instance(), _audio.get());
    EngineAudio second(TestCatalogue(1));  // a second player stays inert
    second.Mix().Play(Fx(0), 1.0f, 1.0f);
    EXPECT_FALSE(second.Mix().HasOutput());
    EXPECT_EQ(EngineAudio::Instance(), _audio.get());
    EXPECT_EQ(BusyVoices(*_audio), 0);
    EXPECT_TRUE(_audio->FirstWarning().empty());
}

// Effects, stealing, pitch and the switches as OpenAL's own sources report them.
TEST_F(EngineAudioTest, SourcesPlayWhatTheMixerDecides) {
    Open(TestCatalogue());
    EngineAudio::Mixer& mix = _audio->Mix();
    mix.Play(Fx(0), 1.0f, 1.0f);
    mix.Play(Fx(0), 1.0f, 1.0f);  // same frame: once
    EXPECT_EQ(BusyVoices(*_audio), 1);
    for (int i = 1; i < 8; ++i) mix.Play(Fx(i), 1.0f, i == 1 ? 10.0f : 1.0f);
    EXPECT_FLOAT_EQ(_audio->SfxVoicePitch(1), 3.0f);
    for (int i = 8; i < 12; ++i) mix.Play(Fx(i), 1.0f, 0.5f);
    EXPECT_EQ(BusyVoices(*_audio), 8);
    const SfxId expected[8] = {Fx(0), Fx(8), Fx(9), Fx(10), Fx(11), Fx(5), Fx(6), Fx(7)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(_audio->SfxVoiceEffect(i), expected[i]) << "voice " << i;
    EXPECT_FLOAT_EQ(_audio->SfxVoicePitch(1), 0.5f);  // the stolen voice took the new effect's pitch
    mix.SetSfxEnabled(false);
    EXPECT_EQ(BusyVoices(*_audio), 0);
    mix.SetSfxEnabled(true);
    mix.SetMasterVolume(0.0f);
    mix.Update(0.03f);
    mix.Play(Fx(0), 1.0f, 1.0f);  // silent effects are not started at all
    EXPECT_EQ(BusyVoices(*_audio), 0);
    EXPECT_TRUE(_audio->FirstWarning().empty());
}

TEST_F(EngineAudioTest, MusicMoodsSwitchAndStop) {
    Open(TestCatalogue());
    EngineAudio::Mixer& mix = _audio->Mix();
    RunFrames(*_audio, 10);
    EXPECT_FLOAT_EQ(mix.MusicGain(), 0.55f);
    mix.SetMood(MusicMood::Boss, true);
    EXPECT_TRUE(mix.Fading());
    EXPECT_EQ(_audio->PlayingMood(), 2);
    RunFrames(*_audio, 25);
    EXPECT_FALSE(mix.Fading());
    mix.SetMusicEnabled(false);
    RunFrames(*_audio, 10);
    EXPECT_EQ(_audio->PlayingMood(), -1);  // faded out, then the source was stopped
    mix.SetMusicEnabled(true);
    EXPECT_EQ(_audio->PlayingMood(), 2);
    mix.StopAll();
    EXPECT_EQ(_audio->PlayingMood(), -1);
    EXPECT_TRUE(_audio->FirstWarning().empty());
}

// The mixer only learns that a one-shot effect has run out from OpenAL: once it has, the next effect
// takes that voice again instead of the next idle one.
TEST_F(EngineAudioTest, AnEffectThatRanOutFreesItsVoice) {
    EngineAudio::Catalogue c = TestCatalogue(2);
    const SfxId blip = SfxId::LowHp;
    c.Sfx[static_cast<size_t>(blip)].assign(64, 0.2f);  // 1.5 ms
    Open(std::move(c));
    _audio->Mix().Play(blip, 1.0f, 1.0f);
    EXPECT_EQ(_audio->SfxVoiceEffect(0), blip);
    // Waits for the device to play it through, however busy the machine is (a bounded wait, not a
    // guess at how long it takes).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (_audio->SfxVoicePlaying(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(_audio->SfxVoicePlaying(0)) << "the null device never finished a 64-sample clip";
    _audio->Mix().Play(Fx(0), 1.0f, 1.0f);
    EXPECT_EQ(_audio->SfxVoiceEffect(0), Fx(0));
    EXPECT_EQ(BusyVoices(*_audio), 1);
}

// The catalogue may lack loops; one uploaded later starts at once when its mood is the wanted one.
TEST_F(EngineAudioTest, MissingLoopArrivesLater) {
    EngineAudio::Catalogue c = TestCatalogue(1);
    c.Music[static_cast<size_t>(MusicMood::Dungeon)].clear();
    const std::vector<float> dungeon(44100, 0.1f);
    Open(std::move(c));
    EXPECT_EQ(_audio->Mix().MusicLoopCount(), 3);
    EXPECT_TRUE(_audio->FirstWarning().empty());  // a loop that is not there yet is no failure
    RunFrames(*_audio, 10);
    _audio->Mix().SetMood(MusicMood::Dungeon, false);
    EXPECT_EQ(_audio->PlayingMood(), 0);  // the menu loop plays on meanwhile
    EXPECT_TRUE(_audio->AddMusicLoop(MusicMood::Dungeon, dungeon));
    EXPECT_EQ(_audio->Mix().MusicLoopCount(), 4);
    EXPECT_EQ(_audio->PlayingMood(), 1);
    EXPECT_TRUE(_audio->Mix().Fading());
    EXPECT_FALSE(_audio->AddMusicLoop(MusicMood::Dungeon, dungeon));  // it has one now
    EXPECT_FALSE(_audio->AddMusicLoop(MusicMood::Boss, {}));
    EXPECT_FALSE(_audio->AddMusicLoop(static_cast<MusicMood>(7), dungeon));
    EXPECT_TRUE(_audio->FirstWarning().empty());
}

// What OpenAL is handed: s × 32767 rounded as std::lrint rounds (halves to even), clamped, NaN silent.
TEST(EngineAudioPcm, SamplesBecomeRoundedClamped16BitValues) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> edges = {
        0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -7.0f, inf, -inf, nan, 0.5f / 32767.0f, 2.5f / 32767.0f, -2.5f / 32767.0f};
    const std::vector<int16_t> expected = {0, 0, 32767, -32767, 32767, -32767, 32767, -32767, 0, 0, 2, -2};
    EXPECT_EQ(EngineAudio::ToPcm16(edges), expected);

    // Across the range, the same as std::lrint of the clamped product.
    std::vector<float> sweep;
    for (int i = -70000; i <= 70000; ++i) sweep.push_back(static_cast<float>(i) * (1.0f / 65536.0f) + 1e-6f * (i % 7));
    const std::vector<int16_t> pcm = EngineAudio::ToPcm16(sweep);
    ASSERT_EQ(pcm.size(), sweep.size());
    for (size_t i = 0; i < sweep.size(); ++i) {
        const float c = std::clamp(sweep[i], -1.0f, 1.0f);
        ASSERT_EQ(pcm[i], static_cast<int16_t>(std::lrint(c * 32767.0f))) << sweep[i];
    }
}

// Without any audio device the game runs silent: one warning line, and every call a quiet no-op.
// Runs in a fresh process, since OpenAL Soft reads its driver list once per process.
bool SilentPlayerStaysQuiet() {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EngineAudio audio(TestCatalogue(2));
    EngineAudio::Mixer& mix = audio.Mix();
    mix.SetMood(MusicMood::Boss, true);
    for (int i = 0; i < 10; ++i) {
        mix.Play(Fx(0), 1.0f, 1.0f);
        mix.Update(0.05f);
    }
    mix.SetMusicEnabled(false);
    mix.SetSfxEnabled(false);
    mix.SetMasterVolume(0.3f);
    const bool added = audio.AddMusicLoop(MusicMood::Boss, std::vector<float>(100, 0.1f));
    mix.StopAll();
    return !audio.HasDevice() && !mix.HasOutput() && !added && mix.EffectCount() == 0 && audio.PlayingMood() == -1 &&
           !audio.SfxVoicePlaying(0) && mix.MusicGain() == 0.0f && !mix.MusicEnabled() && mix.MasterVolume() == 0.3f &&
           mix.Now() > 0.4;
}

TEST(EngineAudioNoDevice, RunsSilentWithOneWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string warning = "[EngineAudio] awake failed: no audio device could be opened; the game runs silent\n";
    EXPECT_EXIT(std::exit(SilentPlayerStaysQuiet() ? 0 : 1), ::testing::ExitedWithCode(0),
                ::testing::Matcher<const std::string&>(warning));
}
