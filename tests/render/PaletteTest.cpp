/*
 * Pins the colour table the renderer draws with: which theme a depth gets, where the health colour
 * changes, and the exact bytes of selected colours. A few facts are asserted while compiling, so
 * breaking one stops the build; the rest run as independent tests with no shared state or order.
 * Colours are compared as whole RGBA values, so a changed alpha fails as well. A deliberate colour
 * change has to be made here too wherever the value is spelled out.
 */
#include <gtest/gtest.h>

#include <climits>

#include "render/Palette.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::DepthTheme;
using Halvane::Core::Rendering::Palette;

// The palette is header-only: all of it must be usable at compile time.
static_assert(Palette::ForDepth(2) == Palette::Themes[1]);
// 0.5 lies between the thresholds 0.3 and 0.6, so it gets the middle colour.
static_assert(Palette::HpColor(0.5f) == Rgba(238, 158, 66, 255));
static_assert(Palette::Rarity(false) == Palette::Energy);
static_assert(Palette::MessageGold == Palette::Gold);

TEST(Palette, ForDepthPicksAndClampsTheTheme) {
    struct Case {
        int Depth;
        int Theme;
    };
    // Depths count from 1 and themes from 0, so depth 2 gives theme 1. Depths below 1 use the
    // first theme and those above 4 the last. INT_MIN is included because subtracting 1 before
    // clamping would overflow.
    for (const Case& k : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{9, 3}, Case{12, 3}, Case{0, 0},
                          Case{-5, 0}, Case{INT_MIN, 0}, Case{INT_MAX, 3}}) {
        EXPECT_EQ(Palette::ForDepth(k.Depth), Palette::Themes[static_cast<size_t>(k.Theme)]) << k.Depth;
    }
}

TEST(Palette, HpColorThresholdsAreStrict) {
    struct Case {
        float Ratio;
        Rgba Want;
    };
    const Rgba high(224, 84, 82, 255), mid(238, 158, 66, 255), low(255, 80, 70, 255);
    // A ratio exactly on a threshold takes the lower colour. The limits must be compared as
    // floats: 0.6f widened to double is slightly above 0.6 and would land in the high band.
    for (const Case& k : {Case{1.0f, high}, Case{0.61f, high}, Case{0.6f, mid}, Case{0.31f, mid}, Case{0.3f, low},
                          Case{0.0f, low}, Case{-1.0f, low}}) {
        EXPECT_EQ(Palette::HpColor(k.Ratio), k.Want) << k.Ratio;
    }
}

TEST(Palette, RarityMarksRareBoonsPurple) {
    EXPECT_EQ(Palette::Rarity(true), Rgba(186, 143, 240, 255));
    EXPECT_EQ(Palette::Rarity(false), Rgba(111, 227, 214, 255));
}

TEST(Palette, ShadowIsTheOnlyTranslucentNamedColour) {
    // The list is kept by hand, so a new named colour is checked only once it is added here.
    const Rgba opaque[] = {
        Palette::Ink,         Palette::Void,
        Palette::Panel,       Palette::PanelLight,
        Palette::PanelBorder, Palette::PanelBorderSoft,
        Palette::TextMain,    Palette::TextDim,
        Palette::TextFaint,   Palette::Gold,
        Palette::GoldDark,    Palette::Energy,
        Palette::EnergyDark,  Palette::Danger,
        Palette::DangerDark,  Palette::Good,
        Palette::Purple,      Palette::Orange,
        Palette::White,       Palette::Black,
        Palette::MessageText, Palette::MessageGood,
        Palette::MessageBad,  Palette::MessageGold,
        Palette::PlayerSkin,  Palette::PlayerHair,
        Palette::PlayerSuit,  Palette::PlayerSuitDark,
        Palette::PlayerPants, Palette::PlayerGoggles,
        Palette::Metal,       Palette::MetalDark,
        Palette::Rust,        Palette::RustDark,
        Palette::EnemyBlood,  Palette::EnemyEye,
        Palette::ScrapCol,    Palette::HeartCol,
    };
    for (const Rgba c : opaque) EXPECT_EQ(c.A, 255);
    EXPECT_EQ(Palette::Shadow, Rgba(6, 7, 11, 200));
}

// The fields sampled differ from theme to theme, so swapped arguments or swapped themes show up as
// a wrong colour.
TEST(Palette, ThemesHoldTheirHexValuesInFieldOrder) {
    const DepthTheme& t0 = Palette::Themes[0];
    EXPECT_EQ(t0.FloorBase, Rgba(0x2D, 0x2A, 0x31, 255));
    EXPECT_EQ(t0.Vignette, Rgba(0x05, 0x04, 0x07, 255));
    const DepthTheme& t1 = Palette::Themes[1];
    EXPECT_EQ(t1.Accent, Rgba(0x6F, 0xE3, 0xD6, 255));
    EXPECT_EQ(t1.Torch, Rgba(0x8E, 0xF0, 0xE0, 255));
    const DepthTheme& t2 = Palette::Themes[2];
    EXPECT_EQ(t2.WallLight, Rgba(0x96, 0x60, 0x4A, 255));
    EXPECT_EQ(t2.VoidB, Rgba(0x24, 0x13, 0x10, 255));
    const DepthTheme& t3 = Palette::Themes[3];
    EXPECT_EQ(t3.Glow, Rgba(0xC9, 0xA0, 0xFF, 255));
    EXPECT_EQ(t3.FloorLine, Rgba(0x4B, 0x40, 0x59, 255));
    // Theme turns twelve numbers into the twelve fields in order.
    const DepthTheme t = Palette::Theme(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF000C);
    // Each number is read as 0xRRGGBB with alpha set to 255: 1 becomes blue 1, and 0xFF000C
    // becomes red 255, blue 12. Small distinct inputs make a field's blue byte tell its position.
    EXPECT_EQ(t.FloorBase, Rgba(0, 0, 1, 255));
    EXPECT_EQ(t.Glow, Rgba(0, 0, 8, 255));
    EXPECT_EQ(t.Vignette, Rgba(0xFF, 0, 12, 255));
}

TEST(Palette, ForDepthReturnsACopy) {
    DepthTheme t = Palette::ForDepth(1);
    // If the result referred to the table, this write would show in the second lookup.
    t.FloorBase = Rgba(1, 2, 3, 4);
    EXPECT_EQ(Palette::ForDepth(1).FloorBase, Rgba(0x2D, 0x2A, 0x31, 255));
}

}  // namespace
