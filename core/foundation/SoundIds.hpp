#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The sounds the game asks for, by id. The game, its frame output, the mixer and every sound back end
// speak of effects and music moods by these values; the names exist only where something stores or
// types them: the audio catalogue's own table (AudioSynth::SfxList, checked against this list when it
// is compiled), the mood texts below, test output.

namespace Halvane::Core {

// The sound effects, in the audio catalogue's order: the value is the effect's catalogue index and
// the number every back end keeps its samples under. A new effect is appended before Count, with its
// recipe and its name in the catalogue.
enum class SfxId : int32_t {
    Step = 0,
    Swing = 1,
    Hit = 2,
    EnemyHit = 3,
    EnemyDie = 4,
    Shoot = 5,
    Hurt = 6,
    Dash = 7,
    Pickup = 8,
    Scrap = 9,
    Heal = 10,
    Buy = 11,
    Boon = 12,
    Door = 13,
    Stairs = 14,
    BossRoar = 15,
    Victory = 16,
    Death = 17,
    UiMove = 18,
    UiSelect = 19,
    Deny = 20,
    Chest = 21,
    Shrine = 22,
    LowHp = 23,
    Count = 24,
};

constexpr int32_t SfxIdCount = static_cast<int32_t>(SfxId::Count);

// A real effect, not Count or a value cast from outside the list.
constexpr bool IsSfx(SfxId sfx) { return static_cast<int32_t>(sfx) >= 0 && sfx < SfxId::Count; }

}  // namespace Halvane::Core

namespace Halvane::EngineLayer {

// The music loop that plays; the value is the loop's number in the synthesiser (AudioSynth::MoodMenu …).
enum class MusicMood : int32_t {
    Menu = 0,
    Dungeon = 1,
    Boss = 2,
    Victory = 3,
    Count = 4,
};

}  // namespace Halvane::EngineLayer

namespace Halvane::Core {

constexpr int32_t MusicMoodCount = static_cast<int32_t>(EngineLayer::MusicMood::Count);

constexpr bool IsMusicMood(EngineLayer::MusicMood mood) {
    return static_cast<int32_t>(mood) >= 0 && mood < EngineLayer::MusicMood::Count;
}

// The texts the game names its moods by (Game::MusicMoodName), by mood number.
constexpr std::array<std::string_view, MusicMoodCount> MusicMoodNames = {"Menu", "Dungeon", "Boss", "Victory"};

// The mood's text; empty for a value outside the list.
constexpr std::string_view MoodName(EngineLayer::MusicMood mood) {
    return IsMusicMood(mood) ? MusicMoodNames[static_cast<size_t>(mood)] : std::string_view();
}

// "Boss", "Victory" and "Dungeon" name their loops (exactly, letter case included); any other text is
// the menu's.
constexpr EngineLayer::MusicMood ParseMusicMood(std::string_view name) {
    for (size_t m = 1; m < MusicMoodNames.size(); ++m) {
        if (MusicMoodNames[m] == name) return static_cast<EngineLayer::MusicMood>(m);
    }
    return EngineLayer::MusicMood::Menu;
}

}  // namespace Halvane::Core
