#pragma once
#include <array>
#include <string>
#include <unordered_map>

#include "core/foundation/Rgba.hpp"
#include "render/Canvas.hpp"

namespace Halvane::Core::Rendering {

// The 5 × 7 bitmap font of the interface's digits, capitals and symbols: the 74 characters U+0020–U+0060,
// U+007B–U+007E, U+00D7 and the arrows U+2190–U+2193. There are no lowercase glyphs: a–z are looked up as
// A–Z. Glyph pixels replace canvas pixels (FillRect): flat colour, never blended.
struct AsciiFont {
    static constexpr int GlyphW = 5;   // px
    static constexpr int GlyphH = 7;   // px
    static constexpr int Advance = 6;  // px, the glyph and one blank column

    // Seven rows top to bottom, each five characters left to right: '#' lit, '.' unlit.
    using GlyphRows = std::array<std::string, GlyphH>;

    // Every glyph, built once on first use.
    static const std::unordered_map<char32_t, GlyphRows>& Glyphs();
    // Sets the glyph of c, replacing an earlier one (the built-in glyphs are in place from the first use).
    // The game itself never changes the font.
    static void Add(char32_t c, const GlyphRows& rows);
    // a–z → A–Z, anything else unchanged.
    static char32_t Normalize(char32_t c);
    static bool Has(char32_t c);
    // Draws c with its top-left at (x, y), each glyph pixel an s × s block (a scale below 2 is 1). A character
    // without a glyph draws the missing-glyph box, a hollow 5 × 7 rectangle.
    static void Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale = 1);

private:
    static std::unordered_map<char32_t, GlyphRows>& Table();
};

}  // namespace Halvane::Core::Rendering
