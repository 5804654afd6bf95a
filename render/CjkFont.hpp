#pragma once
#include "core/foundation/Rgba.hpp"
#include "render/Canvas.hpp"
#include "render/CjkFontData.hpp"

namespace Halvane::Core::Rendering {

// The 12 × 12 bitmap font for Chinese and everything the 5 × 7 ASCII font does not cover, drawn from the
// glyph table of Render::CjkFontData. A character outside the table shows the fallback glyph, the white
// square U+25A1. Glyph pixels replace canvas pixels (FillRect): flat colour, never blended.
struct CjkFont {
    static constexpr int CellW = 12;  // px
    static constexpr int CellH = 12;  // px

    // Whether the table has a glyph for c.
    static bool Has(char32_t c);
    // The glyph index drawn for c: its own, else the fallback (U+25A1 if present, else 0, else −1 = none).
    static int GlyphIndex(char32_t c);
    // Draws c's glyph with its top-left at (x, y), each glyph pixel an s × s block (a scale below 2 is 1).
    static void Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale);
    // Whether, since the last call, a character was asked for that the embedded glyphs lack while the rest
    // of the table was not yet added (CjkFontData::AddRest); the browser host reads it after each frame
    // and has the page fetch the rest. Clears the flag. Never set where the whole table is embedded.
    static bool TakeMissing();
    // Draws 12 rows of glyph bits (bit j = column j, bits 0-11) the same way: each lit pixel an s × s block
    // of flat colour with its top-left at (x + j × s, y + r × s), clipped to the canvas.
    static void DrawRows(Canvas& canvas, const Render::CjkFontData::GlyphBits& rows, int x, int y, Rgba color,
                         int scale);

private:
    // c's own glyph index in the table (a binary search of its characters), or −1.
    static int Find(char32_t c);
};

}  // namespace Halvane::Core::Rendering
