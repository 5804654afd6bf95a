// Text layout over UTF-8: decoding, advances, measuring, drawing positions, shadows, centring and wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Render.hpp"

namespace {

using Halvane::Core::Rgba;
using Halvane::Core::Rendering::AsciiFont;
using Halvane::Core::Rendering::Canvas;
using Halvane::Core::Rendering::CjkFont;
using Halvane::Core::Rendering::Text;
using Lines = std::vector<std::string>;

// Ink and Shade differ in red, green and blue, so a text and shadow drawn in swapped colours
// cannot compare equal.
const Rgba Ink(240, 200, 80, 255);
const Rgba Shade(8, 7, 10, 255);

// ---- UTF-8 -----------------------------------------------------------------------------------------------

TEST(TextDecode, WalksCodePointsAndReplacesEachInvalidSubsequence) {
    constexpr char32_t R = Text::Replacement;
    struct Case {
        const char* Name;
        std::string Bytes;
        std::u32string Expected;
    };
    // One replacement stands for the longest prefix that could still have begun a character. E6 98
    // cut short is such a prefix and gives one R, while in E0 80 AF the 80 may not follow E0, so
    // each of the three bytes gives its own. The byte that breaks a sequence is decoded afresh,
    // which keeps the A or line feed after it. Literals are split where a hex escape would
    // otherwise take the following letter A as another digit.
    const Case cases[] = {
        {"ascii", "Ab1", U"Ab1"},
        {"two-byte", "\xC3\x97", U"\u00D7"},
        {"three-byte", "\xE6\x98\x9F\xE7\x83\xAC", U"\u661F\u70EC"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"lone continuation",
         "\x80"
         "A",
         {R, U'A'}},
        {"never a lead byte", "\xC0\xAF", {R, R}},
        {"byte FF", "\xFF", {R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"truncated at the end", "A\xE6\x98", {U'A', R}},
        {"truncated by ASCII",
         "\xE6\x98"
         "A",
         {R, U'A'}},
        {"truncated four-byte then a character", "\xF0\x9F\x98\xE6\x98\x9F", {R, U'\u661F'}},
        {"truncated before a line feed", "\xC3\n", {R, U'\n'}},
        {"empty", "", U""},
    };
    for (const Case& k : cases) EXPECT_EQ(Text::Decode(k.Bytes), k.Expected) << k.Name;

    // At the end of the input DecodeNext returns the replacement and leaves pos alone, so a loop
    // over a text has to compare pos with the size itself; waiting for pos to move on would never
    // end.
    size_t pos = 3;
    EXPECT_EQ(Text::DecodeNext("abc", pos), R);
    EXPECT_EQ(pos, 3u);
}

// ---- advances and measuring ------------------------------------------------------------------------------

TEST(TextMeasure, AdvancesByCharacterClass) {
    struct Case {
        char32_t C;
        int Advance;
    };
    // The advance does not follow from the code point's size: U+00D7 takes 6, yet U+00B7 and
    // U+00E9 from the same Latin-1 block take 12. Characters without a glyph count 12 as well, the
    // width of the square drawn for them.
    const Case cases[] = {
        {U'\n', 0},      {U' ', 6},       {U'\t', 0},      {U'A', 6},       {U'a', 6},
        {U'\u00D7', 6},  {U'\u2190', 6},  {U'\u661F', 12}, {U'\u3002', 12}, {U'\uFF01', 12},
        {U'\u00B7', 12}, {U'\u9AD4', 12}, {U'\u00E9', 12}, {U'\uFFFD', 12}, {U'\U0001F600', 12},
    };
    // Unary plus turns the char32_t into a plain integer, which the stream can print as a hex
    // code.
    for (const Case& k : cases) EXPECT_EQ(Text::GlyphAdvance(k.C), k.Advance) << "U+" << std::hex << +k.C;
}

TEST(TextMeasure, WidestLineTimesScale) {
    struct Case {
        std::string Text;
        int Scale;
        int Width;
    };
    // Lines are summed apart and the largest sum is multiplied by the scale: "A\nBCDE" has lines
    // of 6 and 24 and gives 24, and four hanzi at scale 3 give 4 × 12 × 3 = 144. An empty last
    // line adds nothing, so "A\n" stays at 6.
    const Case cases[] = {
        {"ABC", 1, 18},
        {"ABC", 2, 36},
        {"A\nBCDE", 1, 24},
        {"\u661F"
         "1",
         1, 18},
        {"\u661F\u70EC\u957F\u9636", 3, 144},
        {"", 1, 0},
        {"", 3, 0},
        {"ab c", 1, 24},
        {"\xFF"
         "A",
         1, 18},  // an invalid byte shows the fallback square
        {"A\n", 1, 6},
    };
    for (const Case& k : cases) EXPECT_EQ(Text::Measure(k.Text, k.Scale), k.Width) << k.Text;
    EXPECT_EQ(Text::Measure("ABC"), 18);
}

TEST(TextMeasure, ScaleBelowOneMeasuresWhatIsDrawn) {
    // Drawing takes a scale below 2 as 1, so the width of a text drawn at scale 0 or −2 is its scale-1
    // width; a width of 0 or a negative one would push centred text off to the side.
    for (int scale : {0, -2}) {
        EXPECT_EQ(Text::Measure("ABC", scale), 18) << scale;
        EXPECT_EQ(Text::Measure("\u661F"
                                "1",
                                scale),
                  18)
            << scale;

        Canvas drawn(128, 32), expected(128, 32);
        Text::DrawCentered(drawn, "ABC", 64, 4, Ink, scale);
        // The left edge is the centre less half the scale-1 width: 64 − 18 / 2 = 55.
        Text::Draw(expected, "ABC", 55, 4, Ink, 1);
        EXPECT_EQ(drawn.Pixels, expected.Pixels) << scale;
    }
}

// A trailing line feed opens one more, empty line, and a text without characters still counts as
// one. Wrap keeps the same rule for its pieces.
TEST(TextMeasure, LineCountIsOnePlusLineFeeds) {
    EXPECT_EQ(Text::LineCount(""), 1);
    EXPECT_EQ(Text::LineCount("A"), 1);
    EXPECT_EQ(Text::LineCount("A\n"), 2);
    EXPECT_EQ(Text::LineCount("\n\n"), 3);
}

// ---- drawing ---------------------------------------------------------------------------------------------

TEST(TextDraw, WideCellsAndCentredAsciiGlyphs) {
    // 星 then 1 at (10, 20): the hanzi cell starts at x = 10, the digit's 5 × 7 glyph at (22, 22).
    Canvas drawn(64, 48), expected(64, 48);
    Text::Draw(drawn,
               "\u661F"
               "1",
               10, 20, Ink);
    CjkFont::Draw(expected, U'\u661F', 10, 20, Ink, 1);
    AsciiFont::Draw(expected, U'1', 22, 22, Ink);
    EXPECT_EQ(drawn.Pixels, expected.Pixels);
}

TEST(TextDraw, SpacesLineFeedsAndScale) {
    // The space moves the pen without drawing, so B lies two advances of 6 × 2 px from A, at 4 +
    // 24. The ASCII glyph's 2 px drop scales too: 6 + 2 × 2 = 10. A line feed returns to x = 4 and
    // goes down 15 × 2 = 30.
    Canvas drawn(96, 96), expected(96, 96);
    Text::Draw(drawn, "A B\n\u661F", 4, 6, Ink, 2);
    AsciiFont::Draw(expected, U'A', 4, 10, Ink, 2);
    AsciiFont::Draw(expected, U'B', 4 + 24, 10, Ink, 2);
    CjkFont::Draw(expected, U'\u661F', 4, 6 + 30, Ink, 2);
    EXPECT_EQ(drawn.Pixels, expected.Pixels);

    Canvas zero(96, 96), one(96, 96);
    Text::Draw(zero, "Ab\u661F", 0, 0, Ink, 0);
    Text::Draw(one, "Ab\u661F", 0, 0, Ink, 1);
    EXPECT_EQ(zero.Pixels, one.Pixels);
}

TEST(TextDraw, LowercaseMatchesUppercase) {
    Canvas lower(64, 16), upper(64, 16), times(64, 16);
    Text::Draw(lower, "hp x", 0, 0, Ink);
    Text::Draw(upper, "HP X", 0, 0, Ink);
    Text::Draw(times, "HP \u00D7", 0, 0, Ink);
    EXPECT_EQ(lower.Pixels, upper.Pixels);
    // Both x and × advance 6, so only the pixels can show that a lowercase x becomes the letter X
    // and not the multiplication sign.
    EXPECT_NE(lower.Pixels, times.Pixels);
}

TEST(TextDraw, UnknownCharactersShowTheWhiteSquareAndAdvanceTwelve) {
    Canvas drawn(64, 16), expected(64, 16);
    // Two ways lead to the same square: U+9AD4 decodes properly but has no glyph, and the byte FF
    // decodes to the replacement character. The second square lands at 12 + 6 = 18.
    Text::Draw(drawn,
               "\u9AD4"
               "A\xFF",
               0, 0, Ink);
    CjkFont::Draw(expected, U'\u25A1', 0, 0, Ink, 1);
    AsciiFont::Draw(expected, U'A', 12, 2, Ink);
    CjkFont::Draw(expected, U'\u25A1', 18, 0, Ink, 1);
    EXPECT_EQ(drawn.Pixels, expected.Pixels);

    // A control character measures 0 but is drawn like any other character the ASCII font lacks: the
    // fallback square, 12 px wide.
    Canvas control(64, 16), controlExpected(64, 16);
    Text::Draw(control, "\tA", 0, 0, Ink);
    CjkFont::Draw(controlExpected, U'\u25A1', 0, 0, Ink, 1);
    AsciiFont::Draw(controlExpected, U'A', 12, 2, Ink);
    EXPECT_EQ(control.Pixels, controlExpected.Pixels);
    // The drawn cells span 12 + 6 = 18 px while the measure counts only the A, so with control
    // characters in a text the measured width is not its drawn extent.
    EXPECT_EQ(Text::Measure("\tA"), 6);
}

TEST(TextDraw, FlatReplacementKeepsTheColoursAlphaByte) {
    Canvas c(16, 16);
    // The grey background makes blending visible: at alpha 90 a mix would give red 30 + 170 × 90 /
    // 255 = 90 instead of the 200 expected below. The alpha byte must arrive unchanged as well.
    c.Clear(Rgba(30, 30, 30, 255));
    Text::Draw(c, "I", 0, 0, Rgba(200, 100, 50, 90));
    const Rgba p = c.GetPixel(2, 3);  // the stem of I: column 2 of glyph row 1, two rows down
    EXPECT_EQ(p.R, 200);
    EXPECT_EQ(p.G, 100);
    EXPECT_EQ(p.B, 50);
    EXPECT_EQ(p.A, 90);
}

TEST(TextDraw, ShadowSitsScalePixelsRightAndDown) {
    Canvas drawn(64, 48), expected(64, 48);
    Text::DrawShadow(drawn,
                     "\u661F"
                     "7",
                     5, 5, Ink, Shade, 2);
    Text::Draw(expected,
               "\u661F"
               "7",
               7, 7, Shade, 2);
    // The text goes on after its shadow. The two overlap, being only 2 px apart, and in the other
    // order Shade would cover parts of the glyphs.
    Text::Draw(expected,
               "\u661F"
               "7",
               5, 5, Ink, 2);
    EXPECT_EQ(drawn.Pixels, expected.Pixels);
}

TEST(TextDraw, CentredOnHalfTheMeasuredWidth) {
    struct Case {
        std::string Text;
        int Cx;
        int Scale;
        int X;  // expected left edge
    };
    // X is Cx less half the measured width: 100 − 9 = 91, 192 − 72 = 120 and 5 − 6 = −1. The edge
    // may be negative; it is not moved back to 0.
    const Case cases[] = {
        {"ABC", 100, 1, 91},
        {"\u661F\u70EC\u957F\u9636", 192, 3, 120},  // the title: 144 px wide at scale 3
        {"\u661F", 5, 1, -1},                       // runs off the left edge and is clipped
    };
    for (const Case& k : cases) {
        Canvas drawn(384, 64), expected(384, 64);
        Text::DrawCentered(drawn, k.Text, k.Cx, 8, Ink, k.Scale);
        Text::Draw(expected, k.Text, k.X, 8, Ink, k.Scale);
        EXPECT_EQ(drawn.Pixels, expected.Pixels) << k.Text;

        Canvas shadowed(384, 64), expectedShadow(384, 64);
        Text::DrawCenteredShadow(shadowed, k.Text, k.Cx, 8, Ink, Shade, k.Scale);
        Text::DrawShadow(expectedShadow, k.Text, k.X, 8, Ink, Shade, k.Scale);
        EXPECT_EQ(shadowed.Pixels, expectedShadow.Pixels) << k.Text;
    }
}

// Wrap and LineCount treat an empty text as one line, yet no fallback square or other pixel may
// come of it.
TEST(TextDraw, EmptyTextDrawsNothing) {
    Canvas c(16, 16), blank(16, 16);
    Text::Draw(c, "", 0, 0, Ink);
    Text::DrawCenteredShadow(c, "", 8, 0, Ink, Shade, 2);
    Text::DrawWrapped(c, "", 0, 0, 40, Ink);
    EXPECT_EQ(c.Pixels, blank.Pixels);
}

// ---- wrapping --------------------------------------------------------------------------------------------

TEST(TextWrap, BreaksPerCharacter) {
    const std::string eleven =
        "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341\u767E";  // 一二三四五六七八九十百
    struct Case {
        const char* Name;
        std::string Text;
        int MaxWidth;
        Lines Expected;
    };
    // The limit is inclusive: five hanzi fill 60 exactly and stay together. A line takes at least
    // one character even when that is wider than the limit, so a width of 5 or 0 still gets
    // through the text. Spaces are neither dropped nor preferred as breaks: at 12, "AB" is full
    // and the space opens " C". Line feeds end a piece and are left out of it, and invalid bytes
    // come back as they were, not as U+FFFD.
    const Case cases[] = {
        {"hanzi at 60", eleven, 60, {"\u4E00\u4E8C\u4E09\u56DB\u4E94", "\u516D\u4E03\u516B\u4E5D\u5341", "\u767E"}},
        {"hanzi wider than the limit", "\u4E00\u4E8C\u4E09", 5, {"\u4E00", "\u4E8C", "\u4E09"}},
        {"space ends the first line", "AB CD", 18, {"AB ", "CD"}},
        {"space starts the next line", "AB CD", 12, {"AB", " C", "D"}},
        {"empty", "", 40, {""}},
        {"letter and line feed", "A\n", 40, {"A", ""}},
        {"empty pieces kept", "\n\nA", 40, {"", "", "A"}},
        {"line feeds restart the width", "ABCD\nEF", 24, {"ABCD", "EF"}},
        {"mixed widths", "HP\u751F\u547D12", 24, {"HP\u751F", "\u547D12"}},
        {"invalid bytes stay whole", "\xFF\xE6\x98\x9F", 12, {"\xFF", "\xE6\x98\x9F"}},
        {"zero width limit", "AB", 0, {"A", "B"}},
    };
    for (const Case& k : cases) EXPECT_EQ(Text::Wrap(k.Text, k.MaxWidth), k.Expected) << k.Name;
}

TEST(TextWrap, HeightAndDrawingFollowTheLines) {
    const std::string text = "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03";  // seven hanzi
    // Seven hanzi at five to a line make two lines of 15 px. The empty text keeps the height of
    // its one line.
    EXPECT_EQ(Text::WrappedHeight(text, 60), 30);
    EXPECT_EQ(Text::WrappedHeight("", 60), 15);

    Canvas drawn(128, 96), expected(128, 96);
    // The limit is in unscaled pixels: at scale 2 a line still holds five hanzi, though they cover
    // 120 px of canvas. The second line starts at 4 + 15 × 2 = 34.
    Text::DrawWrapped(drawn, text, 3, 4, 60, Ink, 2);
    Text::Draw(expected, "\u4E00\u4E8C\u4E09\u56DB\u4E94", 3, 4, Ink, 2);
    Text::Draw(expected, "\u516D\u4E03", 3, 34, Ink, 2);
    EXPECT_EQ(drawn.Pixels, expected.Pixels);
}

// ---- numbers ---------------------------------------------------------------------------------------------

TEST(TextPadNumber, ZerosInFrontUpToTheWidth) {
    // The width is a minimum, so 1234 is not cut to three digits and a width of 0 adds nothing.
    // The minus sign counts as a character and the zeros go in front of it, which turns −5 at
    // width 3 into "0-5".
    EXPECT_EQ(Text::PadNumber(7, 3), "007");
    EXPECT_EQ(Text::PadNumber(1234, 3), "1234");
    EXPECT_EQ(Text::PadNumber(0, 2), "00");
    EXPECT_EQ(Text::PadNumber(5, 0), "5");
    EXPECT_EQ(Text::PadNumber(-5, 3), "0-5");
}

}  // namespace
