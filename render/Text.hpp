#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Rgba.hpp"
#include "render/Canvas.hpp"
#include "render/TextFace.hpp"

namespace Halvane::Core::Rendering {

// Text layout and drawing over UTF-8 strings, walked code point by code point. Everything sits on one grid:
// a line is 12 px high plus a 3 px gap; an ASCII character advances 6 px and is drawn with the 5 × 7 font
// 2 px below the top of its line (centred in the 12 px cell); any other character advances 12 px and is
// drawn with the 12 × 12 font. Glyph pixels replace the canvas pixels in a flat colour, scaled by an integer
// (a scale below 2 is 1). Invalid UTF-8 is read as U+FFFD, one per maximal invalid subsequence, and shows
// the CJK font's fallback square.
//
// That grid is TextFace::Grid, the face of the Chinese screens, and what every operation without a face
// uses. The operations that take a TextFace first set the text in that face instead: TextFace::Latin puts
// Latin letters in mixed case, each as wide as its ink (LatinFace), and wraps at spaces. Measure, Wrap and
// Draw of one face share one advance function (GlyphAdvance), so a text measures what it draws.
struct Text {
    static constexpr int CjkW = 12;    // px, advance of a wide character
    static constexpr int AsciiW = 6;   // px, advance of an ASCII character
    static constexpr int Height = 12;  // px, line height
    static constexpr int LineGap = 3;  // px between lines
    static constexpr int LineStep = Height + LineGap;

    static constexpr char32_t Replacement = U'\uFFFD';

    // The code point starting at byte pos, and pos moved past it. Invalid or truncated sequences, overlong
    // forms, surrogates and values above U+10FFFF give U+FFFD and consume only the bytes that could have
    // begun a valid sequence (at least one). pos at or past the end gives U+FFFD and leaves pos at the end.
    static char32_t DecodeNext(std::string_view text, size_t& pos);
    // Every code point of text, decoded as DecodeNext does.
    static std::u32string Decode(std::string_view text);

    // Radicals, CJK punctuation, kana and the unified ideographs (U+2E80–U+9FFF), compatibility ideographs
    // (U+F900–U+FAFF) and full-width forms (U+FF00–U+FFEF).
    static bool IsCjk(char32_t c);
    // Advance of one character at scale 1: line feed 0, space 6, other control characters 0, CJK 12, a glyph
    // of the ASCII font 6, anything else 12.
    static int GlyphAdvance(char32_t c);
    // Width in px of the widest line at the given scale, trailing advance included; empty text 0. A scale
    // below 2 counts as 1 here too, so the width is always that of the text as Draw puts it down (and
    // DrawCentered stays centred).
    static int Measure(std::string_view text, int scale = 1);
    // 1 + the number of line feeds.
    static int LineCount(std::string_view text);

    // Draws text with the top-left of its first line at (x, y); each line feed starts a line 15 × scale lower.
    static void Draw(Canvas& canvas, std::string_view text, int x, int y, Rgba color, int scale = 1);
    // The text in shadow colour scale px right and down, then in color at (x, y).
    static void DrawShadow(Canvas& canvas, std::string_view text, int x, int y, Rgba color, Rgba shadow, int scale = 1);
    // Draw at x = cx − Measure / 2.
    static void DrawCentered(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, int scale = 1);
    static void DrawCenteredShadow(Canvas& canvas, std::string_view text, int cx, int y, Rgba color, Rgba shadow,
                                   int scale = 1);

    // Breaks text into lines no wider than maxWidth px at scale 1, character by character (any character may
    // end a line, as in Chinese). Existing line feeds are kept, each line gets at least one character, and a
    // space at a break starts the next line. Empty text gives one empty line.
    static std::vector<std::string> Wrap(std::string_view text, int maxWidth);
    // Number of wrapped lines × 15 px.
    static int WrappedHeight(std::string_view text, int maxWidth);
    // Each wrapped line drawn with Draw, the first at y, each next one 15 × scale lower.
    static void DrawWrapped(Canvas& canvas, std::string_view text, int x, int y, int maxWidth, Rgba color,
                            int scale = 1);

    // ---- the same in a chosen face ----
    // Advance of one character at scale 1 in `face`: the grid's as above, or LatinFace::Advance.
    static int GlyphAdvance(TextFace face, char32_t c);
    static int Measure(TextFace face, std::string_view text, int scale = 1);
    static void Draw(TextFace face, Canvas& canvas, std::string_view text, int x, int y, Rgba color, int scale = 1);
    static void DrawShadow(TextFace face, Canvas& canvas, std::string_view text, int x, int y, Rgba color, Rgba shadow,
                           int scale = 1);
    static void DrawCentered(TextFace face, Canvas& canvas, std::string_view text, int cx, int y, Rgba color,
                             int scale = 1);
    static void DrawCenteredShadow(TextFace face, Canvas& canvas, std::string_view text, int cx, int y, Rgba color,
                                   Rgba shadow, int scale = 1);
    // Grid: as Wrap above. Latin: lines break after the last space that fits (the space is dropped) or
    // after a hyphen; a word wider than the line breaks where the width runs out.
    static std::vector<std::string> Wrap(TextFace face, std::string_view text, int maxWidth);
    static int WrappedHeight(TextFace face, std::string_view text, int maxWidth);
    static void DrawWrapped(TextFace face, Canvas& canvas, std::string_view text, int x, int y, int maxWidth,
                            Rgba color, int scale = 1);

    // The decimal text of value with "0" put in front until it has at least digits characters (a minus
    // sign counts as a character and the zeros go in front of it).
    static std::string PadNumber(int value, int digits);
};

}  // namespace Halvane::Core::Rendering
