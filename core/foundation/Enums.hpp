#pragma once
#include <cstdint>

#include "core/foundation/SoundIds.hpp"  // MusicMood

// Shared enumerations. Their values are stored in save data and tables: never renumber them.
namespace Halvane::Core {

enum class ScreenId : int32_t {
    Title = 0,
    Meta = 1,
    Help = 2,
    Keybinds = 3,
    Run = 4,
    BoonChoice = 5,
    Shop = 6,
    Pause = 7,
    Death = 8,
    Victory = 9,
    Settings = 10,
    SeedEntry = 11,  // typing or picking a seed to play
    Stats = 12,      // the player's statistics
    SeedRules = 13,  // what seeded runs and the daily challenge count toward, from the help page
    Replay = 14,         // a replay file played back
    ConfirmNewRun = 15,  // a new run asked for while a suspended one waits: give that one up?
};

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
};

enum class MetaUpgrade : int32_t {
    MaxHp = 0,
    Damage = 1,
    MoveSpeed = 2,
    DashCooldown = 3,
    StartScrap = 4,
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
};

}  // namespace Halvane::Core
