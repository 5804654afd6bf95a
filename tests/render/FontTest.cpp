// The two bitmap fonts: the 5 × 7 ASCII glyphs and the embedded 12 × 12 CJK glyph table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Render.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Render::CjkFontData;
using Halvane::Core::Rendering::AsciiFont;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::CjkFont;

// The alpha must stay non-zero: Picture and the pixel checks below read a pixel as lit by its
// alpha alone, against a fresh canvas that starts at alpha 0.
const Rgba Ink(240, 200, 80, 255);

// The lit pixels of a canvas as '#'/'.' rows, for readable failures.
std::vector<std::string> Picture(const Canvas& c, int x0, int y0, int w, int h) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) row += c.GetPixel(x, y).A != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Copies the fixed-size rows into a vector so they compare with vector literals. A negative index
// gives an empty vector, so callers must check the size before indexing.
std::vector<uint16_t> GlyphRows(char32_t c) {
    const int i = CjkFont::GlyphIndex(c);
    if (i < 0) return {};
    const CjkFontData::GlyphBits rows = CjkFontData::Rows(i);
    return {rows.begin(), rows.end()};
}

// The table as the generator wrote it, to hold the packed one to.
namespace Committed {
#include "assets/cjk12/CjkGlyphs.inc"
}

// ---- ASCII font ----------------------------------------------------------------------------------------

TEST(AsciiFont, HasTheSeventyFourGlyphsOfItsSet) {
    // 0x20 to 0x60 is 65 characters, 0x7B to 0x7E is 4, and the symbols add 5, which makes 74.
    // With the size equal and each of these present, the set can hold nothing else, so the
    // lowercase letters are not keys.
    std::vector<char32_t> expected;
    for (char32_t c = 0x20; c <= 0x60; ++c) expected.push_back(c);
    for (char32_t c = 0x7B; c <= 0x7E; ++c) expected.push_back(c);
    for (char32_t c : {U'\u00D7', U'\u2190', U'\u2191', U'\u2192', U'\u2193'}) expected.push_back(c);
    EXPECT_EQ(AsciiFont::Glyphs().size(), 74u);
    for (char32_t c : expected) EXPECT_EQ(AsciiFont::Glyphs().count(c), 1u) << "U+" << std::hex << +c;
}

