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
// a glyph, the characters a byte or so each: CjkFontData.cpp); nothing is read at run time.
struct CjkFontData {
    static constexpr int CellWidth = 12;   // px
    static constexpr int CellHeight = 12;  // px
    static constexpr int GlyphCount = 7545;

    // GlyphCount characters, ascending (unpacked from the table's differences on first use).
    static std::span<const char16_t> Chars();
    // The 12 rows of glyph i, top to bottom, exactly as the generated table has them; all empty for an index
    // outside the table.
    using GlyphBits = std::array<uint16_t, CellHeight>;
    static GlyphBits Rows(int glyph);
};

}  // namespace Halvane::Core::Render
