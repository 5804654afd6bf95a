#pragma once
#include "core/foundation/Rgba.hpp"
#include "render/Canvas.hpp"

namespace Halvane::Core::Rendering {

// The proportional face of texts in Latin letters (TextFace::Latin), drawn from the 12 × 12 glyph table
// (CjkFontData), which holds mixed-case Latin letters, digits and punctuation beside the hanzi. Every
// character that is not Chinese (Text::IsCjk) is set as narrow as its ink: the glyph's lit columns, then
// one blank column. A glyph whose top row is empty is set a row higher than the table has it in the 12 px
// cell (capitals on rows 2–9, the x-height from row 4, the baseline under row 9), except the descenders
// of J, g, j, p, q and y, which the table lifts a row to fit its cell and so stay where it has them: their
// tails end on the line's last row and all the ink of a line stays inside its 12 px. Chinese characters and characters
// outside the table keep their 12 px cells (the latter show the fallback square). Digits are all 6 px
// wide, as on the grid, so numbers line up and keep their width.
struct LatinFace {
    static constexpr int Space = 3;  // px, the advance of a space (plus the blank column before it: 4 px)
    static constexpr int Gap = 1;    // px, blank after every glyph

    // Advance of one character at scale 1: line feed and other control characters 0, space Space, a Chinese
    // character or one outside the table 12, anything else its ink width + Gap.
    static int Advance(char32_t c);
    // Draws c with the top-left of its 12 px line cell at (x, y), each glyph pixel an s × s block (a scale
    // below 2 is 1). Spaces and control characters draw nothing.
    static void Draw(Canvas& canvas, char32_t c, int x, int y, Rgba color, int scale = 1);
};

}  // namespace Halvane::Core::Rendering
