#include "render/LatinFace.hpp"

#include <bit>
#include <cstdint>

#include "render/CjkFont.hpp"
#include "render/CjkFontData.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

namespace {

using Render::CjkFontData;

// Where one character's ink lies in its table glyph.
struct Ink {
    int Index = -1;         // glyph in the table; −1: not set by ink (Chinese, outside the table, no ink)
    int Left = 0;           // first lit column
    int Width = 0;          // lit columns from Left to the last one
    int Drop = 0;           // rows the glyph is drawn lower than the table has it (negative: higher)
    uint16_t Mask = 0xFFF;  // the columns drawn
};

// The descenders the table lifted by one row to fit its 12 px cell.
bool LiftedDescender(char32_t c) { return c == U'J' || c == U'g' || c == U'j' || c == U'p' || c == U'q' || c == U'y'; }

Ink InkOf(char32_t c) {
    Ink ink;
    if (c < 0x20 || c == U' ' || Text::IsCjk(c) || !CjkFont::Has(c)) return ink;
    const int index = CjkFont::GlyphIndex(c);
    const CjkFontData::GlyphBits rows = CjkFontData::Rows(index);
    unsigned lit = 0;
    for (const uint16_t r : rows) lit |= r;
    // The table's 4 reaches one column past its stem; cut there, every digit is 5 columns wide.
    if (c == U'4') lit &= 0x1Fu;
    lit &= 0xFFFu;
    if (lit == 0) return ink;
    ink.Index = index;
    ink.Left = std::countr_zero(lit);
    ink.Width = std::bit_width(lit) - ink.Left;
    ink.Mask = static_cast<uint16_t>(lit);
    // A glyph with an empty top row (the letters, most punctuation) goes a row up, so that a 12 px line
    // holds all of its ink; a lifted descender then goes back down to where the table has it.
    ink.Drop = rows[0] == 0 && !LiftedDescender(c) ? -1 : 0;
    return ink;
}

int ClampScale(int scale) { return scale < 2 ? 1 : scale; }

}  // namespace

int LatinFace::Advance(char32_t c) {
    if (c == U'\n' || c < 0x20) return 0;
    if (c == U' ') return Space;
    const Ink ink = InkOf(c);
    if (ink.Index < 0) return Text::CjkW;
    if (c >= U'0' && c <= U'9') return Text::AsciiW;
    return ink.Width + Gap;
}

void LatinFace::Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale) {
    if (c == U' ' || c < 0x20) return;
    const int s = ClampScale(scale);
    const Ink ink = InkOf(c);
    if (ink.Index < 0) {
        CjkFont::Draw(canvas, c, x, y, color, s);
        return;
    }
    // The ink's columns moved to the left edge, the whole glyph Drop rows lower.
    CjkFontData::GlyphBits rows = CjkFontData::Rows(ink.Index);
    for (uint16_t& row : rows) row = static_cast<uint16_t>((row & ink.Mask) >> ink.Left);
    CjkFont::DrawRows(canvas, rows, x, y + ink.Drop * s, color, s);
}

}  // namespace Halvane::Core::Rendering
