#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace Halvane::Core::Render {

// The built-in 12 × 12 glyph table of the CJK font: 7,545 characters (GB 2312, printable ASCII and a few
// interface symbols) in strictly ascending code order, and 12 pixel rows per glyph. Row value bit j (1 << j)
// lit means column j counted from the left is drawn; only bits 0–11 are used. The hanzi keep their top row
// and rightmost column empty, which spaces neighbouring characters and lines by one pixel.
// Constant data, generated into assets/cjk12/CjkGlyphs.inc and packed at compile time (the rows take 121 bits
// a glyph, the characters a byte or so each: CjkFontData.cpp). The browser game embeds only the glyphs the
// game writes (Partial) and may add the rest of the table at run time (AddRest), from a file of the site.
struct CjkFontData {
    static constexpr int CellWidth = 12;     // px
    static constexpr int CellHeight = 12;    // px
    static constexpr int GlyphCount = 7545;  // the whole table

    // The embedded glyphs' count: GlyphCount, or the subset's in the browser game.
    static int Count();
    // Whether the embedded glyphs are a subset of the table (the browser game's).
    static bool Partial();
    // The embedded characters, ascending (unpacked from the table's differences on first use).
    static std::span<const char16_t> Chars();
    // The characters added by AddRest, ascending: glyph Count() + i is Rest()[i].
    static std::span<const char16_t> Rest();
    // The 12 rows of glyph i, top to bottom, exactly as the generated table has them; all empty for an index
    // outside the embedded and added glyphs.
    using GlyphBits = std::array<uint16_t, CellHeight>;
    static GlyphBits Rows(int glyph);
    // Adds the glyphs of the site's rest-of-table file (its layout: CjkFontData.cpp); false, adding nothing,
    // for a file of another shape or one that repeats an embedded character. Once added, later calls do
    // nothing and answer true. Call it between frames, on the thread that draws.
    static bool AddRest(std::span<const uint8_t> file);
};

}  // namespace Halvane::Core::Render