TEST(AsciiFont, GlyphRowsDecodeTheHexTable) {
    struct Case {
        char32_t C;
        AsciiFont::GlyphRows Rows;
    };
    // Each string is one row, top to bottom, with its columns left to right. The zero's slash
    // catches a wrong bit order: mirrored, its third row would read "##..#" instead of "#..##".
    const Case cases[] = {
        {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {U'$', {"..#..", ".####", "#....", ".###.", "....#", "####.", "..#.."}},
        {U'\u00D7', {".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."}},
        {U'\u2193', {"..#..", "..#..", "..#..", "#.#.#", ".###.", "..#..", "....."}},
        {U' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& k : cases) EXPECT_EQ(AsciiFont::Glyphs().at(k.C), k.Rows) << "U+" << std::hex << +k.C;
}

TEST(AsciiFont, LowercaseIsLookedUpAsUppercase) {
    EXPECT_EQ(AsciiFont::Normalize(U'a'), U'A');
    EXPECT_EQ(AsciiFont::Normalize(U'z'), U'Z');
    // The brace is the code right after 'z', so it guards the upper end of the range that gets
    // shifted.
    EXPECT_EQ(AsciiFont::Normalize(U'{'), U'{');
    EXPECT_EQ(AsciiFont::Normalize(U'Q'), U'Q');
    EXPECT_TRUE(AsciiFont::Has(U'x'));
    EXPECT_FALSE(AsciiFont::Has(U'\u00B7'));
    EXPECT_FALSE(AsciiFont::Has(U'\u661F'));

    // The multiplication sign is a glyph of its own that looks much like an x, so the letter must
    // go to 'X' and not to it.
    Canvas lower(8, 8), upper(8, 8), times(8, 8);
    AsciiFont::Draw(lower, U'x', 0, 0, Ink);
    AsciiFont::Draw(upper, U'X', 0, 0, Ink);
    AsciiFont::Draw(times, U'\u00D7', 0, 0, Ink);
    EXPECT_EQ(lower.Pixels, upper.Pixels);
    EXPECT_NE(lower.Pixels, times.Pixels);
}

TEST(AsciiFont, DrawsScaledBlocksAndTheMissingGlyphBox) {
    Canvas c(16, 16);
    // At origin 1 and scale 2, column k covers x = 1 + 2k and the pixel after it: the bar spans x
    // 1 to 10, and the stem, column 2, covers x 5 and 6.
    AsciiFont::Draw(c, U'T', 1, 1, Ink, 2);
    // Top bar of T: columns 0–4 doubled; stem column 2 doubled.
    EXPECT_EQ(Picture(c, 0, 0, 12, 5), (std::vector<std::string>{"............", ".##########.", ".##########.",
                                                                 ".....##.....", ".....##....."}));

    Canvas scaleZero(8, 8), scaleOne(8, 8);
    // A scale of 0 draws as scale 1 instead of drawing nothing.
    AsciiFont::Draw(scaleZero, U'R', 0, 0, Ink, 0);
    AsciiFont::Draw(scaleOne, U'R', 0, 0, Ink, 1);
    EXPECT_EQ(scaleZero.Pixels, scaleOne.Pixels);

    // The canvas is exactly one glyph cell, so the hollow box for an unknown character touches all
    // four sides.
    Canvas box(5, 7);
    AsciiFont::Draw(box, U'\u661F', 0, 0, Ink);
    EXPECT_EQ(Picture(box, 0, 0, 5, 7),
              (std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}));
}

// ---- CJK glyph table -----------------------------------------------------------------------------------

TEST(CjkFontData, HoldsTheWholeCharacterSetInAscendingOrder) {
    const auto chars = CjkFontData::Chars();
    ASSERT_EQ(chars.size(), 7545u);
    // Comparing with >= makes an equal pair count as a break in the order too, so this also rules
    // out duplicates. The index round trip at the end of the test needs that: a repeated character
    // could not map back to both of its positions.
    EXPECT_TRUE(std::adjacent_find(chars.begin(), chars.end(), [](char16_t a, char16_t b) { return a >= b; }) ==
                chars.end());
    for (char32_t c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(CjkFont::Has(c)) << "U+" << std::hex << +c;
    // The five extras, GB 2312's own middle dot and dash, and symbols the interface draws.
    for (char32_t c : {U'\u00B7', U'\u2013', U'\u2014', U'\u25BC', U'\u2705', U'\u30FB', U'\u2015', U'\u25A1',
                       U'\u3002', U'\uFF0C', U'\uFF01'})
        EXPECT_TRUE(CjkFont::Has(c)) << "U+" << std::hex << +c;
    EXPECT_FALSE(CjkFont::Has(U'\u9AD4'));  // 體, traditional only
    EXPECT_FALSE(CjkFont::Has(U'\u00C0'));  // GB 2312 has only lowercase pinyin letters
    for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(CjkFont::GlyphIndex(chars[i]), static_cast<int>(i));
}

// The rows are packed at compile time; every glyph reads back exactly as the committed table has it.
TEST(CjkFontData, PackedRowsReadBackAsTheCommittedTable) {
    // Must stop the test on a mismatch, because the loop uses one table's count to index the
    // other's arrays.
    ASSERT_EQ(Committed::GlyphCount, CjkFontData::GlyphCount);
    int edgeGlyphs = 0;  // with pixels in the top row or the right column, kept apart from the packed bits
    for (int i = 0; i < CjkFontData::GlyphCount; ++i) {
        const CjkFontData::GlyphBits rows = CjkFontData::Rows(i);
        bool edge = false;
        for (size_t r = 0; r < rows.size(); ++r) {
            // The committed rows lie in one flat array, twelve to a glyph: row 3 of glyph 2 is at
            // 2 * 12 + 3 = 27.
            const uint16_t want = Committed::GlyphRows[static_cast<size_t>(i) * 12 + r];
            ASSERT_EQ(rows[r], want) << "glyph " << i << " row " << r;
            // Bit 11 (0x800) is the rightmost column, since bit j is column j.
            edge = edge || (r == 0 && want != 0) || (want & 0x800) != 0;
        }
        edgeGlyphs += edge ? 1 : 0;
        EXPECT_EQ(CjkFontData::Chars()[static_cast<size_t>(i)], Committed::GlyphChars[i]);
    }
    // Without at least one such glyph, the comparison above would pass without ever exercising the
    // pixels stored apart.
    EXPECT_GT(edgeGlyphs, 0) << "the table has box drawing that fills whole cells";
    // An index just below, just past or far past the table gives blank rows, not a read outside
    // it.
    for (const int outside : {-1, CjkFontData::GlyphCount, 1 << 20})
        EXPECT_EQ(CjkFontData::Rows(outside), CjkFontData::GlyphBits{}) << outside;
}

// A glyph's rows drawn as spans give what a one-pixel FillRect per lit pixel gives, at every scale and
// wherever the canvas cuts the glyph off.
TEST(CjkFont, DrawRowsPaintsWhatAFillRectPerPixelPaints) {
    // Made-up rows that stress the span building: one full run (0xFFF), lone pixels at both ends
    // (0x801), alternating pixels (0xAAA, 0x555), split runs (0xF0F) and an empty row.
    const CjkFontData::GlyphBits full = {0xFFF, 0x801, 0xAAA, 0x555, 0xF0F, 0x0F0,
                                         0x001, 0x800, 0x7FE, 0x000, 0x3C3, 0xFFF};
    const std::vector<CjkFontData::GlyphBits> glyphs = {full, CjkFontData::Rows(CjkFont::GlyphIndex(U'\u661F')),
                                                        CjkFontData::Rows(CjkFont::GlyphIndex(U'\u2500'))};
    struct Place {
        int X, Y, Scale;
    };
    // On the 40 × 30 canvas these lie inside, cross each edge, or miss it altogether (x = -40 ends
    // at -29). At x = -7 and scale 2, column 3 covers x -1 and 0, so the edge cuts through a
    // scaled pixel.
    const Place places[] = {{3, 2, 1}, {0, 0, 2}, {-5, -3, 1}, {-7, 4, 2}, {30, 20, 3}, {36, 25, 1}, {-40, 0, 1}};
    for (size_t g = 0; g < glyphs.size(); ++g) {
        for (const Place& p : places) {
            Canvas drawn(40, 30);
            Canvas filled(40, 30);
            drawn.Clear(Rgba(10, 20, 30, 255));
            filled.Clear(Rgba(10, 20, 30, 255));
            CjkFont::DrawRows(drawn, glyphs[g], p.X, p.Y, Ink, p.Scale);
            const int s = p.Scale < 2 ? 1 : p.Scale;
            // The plain reference: bit j of row r becomes an s × s square. For the place (30, 20)
            // at scale 3, bit 3 of row 2 starts at (39, 26), and only its first column is on the
            // canvas.
            for (int r = 0; r < 12; ++r)
                for (int j = 0; j < 12; ++j)
                    if ((glyphs[g][static_cast<size_t>(r)] >> j) & 1u)
                        filled.FillRect(p.X + j * s, p.Y + r * s, s, s, Ink);
            EXPECT_EQ(drawn.Pixels, filled.Pixels) << "glyph " << g << " at " << p.X << ", " << p.Y << " × " << p.Scale;
        }
    }
}

TEST(CjkFontData, HanziLeaveTheTopRowAndRightColumnEmpty) {
    int hanzi = 0;
    for (size_t i = 0; i < CjkFontData::Chars().size(); ++i) {
        const char16_t c = CjkFontData::Chars()[i];
        // Other characters are skipped because box drawing may fill the whole cell.
        if (c < 0x4E00 || c > 0x9FFF) continue;
        ++hanzi;
        const CjkFontData::GlyphBits rows = CjkFontData::Rows(static_cast<int>(i));
        EXPECT_EQ(rows[0], 0) << "U+" << std::hex << +c;
        // OR-ing the rows leaves a bit set if its column is lit in any row, so one test covers a
        // column's full height.
        uint16_t any = 0;
        for (uint16_t r : rows) any = static_cast<uint16_t>(any | r);
        EXPECT_EQ(any & 0xF800, 0) << "U+" << std::hex << +c;  // column 11 and the unused bits
        EXPECT_NE(any, 0) << "U+" << std::hex << +c;
    }
    // The exact count also shows that the range filter did not skip the checks above.
    EXPECT_EQ(hanzi, 6763);  // every hanzi of GB 2312
}

TEST(CjkFont, FallbackIsTheWhiteSquare) {
    // 0x7FF lights columns 0 to 10 and 0x401 only columns 0 and 10: an 11 × 11 outline below a
    // blank top row, with column 11 empty.
    const std::vector<uint16_t> square = {0x000, 0x7FF, 0x401, 0x401, 0x401, 0x401,
                                          0x401, 0x401, 0x401, 0x401, 0x401, 0x7FF};
    EXPECT_EQ(GlyphRows(U'\u25A1'), square);
    EXPECT_EQ(CjkFont::GlyphIndex(U'\u9AD4'), CjkFont::GlyphIndex(U'\u25A1'));
    // Cut to 16 bits, this code would be looked up as U+F600, so it has to be turned away at full
    // width.
    EXPECT_EQ(GlyphRows(U'\U0001F600'), square);  // beyond the table's 16-bit range

    Canvas missing(12, 12), white(12, 12);
    CjkFont::Draw(missing, U'\u9AD4', 0, 0, Ink, 1);
    CjkFont::Draw(white, U'\u25A1', 0, 0, Ink, 1);
    EXPECT_EQ(missing.Pixels, white.Pixels);
}

TEST(CjkFont, DrawsTheTableBitsLeftToRight) {
    // 一: one horizontal stroke; bit j of a row is column j from the left.
    const std::vector<uint16_t> yi = GlyphRows(U'\u4E00');
    ASSERT_EQ(yi.size(), 12u);
    Canvas c(30, 30);
    CjkFont::Draw(c, U'\u4E00', 3, 4, Ink, 2);
    for (int r = 0; r < 12; ++r)
        for (int j = 0; j < 12; ++j) {
            // Unlit bits are checked as well as lit ones, so stray pixels inside the cell fail
            // too. The last block ends at x = 26, y = 27, well within the canvas.
            const bool lit = (yi[static_cast<size_t>(r)] >> j) & 1;
            for (int v = 0; v < 2; ++v)
                for (int u = 0; u < 2; ++u)
                    EXPECT_EQ(c.GetPixel(3 + 2 * j + u, 4 + 2 * r + v).A != 0, lit) << r << "," << j;
        }
}

TEST(CjkFont, GlyphPixelsReplaceWithoutBlending) {
    Canvas c(12, 12);
    c.Clear(Rgba(10, 20, 30, 255));
    // With an alpha this low, blending over the backdrop would leave red near 55 instead of 200,
    // so the two behaviours cannot be confused.
    const Rgba translucent(200, 100, 50, 60);
    CjkFont::Draw(c, U'\u25A1', 0, 0, translucent, 1);
    // Row 1 of the square is its top stroke, so this pixel is lit; (5, 5) lies in the hollow
    // middle and must keep the backdrop.
    const Rgba edge = c.GetPixel(0, 1);
    EXPECT_EQ(edge.R, 200);
    EXPECT_EQ(edge.G, 100);
    EXPECT_EQ(edge.B, 50);
    EXPECT_EQ(edge.A, 60);
    const Rgba inside = c.GetPixel(5, 5);
    EXPECT_EQ(inside.R, 10);
    EXPECT_EQ(inside.A, 255);
}

}  // namespace
