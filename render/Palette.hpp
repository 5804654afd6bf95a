#pragma once
#include <array>
#include <cstdint>

#include "core/foundation/Palette.hpp"
#include "core/foundation/Rgba.hpp"
#include "render/DepthTheme.hpp"

namespace Halvane::Core::Rendering {

// An opaque colour from its three channels: the one-off shades that the screens paint with.
constexpr Rgba Opaque(uint8_t r, uint8_t g, uint8_t b) { return Rgba(r, g, b, 255); }

// Every named colour of the renderer, and the four depth themes. The colours the simulation also chooses
// (for messages, floating texts and particles) come from the core's SimPalette under the same names.
// Several names share a value (Gold and MessageGold, Danger and MessageBad, Good and MessageGood, Energy
// and PlayerGoggles) so that one role can change without touching another.
struct Palette {
    static constexpr Rgba Ink{8, 9, 14, 255};
    static constexpr Rgba Void{10, 12, 18, 255};
    static constexpr Rgba Panel{16, 20, 29, 255};
    static constexpr Rgba PanelLight{25, 31, 43, 255};
    static constexpr Rgba PanelBorder{66, 78, 96, 255};
    static constexpr Rgba PanelBorderSoft{39, 47, 60, 255};
    static constexpr Rgba TextMain = SimPalette::TextMain;
    static constexpr Rgba TextDim{136, 136, 126, 255};
    static constexpr Rgba TextFaint{82, 86, 90, 255};
    static constexpr Rgba Gold = SimPalette::Gold;
    static constexpr Rgba GoldDark{150, 112, 44, 255};
    static constexpr Rgba Energy = SimPalette::Energy;
    static constexpr Rgba EnergyDark{44, 118, 118, 255};
    static constexpr Rgba Danger = SimPalette::Danger;
    static constexpr Rgba DangerDark{120, 46, 42, 255};
    static constexpr Rgba Good{143, 227, 168, 255};
    static constexpr Rgba Purple = SimPalette::Purple;
    static constexpr Rgba Orange = SimPalette::Orange;
    static constexpr Rgba White{255, 255, 255, 255};
    static constexpr Rgba Black{0, 0, 0, 255};
    static constexpr Rgba Shadow{6, 7, 11, 200};  // the one named colour that is not opaque
    static constexpr Rgba MessageText = SimPalette::MessageText;
    static constexpr Rgba MessageGood = SimPalette::MessageGood;
    static constexpr Rgba MessageBad = SimPalette::MessageBad;
    static constexpr Rgba MessageGold = SimPalette::MessageGold;
    static constexpr Rgba PlayerSkin{238, 178, 116, 255};
    static constexpr Rgba PlayerHair{74, 48, 38, 255};
    static constexpr Rgba PlayerSuit = SimPalette::PlayerSuit;
    static constexpr Rgba PlayerSuitDark{148, 62, 40, 255};
    static constexpr Rgba PlayerPants{48, 54, 66, 255};
    static constexpr Rgba PlayerGoggles{111, 227, 214, 255};
    static constexpr Rgba Metal = SimPalette::Metal;
    static constexpr Rgba MetalDark{70, 78, 86, 255};
    static constexpr Rgba Rust = SimPalette::Rust;
    static constexpr Rgba RustDark{86, 54, 38, 255};
    static constexpr Rgba EnemyBlood = SimPalette::EnemyBlood;
    static constexpr Rgba EnemyEye{255, 98, 74, 255};
    static constexpr Rgba ScrapCol = SimPalette::ScrapCol;
    static constexpr Rgba HeartCol = SimPalette::HeartCol;

    // Twelve 0xRRGGBB values, opaque, in field order.
    static constexpr DepthTheme Theme(uint32_t floorBase, uint32_t floorAlt, uint32_t floorLine, uint32_t wallBase,
                                      uint32_t wallDark, uint32_t wallLight, uint32_t accent, uint32_t glow,
                                      uint32_t torch, uint32_t voidA, uint32_t voidB, uint32_t vignette) {
        return DepthTheme{Rgba::Hex(floorBase), Rgba::Hex(floorAlt),  Rgba::Hex(floorLine), Rgba::Hex(wallBase),
                          Rgba::Hex(wallDark),  Rgba::Hex(wallLight), Rgba::Hex(accent),    Rgba::Hex(glow),
                          Rgba::Hex(torch),     Rgba::Hex(voidA),     Rgba::Hex(voidB),     Rgba::Hex(vignette)};
    }

    static constexpr int ThemeCount = 4;
    // 0 warm grey stone with brass, 1 cold teal, 2 rust and ember, 3 violet with gold. Defined below the
    // class: its initialiser calls Theme, which cannot be evaluated while the class is still incomplete.
    static const std::array<DepthTheme, ThemeCount> Themes;

    // The theme of a 1-based depth: depth 1 → theme 0 … depth 4 and deeper → theme 3; depth ≤ 0 → theme 0.
    // A copy, so a caller cannot alter the table.
    static constexpr DepthTheme ForDepth(int depth);
    // Purple marks a rare boon, Energy a common one.
    static constexpr Rgba Rarity(bool rare) { return rare ? Purple : Energy; }
    // Health bar fill for the fraction of health left; the comparisons are strict, so exactly 0.6 is already
    // the middle colour and exactly 0.3 the lowest.
    static constexpr Rgba HpColor(float ratio) {
        if (ratio > 0.6f) return Rgba(224, 84, 82, 255);
        if (ratio > 0.3f) return Rgba(238, 158, 66, 255);
        return Rgba(255, 80, 70, 255);
    }
};

inline constexpr std::array<DepthTheme, Palette::ThemeCount> Palette::Themes = {
    Theme(0x2D2A31, 0x38343C, 0x4C4750, 0x211F26, 0x151419, 0x6E6862, 0xD0A24A, 0xE8A15A, 0xFFB066, 0x0B0A0E, 0x17121A,
          0x050407),
    Theme(0x253133, 0x2E3D3F, 0x435658, 0x192227, 0x10171A, 0x648280, 0x6FE3D6, 0x5AC8C0, 0x8EF0E0, 0x080D10, 0x122024,
          0x040608),
    Theme(0x31251F, 0x3E2F27, 0x554035, 0x211714, 0x130D0B, 0x96604A, 0xFF8A4A, 0xFF6A3A, 0xFFB066, 0x0F0806, 0x241310,
          0x070403),
    Theme(0x2A2533, 0x373040, 0x4B4059, 0x18131F, 0x0F0B14, 0x7F6A96, 0xFFCF5C, 0xC9A0FF, 0xFFD88A, 0x08060C, 0x181222,
          0x030205),
};

constexpr DepthTheme Palette::ForDepth(int depth) {
    // Compared before subtracting, so the bottom of the int range cannot wrap.
    if (depth < 1) return Themes[0];
    if (depth > ThemeCount) return Themes[ThemeCount - 1];
    return Themes[static_cast<size_t>(depth - 1)];
}

}  // namespace Halvane::Core::Rendering
