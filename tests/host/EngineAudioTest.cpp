#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/persist/MemorySaveStore.hpp"
#include "host/EngineAudio.hpp"

using Halvane::Core::MemorySaveStore;
using Halvane::EngineLayer::EngineAudio;
using Halvane::EngineLayer::MusicMood;

namespace {

// A small stand-in catalogue: effects of three seconds (so they are still playing while a test
// runs), and one-second music loops.
EngineAudio::Catalogue TestCatalogue(int effects = 12) {
    EngineAudio::Catalogue c;
    for (int i = 0; i < effects; ++i) {
        std::vector<float> s(3 * 44100);
        for (size_t n = 0; n < s.size(); ++n) s[n] = 0.3f * std::sin(0.05f * static_cast<float>(n * (i + 1)));
        c.Sfx.emplace_back("fx" + std::to_string(i), std::move(s));
    }
    for (auto& m : c.Music) m.assign(44100, 0.1f);
    return c;
}

// Effects start on the first idle voice; which one is busy tells where each went.
int BusyVoices(const EngineAudio& a) {
    int n = 0;
    for (int i = 0; i < EngineAudio::SfxVoiceCount; ++i) n += a.SfxVoicePlaying(i) ? 1 : 0;
    return n;
}

}  // namespace

class EngineAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        _audio = std::make_unique<EngineAudio>(&_store, TestCatalogue());
        if (!_audio->HasDevice()) GTEST_SKIP() << "no OpenAL device here: " << _audio->FirstWarning();
    }
    MemorySaveStore _store;
    std::unique_ptr<EngineAudio> _audio;
};

TEST_F(EngineAudioTest, LoadsEveryClipAndStartsTheMenuLoop) {
    EXPECT_EQ(_audio->SfxClipCount(), 12);
    EXPECT_EQ(_audio->MusicClipCount(), 4);
    EXPECT_EQ(_audio->PlayingMood(), 0);
    EXPECT_EQ(EngineAudio::Instance(), _audio.get());
    EngineAudio second(nullptr, TestCatalogue());  // a second player stays inert
    EXPECT_EQ(EngineAudio::Instance(), _audio.get());
    EXPECT_TRUE(_audio->FirstWarning().empty());
}

TEST_F(EngineAudioTest, RepeatGuardAndRefusedRequests) {
    _audio->Play("fx0", 1.0f, 1.0f);
    _audio->Play("fx0", 1.0f, 1.0f);  // same frame: once
    EXPECT_EQ(BusyVoices(*_audio), 1);
    _audio->Update(0.03f);
    _audio->Play("fx0", 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(*_audio), 2);
    for (const char* name : {"", "unknown", "FX1"}) _audio->Play(name, 1.0f, 1.0f);
    _audio->Play("fx1", 0.0f, 1.0f);
    _audio->Play("fx1", NAN, 1.0f);
    _audio->Play("fx2", 1.0f, NAN);  // a bad pitch is clamped, not refused
    EXPECT_EQ(BusyVoices(*_audio), 3);
    _audio->SetMasterVolume(0.0f);
    _audio->Play("fx3", 1.0f, 1.0f);  // silent effects are not started at all
    EXPECT_EQ(BusyVoices(*_audio), 3);
    _audio->SetSfxEnabled(false);
    EXPECT_EQ(BusyVoices(*_audio), 0);
}

