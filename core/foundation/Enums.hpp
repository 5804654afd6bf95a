#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/foundation/SoundIds.hpp"  // MusicMood

// Shared enumerations. Their values are stored in save data and tables: never renumber them.
namespace Halvane::Core {

// Every screen of the game, one line each: its name and its number. The name is its ScreenId and the
// name scripts and state lines use; the number is what tables and saved data hold (never renumber one).
// A new screen is a new line with the next number. The screen machine then looks for its part,
// <Name>Part (core/game/screens/), and the renderer for its drawing, ScreenDrawings::<Name>
// (render/ScreenDrawings.hpp): the build names what is still missing.
#define HALVANE_SCREENS(SCREEN)                                                                 \
    SCREEN(Title, 0)                                                                            \
    SCREEN(Meta, 1)                                                                             \
    SCREEN(Help, 2)                                                                             \
    SCREEN(Keybinds, 3)                                                                         \
    SCREEN(Run, 4)                                                                              \
    SCREEN(BoonChoice, 5)                                                                       \
    SCREEN(Shop, 6)                                                                             \
    SCREEN(Pause, 7)                                                                            \
    SCREEN(Death, 8)                                                                            \
    SCREEN(Victory, 9)                                                                          \
    SCREEN(Settings, 10)                                                                        \
    SCREEN(SeedEntry, 11)     /* typing or picking a seed to play */                            \
    SCREEN(Stats, 12)         /* the player's statistics */                                     \
    SCREEN(SeedRules, 13)     /* what seeded runs and the daily challenge count toward */       \
    SCREEN(Replay, 14)        /* a replay file played back */                                   \
    SCREEN(Question, 15)      /* a question before the player loses something */                \
    SCREEN(History, 16)       /* the last finished runs: watch, play the seed again, copy it */ \
    SCREEN(Board, 17)         /* the daily board (排行榜) of one day */                      \
    SCREEN(BoardQuestion, 18) /* on the board or not, and the display name */                   \
    SCREEN(BoardSettings, 19) /* the board's settings: on or off, the name, the server */

enum class ScreenId : int32_t {
#define HALVANE_SCREEN_ID(name, number) name = number,
    HALVANE_SCREENS(HALVANE_SCREEN_ID)
#undef HALVANE_SCREEN_ID
        Count  // not a screen: how many there are
};

namespace ScreenList {
// The numbers in the list's order: each must be its own position, so that a ScreenId indexes a table.
constexpr int32_t Numbers[] = {
#define HALVANE_SCREEN_NUMBER(name, number) number,
    HALVANE_SCREENS(HALVANE_SCREEN_NUMBER)
#undef HALVANE_SCREEN_NUMBER
};
constexpr bool Numbered() {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(Numbers)); ++i) {
        if (Numbers[i] != i) return false;
    }
    return true;
}
static_assert(Numbered(), "the screens are numbered 0, 1, 2 … in the list's order");
static_assert(std::size(Numbers) == static_cast<size_t>(ScreenId::Count));

constexpr std::string_view Names[] = {
#define HALVANE_SCREEN_NAME(name, number) #name,
    HALVANE_SCREENS(HALVANE_SCREEN_NAME)
#undef HALVANE_SCREEN_NAME
};
}  // namespace ScreenList

constexpr int32_t ScreenCount = static_cast<int32_t>(ScreenId::Count);

// "Title", "BoonChoice": the screen's name in scripts and state lines; empty for a value outside the list.
constexpr std::string_view ScreenName(ScreenId id) {
    const auto i = static_cast<size_t>(id);
    return i < std::size(ScreenList::Names) ? ScreenList::Names[i] : std::string_view();
}

// The screen of that name (case matters); nothing for any other text.
constexpr std::optional<ScreenId> ScreenNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(ScreenList::Names); ++i) {
        if (ScreenList::Names[i] == name) return static_cast<ScreenId>(i);
    }
    return std::nullopt;
}

// Combat, Elite and Boss rooms are the ones that lock.
enum class RoomType : int32_t {
    Start = 0,
    Combat = 1,
    Elite = 2,
    Treasure = 3,
    Shop = 4,
    Shrine = 5,
    Stairs = 6,
    Boss = 7,
};

// Warden, Colossus and AbyssCore are the bosses.
enum class EnemyKind : int32_t {
    Crawler = 0,
    Sentry = 1,
    Drifter = 2,
    Brute = 3,
    Warden = 4,
    Charger = 5,
    Bomber = 6,
    Splitter = 7,
    Colossus = 8,
    AbyssCore = 9,
    Count  // the number of kinds: keep it last
};

enum class PickupKind : int32_t {
    Scrap = 0,
    Heart = 1,
    Core = 2,
};

enum class BoonId : int32_t {
    HeavyHammer = 0,
    QuickWrench = 1,
    ArmorPlate = 2,
    HydraulicBoots = 3,
    MagnetClaw = 4,
    SparkPlug = 5,
    OrbitGear = 6,
    CoolantLoop = 7,
    ChainLightning = 8,
    ThornsArmor = 9,
    OverloadCore = 10,
    ScavengerInstinct = 11,
    Finisher = 12,
    Count  // the number of boons: keep it last
};

enum class MetaUpgrade : int32_t {
    MaxHp = 0,
    Damage = 1,
    MoveSpeed = 2,
    DashCooldown = 3,
    StartScrap = 4,
    Count  // the number of upgrades: keep it last
};

enum class ShopItemKind : int32_t {
    HealHearts = 0,
    RandomBoon = 1,
    MaxHp = 2,
    Heart = 3,
};

// Door-mask bits: north 1, south 2, west 4, east 8.
enum class DoorSide : int32_t {
    North = 0,
    South = 1,
    West = 2,
    East = 3,
};

// Kinds 2 to 6 are interactable.
enum class PropKind : int32_t {
    Crate = 0,
    Barrel = 1,
    Chest = 2,
    Altar = 3,
    Pedestal = 4,
    Stairs = 5,
    Core = 6,
};

// In the order of the key-binding table.
enum class KeyAction : int32_t {
    MoveUp = 0,
    MoveDown = 1,
    MoveLeft = 2,
    MoveRight = 3,
    Attack = 4,
    Dash = 5,
    Interact = 6,
    Mute = 7,
    Secondary = 8,
    Overdrive = 9,
    Skill1 = 10,
    Skill2 = 11,
    Skill3 = 12,
    Count  // the number of bindable actions: keep it last
};

}  // namespace Halvane::Core
