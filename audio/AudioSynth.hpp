#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Halvane::Core::Audio {

// Effects and music loops of a session. A loop not built (yet) is an empty array.
struct AudioBank {
    std::vector<std::vector<float>> Sfx;      // by catalogue index (AudioSynth::SfxList)
    std::array<std::vector<float>, 4> Music;  // by mood number (AudioSynth::MoodMenu …)
};

// The synthesiser's front: the catalogue of sound-event names, and creation of effects and music loops
// as single-channel 44100 Hz float samples. An empty array stands for "no such sound".
struct AudioSynth {
    static constexpr int SampleRate = 44100;
    static constexpr int SfxCount = 24;

    static constexpr int MoodMenu = 0;
    static constexpr int MoodDungeon = 1;
    static constexpr int MoodBoss = 2;
    static constexpr int MoodVictory = 3;
    static constexpr int MoodCount = 4;
    // The names the game gives the moods (Game::MusicMoodName), by mood number.
    static constexpr std::array<std::string_view, MoodCount> MoodNames = {"Menu", "Dungeon", "Boss", "Victory"};

    // The sound-event names, in catalogue order.
    static constexpr std::array<std::string_view, SfxCount> SfxList = {
        "step",    "swing", "hit",    "enemyHit", "enemyDie", "shoot", "hurt",   "dash",
        "pickup",  "scrap", "heal",   "buy",      "boon",     "door",  "stairs", "bossRoar",
        "victory", "death", "uiMove", "uiSelect", "deny",     "chest", "shrine", "lowHp",
    };

    // Name → catalogue index, exact and case-sensitive.
    using SfxIndexMap = std::map<std::string, int, std::less<>>;
    static const SfxIndexMap& SfxIndex();
    // The catalogue index of a name, or -1.
    static int FindSfx(std::string_view name);

    // A fresh copy of the catalogue names; the caller may keep or change it.
    static std::vector<std::string> SfxNames();
    static bool IsKnownSfx(std::string_view name);
    // The samples of a named effect; empty for an empty or unknown name.
    static std::vector<float> CreateSfx(std::string_view name);

    // Loop length of a mood in samples and seconds; 0 outside 0-3.
    static int MusicLoopSamples(int mood);
    static double MusicLoopSeconds(int mood);
    // The loop of a mood, exactly MusicLoopSamples(mood) long, built on the calling thread; empty outside 0-3.
    static std::vector<float> CreateMusic(int mood);

    // Start-up in stages. Before the first frame only what the title screen plays: CreateTitleSet gives
    // every effect and the menu loop (the other three loops stay empty). The rest follows with one
    // CreateMusicLoop call per mood of LaterMoods, from any thread and side by side if wanted: the calls
    // share nothing. Each buffer is bit-identical to the one CreateAll makes.
    //
    // `threads` counts the calling thread; 0 or less means one per hardware thread, 1 builds on the
    // calling thread alone and starts no thread (as does every call in a build without threads).
    static AudioBank CreateTitleSet(int threads = 0);
    static constexpr std::array<int, 3> LaterMoods = {MoodDungeon, MoodBoss, MoodVictory};
    static std::vector<float> CreateMusicLoop(int mood, int threads);

    // The whole catalogue and all four loops at once (tools, tests). With more than one thread, each
    // loop also renders its independent layers on the other threads. The result is bit-identical
    // whatever the thread count.
    static AudioBank CreateAll(int threads = 0);

private:
    static SfxIndexMap BuildSfxIndex();
    // Every effect and the loops of `moods`, as one set of jobs over `threads` threads.
    static AudioBank CreateBank(std::initializer_list<int> moods, int threads);
};

}  // namespace Halvane::Core::Audio
