#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/SoundIds.hpp"

namespace Halvane::Core::Audio {

// Effects and music loops of a session. A loop not built (yet) is an empty array.
struct AudioBank {
    std::vector<std::vector<float>> Sfx;                   // by catalogue index (SfxId)
    std::array<std::vector<float>, MusicMoodCount> Music;  // by mood number (MusicMood)
};

// The catalogue's own table: each effect's id beside the name the game's files and tools use for it,
// in catalogue order (the order of SfxId, checked below).
struct SfxEntry {
    SfxId Id;
    std::string_view Name;
};
inline constexpr std::array<SfxEntry, SfxIdCount> SfxTable = {{
    {SfxId::Step, "step"},         {SfxId::Swing, "swing"}, {SfxId::Hit, "hit"},       {SfxId::EnemyHit, "enemyHit"},
    {SfxId::EnemyDie, "enemyDie"}, {SfxId::Shoot, "shoot"}, {SfxId::Hurt, "hurt"},     {SfxId::Dash, "dash"},
    {SfxId::Pickup, "pickup"},     {SfxId::Scrap, "scrap"}, {SfxId::Heal, "heal"},     {SfxId::Buy, "buy"},
    {SfxId::Boon, "boon"},         {SfxId::Door, "door"},   {SfxId::Stairs, "stairs"}, {SfxId::BossRoar, "bossRoar"},
    {SfxId::Victory, "victory"},   {SfxId::Death, "death"}, {SfxId::UiMove, "uiMove"}, {SfxId::UiSelect, "uiSelect"},
    {SfxId::Deny, "deny"},         {SfxId::Chest, "chest"}, {SfxId::Shrine, "shrine"}, {SfxId::LowHp, "lowHp"},
}};

// Entry i is effect i with a name of its own: a row left out, added twice or out of order fails here
// (an array too short is filled with empty rows, which fail too).
constexpr bool SfxTableInIdOrder() {
    for (size_t i = 0; i < SfxTable.size(); ++i) {
        if (static_cast<size_t>(SfxTable[i].Id) != i || SfxTable[i].Name.empty()) return false;
        for (size_t j = 0; j < i; ++j) {
            if (SfxTable[j].Name == SfxTable[i].Name) return false;
        }
    }
    return true;
}
static_assert(SfxTableInIdOrder(), "SfxTable must list every SfxId once, in order, each with its own name");

// The synthesiser's front: the catalogue of sound effects, and creation of effects and music loops as
// single-channel 44100 Hz float samples. An empty array stands for "no such sound".
struct AudioSynth {
    static constexpr int SampleRate = 44100;
    static constexpr int SfxCount = SfxIdCount;

    static constexpr int MoodMenu = static_cast<int>(EngineLayer::MusicMood::Menu);
    static constexpr int MoodDungeon = static_cast<int>(EngineLayer::MusicMood::Dungeon);
    static constexpr int MoodBoss = static_cast<int>(EngineLayer::MusicMood::Boss);
    static constexpr int MoodVictory = static_cast<int>(EngineLayer::MusicMood::Victory);
    static constexpr int MoodCount = MusicMoodCount;

    // The sound-event names, in catalogue order.
    static constexpr std::array<std::string_view, SfxCount> SfxList = [] {
        std::array<std::string_view, SfxCount> names{};
        for (size_t i = 0; i < names.size(); ++i) names[i] = SfxTable[i].Name;
        return names;
    }();
    // An effect's name; empty for a value outside the catalogue.
    static constexpr std::string_view SfxName(SfxId sfx) {
        return IsSfx(sfx) ? SfxList[static_cast<size_t>(sfx)] : std::string_view();
    }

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
    // The samples of an effect; empty for a value outside the catalogue.
    static std::vector<float> CreateSfx(SfxId sfx);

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
