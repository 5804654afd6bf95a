// The game asks for its sounds and music moods by id (SfxId, MusicMood), and an id is the catalogue's
// own number, so a sound the catalogue lacks cannot be written. What is left to check: at the edges
// where names live, each id and its name are the same entry of the catalogue; in play, everything the
// game asks for is in the catalogue and the game really asks for most of it; every screen's mood has
// a loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioSynth.hpp"
#include "core/game/Game.hpp"
#include "core/run/RunState.hpp"
#include "tools/autoplay/AutoplaySession.hpp"

namespace {

using Halvane::Core::Game;
using Halvane::Core::IsSfx;
using Halvane::Core::MoodName;
using Halvane::Core::MusicMoodCount;
using Halvane::Core::ParseMusicMood;
using Halvane::Core::ScreenId;
using Halvane::Core::SfxId;
using Halvane::Core::SfxIdCount;
using Halvane::Core::Audio::AudioSynth;
using Halvane::EngineLayer::MusicMood;
using Halvane::Tools::AutoplayOptions;
using Halvane::Tools::AutoplaySession;

bool SameSamples(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// ---- ids and names ----

// The name tools and files use for an effect finds the same effect, with the same samples; the same
// for the moods' texts and loops. Values outside the lists have no name and no sound.
TEST(SoundNames, EachIdAndItsNameAreOneCatalogueEntry) {
    std::set<std::string> names;
    for (int32_t i = 0; i < SfxIdCount; ++i) {
        const auto sfx = static_cast<SfxId>(i);
        const std::string name(AudioSynth::SfxName(sfx));
        EXPECT_EQ(name, AudioSynth::SfxList[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(AudioSynth::FindSfx(name), i) << name;
        const std::vector<float> byId = AudioSynth::CreateSfx(sfx);
        EXPECT_FALSE(byId.empty()) << name;
        EXPECT_TRUE(SameSamples(byId, AudioSynth::CreateSfx(name))) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(AudioSynth::SfxCount));
    for (const SfxId outside : {SfxId::Count, static_cast<SfxId>(-1), static_cast<SfxId>(1000)}) {
        EXPECT_TRUE(AudioSynth::SfxName(outside).empty()) << static_cast<int>(outside);
        EXPECT_TRUE(AudioSynth::CreateSfx(outside).empty()) << static_cast<int>(outside);
    }

    for (int32_t m = 0; m < MusicMoodCount; ++m) {
        const auto mood = static_cast<MusicMood>(m);
        EXPECT_EQ(ParseMusicMood(MoodName(mood)), mood) << MoodName(mood);
        EXPECT_GT(AudioSynth::MusicLoopSamples(m), 0) << MoodName(mood);
    }
    EXPECT_TRUE(MoodName(MusicMood::Count).empty());
    EXPECT_EQ(AudioSynth::MusicLoopSamples(MusicMoodCount), 0);
}

// ---- the names queued in play ----

// Scripted runs at several seeds, ascensions and frame rates, normal and endless, a careful and a careless
// player, each played to its end: whatever the game queued and every mood it asked for, with how often.
TEST(SoundNames, EverySoundQueuedInPlayIsInTheCatalogue) {
    const AutoplayOptions sessions[] = {
        {.Seed = 101, .MaxFrames = 30000},
        {.Seed = 202, .Endless = true, .Ascension = 3, .MaxFrames = 30000, .Dt = 1.0f / 30.0f},
        {.Seed = 303, .Ascension = 9, .MaxFrames = 30000, .Careless = true},
        {.Seed = 404, .MaxFrames = 30000},
    };
    std::map<SfxId, int> sounds;
    std::map<MusicMood, int> moods;
    for (const AutoplayOptions& o : sessions) {
        AutoplaySession session(o);
        while (!session.Done()) {
            session.Step();
            for (const SfxId sfx : session.Game().Sfx) ++sounds[sfx];
            ++moods[session.Game().MusicMood()];
        }
    }
    for (const auto& [sfx, count] : sounds) {
        EXPECT_TRUE(IsSfx(sfx) && !AudioSynth::CreateSfx(sfx).empty())
            << "effect " << static_cast<int>(sfx) << " queued " << count << " times";
    }
    for (const auto& [mood, count] : moods) {
        EXPECT_GT(AudioSynth::MusicLoopSamples(static_cast<int>(mood)), 0)
            << "mood " << static_cast<int>(mood) << " asked for " << count << " frames";
    }
    // The sessions heard a real part of the game: fights, pickups, doors and a boss.
    EXPECT_GE(sounds.size(), 12u);
    EXPECT_TRUE(sounds.count(SfxId::BossRoar) != 0 && moods.count(MusicMood::Boss) != 0);
}

// Every screen's mood, with and without a run, in a boss fight or not.
TEST(SoundNames, EveryMusicMoodIsInTheCatalogue) {
    AutoplaySession session({.Seed = 303, .MaxFrames = 30000, .StopDepth = 3});
    Game& g = session.Game();
    std::set<MusicMood> asked;
    const auto askEveryScreen = [&]() {
        for (int s = static_cast<int>(ScreenId::Title); s <= static_cast<int>(ScreenId::Victory); ++s) {
            g.Screen = static_cast<ScreenId>(s);
            const MusicMood mood = g.MusicMood();
            EXPECT_GT(AudioSynth::MusicLoopSamples(static_cast<int>(mood)), 0)
                << "screen " << s << " asks for mood " << static_cast<int>(mood);
            EXPECT_EQ(g.MusicMoodName(), MoodName(mood)) << "screen " << s;
            asked.insert(mood);
        }
    };
    const ScreenId playing = g.Screen;
    askEveryScreen();
    g.Screen = playing;
    while (!session.Done()) session.Step();
    ASSERT_NE(g.Run, nullptr);
    for (Halvane::Core::DungeonCell* cell : g.Run->Map.Cells) {
        if (cell->Type == Halvane::Core::RoomType::Boss) g.Run->EnterRoom(cell, Halvane::Core::DoorSide::North);
    }
    ASSERT_TRUE(g.Run->IsBossFight());
    askEveryScreen();
    g.Run.reset();
    askEveryScreen();
    EXPECT_EQ(asked.size(), static_cast<size_t>(AudioSynth::MoodCount));
}

}  // namespace
