/*
 * Gathers the game's fixed numbers as compile-time constants, together with the one function that
 * builds save keys. Some values are derived from others but written out by hand, such as the
 * room's pixel size. The assertions after the struct tie those together, so a change to one that
 * forgets its partner stops the build.
 */
#pragma once
#include <string>
#include <string_view>

namespace Halvane::Core {

// Tuning constants. Units: px, s, radians, px/s. A number that plays one of these roles anywhere in
// the game is written as the constant, so retuning happens in one place.
struct Cfg {
    static constexpr int ScreenW = 384;
    static constexpr int ScreenH = 216;
    static constexpr int Tile = 16;
    static constexpr int RoomTilesW = 20;
    static constexpr int RoomTilesH = 11;
    static constexpr int RoomPxW = 320;
    static constexpr int RoomPxH = 176;
    static constexpr int RoomX = 32;  // canvas x of the room's top-left corner
    // The room sits centred on the canvas: 216 - 176 leaves 40 px, 20 above and 20 below, just as
    // RoomX leaves 32 on either side. Move both offsets when the room or canvas size changes.
    static constexpr int RoomY = 20;  // canvas y of the room's top-left corner
    static constexpr int MaxDepth = 9;
    static constexpr int GridSize = 7;
    static constexpr int PlayerMaxHp = 6;
    static constexpr float PlayerSpeed = 92.0f;
    static constexpr float PlayerRadius = 6.0f;
    static constexpr float DashSpeed = 300.0f;
    // At a steady DashSpeed this covers 300 × 0.16 = 48 px, or three tiles, so changing either
    // value changes the reach.
    static constexpr float DashTime = 0.16f;
    static constexpr float DashCooldown = 0.72f;
    static constexpr float AttackCooldown = 0.3f;
    static constexpr float AttackTime = 0.2f;
    static constexpr float AttackRadius = 52.0f;
    static constexpr float AttackHalfAngle = 1.15f;
    static constexpr int BaseDamage = 3;
    static constexpr float InvulnTime = 1.0f;
    static constexpr float ComboWindow = 0.62f;
    static constexpr float FinisherDamageMult = 1.9f;
    static constexpr float SecondaryCooldown = 1.45f;
    static constexpr int SecondaryDamage = 2;
    static constexpr int SecondaryBullets = 5;
    static constexpr float SecondarySpeed = 210.0f;
    static constexpr float SecondarySpread = 0.3f;
    static constexpr float SecondaryLife = 0.55f;
    static constexpr float OverdriveChargeMax = 100.0f;
    static constexpr float OverdriveDuration = 6.0f;
    static constexpr float OverdriveGainHit = 3.0f;
    // Seven gains of this size make 98, so from an empty meter the eighth reaches
    // OverdriveChargeMax.
    static constexpr float OverdriveGainKill = 14.0f;
    static constexpr float OverdriveDamageMult = 1.35f;
    static constexpr float OverdriveSpeedMult = 1.2f;
    // Multiplies a cooldown, so a value below 1 means faster swings, unlike the damage and speed
    // factors above: 0.235 s becomes about 0.13 s.
    static constexpr float OverdriveAttackCdMult = 0.55f;
    static constexpr float EmpCooldown = 9.0f;
    static constexpr int EmpDamage = 8;
    static constexpr float EmpRadius = 104.0f;
    static constexpr float EmpStun = 1.2f;
    static constexpr float ShieldCooldown = 10.0f;
    static constexpr float ShieldDuration = 3.0f;
    static constexpr float TurretCooldown = 14.0f;
    static constexpr float TurretLife = 8.0f;
    static constexpr float TurretFireRate = 0.42f;
    static constexpr int TurretDamage = 2;
    static constexpr int StartingScrap = 10;
    static constexpr int RoomClearScrap = 4;
    // Part of each key that SaveKey builds, so changing it leaves values stored under the old
    // prefix unfound.
    static constexpr std::string_view SavePrefix = "halvane_rogue_";

    // The store key for one of the game's values: SavePrefix followed by the suffix.
    static std::string SaveKey(std::string_view suffix) {
        std::string key(SavePrefix);
        key += suffix;
        return key;
    }
};

static_assert(Cfg::RoomPxW == Cfg::RoomTilesW * Cfg::Tile, "room width must be whole tiles");
static_assert(Cfg::RoomPxH == Cfg::RoomTilesH * Cfg::Tile, "room height must be whole tiles");
static_assert(Cfg::RoomX >= 0 && Cfg::RoomX + Cfg::RoomPxW <= Cfg::ScreenW, "room must fit the canvas");
static_assert(Cfg::RoomY >= 0 && Cfg::RoomY + Cfg::RoomPxH <= Cfg::ScreenH, "room must fit the canvas");

}  // namespace Halvane::Core