TEST_F(EngineAudioTest, NinthEffectStealsVoicesInTurn) {
    for (int i = 0; i < 8; ++i) _audio->Play("fx" + std::to_string(i), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(*_audio), 8);
    // All busy: each further effect stops and reuses the next voice in turn, starting at index 1.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(_audio->SfxVoiceEffect(i), "fx" + std::to_string(i));
    for (int i = 8; i < 12; ++i) _audio->Play("fx" + std::to_string(i), 1.0f, 1.0f);
    EXPECT_EQ(BusyVoices(*_audio), 8);
    const char* expected[8] = {"fx0", "fx8", "fx9", "fx10", "fx11", "fx5", "fx6", "fx7"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(_audio->SfxVoiceEffect(i), expected[i]) << "voice " << i;
    // Past index 7 the turn wraps to 0 (a little later, so the repeat guard lets the names through).
    _audio->Update(0.03f);
    for (int i = 0; i < 4; ++i) _audio->Play("fx" + std::to_string(i + 1), 1.0f, 1.0f);
    EXPECT_EQ(_audio->SfxVoiceEffect(7), "fx3");
    EXPECT_EQ(_audio->SfxVoiceEffect(0), "fx4");
}

TEST_F(EngineAudioTest, MusicSlewsCrossfadesAndDucks) {
    for (int i = 0; i < 10; ++i) _audio->Update(0.05f);
    EXPECT_FLOAT_EQ(_audio->MusicGain(), 0.55f);  // up to full level in about a quarter second
    _audio->SetMood(MusicMood::Menu, false);      // the playing mood: nothing restarts
    EXPECT_FALSE(_audio->Fading());
    _audio->SetMood(MusicMood::Boss, true);
    EXPECT_TRUE(_audio->Fading());
    EXPECT_EQ(_audio->PlayingMood(), 2);
    for (int i = 0; i < 25; ++i) _audio->Update(0.05f);
    EXPECT_FALSE(_audio->Fading());
    EXPECT_NEAR(_audio->MusicGain(), 0.55f * 0.35f, 1e-6f);
    _audio->SetMusicEnabled(false);
    EXPECT_EQ(_store.GetInt(EngineAudio::PrefMusic, 1), 0);
    for (int i = 0; i < 10; ++i) _audio->Update(0.05f);
    EXPECT_EQ(_audio->MusicGain(), 0.0f);
    EXPECT_EQ(_audio->PlayingMood(), -1);  // faded out, then stopped
    _audio->SetMusicEnabled(true);
    EXPECT_EQ(_audio->PlayingMood(), 2);
    _audio->StopAll();
    EXPECT_EQ(_audio->PlayingMood(), -1);
    EXPECT_EQ(_audio->MusicGain(), 0.0f);
}

TEST_F(EngineAudioTest, PitchIsClampedToAQuarterAndThree) {
    const struct {
        float In, Out;
    } cases[] = {{10.0f, 3.0f}, {0.0f, 0.25f}, {-2.0f, 0.25f}, {NAN, 0.25f}, {1.5f, 1.5f}};
    int voice = 0;
    for (const auto& c : cases) {
        _audio->Play("fx" + std::to_string(voice), 1.0f, c.In);
        EXPECT_FLOAT_EQ(_audio->SfxVoicePitch(voice), c.Out) << c.In;
        ++voice;
    }
}

// Volume 0 silences without stopping: the loop runs on inaudibly and comes back where it is.
TEST_F(EngineAudioTest, MasterZeroFadesTheMusicButKeepsItRunning) {
    for (int i = 0; i < 10; ++i) _audio->Update(0.05f);
    _audio->SetMasterVolume(0.0f);
    for (int i = 0; i < 10; ++i) _audio->Update(0.05f);
    EXPECT_EQ(_audio->MusicGain(), 0.0f);
    EXPECT_EQ(_audio->PlayingMood(), 0);
    _audio->SetMasterVolume(1.0f);
    _audio->Update(0.05f);
    EXPECT_NEAR(_audio->MusicGain(), 2.2004f * 0.05f, 1e-6f);  // slewed, not jumped
    // Switching the music off and on again within the fade-out only raises the level again.
    for (int i = 0; i < 10; ++i) _audio->Update(0.05f);
    _audio->SetMusicEnabled(false);
    _audio->Update(0.05f);
    EXPECT_NEAR(_audio->MusicGain(), 0.55f - 2.2004f * 0.05f, 1e-6f);
    _audio->SetMusicEnabled(true);
    EXPECT_FALSE(_audio->Fading());
    EXPECT_EQ(_audio->PlayingMood(), 0);
    _audio->Update(0.05f);
    EXPECT_FLOAT_EQ(_audio->MusicGain(), 0.55f);
}

TEST(EngineAudioPrefs, LoadAndClampTheirOwnKeys) {
    MemorySaveStore store;
    store.SetInt(EngineAudio::PrefMusic, 0);
    store.SetFloat(EngineAudio::PrefMaster, 7.0f);
    EngineAudio audio(&store, TestCatalogue(1));
    EXPECT_FALSE(audio.MusicEnabled());
    EXPECT_TRUE(audio.SfxEnabled());
    EXPECT_EQ(audio.MasterVolume(), 1.0f);
    audio.SetMasterVolume(NAN);  // NaN means full volume: unchanged, nothing saved
    EXPECT_FLOAT_EQ(store.GetFloat(EngineAudio::PrefMaster, -1.0f), 7.0f);
    audio.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(store.GetFloat(EngineAudio::PrefMaster, -1.0f), 0.25f);
    EXPECT_EQ(audio.PlayingMood(), -1);  // music off: nothing plays
}
